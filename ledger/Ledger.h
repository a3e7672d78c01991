#pragma once
// The ledger of the accounts book: year pages in the notebook, each an owner-drawn list box
// whose items carry a text key and a handle that points to the item's _LEDGERLINE.
//
// Item keys: in date order "%d%02d%02d_%d" (year, month, day, record handle), so the month
// prefix "%d%02d" selects a month; in another order the record's sort key (LedgerSortKey).
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// One ledger line: the ready-made texts and marks of one transaction line, owned by the list
// item whose handle it is (whoever deletes the item frees the line).
struct _LEDGERLINE {
  char szDate[11];
  char szNumber[11];
  char szPayee[31];
  char szCategory[33];
  char szClass[33];
  char szMemo[26];
  char szAmount[21];
  char szBalance[22];
  std::int32_t bCleared;
  std::int32_t bVoid;
  std::int32_t bTax;
  short bDeleted;
  std::int32_t bPostdated;
  std::int32_t lSplit;   // 0 no split lines, 1 hidden, 2 shown, -1 a split line itself
  short sFlag;
  std::int32_t lhRec;
  double rDate;
  std::uint32_t handle = 0;  // the line's list item handle (LineHandle), 0 until it has one

  // Lines are cut from blocks of many (a page's lines come by the thousand): one allocation
  // a block, no allocator's header a line. A block goes when its last line is freed.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
};

// One year page, kept in window word 0 of its page frame; the page client frees it.
struct _LEDGERPAGE {
  std::int32_t hwndList = 0;
  short sYear = 0;
  short sSort = 0;             // 0 date, 1 code, 2 description, 3 category, 4 class, 5 memo
  std::int32_t bSortedBalance = 0;
};

// The drawing layout shared by all pages.
struct _LEDGERLAYOUT {
  short cchNumber, cchPayee, cchAmount, cchBalance, cchCategory, cchClass, cchMemo;
  std::int32_t cxChar;
  std::int32_t cyLine;
  std::int32_t xRule[6];
  std::int32_t cxLine;
  short bTwoRows;
};
extern _LEDGERLAYOUT LedgerLayout;

// The rules kept for the headings lie this far right of a line's own rules.
constexpr std::int32_t kRuleShift = 15;
// The pixels below a line's texts that its bottom edge (two rules) takes.
constexpr std::int32_t kLineEdge = 2;
// A line's height in the font measured: the face's whole height, descenders included, and
// the bottom edge below it, so that no rule is drawn through a "g".
inline std::int32_t LedgerLineHeight(const FONTMETRICS& fm) { return fm.lMaxBaselineExt + kLineEdge; }

// A list box handle as the page records it (window handles are 32-bit).
inline HWND ListOf(const _LEDGERPAGE* p) { return p ? static_cast<HWND>(static_cast<std::uint32_t>(p->hwndList)) : 0; }
_LEDGERLINE* LineOf(HWND list, LONG index);
// Item handles are 32-bit; lines are handed out from a table so that a handle names one.
ULONG LineHandle(_LEDGERLINE* line);
// The handles of many lines at once, into out.
void LineHandles(_LEDGERLINE* const* lines, std::size_t count, ULONG* out);
_LEDGERLINE* LineFromHandle(ULONG handle);
void LineFree(_LEDGERLINE* line);
// Frees the lines of every item and empties the list.
void LedgerListEmpty(HWND list);

// ---- Lines and pages ----
_LEDGERLINE* LedgerLineBuild(const _REC* rec, _LEDGERLINE* line, ProfileCache* profile);
// The column widths the lines this thread builds need: raised in `into` (its other fields
// untouched) instead of the book's layout while set, so that a thread building lines beside
// another raises only its own; null goes back to the layout. LedgerWidthsRaise raises the
// column widths of `to` to at least those of `by`.
void LedgerWidthsCollect(_LEDGERLAYOUT* into);
void LedgerWidthsRaise(_LEDGERLAYOUT& to, const _LEDGERLAYOUT& by);
void LedgerPageCreate(short year);
short LedgerItemFromRecord(HWND* list, std::int32_t hRec, short year, short* sort);
void LedgerVisibleLines(HWND list, short* top, short* bottom, short* count);
void LedgerGoToMonth(short month);
// The date key of a record, and its key for a page order other than date.
std::string LedgerDateKey(short year, short month, short day, std::int32_t handle);
// The date key written into out (at least kDateKeySize bytes, no terminator); its length.
inline constexpr std::size_t kDateKeySize = 32;
std::size_t LedgerDateKeyInto(char* out, short year, short month, short day, std::int32_t handle);
std::string LedgerSortKey(const _REC* rec, short sort, ProfileCache* profile);

// The page on show: its id, page window and record; false when there is none or it is not
// usable (no list box, year below 1).
struct PageOnShow {
  ULONG id = 0;
  HWND window = 0;
  _LEDGERPAGE* page = nullptr;
};
bool LedgerPageOnShow(PageOnShow* out);
_LEDGERPAGE* LedgerPageOfWindow(HWND pageWindow);
// Every page of the notebook, first to last (pages without window or record left out).
std::vector<PageOnShow> LedgerPages();

// A loader run remembers the names of codes, categories and classes it has read (this
// thread only, until it says so again).
void LedgerNamesRemember(bool on);
// The Domestic currency item (menu 2022): its check, and the account's currency at the time,
// mirrored so that lines built on the book's threads need no trip to the window thread and
// never read the book's account. Turned on the window thread.
void DomesticCurrencyCheck(bool on);
bool DomesticCurrencyChecked();

// ---- The page window class "Ledger" ----
inline constexpr const char* kLedgerClass = "Ledger";
MRESULT Ledger(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT LedgerListSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Keeps the list box class's own procedure that the subclass hands messages on to.
void LedgerListSubclassRemember(PFNWP classProc);

// ---- Notebook and small book messages ----
void NotebookCreate(short newStyle);
void LedgerPageLoad(ULONG previousPage, ULONG newPage);
void TimerEnable(short enable);
void StatusMessageShow(short choice);
void MenuItemsEnable(short kind, short enable);
void LedgerColoursLoad();
// Picture-button pressed state and menu item state of the book window.
void ButtonSetPressed(USHORT id, bool pressed);
void MenuItemSetEnabled(USHORT id, bool enabled);
bool MenuItemChecked(USHORT id);

// ---- Loader ----
// What the loader's thread needs of the windows, asked on the window thread as it starts.
struct LoaderStart {
  PageOnShow page;     // the page to load (none: the loader says so and ends)
  short visible = 0;   // lines the list shows at once
  HWND frame = 0, gauge = 0;
};
void tRecsLoad(const LoaderStart& start);
void LedgerReload(short year);
// Starts the loader on the page on show: busy flag, wait pointer, status text 472 + suffix.
void LedgerLoadStart(const PageOnShow& page, const char* statusSuffix);

// What the loader hands to the window thread in one trip.
struct LoaderBatch {
  HWND list = 0;
  short sort = 0;
  std::vector<_LEDGERLINE*> lines;  // in listing order
  // The lines' keys one after the other, each ended by a zero byte, and where each begins:
  // one text for the batch, not one a line.
  std::string keys;
  std::vector<std::uint32_t> keyAt;
  void Add(std::string_view key, _LEDGERLINE* line) {
    keyAt.push_back(static_cast<std::uint32_t>(keys.size()));
    keys.append(key);
    keys.push_back('\0');
    lines.push_back(line);
  }
  const char* Key(std::size_t i) const { return keys.data() + keyAt[i]; }
  bool show = false;  // then the list is shown and the pointer is the arrow again
  short failed = 0;  // the list box's refusal (< 0) when an insertion failed
  // The column widths the lines need, made beside them: the layout takes them on the window
  // thread as the batch goes in.
  _LEDGERLAYOUT widths{};
  // A posted batch: the loader's record of a refusal, shared with the batches after it
  // (which then go in no more).
  std::shared_ptr<std::atomic<short>> refused;
};
LONG LoaderInsertBatch(LoaderBatch* batch);
// The loader's gauge shown over the status field (at 0), or the field shown again.
void LoaderGaugeShow(bool show);
// A batch the loader posted: inserted unless one before it was refused, then freed.
void LoaderInsertPosted(LoaderBatch* batch);
// What the window thread does with a page the loader has filled, in one trip: the running
// balances in date order, the list shown, the count in the status line, the line of before
// (reselect, a record handle) or the last line selected when there are two records or more
// (records), the arrow pointer, the focus on the list and the status field back.
struct LoaderEnd {
  PageOnShow page;
  short sort = 0;
  std::int32_t records = 0;
  std::int32_t reselect = 0;
  short year = 0;
};
void LoaderEndShow(const LoaderEnd& end);

// ---- Running balances of the page on show ----
void LedgerBalancesRefresh();
void LedgerBalancesRecalc();
// The same on a given page (the loader passes the page it filled).
void LedgerBalancesRefreshPage(const PageOnShow& page);
void LedgerBalancesRecalcPage(const PageOnShow& page);

// Status line of a notebook page.
void PageStatusSet(ULONG pageId, const String& text);
// The page's count of transactions in its status line: its lines, the split lines shown
// under a transaction aside ("8 transactions").
void PageCountShow(ULONG pageId, HWND list);
// The words a page's count of lines takes in its status text: "1 transaction", "2 transactions".
inline constexpr std::int32_t kTextTransaction = 9203, kTextTransactions = 483;

// ---- Page window: drawing, splits, selection status, font ----
LONG LedgerLineBandColour(LONG index);
// What the drawing shows of a line: a column's text (stars on a hidden line), the text colour
// and the balance colour of an unselected line for the account type.
std::string LedgerColumnText(const _LEDGERLINE* line, const char* text);
LONG LedgerLineTextColour(const _LEDGERLINE* line);
LONG LedgerBalanceColour(const _LEDGERLINE* line, short accountType);
void LedgerHeadingsLayout();
// The page's context menu, opened at the pointer; the menu shown (0 when none).
HWND bookContextMenu(LONG x, LONG y);
// Pointers of the program's own that mark lines (made once, registered with the platform).
inline constexpr ULONG kPtrPostdated = 1015, kPtrFlagged = 1021, kPtrSplitsShown = 1023;
inline constexpr ULONG kPtrSplitsHidden = 1024, kPtrHidden = 1026;
void LedgerMarksRegister();
short LedgerSplitsShow(short show, short index, std::int32_t hRec, HWND list, short remember);
short LedgerSplitsToggle(short mode);
void LedgerSelectionStatus(short index);
void LedgerFontSet(const String& font);
// The "ShowSplits" note of shown split lines, one per card and account (see LedgerSplits.cpp).
String ShowSplitsApplication();

// ---- Lines placed one by one ----
short LedgerLineInsert(short index, const _REC* rec, short insert, ProfileCache* profile, HWND list, short sort);
void LedgerLineRefresh(std::int32_t hRec, short year);

// ---- Drag and drop of lines between the books of one card ----
short InitDragHandler();
MRESULT DragOverHandler(MPARAM dragInfo);
void DropHandler(MPARAM dragInfo);

// ---- Font of the pages: measured anew and set on every page (the font command, a dropped font) ----
void LedgerFontOnPages(const char* name);

// ---- Journal pass ----
void tUpdates();
