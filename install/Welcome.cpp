// The welcome window (template 3000, client "Frame1"): the options, the log of the run and
// its gauge, Install..., Close, More... and the language button.
#include "platform/dos/Process.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"
#include "install/Install.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kWelcomeTemplate, "Frame1", kInstallTitle, 0, 0, 250, 226, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kNoticeOne, "Quondar, personal finance for a household or a small business.", 8, 210, 234, 8,
         SS_TEXT | DT_LEFT},
        {WC_STATIC, kNoticeTwo, "Installs the suite from this distribution.", 8, 200, 234, 8, SS_TEXT | DT_LEFT},
        {WC_STATIC, kVersionText, "Version 3.17", 8, 188, 100, 8, SS_TEXT | DT_LEFT},
        {WC_STATIC, kOptionsBox, "Install...", 4, 124, 242, 38, SS_GROUPBOX},
        {WC_BUTTON, kProgramsCheck, "~Programs", 10, 144, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kObjectsCheck, "Desktop ~entries", 10, 130, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kMoreButton, "More...", 120, 142, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kLanguageButton, "UK English...", 120, 128, 90, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kWelcomePicture, "#1001", 216, 128, 26, 28, SS_ICON},
        {WC_STATIC, kLogFrame, "", 4, 22, 242, 98, SS_GROUPBOX},
        {WC_LISTBOX, kLog, "", 8, 40, 234, 76, LS_HORZSCROLL | LS_NOADJUSTPOS | WS_TABSTOP},
        {GUI_GAUGE, kGauge, "", 8, 26, 234, 10, 0},
        {WC_BUTTON, DID_OK, "~Install...", 6, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "~Close", 66, 4, 56, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "~Help", 126, 4, 56, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// The suite's picture: a ledger with a stack of coins before it.
std::string WelcomePicture() {
  WinPicture p(40, 40, true);
  p.Pen(PicColour{30, 40, 80}, 1);
  p.Brush(PicColour{40, 80, 160});
  p.Rect(PicRect{6.5, 4.5, 24, 30});
  p.Brush(kPicWhite);
  p.Rect(PicRect{10.5, 8.5, 16, 22});
  p.Pen(PicColour{130, 140, 170}, 1);
  for (double y : {13.5, 17.5, 21.5, 25.5}) p.Line(PicPoint{13, y}, PicPoint{24, y});
  p.Pen(PicColour{120, 80, 10}, 1);
  p.Brush(PicColour{235, 185, 50});
  for (double y : {33.5, 29.5, 25.5}) p.Ellipse(PicRect{21.5, y, 15, 5});
  return p.Bytes();
}

void ShowHelp() {
  if (Install().help != 0) WinSendMsg(Install().help, HM_DISPLAY_HELP, kWelcomeHelpPanel, HM_RESOURCEID);
}

void HelpCreate() {
  InstallState& s = Install();
  HELPINIT init;
  init.helpWindowTitle = "Quondar Help";
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kWelcomeTemplate;
  s.help = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (s.help == 0) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), "Help is unavailable.", "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  WinAssociateHelpInstance(s.help, s.main.Handle());
}

// On a desktop larger than 800 by 600 the window is 30 pixels lower, its texts keeping their
// place under its upper edge: the template leaves that much room between them and the options.
void FitToDesktop() {
  const HWND w = Install().main.Handle();
  if (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) <= 800 || WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) <= 600) return;
  // The texts' places are read before the window is made lower: read after, from a window
  // still hidden, they came out 30 pixels lower already, and the texts came down 60, onto
  // the options' title.
  constexpr USHORT kTexts[] = {kVersionText, kNoticeOne, kNoticeTwo};
  SWP texts[3];
  for (int i = 0; i < 3; ++i) WinQueryWindowPos(WinWindowFromID(w, kTexts[i]), &texts[i]);
  SWP swp;
  WinQueryWindowPos(w, &swp);
  WinSetWindowPos(w, 0, swp.x, swp.y, swp.cx, swp.cy - 30, SWP_SIZE | SWP_MOVE);
  for (int i = 0; i < 3; ++i)
    WinSetWindowPos(WinWindowFromID(w, kTexts[i]), 0, texts[i].x, texts[i].y - 30, 0, 0, SWP_MOVE);
}

void FrameCreate() {
  InstallState& s = Install();
  s.main[kVersionText].SetText(String("Version ") + kInstallVersion);
  if (SuiteWindowOpen()) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                  "A Quondar application or account was found to be opened. Please close all existing Quondar "
                  "windows before installing.",
                  "Quondar", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    GuiExitApp(0);
    return;
  }
  HelpCreate();
  s.sourceDir = SourceDirFromProgram(InstallerPath(GuiCmdLineArg(0)));
  CentreOnDesktop(s.main.Handle());
  s.main[kProgramsCheck].SetCheck(1);
  s.main[kObjectsCheck].SetCheck(1);
  FitToDesktop();
  s.programs.Set(nullptr, kProgramsTemplate, "Dialog", ProgramsProc);
  s.programs.Load(&s.main);
  s.language.Set(nullptr, kLanguageTemplate, "Dialog", LanguageProc);
  s.language.Load(&s.main);
}

void InstallClick() {
  InstallState& s = Install();
  if (s.running || DestinationRun() != 1) return;
  s.main[DID_OK].Disable();
  s.main[DID_CANCEL].Disable();
  s.running = true;
  s.run = GuiCreateThread([] { tInstall(); }, 0, &s.main);
}

// The run reads the two dialogs and the text module until its end, so a close asked before
// the window hears of that end (the title bar's close, Escape, Close) is kept until then, not
// dropped: a user who closes as the last line shows must not find the window still there. It
// ends the installer with the run's code, whichever way it was asked.
void CloseAsked() {
  InstallState& s = Install();
  if (s.running) {
    s.closeAsked = true;
    return;
  }
  if (s.help != 0) WinDestroyHelpInstance(s.help);
  s.help = 0;
  FreeTextModule();
  s.language.Unload();
  s.programs.Unload();
  GuiExitApp(s.failed ? 1 : 0);
}

void ThreadEnded() {
  InstallState& s = Install();
  s.running = false;
  s.run = Thread();
  s.main[DID_CANCEL].Enable();
  s.main[DID_CANCEL].GiveFocus();
  if (s.closeAsked) CloseAsked();
}

void Show(_WINDOW& dialog) {
  dialog.Show();
  dialog.Activate();
}

}  // namespace

void CentreOnDesktop(HWND window) {
  SWP swp;
  if (!WinQueryWindowPos(window, &swp)) return;
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  WinSetWindowPos(window, 0, x, y, 0, 0, SWP_MOVE);
}

bool SuiteWindowOpen() {
  for (const SWITCHENTRY& e : WinQuerySwitchList())
    if (e.title.compare(0, 4, "QD [") == 0) return true;
  return false;
}

String InstallerPath(const String& startedAs) {
  if (startedAs.str().find('/') != std::string::npos) return startedAs;
  const std::string dir = dos::OwnProgramDirectory();
  return dir.empty() ? startedAs : String((dir + "/" + startedAs.str()).c_str());
}

String SourceDirFromProgram(const String& programPath) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(FileSystemPath(programPath), ec).parent_path();
  if (dir.filename() == "bin") dir = dir.parent_path();
  std::string text = dir.string();
  if (text.empty() || text.back() != '/') text += '/';
  return String(text.c_str());
}

void InstallRegister() {
  WinRegisterIcon(0, kWelcomePictureIcon, WelcomePicture());
  WinRegisterDlgTemplate(0, kTemplate);
  DestinationRegister();
  ChoicesRegister();
  ReminderRegister();
}

MRESULT WelcomeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    ShowHelp();
    return 0;
  }
  InstallState& s = Install();
  if (!s.main.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: FrameCreate(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: InstallClick(); break;
        case DID_CANCEL: CloseAsked(); break;
        case kLanguageButton: Show(s.language); break;
        case kMoreButton: Show(s.programs); break;
        default: break;
      }
      return 0;
    case GUI_THREAD_ENDED: ThreadEnded(); return 0;
    case WM_CLOSE: CloseAsked(); return 0;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
