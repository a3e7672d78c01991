// The printer setup window (template 3000): the print queues in a list, OK applies the one
// chosen and stores its job properties in the caller's profile, Job properties runs the
// driver's dialog on the chosen queue's driver data.
#include "print/SetupWindow.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "print/Print.h"
#include "print/PrinterState.h"

namespace {

constexpr const char* kLibraryName = "qdprint";
constexpr const char* kFrameClass = "qdprint_Frame1";
constexpr const char* kPdfDriverModule = "QPDF";  // the driver of the queues that write PDF files

// The texts belong to the template; they are not the language module's.
const DLGTEMPLATE kTemplate = {
    kSetupWindowId, kFrameClass, "Print Setup", 121, 82, 216, 108, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.System Proportional",
    {
        {WC_LISTBOX, kQueueListId, "Text", 5, 29, 203, 73, WS_TABSTOP},
        {WC_BUTTON, DID_OK, "~OK", 12, 3, 40, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kJobPropertiesId, "~Job properties...", 64, 3, 86, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 162, 3, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

_WINDOW& Setup() {
  static _WINDOW w;
  return w;
}

MRESULT SetupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

std::once_flag g_registered;
void Register() {
  GuiRegisterButton();
  GuiRegisterListbox();
  WinRegisterClass(GuiAppInfo(), kFrameClass, SetupProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(WinModuleHandle(kLibraryName), kTemplate);
}
void EnsureRegistered() { std::call_once(g_registered, Register); }

// The library's start, run by the runtime when the program starts: its classes, and the
// default print queue that the system profile names (a new user profile has none yet, and
// the printer cannot be opened without it).
void LibraryStart() {
  EnsureRegistered();
  SplEnsureDefaultQueue();
}
const bool g_recorded = GuiRecordDLL(LibraryStart);

// The chosen queue's job properties under the caller's application and keys: the 4-byte
// size field first, then, when that was written, the whole driver data.
void StoreJobProperties() {
  PrinterState& s = Printer();
  // A missing name would delete a key or the whole application instead of writing one.
  if (!s.hiniCaller || s.AppName.IsEmpty() || s.SizeKey.IsEmpty() || s.DataKey.IsEmpty()) return;
  const std::span<const unsigned char> data = DriverDataBytes(s.SelectedQueue.pDriverData);
  if (data.empty()) return;
  if (PrfWriteProfileData(s.hiniCaller, s.AppName.c_str(), s.SizeKey.c_str(), data.data(), 4))
    PrfWriteProfileData(s.hiniCaller, s.AppName.c_str(), s.DataKey.c_str(), data.data(), static_cast<ULONG>(data.size()));
}

void FrameCreate(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE);
}

void FrameOk() {
  Setup().Hide();
  steps::ApplySelection();
  StoreJobProperties();
  Setup().Dismiss(1);
}

void FrameCancel() {
  Setup().Hide();
  Setup().Dismiss(0);
}

void FrameJobProperties() {
  if (!steps::JobProperties()) {
    PrintMessage("Error invoking properties dialog for selected printer.", "Print");
    return;
  }
  steps::ApplySelection();
  StoreJobProperties();
}

MRESULT SetupProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: FrameCreate(hwnd); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: FrameOk(); return 0;
        case DID_CANCEL: FrameCancel(); return 0;
        case kJobPropertiesId: FrameJobProperties(); return 0;
        default: return 0;
      }
    case WM_CONTROL:
      // Enter or a double click on a queue is OK.
      if (SHORT1FROMMP(mp1) == kQueueListId && SHORT2FROMMP(mp1) == LN_ENTER) {
        FrameOk();
        return 0;
      }
      break;
    case WM_CLOSE: Setup().Dismiss(0); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool SetupWindowLoaded() { return Setup().Handle() != 0; }

HWND SetupWindowHandle() { return Setup().Handle(); }

HWND SetupQueueList() {
  const HWND h = Setup().Handle();
  return h ? WinWindowFromID(h, kQueueListId) : 0;
}

std::int32_t Print_LoadSetupWindow() {
  EnsureRegistered();
  Setup().Set(nullptr, kSetupWindowId, "Frame", SetupProc, WinModuleHandle(kLibraryName));
  return Setup().Load(GuiDesktopWindow()) ? 1 : 0;
}

std::int32_t Print_ShowSetupWindow() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  Setup().Activate();
  Setup().Show();
  const LONG result = Setup().Process();
  WinSetFocus(HWND_DESKTOP, focus);
  return result;
}

std::int32_t Print_SetPrinter() { return Print_ShowSetupWindow(); }

std::int32_t Print_UnloadSetupWindow() {
  const bool loaded = SetupWindowLoaded();
  Setup().Unload();
  return loaded ? 1 : 0;
}

String Print_GetSelectedPrinter() {
  // Without the setup window the open printer's queue answers, as its list would show it: a
  // print dialog that names its printer before setup was visited showed an empty box.
  if (!SetupWindowLoaded()) {
    const PrinterState& s = Printer();
    if (!s.pQueues || s.lSelected < 0 || static_cast<ULONG>(s.lSelected) >= s.cQueues) return String();
    const PRQINFO3& q = s.pQueues[s.lSelected];
    const char* text = q.pszComment && *q.pszComment ? q.pszComment : q.pszName;
    return String(text ? text : "");
  }
  _WINDOW* list = Setup().Control(kQueueListId);
  const SHORT index = list->Selection();
  return index == LIT_NONE ? String() : list->GetItemText(index);
}

String Print_SelectedPrinterReady() {
  const PrinterState& s = Printer();
  if (!s.pQueues || s.lSelected < 0 || static_cast<ULONG>(s.lSelected) >= s.cQueues) return String("");
  const PRQINFO3& q = s.pQueues[s.lSelected];
  if (std::string(q.pszDriverName ? q.pszDriverName : "").rfind(kPdfDriverModule, 0) != 0) return String("Ready to print.");
  // The file the job properties name, else the folder the queue names a file of its own in;
  // under the home folder as "~" says it, the line being short.
  SPLJOBPROPS props;
  std::string where = SplPdfFolder();
  if (q.pDriverData && SPLJOBPROPS::decode(q.pDriverData, &props) && !props.outputFile.empty()) where = props.outputFile;
  const char* home = std::getenv("HOME");
  if (home && *home && where.rfind(std::string(home) + "/", 0) == 0) where = "~" + where.substr(std::strlen(home));
  return String(("The file goes to " + where).c_str());
}

void Print_ShowSelectedPrinter(HWND dialog, USHORT control, USHORT status) {
  WinSetDlgItemText(dialog, control, Print_GetSelectedPrinter().c_str());
  if (status) WinSetDlgItemText(dialog, status, Print_SelectedPrinterReady().c_str());
}
