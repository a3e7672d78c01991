// The book window's procedure: every message of the main window passes here first. The
// commands, control notifications and the suite's custom messages go to their handlers;
// the end of a book thread empties its slot and lets a parked thread go on.
#include <vector>

#include "balances/Balances.h"
#include "common/WinPos.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "posting/Posting.h"
#include "shared/help/HelpHook.h"
#include "store/LanguageText.h"

namespace {

using Handler = void (*)();

// Command table: id, text number, label after the text, handler (the months have one of their own).
struct Command {
  // Matched against the low short of mp1 in WM_COMMAND and also used to set the item's text, so it
  // must be the id MenuBar gives the item.
  USHORT id;
  // Number of the menu text in the language table; FrameMenuLabel hands it to TildeIt. Several
  // commands may share one number: 433 serves both the first line and the first page, and the
  // label tells them apart.
  std::int32_t text;
  // A bare pointer appended behind the text, so the string must live as long as the table. The
  // part after the tab merely shows a key; the key itself is bound in Accelerators.
  const char* label;
  const char* name;
  // Null for the twelve months. FrameProc takes their ids before it looks here and still tests for
  // null before calling.
  Handler handler;
};

// The table is built on the first call and not changed afterwards, so the pointers CommandOf gives
// out stay good for the life of the program.
const std::vector<Command>& Commands() {
  static const std::vector<Command> table = [] {
    std::vector<Command> t;
    const char* monthKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
    // Static because the entries keep c_str() pointers into these strings. With plain locals the
    // pointers would dangle once the lambda returned.
    static std::string labels[12];
    for (int m = 0; m < 12; ++m) {
      // For m = 9 this gives the id kCmdJanuary + 9, text 31 and the label "\tAlt+0". The key
      // order must stay the same as in Accelerators, or the menu would show a key that opens
      // another month.
      labels[m] = std::string("\tAlt+") + monthKeys[m];
      t.push_back({static_cast<USHORT>(kCmdJanuary + m), 22 + m, labels[m].c_str(), "FrameM_MonthClick", nullptr});
    }
    // A new command needs its entry here, its item in MenuBar and its id in a group of
    // FrameMenuLabel; a key also needs a line in Accelerators. The label alone binds nothing.
    const Command rest[] = {
        {kCmdFirstLine, 433, "\tHome", "FrameM_FirstLineClick", FrameM_FirstLineClick},
        {kCmdLastLine, 132, "\tEnd", "FrameM_LastLineClick", FrameM_LastLineClick},
        {2017, 433, "\tAlt+Home", "FrameM_FirstPageClick", FrameM_FirstPageClick},
        {2018, 434, "\tAlt+PgUp", "FrameM_PreviousPageClick", FrameM_PreviousPageClick},
        {2019, 435, "\tAlt+PgDn", "FrameM_NextPageClick", FrameM_NextPageClick},
        {2020, 132, "\tAlt+End", "FrameM_LastPageClick", FrameM_LastPageClick},
        {2021, 906, "...", "FrameM_SettingsClick", FrameM_SettingsClick},
        {kCmdDomestic, 438, "", "FrameM_DomesticClick", FrameM_DomesticClick},
        {kCmdReconcile, 440, "...\tCtrl+R", "FrameM_ReconcileClick", FrameM_ReconcileClick},
        {2025, 439, "...", "FrameM_RecalculateClick", FrameM_RecalculateClick},
        {2026, 72, "...", "FrameM_AdjustClick", FrameM_AdjustClick},
        {2027, 76, "", "FrameM_RefreshClick", FrameM_RefreshClick},
        {2028, 904, "...", "FrameM_ReverseClick", FrameM_ReverseClick},
        {kCmdArchives, 237, "...", "FrameM_ArchivesClick", FrameM_ArchivesClick},
        {kCmdClose, 70, "\tF3", "FrameM_CloseClick", FrameM_CloseClick},
        {kCmdCreate, 448, "...\tCtrl+C", "FrameM_CreateClick", FrameM_CreateClick},
        {kCmdEdit, 442, "...\tCtrl+E", "FrameM_EditClick", FrameM_EditClick},
        {2036, 291, "...", "FrameM_ReCodeClick", FrameM_ReCodeClick},
        {2037, 183, "...", "FrameM_ReMemClick", FrameM_ReMemClick},
        {2038, 110, "...", "FrameM_ReCatClick", FrameM_ReCatClick},
        {2039, 114, "...", "FrameM_ReClassClick", FrameM_ReClassClick},
        {2040, 928, "...\tCtrl+A", "FrameM_AttribsClick", FrameM_AttribsClick},
        {2041, 557, "...", "FrameM_ShredClick", FrameM_ShredClick},
        {2042, 885, "...", "FrameM_SetFlagClick", FrameM_SetFlagClick},
        {2043, 136, "...", "FrameM_PostdateClick", FrameM_PostdateClick},
        {2044, 449, "", "FrameM_ClearXferClick", FrameM_ClearXferClick},
        {2045, 916, "...", "FrameM_HideClick", FrameM_HideClick},
        {2046, 917, "...", "FrameM_ShowClick", FrameM_ShowClick},
        {2047, 133, "", "FrameM_MemorizeClick", FrameM_MemorizeClick},
        {2048, 450, "...", "FrameM_ForecastClick", FrameM_ForecastClick},
        {2049, 451, "...", "FrameM_RangeBalanceClick", FrameM_RangeBalanceClick},
        {kCmdSearch, 452, "...\tCtrl+S", "FrameM_SearchClick", FrameM_SearchClick},
        {2051, 453, "\tCtrl+X", "FrameM_ExpandClick", FrameM_ExpandClick},
        {kCmdSortDate, 138, "", "FrameM_SortDateClick", FrameM_SortDateClick},
        {2054, 291, "", "FrameM_SortCodeClick", FrameM_SortCodeClick},
        {2055, 292, "", "FrameM_SortDescriptionClick", FrameM_SortDescriptionClick},
        {2056, 110, "", "FrameM_SortCategoryClick", FrameM_SortCategoryClick},
        {2057, 114, "", "FrameM_SortClassClick", FrameM_SortClassClick},
        {2058, 115, "", "FrameM_SortMemoClick", FrameM_SortMemoClick},
        {2059, 297, "", "FrameM_SortBalanceClick", FrameM_SortBalanceClick},
        {kCmdImportOFX, 73, " OFX...\tCtrl+O", "FrameM_ImportOFXClick", FrameM_ImportOFXClick},
        {kCmdImportQIF, 73, " QIF...\tCtrl+Q", "FrameM_ImportQIFClick", FrameM_ImportQIFClick},
        {2063, 456, "...\tAlt+Shift+U", "FrameM_CalculatorClick", FrameM_CalculatorClick},
        {2064, 897, "...\tAlt+Shift+A", "FrameM_CalendarClick", FrameM_CalendarClick},
        {kCmdGraphs, 458, "...\tCtrl+G", "FrameM_GraphsClick", FrameM_GraphsClick},
        {kCmdPrintCheques, 459, "...", "FrameM_PrintChequesClick", FrameM_PrintChequesClick},
        {2067, 268, "...\tCtrl+P", "FrameM_ReportsClick", FrameM_ReportsClick},
        {2069, 914, "...", "FrameM_ColoursClick", FrameM_ColoursClick},
        {2070, 254, "...", "FrameM_FontClick", FrameM_FontClick},
        {2072, 461, "", "FrameM_GeneralHelpClick", FrameM_GeneralHelpClick},
        {2073, 462, "", "FrameM_ProductInfoClick", FrameM_ProductInfoClick},
        {kShowId, 0, "", "FrameM_ShowIDClick", FrameM_ShowIDClick},
    };
    t.insert(t.end(), std::begin(rest), std::end(rest));
    return t;
  }();
  return table;
}

// A linear search; null means the id has no entry, as with the submenu ids, and both callers test
// for it.
const Command* CommandOf(USHORT id) {
  for (const Command& c : Commands())
    if (c.id == id) return &c;
  return nullptr;
}

// Items of the ledger context menus, taken before the command table.
constexpr USHORT kContextIds[] = {kCtxCreate, kCtxEdit, kCtxShred, kCtxSearch, kCtxReconcile,
                                  kCtxClose, kCtxAttribs, kCtxCalculator, kCtxCalendar, kCtxPostdate, kCtxSetFlag, kCtxMemorize};
// Must cover the same ids as kContextIds. An id listed there without a case here would be
// swallowed with nothing done, and a case here without a listing would not be reached.
Handler ContextHandler(USHORT id) {
  switch (id) {
    case kCtxClose: return FrameM_CloseClick;
    case kCtxCreate: return FrameM_CreateClick;
    case kCtxEdit: return FrameM_EditClick;
    case kCtxPostdate: return FrameM_PostdateClick;
    case kCtxShred: return FrameM_ShredClick;
    case kCtxAttribs: return FrameM_AttribsClick;
    case kCtxMemorize: return FrameM_MemorizeClick;
    case kCtxSetFlag: return FrameM_SetFlagClick;
    case kCtxSearch: return FrameM_SearchClick;
    case kCtxReconcile: return FrameM_ReconcileClick;
    case kCtxCalculator: return FrameM_CalculatorClick;
    case kCtxCalendar: return FrameM_CalendarClick;
    default: return nullptr;
  }
}

// The transaction editor's answer to whom it serves; the transaction library provides it.
void (*TransInvokedByHandler)(short* card, short* account) = TransInvokedBy;

// ---- Pre-dispatch ----

bool ChildSlotSet(short kind, HWND value) {
  // A value of 0 empties the slot. False tells the caller that the kind has no slot, so no menu
  // items are enabled for it.
  switch (kind) {
    case 1: hwndReconcile = value; return true;
    case 2: hwndFind = value; return true;
    case 3: hwndYearArchives = value; return true;
    default: return false;
  }
}

// Takes the line of a record that moved to another year off the page it left. mp1 carries the
// account and the old year, mp2 the record number; the new page is not touched here.
void RecordMoved(MPARAM mp1, MPARAM mp2) {
  const short account = static_cast<short>(SHORT1FROMMP(mp1));
  const short oldYear = static_cast<short>(SHORT2FROMMP(mp1));
  // News about another account does not concern this book, and an old year of 0 names no page to
  // look on.
  if (account != hAccount || oldYear == 0) return;
  HWND list = 0;
  short sort = 0;
  // Look on the page of the old year only: the record has left it.
  for (const PageOnShow& p : LedgerPages()) {
    // A page without a list has no lines to take out, so it is passed over like the pages of other
    // years.
    if (p.page->sYear != oldYear || ListOf(p.page) == 0) continue;
    list = ListOf(p.page);
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      _LEDGERLINE* line = LineOf(list, i);
      if (line && line->lhRec == static_cast<std::int32_t>(mp2)) {
        // Split lines shown under it go first, noted so that the journal pass shows them
        // again under the line's new place.
        if (line->lSplit == 2) LedgerSplitsShow(0, static_cast<short>(i), line->lhRec, list, 1);
        // The index i still names the line here, because the split lines taken out before it stood
        // below it. The line and its list item are given up separately.
        LineFree(line);
        WinSendMsg(list, LM_DELETEITEM, static_cast<MPARAM>(i), 0);
        // Leave at once: the deletion shifts the later items up, so n and i no longer fit the
        // list.
        return;
      }
    }
    (void)sort;
    // The page of the old year has been searched to its end without a match; no further page is
    // tried.
    return;
  }
}

// Notebook notification 134: the turn goes ahead unless a load or journal pass runs, or the
// transaction editor works on this very account.
short PageChangePending(PAGESELECTNOTIFY* n) {
  // The veto travels in the structure: the notebook drops the turn when it finds ulPageIdNew set
  // to 0. The return value just tells FramePreDispatch whether the notification is finished or
  // goes on to FrameProc.
  if (n->ulPageIdNew == 0 || bLoadRequested || ThreadUpdates) {
    n->ulPageIdNew = 0;
    return 0;
  }
  // The editor is looked for by its window title. With no such window nothing can be in conflict,
  // and the turn goes ahead.
  if (GetHWND(String("QD [") + StrFromTable(102) + "]") == 0) return 1;
  if (!TransInvokedByHandler) return 0;
  short card = 0, account = 0;
  TransInvokedByHandler(&card, &account);
  // Card 0 means the editor names no account. ulPageIdNew is left alone, so the turn is not
  // stopped.
  if (card == 0) return 0;
  // Folder and account must both match; an editor at work on another account does not hold up this
  // notebook.
  if (card == hFolder && account == hAccount) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(473).c_str(), "Quondar", 0,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
    n->ulPageIdNew = 0;
    return 0;
  }
  return 1;
}

// Reports state 0 for this book to the desk window, if there is one, then has the page windows
// clean up. The report is posted, not sent, so the closing book does not wait for the desk.
void DestroyTellDesk() {
  const HWND desk = GetHWND(String("QD [") + StrFromTable(kDeskTitleText) + "]");
  if (desk != 0) {
    // The desk is told by its own record number when the book knows it, otherwise by account
    // number under a different message. Both forms carry the folder in the high short of mp2.
    if (lDeskRecord != 0)
      WinPostMsg(desk, UM_BOOK_STATE, static_cast<MPARAM>(static_cast<std::uint32_t>(lDeskRecord)),
                 MPFROM2SHORT(0, static_cast<USHORT>(hFolder)));
    else
      WinPostMsg(desk, UM_BOOK_STATE_ID, static_cast<MPARAM>(static_cast<USHORT>(hAccount)),
                 MPFROM2SHORT(0, static_cast<USHORT>(hFolder)));
  }
  // Each page window frees its page record and lines.
  for (const PageOnShow& p : LedgerPages()) WinSendMsg(p.window, WM_DESTROY, 0, 0);
}

// Without a help instance the request is dropped silently. HM_RESOURCEID says that panel is a
// number and not a name.
void HelpShow(ULONG panel) {
  if (hwndHelp != 0) WinSendMsg(hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// ---- Control notifications ----
void Control(USHORT id, USHORT code) {
  // Code 0 is the click. The tests below stand side by side instead of excluding one another, so
  // an id that met two of them would run both handlers.
  if (id == kTwoRows && code == 0) FrameM_ExpandToggleClick();
  if (code == 0 && (id == kHeadDate || id == kHeadNumber || id == kHeadPayee || id == kHeadCategory ||
                    id == kHeadClass || id == kHeadMemo))
    HeadingClick(id);
  // The deposit, payment and balance headings have no case here or above, so a click on them does
  // nothing. The template accordingly gives them the plain style and not the two-state one.
  if (code == 0) switch (id) {
      case kDateChange: FrameM_DateChangeClick(); break;
      case kToggleTax: FrameM_TaxToggleClick(); break;
      case kToggleDeleted: FrameM_DeletedToggleClick(); break;
      case kToggleCleared: FrameM_ClearedToggleClick(); break;
      case kToggleVoided: FrameM_VoidedToggleClick(); break;
      default: break;
    }
  if (code == 0 && id >= kToolFirst && id <= kToolLast) ToolBarClick(id);
  if (code == PBN_POINTEROVER) ButtonHint(id);
}

}  // namespace

// Sees each message before FrameProc's own switch. Nonzero means finished, and FrameProc returns
// *result, which stays 0 unless a case sets it. Zero lets the message go on, even where a case
// here has already acted on it, as with UM_COLOURS_CHANGED and WM_DESTROY.
short FramePreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  switch (msg) {
    case UM_COLOURS_CHANGED: LedgerColoursLoad(); return 0;
    case UM_POSTDATE_SET: LedgerRecordPostSet(static_cast<std::int32_t>(mp1)); return 1;
    case UM_FLAG_CHOSEN: FrameM_FlagClick(static_cast<short>(SHORT1FROMMP(mp1)), 0); return 1;
    case UM_CHILD_REGISTER: {
      const short kind = static_cast<short>(SHORT1FROMMP(mp1));
      // Any other value in the second short counts as closed and empties the slot.
      const bool opened = SHORT2FROMMP(mp1) == 1;
      // ChildSlotSet stands first so that it also runs on closing; the && then limits the menu
      // change to opening. Kind 1, for example, enables menu group 4.
      if (ChildSlotSet(kind, opened ? static_cast<HWND>(mp2) : 0) && opened)
        MenuItemsEnable(static_cast<short>(kind + 3), 1);
      return 0;
    }
    case UM_RECORD_MOVED: RecordMoved(mp1, mp2); return 1;
    case UM_CHILD_READY:
      MenuItemsEnable(static_cast<short>(SHORT1FROMMP(mp1)), static_cast<short>(SHORT2FROMMP(mp1)));
      return 1;
    case UM_LEDGER_CHANGED:
      LedgerLineRefresh(static_cast<std::int32_t>(mp1), static_cast<short>(SHORT1FROMMP(mp2)));
      return 1;
    case UM_LEDGER_RELOAD: LedgerReload(static_cast<short>(SHORT1FROMMP(mp1))); return 1;
    case UM_STATUS_TEXT: StatusMessageShow(static_cast<short>(SHORT1FROMMP(mp1))); return 1;
    case UM_TIMER_ENABLE: TimerEnable(static_cast<short>(SHORT1FROMMP(mp1))); return 1;
    case UM_ENTRY_READY: RecordsSendToEdit(); return 1;
    case UM_BOOK_REFRESH: FrameM_RefreshClick(); return 1;
    case UM_BOOK_ACCOUNT: BookAccountReread(); return 1;
    case UM_LOADER_START: {
      // The loader is started for the page now on show; if there is none, the request ends here.
      PageOnShow p;
      if (LedgerPageOnShow(&p)) LedgerLoadStart(p, "..");
      return 1;
    }
    // The one case that fills *result. The loader gets this answer only if it sends the message; a
    // posted one would lose it.
    case UM_LOADER_INSERT: *result = static_cast<MRESULT>(LoaderInsertBatch(reinterpret_cast<LoaderBatch*>(mp2))); return 1;
    case UM_LOADER_POST: LoaderInsertPosted(reinterpret_cast<LoaderBatch*>(mp2)); return 1;
    case UM_LOADER_GAUGE: LoaderGaugeShow(mp1 != 0); return 1;
    // mp2 is dereferenced without a test, so the sender must pass a valid structure and keep it
    // alive until the call returns.
    case UM_LOADER_END: LoaderEndShow(*reinterpret_cast<const LoaderEnd*>(mp2)); return 1;
    case UM_PASS_WIDTHS: LedgerWidthsRaise(LedgerLayout, *reinterpret_cast<const _LEDGERLAYOUT*>(mp2)); return 1;
    case WM_HELP: HelpShow(kHelpBook); return 1;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      // Ids 900 to 999 belong to the entries of the Window menu and are taken before both the
      // context menus and the command table. A new command must not get an id in this range.
      if (id >= 900 && id <= 999) {
        WindowMenuPick(id);
        return 1;
      }
      // The context menus have ids of their own but share the handlers of the menu bar. Ids that
      // are not listed go on to the command table in FrameProc.
      for (USHORT c : kContextIds)
        if (c == id) {
          if (Handler h = ContextHandler(id)) h();
          return 1;
        }
      return 0;
    }
    case WM_CONTROL: {
      // Notifications from other controls go on to Control by way of FrameProc.
      if (SHORT1FROMMP(mp1) != kNotebookId) return 0;
      auto* n = reinterpret_cast<PAGESELECTNOTIFY*>(mp2);
      switch (SHORT2FROMMP(mp1)) {
        case BKN_PAGESELECTED:
          // A new page id of 0 names no page to load, so the notification is passed on instead.
          if (n && n->ulPageIdNew != 0) {
            LedgerPageLoad(n->ulPageIdCur, n->ulPageIdNew);
            return 1;
          }
          return 0;
        case BKN_PAGESELECTEDPENDING: return n ? PageChangePending(n) : 0;
        case BKN_HELP: HelpShow(kHelpNotebook); return 1;
        default: return 0;
      }
    }
    // Returns 0 so that FrameProc still runs FrameDestroy; by then the desk has been told and the
    // pages have freed their lines.
    case WM_DESTROY: DestroyTellDesk(); return 0;
    default: return 0;
  }
}

// Order matters here: the pre-dispatch first, then the two library queries, then the test for a
// window handle, and the switch last.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (FramePreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  // Both queries are answered ahead of the handle test, so they also work before GUI_CREATE has
  // been handled.
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&Frame);
  if (msg == GUI_QUERY_PARENT) return 0;
  // Until Frame has its handle, GUI_CREATE alone may reach the switch; the handlers there work on
  // Frame and its controls.
  if (Frame.Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_WINDOWPOSCHANGED: {
      const auto* swp = reinterpret_cast<const SWP*>(mp1);
      // A mere move needs no new layout and is left to WM_MOVE. After a change of size FrameLayout
      // also records the position, as it ends in FramePosWrite.
      if (swp && (swp->fl & SWP_SIZE)) {
        GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
        FrameLayout();
      }
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    }
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      // The months share one handler that needs the id to know which month was picked, so they
      // cannot go through the table's handlers, which take no arguments.
      if (id >= kCmdJanuary && id <= kCmdDecember) FrameM_MonthClick(id);
      else if (const Command* c = CommandOf(id); c && c->handler) c->handler();
      return 0;
    }
    case GUI_CREATE:
      // The layout comes second because it reads the heights of existing controls and moves the
      // notebook only if hwndNotebook is already set.
      FrameCreate();
      FrameLayout();
      return 0;
    case GUI_THREAD_ENDED:
      FrameThreadEnded(Thread::FromMP(mp1), static_cast<int>(mp2));
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_INITMENU:
      // The low short of mp1 names the menu about to open, so these three are brought up to date
      // each time before they are seen.
      if (SHORT1FROMMP(mp1) == kMenuRecords) RecordsMenuInit();
      if (SHORT1FROMMP(mp1) == kMenuSort) SortMenuInit();
      if (SHORT1FROMMP(mp1) == kMenuWindow) WindowMenuInit();
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case GUI_TIMER:
      if (SHORT1FROMMP(mp1) == kTimer) FrameTimerTick();
      return 0;
    case WM_TIMER:
      // A plain window timer, unlike kTimer, which is a control and reports through GUI_TIMER.
      // Other timer ids belong to the default procedure.
      if (static_cast<ULONG>(mp1) == kGraphsPause) {
        GraphsPauseEnded();
        return 0;
      }
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_DRAWITEM:
      // This relies on the ids of the picture buttons lying between these two. A button with an id
      // outside the range would be drawn by the default procedure.
      if (const USHORT id = SHORT1FROMMP(mp1); id >= kTwoRows && id <= kToggleVoided) return PicButtonDraw(id, mp2);
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      // The two GuiEventLoop calls form a pair around Control: once the first has accepted the
      // notification, the one with 0 must follow, so do not return between them.
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_MOVE:
      FramePositionSave();
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      if (FrameCloseCheck()) Frame.Dismiss(0);
      return 0;
    case WM_SHOW:
      if (mp1) FrameShowFirstPage();
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_PAINT: {
      RECTL r;
      // WinBeginPaint and WinEndPaint validate the update region; without them the system would
      // keep sending WM_PAINT.
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      GuiFillBackground(hwnd, hps);
      FramePaint(hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_DESTROY:
      FrameDestroy();
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

// The same check as for WM_CLOSE, so the menu item, F3 and the context menu cannot get round a
// refusal by FrameCloseCheck.
void FrameM_CloseClick() {
  if (FrameCloseCheck()) Frame.Dismiss(0);
}

// T, the thread that ended, leaves its slot; a parked loader or worker goes on.
void FrameThreadEnded(Thread ended, int) {
  // The loader parked itself after waking the worker: the worker's end lets it go on.
  if (ThreadWaiting && ended == ThreadWaiting && ThreadRecsLoad && ThreadRecsLoad != ended) {
    // Emptied before the next test, which would otherwise try to wake the thread that has just
    // ended.
    ThreadWaiting = Thread();
    ThreadRecsLoad.Wake();
  }
  // A worker that parked after the loader's last hand-over goes on now. Its slot is emptied
  // here too: a slot left holding it kept the book from polling and a deferred close from
  // ever completing.
  if (ThreadWaiting) {
    // Woken first, since emptying the slot gives up the handle needed for the call.
    ThreadWaiting.Wake();
    ThreadWaiting = Thread();
  }
  bool repaint = false;
  if (ThreadRecsLoad && ended == ThreadRecsLoad) {
    // If the loader ends while a worker is parked, the worker was woken above and this slot is
    // emptied now. A worker held in ThreadUpdates keeps a deferred close waiting until its own end
    // arrives here.
    ThreadRecsLoad = Thread();
    repaint = true;
  } else if (ThreadUpdates && ended == ThreadUpdates) {
    ThreadUpdates = Thread();
    repaint = true;
    // The reconcile and search windows show data the pass may have changed. A slot may still hold
    // the handle of a window that is gone, hence WinIsWindow before sending.
    for (HWND w : {hwndReconcile, hwndFind})
      if (w != 0 && WinIsWindow(GuiAppInfo(), w)) WinSendMsg(w, UM_LEDGER_CHANGED, 0, 0);
  } else if (ThreadIt && ended == ThreadIt) {
    ThreadIt = Thread();
  }
  if (repaint) BalanceDraw();
  // A deferred close goes through at the end of the last thread, when all three slots are empty.
  // This test must stand after the slots are cleared, or the thread just ended would still count.
  if (bCloseWhenIdle && !ThreadRecsLoad && !ThreadUpdates && !ThreadIt) {
    Frame.Dismiss(0);
    return;
  }
  // Reached only when the book stays open. The template creates this timer disabled.
  Frame.Control(kTimer)->Enable();
}

// Gives the menu items their texts, which MenuBar leaves empty. Each call of label handles the
// items of one menu, so their mnemonics are worked out together.
void FrameMenuLabel() {
  const HWND bar = WinWindowFromID(Frame.Handle(), FID_MENU);
  auto label = [&](std::initializer_list<USHORT> ids) {
    // Starts empty for each menu and is shared by its items through TildeIt, since the same
    // mnemonic letter may serve again in another menu.
    String used = "";
    for (USHORT id : ids) {
      std::int32_t text = 0;
      const char* suffix = "";
      switch (id) {
        // Submenus have no entry in the command table, so their text numbers are given here; other
        // ids fall through to CommandOf.
        case kMenuBook: text = 430; break;
        case kMenuPage: text = 298; break;
        case kMenuGoTo: text = 432; break;
        case kMenuEnding: text = 358; break;
        case kMenuRecords: text = 441; break;
        case kMenuRecall: text = 77; break;
        case kMenuSort: text = 564; break;
        case kMenuUtilities: text = 454; break;
        case kMenuWindow: text = 455; break;
        case kMenuHelp: text = 51; break;
        default:
          if (const Command* c = CommandOf(id)) {
            text = c->text;
            suffix = c->label;
          }
      }
      // For kCmdClose this joins text 70 and "\tF3". The suffix is added after TildeIt, so no
      // letter of the key name can become the mnemonic.
      const String t = TildeIt(text, &used) + suffix;
      WinSendMsg(bar, MM_SETITEMTEXT, id, reinterpret_cast<MPARAM>(t.c_str()));
    }
  };
  // The groups must follow the levels of MenuBar; an item missing from them would stay without a
  // text.
  label({kMenuHelp, kMenuBook, kMenuRecords, kMenuUtilities, kMenuWindow});
  label({kMenuPage, 2021, kCmdDomestic, kCmdReconcile, kMenuEnding, 2027, 2028, kCmdArchives, kCmdClose});
  label({kMenuGoTo, 2017, 2018, 2019, 2020});
  label({2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, kCmdFirstLine, kCmdLastLine});
  label({2025, 2026});
  // The order differs from that of the menu. It decides which items reach TildeIt first, while few
  // letters are in use.
  label({kCmdCreate, kCmdEdit, kMenuRecall, 2041, 2040, 2044, 2045, 2046, 2042, 2047, 2043, 2048, 2049,
         kCmdSearch, 2051, kCmdImportOFX, kCmdImportQIF, kMenuSort});
  label({2036, 2037, 2038, 2039});
  label({2053, 2054, 2055, 2056, 2057, 2058, 2059});
  label({2063, 2064, kCmdGraphs, 2067, kCmdPrintCheques});
  label({2069, 2070});
  label({2072, 2073});
}
