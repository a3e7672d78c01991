// Commands that move around the ledger, start the worker, reload pages and choose a page's
// order: the Go to, Page, Ending balance and Sort items of the menus and the column headings.
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmrich.h"
#include "store/LanguageText.h"

namespace {

bool Running(const Thread& t) { return t && t.IsRunning(); }

void WorkerStart(const char* job) {
  ThreadItCommand = job;
  ThreadIt = GuiCreateThread(tThreadIt, 0, &Frame);
}

// Page jobs wait for neither a worker nor a load: they are refused while either runs.
void PageJob(const char* job) {
  if (Running(ThreadIt) || Running(ThreadRecsLoad)) return;
  WorkerStart(job);
}

// Other jobs may start during a load: the worker parks until the loader lets it go.
void WorkerJob(const char* job) {
  if (Running(ThreadIt)) return;
  WorkerStart(job);
}

void MenuCheck(USHORT id, bool on) {
  WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

void Sort(short key) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  p.page->sSort = key;
  if (key == 0) p.page->bSortedBalance = 0;
  FrameM_RefreshClick();
}

constexpr USHORT kSortItems[] = {kCmdSortDate, 2054, 2055, 2056, 2057, 2058};
constexpr USHORT kSortBalance = 2059;

}  // namespace

void FrameM_MonthClick(USHORT id) { LedgerGoToMonth(static_cast<short>(id - 2002)); }
void FrameM_FirstPageClick() { PageJob("FIRST_PAGE"); }
void FrameM_PreviousPageClick() { PageJob("PREVIOUS_PAGE"); }
void FrameM_NextPageClick() { PageJob("NEXT_PAGE"); }
void FrameM_LastPageClick() { PageJob("LAST_PAGE"); }
void FrameM_ForecastClick() { WorkerJob("FORECAST"); }
void FrameM_RangeBalanceClick() { WorkerJob("RANGEBALANCE"); }

void FrameM_RecalculateClick() { WorkerJob("RECALCULATE"); }
void FrameM_AdjustClick() { WorkerJob("CHEQUEADJUST"); }
void FrameM_ReverseClick() {
  if (Running(ThreadIt)) return;
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(905).c_str(), "Quondar", 1037,
                                     MB_YESNO | MB_HELP | MB_WARNING | MB_DEFBUTTON2 | MB_MOVEABLE);
  if (answer != MBID_YES) return;
  WorkerStart("REVERSEAMOUNTS");
}

// Both empty lists that a load or the journal pass works on: refused while either runs (the
// journal brings what a worker changed at the next tick).
void FrameM_RefreshClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  if (Running(ThreadRecsLoad) || Running(ThreadUpdates)) return;
  LedgerListEmpty(ListOf(p.page));
  LedgerLoadStart(p, "..");
}

void FrameM_DomesticClick() {
  if (Running(ThreadRecsLoad) || Running(ThreadUpdates)) return;
  const bool on = !MenuItemChecked(kCmdDomestic);
  MenuCheck(kCmdDomestic, on);
  DomesticCurrencyCheck(on);
  const std::vector<PageOnShow> pages = LedgerPages();
  for (const PageOnShow& page : pages)
    if (page.page->hwndList != 0) LedgerListEmpty(ListOf(page.page));
  const ULONG first = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
  PageOnShow p;
  if (LedgerPageOnShow(&p) && p.id == first) {
    LedgerLoadStart(p, "");
    return;
  }
  // Turning to the first page loads it there; the others load again when turned to.
  if (first != 0) WinSendMsg(hwndNotebook, BKM_TURNTOPAGE, first, 0);
}

void FrameM_SortDateClick() { Sort(0); }
void FrameM_SortCodeClick() { Sort(1); }
void FrameM_SortDescriptionClick() { Sort(2); }
void FrameM_SortCategoryClick() { Sort(3); }
void FrameM_SortClassClick() { Sort(4); }
void FrameM_SortMemoClick() { Sort(5); }

void FrameM_SortBalanceClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  p.page->bSortedBalance = p.page->bSortedBalance == 0 ? 1 : 0;
  LedgerBalancesRecalc();
}

void SortMenuInit() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  for (USHORT id : kSortItems) MenuCheck(id, false);
  MenuItemSetEnabled(kSortBalance, true);
  MenuCheck(kSortBalance, p.page->bSortedBalance != 0);
  const bool twoRows = WinSendMsg(WinWindowFromID(Frame.Handle(), kTwoRows), BM_QUERYCHECK, 0, 0) != 0;
  for (USHORT id : {USHORT{2056}, USHORT{2057}, USHORT{2058}}) MenuItemSetEnabled(id, twoRows);
  const short key = p.page->sSort;
  if (key < 0 || key > 5) return;
  MenuCheck(kSortItems[key], true);
  if (key == 0) MenuItemSetEnabled(kSortBalance, false);
}

// A click on a column heading: its sort, then the submenu shows it.
void HeadingClick(USHORT id) {
  switch (id) {
    case kHeadDate: FrameM_SortDateClick(); break;
    case kHeadNumber: FrameM_SortCodeClick(); break;
    case kHeadPayee: FrameM_SortDescriptionClick(); break;
    case kHeadCategory: FrameM_SortCategoryClick(); break;
    case kHeadClass: FrameM_SortClassClick(); break;
    case kHeadMemo: FrameM_SortMemoClick(); break;
    default: return;
  }
  SortMenuInit();
}
