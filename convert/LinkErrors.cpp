// F_LinkErr, the Link Errors window (template and menu 3032): the transfers of an import that
// found no other side, one list of text lines, saved with Save as, printed by a thread of its
// own on the printer chosen with Printer setup, and closed with Close.
#include <chrono>
#include <thread>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "print/PrintJob.h"
#include "reports/PrintHandlers.h"
#include "store/LanguageText.h"

namespace {

enum LinkErrId : USHORT {
  kLinkTemplate = 3032, kLinkList = 3023, kMenuOptions = 2000, kMenuSaveAs = 2001, kMenuPrint = 2002,
  kMenuSetup = 2003, kMenuClose = 2004, kMenuHelp = 2005,
};
enum LinkErrText : std::int32_t {
  kTextHelpItem = 51, kTextCloseItem = 70, kTextPrinterSetup = 342, kTextPrint = 377, kTextWindow = 752,
  kTextSaveAs = 821,
};
constexpr ULONG kLinkHelpPanel = 1027;

using MI = dos::MenuItem;
MI Item(USHORT id, const char* text) { return MI{id, text, MIS_TEXT, 0, {}}; }
MI Separator() { return MI{0, "", MIS_SEPARATOR, 0, {}}; }

const MENUTEMPLATE kMenu{kLinkTemplate, {
    MI{kMenuOptions, "~Options", static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), 0,
       {Item(kMenuSaveAs, "Save ~as..."), Separator(), Item(kMenuPrint, "~Print"), Item(kMenuSetup, "Printer ~setup..."),
        Separator(), Item(kMenuClose, "~Close\tF3")}},
    Item(kMenuHelp, "Help"),
}};

// F3 closes the window, as it ends the suite's other windows.
const ACCELTEMPLATE kAccels{kLinkTemplate, {{AF_VIRTUALKEY, VK_F3, kMenuClose}}};

const DLGTEMPLATE kTemplate = {
    kLinkTemplate, nullptr, "Link Errors", 0, 0, 260, 160, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE, nullptr,
    {
        {WC_LISTBOX, kLinkList, "", 0, 0, 260, 160, LS_NOADJUSTPOS | LS_HORZSCROLL | WS_TABSTOP},
    }};

_WINDOW& Win() { return F_LinkErr(); }

void F_LinkErrSize() {
  RECTL r{};
  Win().GetClientRect(&r);
  WinSetWindowPos(WinWindowFromID(Win().Handle(), kLinkList), 0, 0, 0, r.xRight - r.xLeft, r.yTop - r.yBottom,
                  SWP_MOVE | SWP_SIZE);
}

void F_LinkErrCreate() {
  Win().SetText(StrFromTable(kTextWindow));
  const HWND menu = WinWindowFromID(Win().Handle(), FID_MENU);
  String used("");
  const struct {
    USHORT id;
    std::int32_t text;
    const char* tail;
  } items[] = {{kMenuOptions, kTextOptions, ""}, {kMenuSaveAs, kTextSaveAs, "..."}, {kMenuPrint, kTextPrint, ""},
               {kMenuSetup, kTextPrinterSetup, ""}, {kMenuClose, kTextCloseItem, "\tF3"}, {kMenuHelp, kTextHelpItem, ""}};
  for (const auto& i : items)
    WinSendMsg(menu, MM_SETITEMTEXT, static_cast<MPARAM>(i.id),
               reinterpret_cast<MPARAM>((TildeIt(i.text, &used) + String(i.tail)).c_str()));
  for (const String& line : Convert().LinkErrorList) Win()[kLinkList].InsertItem(line);
  F_LinkErrSize();
}

// The lines as the list holds them, CR LF ends, nothing added.
void F_LinkErrM_SaveAsClick() {
  const String path = GuiFileDialog(&Win(), StrFromTable(kTextSaveAs), String("linkerror.txt"), GuiFileMode::SaveAs);
  if (path.IsNull()) return;
  GuiFile* file = nullptr;
  int result = FileOpen(file, path, kFileWrite | kFileText);
  _WINDOW& list = Win()[kLinkList];
  for (LONG i = 0; result == kFileOk && i < list.ItemCount(); ++i) result = FilePutLines(file, list.GetItemText(i));
  const int closed = file ? FileClose(file) : result;
  if (result == kFileOk && closed != kFileOk) result = closed;
  if (result != kFileOk)
    WinMessageBox(HWND_DESKTOP, Win().Handle(), (StrFromTable(kTextLogNotWritten) + String(" ") + path).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
}

// One print at a time: Print while one runs does nothing.
void F_LinkErrM_PrintClick() {
  ConvertState& s = Convert();
  if (s.ThreadLinkPrint) return;
  s.ThreadLinkPrint = GuiCreateThread(tPrintLinkErrors, 0, &Win());
}

MRESULT F_LinkErrProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: F_LinkErrCreate(); return 0;
    case WM_HELP:
      if (Convert().hwndHelp) WinSendMsg(Convert().hwndHelp, HM_DISPLAY_HELP, kLinkHelpPanel, HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kMenuSaveAs: F_LinkErrM_SaveAsClick(); return 0;
        case kMenuPrint: F_LinkErrM_PrintClick(); return 0;
        case kMenuSetup: PrintSetupClick(); return 0;
        case kMenuClose: Win().Dismiss(1); return 0;
        default: return 0;
      }
    case GUI_THREAD_ENDED: Convert().ThreadLinkPrint = Thread(); return 0;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      F_LinkErrSize();
      break;
    case WM_CLOSE: Win().Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// A print still running when the window closes goes on reading its list and title: the
// window and the printer stay until it has ended.
void PrintWaitEnded() {
  while (Convert().ThreadLinkPrint.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Convert().ThreadLinkPrint = Thread();
}

}  // namespace

_WINDOW& F_LinkErr() {
  static _WINDOW w;
  return w;
}

void LinkErrorsRegister() {
  WinRegisterDlgTemplate(0, kTemplate);
  WinRegisterMenuTemplate(0, kMenu);
  WinRegisterAccelTemplate(0, kAccels);
}

void LinkErrorsShow() {
  if (Convert().LinkErrorList.empty()) return;
  Win().Set(nullptr, kLinkTemplate, "F_LinkErr", F_LinkErrProc);
  if (!Win().Load(GuiDesktopWindow())) return;
  // Over the converter's window and inside the screen, whatever the screen's size.
  WinCentreOn(&Frame(), &Win());
  {
    PrinterSession printer("qdhub.ini", "QIFLinkErrors", "cb", "pDriverData");
    Frame()[kCancel].Disable();
    Win().Show();
    Win().Process();
    Frame()[kCancel].Enable();
    PrintWaitEnded();
  }
  Win().Unload();
}
