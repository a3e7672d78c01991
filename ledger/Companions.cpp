// The companion programs and dialogs of the book: a window that already serves the request is
// brought forward, otherwise the program is started (in a process of its own) or the dialog
// opened in the book's process. Reconcile, find and year archives are found through the
// windows they registered with the book, the others by their task-list titles.
#include <filesystem>

#include "calculator/Launchers.h"
#include "common/CommonWindows.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/pm/pmrich.h"
#include "platform/prf/Prf.h"
#include "posting/Settings.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

void (*BookReportHandler)(short card, short account, short type, const String& font, std::int32_t help) = nullptr;

namespace {

constexpr ULONG kActivate = SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER;

HWND ByTitle(std::int32_t text) { return GetHWND(String("QD [") + StrFromTable(text) + "]"); }

bool ActivateTitled(std::int32_t text) {
  const HWND h = ByTitle(text);
  if (h == 0) return false;
  WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, kActivate);
  return true;
}

void ToolEnable(USHORT button, USHORT item, bool on) {
  if (button) WinEnableWindow(WinWindowFromID(WinWindowFromID(Frame.Handle(), kToolBar), button), on ? TRUE : FALSE);
  if (item) MenuItemSetEnabled(item, on);
}

String CardAccount() { return GuiStr(hFolder) + " " + GuiStr(hAccount); }
String BookWindow() { return GuiStr(static_cast<std::int32_t>(Frame.Handle())); }

// The program file a companion is started from; "" when the suite has none of that name.
std::string ProgramFile(const char* name) { return guirun::ResolveProgram(name); }

// A registered child window still there: brought forward.
bool ChildForward(HWND child, ULONG flags) {
  if (child == 0 || !WinIsWindow(GuiAppInfo(), child)) return false;
  WinSetWindowPos(child, HWND_TOP, 0, 0, 0, 0, flags);
  return true;
}

}  // namespace

void FrameM_CalculatorClick() { CalculatorShow(); }

void FrameM_CalendarClick() { CalendarShow(&Frame); }

void FrameM_GraphsClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  ToolEnable(3016, kCmdGraphs, false);
  if (!ActivateTitled(458)) {
    GuiRunProgram(String("qdcharts.exe"), CardAccount() + " 0", 2);
    // The graphs program needs a moment to put its window up; its start is not waited for
    // on the window thread, the buttons come back when it has had that moment.
    WinStartTimer(GuiAppInfo(), Frame.Handle(), kGraphsPause, 3000);
    return;
  }
  ToolEnable(3016, kCmdGraphs, true);
}

void GraphsPauseEnded() {
  WinStopTimer(GuiAppInfo(), Frame.Handle(), kGraphsPause);
  ToolEnable(3016, kCmdGraphs, true);
}

void FrameM_ReconcileClick() {
  if (ProgramFile("qdmatch.exe").empty()) return;
  ToolEnable(3011, kCmdReconcile, false);
  if (ChildForward(hwndReconcile, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER)) {
    ToolEnable(3011, kCmdReconcile, true);
    return;
  }
  // The registration of the reconcile window enables the button and the item again.
  GuiRunProgram(String("qdmatch.exe"), CardAccount() + " " + BookWindow(), 2);
}

void FrameM_PrintChequesClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  ToolEnable(3014, kCmdPrintCheques, false);
  if (ByTitle(513) != 0) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(514).c_str(), "Quondar", 5015,
                  MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
    ToolEnable(3014, kCmdPrintCheques, true);
    return;
  }
  ProfileHandle ini{kSettingsProfile};
  PrfDeleteApp(ini.get(), "PrnCheques");
  const HWND list = ListOf(p.page);
  for (LONG i = LIT_FIRST;;) {
    i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)));
    if (i < 0) break;
    const _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->lhRec <= 0 || GuiVal(String(line->szNumber)).Sign() <= 0) continue;
    const std::int32_t handle = line->lhRec;
    PrfPutStruct(ini.get(), "PrnCheques", GuiStr(handle), &handle, 4, 1);
  }
  ini.Close();
  if (GuiRunProgram(String("qdcheques.exe"), CardAccount() + " " + GuiGetFont(&Frame), 2) == -1)
    ToolEnable(3014, kCmdPrintCheques, true);
}

void FrameM_ReportsClick() {
  if (ActivateTitled(268)) return;
  if (BookReportHandler) BookReportHandler(hFolder, hAccount, 0, LedgerFont, static_cast<std::int32_t>(hwndHelp));
}

void FrameM_SettingsClick() { ExternalTransSettings(hFolder, hAccount, LedgerFont, static_cast<std::int32_t>(hwndHelp)); }

void FrameM_ProductInfoClick() { InfoShowProduct(&Frame); }

void FrameM_GeneralHelpClick() {
  if (hwndHelp != 0) WinSendMsg(hwndHelp, HM_DISPLAY_HELP, kHelpBook, HM_RESOURCEID);
}

void FrameM_SearchClick() {
  if (ProgramFile("qdsearch.exe").empty()) return;
  ToolEnable(3012, kCmdSearch, false);
  if (ChildForward(hwndFind, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER)) {
    ToolEnable(3012, kCmdSearch, true);
    return;
  }
  GuiRunProgram(String("qdsearch.exe"), CardAccount() + " " + BookWindow(), 2);
}

void FrameM_ArchivesClick() {
  if (ChildForward(hwndYearArchives, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER)) return;
  if (ProgramFile("qdyearfiles.exe").empty()) return;
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  MenuItemSetEnabled(kCmdArchives, false);
  GuiRunProgram(String("qdyearfiles.exe"), CardAccount() + " " + BookWindow() + " " + GuiStr(p.page->sYear), 2);
}
