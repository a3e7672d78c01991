// The print preview frame (template 3047): the page window above a status bar with the
// builders' gauge, the Report and Print menus, and the thread-ended handler that chains a
// report's stages.
#include "reports/preview/Frame1.h"

#include <algorithm>

#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "reports/RunState.h"
#include "reports/Reports.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PageScroll.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

using dos::MenuItem;
constexpr USHORT T = MIS_TEXT;
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
MenuItem Item(USHORT id) { return MenuItem{id, "", T, 0, {}}; }
MenuItem Sub(USHORT id, std::vector<MenuItem> items) { return MenuItem{id, "", MIS_SUBMENU, 0, std::move(items)}; }

constexpr ULONG kPanelPreview = 1151;
// The report's name stands in the status bar once one is chosen; until then the library's.
constexpr std::int32_t kTextReportName = 268;

// The page window, its scroll bars and the gauge are not in the template: Frame2Make and
// StatusMake create them once the frame exists. The menu and accelerator templates carry the same
// id, kFrameTemplate.
const DLGTEMPLATE kTemplate{
    kFrameTemplate, "qdreports_Frame1", "Print Preview", 0, 0, 400, 260, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MAXBUTTON | FCF_SIZEBORDER | FCF_MENU | FCF_ACCELTABLE, "8.Helv",
    {{GUI_STATUSBAR, kStatusBar, "", 0, 0, 400, 11, WS_VISIBLE}}};

// Items start without text, and MenuRelabel fills them in when the frame is created. Options to
// Summary must keep consecutive ids, since MenuRelabel and the popup's FrameCommandOf both count
// up from kCmdOptions.
MENUTEMPLATE MenuBar() {
  return MENUTEMPLATE{kFrameTemplate, {
      Sub(kMenuReport, {Item(kCmdOptions), Item(kCmdSettings), Item(kCmdAdjust), kSep, Item(kCmdTransactions),
                        Item(kCmdBudgets), Item(kCmdChequeUsage), Item(kCmdUnreconciled), Item(kCmdFees),
                        Item(kCmdSummary), kSep, Item(kCmdClose)}),
      Sub(kMenuPrint, {Item(kCmdFont), kSep, Item(kCmdPrint), Item(kCmdPrinterSetup)}),
      Item(kCmdHelp)}};
}

ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  for (auto [key, cmd] : {std::pair{'o', kCmdOptions}, {'f', kCmdFont}, {'p', kCmdPrint}}) {
    // AF_CHAR compares character codes, so each letter needs an entry for both cases: 'o' is 111,
    // and 111 - 97 + 65 = 79 is 'O'. Without the second, Ctrl+O would fail with Caps Lock on.
    a.push_back({AF_CHAR | AF_CONTROL, static_cast<USHORT>(key), cmd});
    a.push_back({AF_CHAR | AF_CONTROL, static_cast<USHORT>(key - 'a' + 'A'), cmd});
  }
  a.push_back({AF_VIRTUALKEY, VK_ESC, kCmdClose});
  return ACCELTEMPLATE{kFrameTemplate, std::move(a)};
}

HWND MenuBarOf() { return WinWindowFromID(Frame1.Handle(), FID_MENU); }

// The menu's texts: the bar's items share one set of mnemonics, the Print menu's a second,
// and the Report menu's the first again, emptied.
void MenuRelabel() {
  const HWND bar = MenuBarOf();
  // Each call passes on the set of letters already taken, so the order of calls decides which item
  // gets its preferred mnemonic. The text may be a local because WinSendMsg returns only after the
  // menu has handled it.
  const auto set = [&](USHORT id, std::int32_t text, const char* suffix, String* used) {
    const String t = TildeIt(text, used) + String(suffix);
    WinSendMsg(bar, MM_SETITEMTEXT, id, reinterpret_cast<MPARAM>(t.c_str()));
  };
  String used(""), print("");
  set(kMenuReport, 268, "", &used);
  set(kMenuPrint, 377, "", &used);
  set(kCmdHelp, 51, "", &used);
  used = String("");
  const char* suffixes[] = {"...\tCtrl+O", "...", "...", "...", "...", "", "", "", "..."};
  // Id, text and suffix share one index: i = 4 gives 2005, text 2601 and "...". A command added to
  // the range needs an entry in both arrays and a higher loop limit.
  for (USHORT i = 0; i < 9; ++i) set(static_cast<USHORT>(kCmdOptions + i), kCommandTexts[i], suffixes[i], &used);
  set(kCmdClose, kTextClose, "\tEsc", &used);
  set(kCmdFont, kTextFont, "...\tCtrl+F", &print);
  set(kCmdPrint, 377, "\tCtrl+P", &print);
  set(kCmdPrinterSetup, 342, "...", &print);
}

// The status bar's three fields and the gauge over the first of them.
void StatusMake() {
  const HWND frame = Frame1.Handle();
  const HWND bar = WinWindowFromID(frame, kStatusBar);
  SWP s;
  WinQueryWindowPos(bar, &s);
  // The 8 pixels are the gaps of 2 before, between and after the three fields. A bar 608 wide
  // gives fields of 200 at 2, 204 and 406, the last ending at 606.
  const LONG third = std::max<LONG>(1, (s.cx - 8) / 3);
  const USHORT fields[] = {kStatusGaugeField, kStatusReport, kStatusProgress};
  for (int i = 0; i < 3; ++i)
    WinCreateWindow(bar, GUI_STATUSFIELD, "", WS_VISIBLE, 2 + i * (third + 2), 1, third, s.cy - 2, frame, HWND_TOP,
                    fields[i], nullptr, nullptr);
  // The gauge is a child of the frame, not of the status bar, so the bar's own position is added
  // to its coordinates.
  WinCreateWindow(frame, GUI_GAUGE, "", WS_VISIBLE, s.x + 2, s.y + 1, third, s.cy - 2, frame, HWND_TOP, kGauge,
                  nullptr, nullptr);
}

// Runs once, on GUI_CREATE. The status fields must exist before text is put in them, and the page
// window and its bars before the scroll range and the font are set.
void Frame1Create() {
  ReportSubtitle = StrFromTable(268);
  StatusMake();
  Frame2Make();
  if (hwndPreviewHScroll) {
    WinSendMsg(hwndPreviewHScroll, SBM_SETSCROLLBAR, 0, MPFROM2SHORT(0, 3));
    WinSendMsg(hwndPreviewHScroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(1, 3), 0);
  }
  if (hwndHelp != 0) WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  PreviewStatusText(kStatusReport, StrFromTable(kTextReportName));
  MenuRelabel();
  // Frame1Close leaves the cancel flag at 1, so a preview opened again has to clear it.
  bReportCancel = 0;
  ReportGrouping = 0;
  WinSetWindowPos(Frame1.Handle(), 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  // The gauge and the status bar are siblings that overlap, so the gauge is raised or the bar
  // could cover it.
  WinSetWindowPos(WinWindowFromID(Frame1.Handle(), kGauge), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  String font[1] = {String("8.Helv")};
  if (PrfGetString(static_cast<HINI>(ReportSharedIni()), "Settings", "MainFont", font, 1) != 0) font[0] = String("8.Helv");
  PageFontSet(PageFontRead(font[0]));
  // Takes the cell size and printer measures from the font just set, before the page, created
  // hidden, is shown and painted.
  Frame2PresParamChanged();
  WinShowWindow(Frame2.Handle(), TRUE);
  WinSetFocus(HWND_DESKTOP, Frame2.Handle());
}

void Frame1Move() { WinSavePos("PrintPreview", Frame1.Handle()); }

void Frame1MenuInit() {
  // Holds the attribute value, not a yes or no: MIA_DISABLED while no report is chosen, else 0. It
  // is worked out each time the Report menu opens, so it follows the current ReportType.
  const USHORT on = ReportType == kReportNone ? MIA_DISABLED : 0;
  for (USHORT id : {kCmdSettings, kCmdAdjust})
    WinSendMsg(MenuBarOf(), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on));
}

// What the frame does before its own dispatch: help, and the array freed with the window.
bool Frame1PreDispatch(ULONG msg) {
  if (msg == WM_HELP) {
    if (hwndHelp) WinSendMsg(static_cast<HWND>(hwndHelp), HM_DISPLAY_HELP, kPanelPreview, HM_RESOURCEID);
    return true;
  }
  // The answer stays false here, so that the default procedure still gets WM_DESTROY.
  if (msg == WM_DESTROY && ReportLineCount != 0) ReportLinesFree();
  return false;
}

}  // namespace

void Frame1TemplatesRegister() {
  WinRegisterDlgTemplate(ReportsModule(), kTemplate);
  WinRegisterMenuTemplate(ReportsModule(), MenuBar());
  WinRegisterAccelTemplate(ReportsModule(), Accelerators());
}

// Places everything from the bottom up, as window coordinates start at the lower left. With a
// client area of 800 by 600, a status bar of 20 and scroll bars of 16, the page is 784 by 564 at
// (0, 36) and ends at 600.
void Frame1Layout() {
  const HWND frame = Frame1.Handle(), page = Frame2.Handle();
  // Size messages can arrive before Frame2Make has run; there is nothing to lay out yet.
  if (!frame || !page) return;
  RECTL client = Frame1.GetClientRect();
  const HWND status = WinWindowFromID(frame, kStatusBar);
  SWP bar;
  WinQueryWindowPos(status, &bar);
  WinSetWindowPos(status, 0, client.xLeft, client.yBottom, client.xRight - client.xLeft, bar.cy, SWP_MOVE | SWP_SIZE);
  // The page window with its vertical bar at the right and its horizontal bar below it.
  const LONG vbar = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), hbar = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const LONG x = client.xLeft, y = client.yBottom + bar.cy;
  const LONG cx = std::max<LONG>(0, client.xRight - client.xLeft - vbar);
  const LONG cy = std::max<LONG>(0, client.yTop - y - hbar);
  WinSetWindowPos(page, 0, x, y + hbar, cx, cy, SWP_MOVE | SWP_SIZE);
  if (hwndPreviewVScroll) WinSetWindowPos(hwndPreviewVScroll, 0, x + cx, y + hbar, vbar, cy, SWP_MOVE | SWP_SIZE);
  if (hwndPreviewHScroll) WinSetWindowPos(hwndPreviewHScroll, 0, x, y, cx, hbar, SWP_MOVE | SWP_SIZE);
  PageMetricsUpdate();
  VScrollReset();
  WinSavePos("PrintPreview", frame);
}

short Frame1Close() {
  // Set before the busy test, so that a refused close still tells the workers to stop. The frame
  // then stays open and has to be closed again once they have ended; StageStart clears the flag.
  bReportCancel = 1;
  if (AnyReportThreadBusy()) return 0;
  if (hwndHelp != 0) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  Frame2.Unload();
  if (const HWND page = WinWindowFromID(Frame1.Handle(), kPageTemplate)) WinDestroyWindow(page);
  // With the handles at zero, the tests in Frame1Layout and Scroll skip the bars.
  hwndPreviewVScroll = hwndPreviewHScroll = 0;
  return 1;
}

// A slot is idle while it is null. Frame1ThreadEnded empties it when the thread ends, so one slot
// never runs two stages at once.
bool StageStart(Thread& slot, ReportStage stage) {
  if (!slot.IsNull() || stage == nullptr) return false;
  bReportCancel = 0;
  slot = GuiCreateThread(
      [stage] {
        // The stage's result becomes the thread's exit code, which reaches Frame1ThreadEnded
        // through GUI_THREAD_ENDED. There a nonzero code from ThreadGenerate stops the chain.
        if (const int rc = stage(); rc != 0) Thread::Exit(rc);
      },
      0, &Frame1);
  return !slot.IsNull();
}

MRESULT Frame1WndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Until Frame1 is bound to its window, the handlers below would work on a null handle.
  if (Frame1.Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  if (Frame1PreDispatch(msg)) return 0;
  switch (msg) {
    case GUI_CREATE:
      Frame1Create();
      Frame1Layout();
      return 0;
    case WM_WINDOWPOSCHANGED:
      // A move alone changes no child's size or place within the frame, so only a size change lays
      // it out again.
      if (reinterpret_cast<const SWP*>(mp1)->fl & SWP_SIZE) {
        GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
        Frame1Layout();
      }
      break;
    case WM_MOVE: Frame1Move(); break;
    case WM_COMMAND: Frame1Command(SHORT1FROMMP(mp1)); return 0;
    case GUI_THREAD_ENDED: Frame1ThreadEnded(Thread::FromMP(mp1), static_cast<LONG>(mp2)); break;
    case WM_CLOSE:
      // Returning 0 in both cases keeps the default procedure from closing a frame whose workers
      // still run.
      if (Frame1Close() == 1) Frame1.Dismiss(0);
      return 0;
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == kMenuReport) Frame1MenuInit();
      break;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 0;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
