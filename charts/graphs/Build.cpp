// The graph build thread: one at a time, owned by the window, whose end the window hears of
// (GUI_THREAD_ENDED). It waits for the set-up thread first, so the first build never depends
// on which of the two threads runs first. Each chosen account's transactions of the window's
// months are read in date order on a thread of their own and handed over in batches; the
// build thread hands every counted record to GraphRecordAdd in that order. In the categories
// grouping it first gathers the budgets.
#include <functional>
#include <tuple>
#include <vector>

#include "charts/budgets/Budgets.h"
#include "charts/graphs/Accumulate.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/ReadAhead.h"
#include "common/RunningSum.h"
#include "platform/gui/window/guikit.h"
#include "store/AccountSet.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Exchange.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

constexpr std::int32_t kTextCategoryWord = 110, kTextClassWord = 114, kTextOpeningRecord = 652;

HWND Ctl(USHORT id) { return WinWindowFromID(Frame1().Handle(), id); }

void MenuDisabled(USHORT id, bool off) {
  WinSendMsg(WinWindowFromID(Frame1().Handle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, off ? MIA_DISABLED : 0));
}
// On the window's thread, in one call; without the window here (its calls then reach none).
void OnWindowThread(const std::function<void()>& work) {
  if (const HWND frame = Frame1().Handle()) WinSendMsg(frame, UM_BUILD_WORK, reinterpret_cast<MPARAM>(&work), 0);
  else work();
}

void Gauge(LONG percent) { WinSendMsg(Ctl(kGauge), GAM_SETPOS, static_cast<MPARAM>(percent), 0); }

String ListCaption(short grouping) {
  const std::int32_t words[] = {kTextCode, kTextDescription, kTextCategoryWord, kTextClassWord};
  return GraphsText(kTextItemColumn) + " - " + GraphsText(words[grouping]);
}

void StartUp() {
  GraphsState& g = Graphs();
  MenuDisabled(kMenuItem, true);
  for (auto& row : g.ActualAmounts) row.fill(Scaled(0));
  for (auto& row : g.ActualCounts) row.fill(0);
  for (auto& row : g.BudgetAmounts) row.fill(Scaled(0));
  g.DetailColWidth = {};
  if (g.LastOption >= kGroupCodes && g.LastOption <= kGroupClasses)
    WinSetWindowText(Ctl(kListTitle), ListCaption(g.LastOption).c_str());
  g.SummarizeMonth = g.SummarizeYear = 0;
  WinSendMsg(WinWindowFromID(Frame1().Handle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(kCmdGraph, TRUE),
             MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdGraph), 0);
  BuildTablesReset();
  GraphItemsChoiceForget();
  ContainerEmpty(g.hwndContainer);
  for (USHORT id : {kDetailList, kHiddenLines, kSummarizedLines, kZoomedLines}) WinSendMsg(Ctl(id), LM_DELETEALL, 0, 0);
  Gauge(0);
  WinShowWindow(Ctl(kGauge), TRUE);
  MenuDisabled(kMenuGraph, true);
  const GraphMonth& a = g.GraphMonths[0];
  const GraphMonth& b = g.GraphMonths[std::max(0, g.GraphMonthCount - 1)];
  g.MonthGraphDesign.title = GraphsText(kTextSummary) + " - " + GuiStr(a.month) + "/" + GuiStr(a.year) + " - " +
                             GuiStr(b.month) + "/" + GuiStr(b.year);
}

bool IsTransfer(const _REC& r) { return r.hLinkAcct >= 1 && r.lhLink >= 1; }
bool Blank(const char* text, std::size_t width) { return FieldTrimmed(text, width).empty(); }

// A category's item exists even without transactions; its budget, when it has one.
void BudgetOf(ProfileCache* cache, std::int32_t hCat, short series, const InitDateRecord* first) {
  _REC blank;
  blank.hCat = hCat;
  RecSetText(blank.szAmount, "0");
  GraphRecordAdd(blank, GraphAccountRecord{}, cache);
  _BUDGET budget;
  budget.hCat = hCat;
  budget.sYear = Graphs().BudgetYear;
  if (!first || (series != 1 && series != 2) || BudgetRead(cache, Graphs().hFolder, &budget) != 0) return;
  BudgetMonthsAdd(budget, static_cast<short>(series - 1), *first);
}

void Budgets(ProfileCache* cache) {
  GraphsState& g = Graphs();
  for (auto& row : g.BudgetAmounts) row.fill(Scaled(0));
  char stored[InitDateRecord::kSize];
  std::optional<InitDateRecord> first;
  if (PrfGetStruct(g.hIniGraphs, "GraphOptions", "InitDate", stored, 2, 2) == 0) first = InitDateRecord::decode(stored);
  // Months outside the year have no budget to read.
  const InitDateRecord* months = first && first->month >= 1 && first->month <= 12 ? &*first : nullptr;
  // The levels in the order CategoriesList gives them, a level that cannot be read passed over.
  CategoryLevels& levels = BuildCategoryLevels();
  levels.Load(cache, g.hFolder);
  for (const String& key : levels.Keys()) {
    _CATEGORY c;
    c.hCat = GuiVal(key).ToLong();
    short deleted = 0;
    if (levels.Read(cache, g.hFolder, &c, 1, &deleted) != 0) continue;
    // A deleted category is passed over; those after it keep their budgets and items.
    if (!deleted) BudgetOf(cache, c.hCat, c.sCatType, months);
  }
  _ACCOUNT a;
  short accountsStarted = 0;
  String accountKeys;
  while (AccountsList(cache, g.hFolder, &a, &accountsStarted, &accountKeys, 1) == 0) {
    BudgetOf(cache, kTransferCategoryBase + a.hAccount, 2, months);
    a = _ACCOUNT{};
  }
  for (auto& row : g.BudgetAmounts) {
    row[0] = Scaled(0);
    for (short i = 1; i <= g.GraphMonthCount; ++i) row[0] += row[i];
  }
}


// A record's amount in the domestic currency, as the graphs show every account's: a foreign
// account's graphed beside the others in the same money, as the desk shows its balance.
void InDomestic(_REC& rec, const DomesticRate& domestic) {
  if (domestic.Converts()) RecSetText(rec.szAmount, domestic(FieldAmount(rec.szAmount, sizeof rec.szAmount)).Text());
}

// The split lines of a split transaction, as the reader read them; under Use split sum its own
// line keeps what they leave of it (worked out in the account's currency, then converted).
void SplitsAdd(ProfileCache* cache, _REC* parent, const GraphAccountRecord& account, std::vector<_REC>& lines,
               const DomesticRate& domestic) {
  const GraphsState& g = Graphs();
  RunningSum sum;
  for (_REC& split : lines) {
    if (Blank(split.szAmount, sizeof split.szAmount)) RecSetText(split.szAmount, "0");
    sum.Add(FieldAmount(split.szAmount, sizeof split.szAmount));
    InDomestic(split, domestic);
    if (!(IsTransfer(split) && g.OptLinking == 0)) GraphRecordAdd(split, account, cache);
  }
  if (!g.OptUseSplitSum) return;
  const Scaled own = FieldAmount(parent->szAmount, sizeof parent->szAmount), total = sum.Value();
  RecSetText(parent->szAmount, own == total ? String("0") : (own - total).Text());
}

// The account's opening record, as the account editor writes it: its first record, named
// with the editor's text 652 (openingName, in capitals), carrying nothing else to name (no
// category or transfer, class, memo or split lines). It holds the balance the account
// started with, which is neither income nor expense. 0: the account has none.
std::int32_t OpeningRecordOf(AccountSet& set, short folder, short number, const String& openingName) {
  _REC r;
  r.hAccount = number;
  r.sYear = 0;
  short started = 0;
  if (RecordsListFwd(set.file(), set.info(), folder, &r, &started) != 0) return 0;
  const bool bare = r.lhParent == 0 && r.hCat <= 0 && r.hLinkAcct <= 0 && r.hClass <= 0 && r.bSplit == 0 &&
                    Blank(r.szMemo, sizeof r.szMemo);
  const String payee = GuiStrTrim(GuiStrFromField(r.szPayee, sizeof r.szPayee));
  return bare && GuiStrUpper(payee) == openingName ? r.lhRec : 0;
}

// What the walk's reader needs, taken on the build thread before it starts: the reader then
// reads nothing of the program's state.
struct WalkWindow {
  short folder = 0, number = 0;
  std::tuple<short, short, short> start, end;
  bool splits = false, linking = false;
  String openingName;
};

// One step of the date walk handed to the build thread: the gauge's figure to show first
// (-1: none), and, when add, the record to count with the split lines read for it.
struct WalkStep {
  LONG gauge = -1;
  bool add = false;
  _REC record;
  std::vector<_REC> lines;
};

// The date walk of the window's months, on the reader's thread: the set is its alone while
// it runs. It reads and filters; the build thread counts what it hands over, in its order.
void AccountRead(AccountSet& set, const WalkWindow& w, ReadAhead<WalkStep>::Sink& sink) {
  const std::int32_t opening = OpeningRecordOf(set, w.folder, w.number, w.openingName);
  _REC r;
  r.sYear = std::get<0>(w.start), r.sMonth = std::get<1>(w.start), r.sDay = 0;
  short started = 0, previousMonth = 0, changes = 0;
  bool any = false;
  // The transfers' other accounts' files looked for once this walk, not once a transfer.
  LinkedAccountFiles linked;
  while (!BuildStopAsked() && RecordsListFwd(set.file(), set.info(), w.folder, &r, &started, &linked) == 0) {
    WalkStep step;
    if (any && r.sMonth != previousMonth) step.gauge = ++changes * 100 / 13;
    any = true;
    previousMonth = r.sMonth;
    const bool skipped = r.lhParent != 0 || r.bDeleted || r.bVoid || r.hPost != 0 || r.lhRec == opening ||
                         (IsTransfer(r) && !w.linking);
    const auto date = std::make_tuple(r.sYear, r.sMonth, r.sDay);
    const bool past = !skipped && date > w.end;
    if (!skipped && !past && date >= w.start) {
      step.add = true;
      // The split index is another file of the set: the date walk stays where it is.
      if (r.bSplit > 0 && w.splits) RecordSplitLines(set.info(), r.lhRec, &step.lines);
      step.record = r;
    }
    if ((step.add || step.gauge >= 0) && !sink.Put(std::move(step))) return;
    if (past) return;
    r = _REC{};
  }
}

void AccountWalk(short number, const GraphAccountRecord& account, ProfileCache* cache) {
  const GraphsState& g = Graphs();
  // The reader walks the set while this thread counts beside it.
  OwnLines<AccountSet> walkedSet(cache, g.hFolder, number);
  AccountSet& set = *walkedSet;
  if (!set.IsOpen()) return;
  _ACCOUNT read;
  const DomesticRate domestic = set.ReadAccount(&read) == 0 ? DomesticRate::Of(read.sCurrency) : DomesticRate();
  GaugePace gauge(Ctl(kGauge));
  const GraphMonth& first = g.GraphMonths[0];
  const GraphMonth& last = g.GraphMonths[std::max(0, g.GraphMonthCount - 1)];
  const WalkWindow window{g.hFolder,
                          number,
                          std::make_tuple(first.year, first.month, short(1)),
                          std::make_tuple(last.year, last.month, GetMaxDay(last.year, last.month)),
                          g.OptSplits != 0,
                          g.OptLinking != 0,
                          GuiStrUpper(GraphsText(kTextOpeningRecord))};
  {
    // Declared after the set: the reader has ended before the set closes.
    ReadAhead<WalkStep> ahead([&set, &window](ReadAhead<WalkStep>::Sink& sink) { AccountRead(set, window, sink); },
                              Hooks().readBatch ? Hooks().readBatch : ReadAhead<WalkStep>::kBatch);
    while (!BuildStopAsked()) {
      WalkStep* step = ahead.Next();
      if (!step) break;
      if (step->gauge >= 0) gauge.Show(step->gauge);
      if (!step->add) continue;
      if (step->record.bSplit > 0 && window.splits) SplitsAdd(set.cache(), &step->record, account, step->lines, domestic);
      InDomestic(step->record, domestic);
      GraphRecordAdd(step->record, account, set.cache());
      if (Hooks().recordAdded) Hooks().recordAdded();
    }
  }
  gauge.Done(100);
}

void AccountsWalk() {
  GraphsState& g = Graphs();
  const std::vector<String> keys = PrfKeyNames(g.hIniGraphs, "GraphAccounts");
  std::vector<std::pair<short, GraphAccountRecord>> chosen;
  for (const String& key : keys) {
    char bytes[GraphAccountRecord::kSize] = {};
    GraphAccountRecord r;
    if (PrfGetStruct(g.hIniGraphs, "GraphAccounts", key, bytes, GraphAccountRecord::kSize, 1) == 0)
      r = GraphAccountRecord::decode(bytes);
    const short number = GuiVal(key).ToShort();
    chosen.emplace_back(number, r);
    Tables().chosenAccounts.insert(number);
  }
  for (const auto& [number, record] : chosen) {
    if (BuildStopAsked()) return;
    ProfileHandle cache;
    AccountWalk(number, record, cache.cache());
  }
}

void Finish() {
  const GraphsState& g = Graphs();
  ActualAmountsSettle();
  const SortedLines lines = DetailLinesSorted();
  OnWindowThread([&] {
    ContainerRecordsPut();
    DetailLinesPut(lines);
    DetailListItem(0, nullptr, kDetailHeader, kListShown);
    short up = 1;
    WinSendMsg(g.hwndContainer, CM_SORTRECORD, reinterpret_cast<MPARAM>(ItemSortCompare), reinterpret_cast<MPARAM>(&up));
  });
}

}  // namespace

bool GraphBuildStart() {
  GraphsState& g = Graphs();
  if (g.GraphThread) return false;
  BuildStopAsked() = false;
  g.GraphThread = GuiCreateThread(tGraphData, 0, &Frame1());
  return true;
}

void tGraphData() {
  GraphsState& g = Graphs();
  GraphsSetupDone().Wait();
  g.hIniGraphs = g.hIniGraphs ? g.hIniGraphs : PrfOpen(kGraphsProfile);
  OnWindowThread(StartUp);
  if (Hooks().inBuild) Hooks().inBuild();
  if (g.LastOption == kGroupCategories && !BuildStopAsked()) {
    ProfileHandle cache;
    Budgets(cache.cache());
  }
  if (!BuildStopAsked()) AccountsWalk();
  Finish();
}
