// tSearch, the find window's worker: reads the options from the form, walks the account's
// records over the range, and hands the hits to the window in batches, so the list shows the
// first hits while the walk goes on and a long list is laid out once a batch.
#include <algorithm>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "search/ResultLines.h"
#include "search/Search.h"
#include "search/SearchCore.h"
#include "search/StoreSource.h"
#include "search/Worker.h"
#include "shared/help/HelpHook.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextSearching = 526, kTextWait = 527;

// Field 2: the two boxes show their amounts in the national form, and the value is that amount.
void AmountOptions(SearchOptions* o) {
  _WINDOW& form = DLG_Repl();
  const String value = ScaledToDollar(DollarToScaled(form[kValue].GetText()), kAmountSigned);
  form[kValue].SetText(value);
  form[kReplace].SetText(ScaledToDollar(DollarToScaled(form[kReplace].GetText()), kAmountSigned));
  o->amount = DollarToScaled(value);
  o->comparison = form[kCompare].GetText();
}

SearchOptions ReadOptions() {
  _WINDOW& form = DLG_Repl();
  SearchOptions o;
  o.caseSensitive = form[kCaseSensitive].GetCheck() ? 1 : 0;
  o.exact = form[kExactMatch].GetCheck() ? 1 : 0;
  o.field = form[kField].Selection();
  if (o.field == kFieldAmount) AmountOptions(&o);
  o.status = form[kStatus].Selection();
  o.omitSplits = form[kOmitSplits].GetCheck() ? 1 : 0;
  o.value = PreparedValue(form[kValue].GetText(), o.caseSensitive);
  return o;
}

bool ReadRange(SearchOptions* o) {
  short y1, m1, d1, y2, m2, d2;
  if (DateParse(DLG_Repl()[kFromDate].GetText(), &y1, &m1, &d1) != kDateRead) return false;
  if (DateParse(DLG_Repl()[kToDate].GetText(), &y2, &m2, &d2) != kDateRead) return false;
  o->first = GuiDateTime(y1, m1, d1);
  o->last = GuiDateTime(y2, m2, d2);
  o->firstYear = y1;
  o->firstMonth = m1;
  return true;
}

// Each line read with one request to the window's thread: a long list is recounted at every
// search.
ResultTotals ListedTotals() {
  ResultTotals totals;
  const HWND list = WinWindowFromID(ReplHandle(), kResults);
  const LONG n = WinQueryLboxCount(list);
  for (LONG i = 0; i < n; ++i) totals.AddListedLine(String(WinQueryLboxItemString(list, i)));
  return totals;
}

// What the window shows while the walk runs, put back on every way out.
class BusyState {
 public:
  BusyState() {
    _WINDOW& form = DLG_Repl();
    for (USHORT id : {kToolEntry, kToolSearch, kToolPrint, kToolRemove}) form[id].Disable();
    form.SetProperty(kPropPointer, SPTR_WAIT);
    form[kHint].SetText(StrFromTable(kTextSearching) + String("..") + StrFromTable(kTextWait));
  }
  ~BusyState() {
    _WINDOW& form = DLG_Repl();
    form.SetProperty(kPropPointer, SPTR_ARROW);
    form[kHint].SetText(String(""));
  }
  BusyState(const BusyState&) = delete;
  BusyState& operator=(const BusyState&) = delete;
};

// The hits on their way to the list: the first batch small, so that lines show soon, the
// later ones larger, so that the window is asked once for many lines.
class ResultAppender {
 public:
  ResultAppender(ResultTotals* totals, short card, ProfileCache profile, RecordLookups& names)
      : totals_(totals), card_(card), profile_(profile), names_(names) {}
  void Add(const _REC& rec) {
    if (full_) return;
    totals_->AddRecord(rec);
    const _LBBOOKITEMS items = ResultItems(card_, rec, profile_, names_);
    ResultLayoutGrow(&batch_.widths, items);
    batch_.lines.push_back(ResultLineText(items, ResultStateCode(rec)));
    batch_.handles.push_back(static_cast<ULONG>(rec.lhRec));
    if (batch_.lines.size() >= limit_) Flush();
  }
  // The list is full: the hits found after it are not listed, and the totals are recounted
  // from the lines it holds, so that they never count a hit that is not there.
  bool Full() const { return full_; }
  void Flush() {
    if (batch_.lines.empty() || full_) return;
    batch_.hits = totals_->hits;
    full_ = WinSendMsg(ReplHandle(), UM_RESULTS_APPEND, reinterpret_cast<MPARAM>(&batch_), 0) == kResultsListFull;
    batch_.lines.clear();
    batch_.handles.clear();
    limit_ = std::min<std::size_t>(limit_ * 4, kMaxBatch);
  }

 private:
  static constexpr std::size_t kFirstBatch = 4, kMaxBatch = 512;
  ResultTotals* totals_;
  short card_;
  ProfileCache profile_;
  RecordLookups& names_;
  ResultBatch batch_;
  std::size_t limit_ = kFirstBatch;
  bool full_ = false;
};

void ShowEndTotals(const ResultTotals& totals) {
  _WINDOW& form = DLG_Repl();
  form[kHits].SetText(HitsText(form[kResults].ItemCount()));
  form[kTotal].SetText(TotalText(totals));
}

}  // namespace

void tSearch() {
  const SearchState& s = Search();
  QueueHelpHook hook;
  SearchOptions options = ReadOptions();
  ResultTotals totals = ListedTotals();
  ShowZeroTotals();
  if (!ReadRange(&options)) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;  // the record store has logged why
  WalkEnd end;
  {
    BusyState busy;
    StoreSource source(set, options.firstYear, options.firstMonth);
    ResultAppender out(&totals, s.hFolder, set.profile(), source);
    end = SearchWalk(options, source, [&] { return s.bStopThread != 0 || out.Full(); },
                     [&](const _REC& r) { out.Add(r); });
    out.Flush();
    set.Close();
    if (out.Full()) {
      errorlog(String("tSearch : the result list is full at ") + GuiStr(DLG_Repl()[kResults].ItemCount()) +
               String(" lines"));
      totals = ListedTotals();
      end = WalkEnd::kEnded;
    }
  }
  if (end == WalkEnd::kStopped) {
    // The Records menu and the hit and total fields keep what they showed.
    const bool lines = DLG_Repl()[kResults].ItemCount() > 0;
    DLG_Repl()[kToolEntry].Enable();
    DLG_Repl()[kToolSearch].Enable();
    DLG_Repl()[kToolPrint].Enable(lines);
    DLG_Repl()[kToolRemove].Enable(lines);
    return;
  }
  CommandsAfterSearch();
  ShowEndTotals(totals);
}

// The window's side of a batch, on the window's thread: the lines go in at once, laid out
// once, and the column widths grow before they are drawn.
bool ResultsAppend(const ResultBatch& batch) {
  const HWND list = WinWindowFromID(ReplHandle(), kResults);
  std::vector<const char*> texts;
  texts.reserve(batch.lines.size());
  for (const String& line : batch.lines) texts.push_back(line.c_str());
  ResultLayoutData& layout = Search().ResultLayout;
  layout.sNumberLen = std::max(layout.sNumberLen, batch.widths.sNumberLen);
  layout.sPayeeLen = std::max(layout.sPayeeLen, batch.widths.sPayeeLen);
  layout.sAmountLen = std::max(layout.sAmountLen, batch.widths.sAmountLen);
  LBOXINFO info;
  info.lItemIndex = LIT_END;
  info.ulItemCount = static_cast<ULONG>(texts.size());
  info.pulHandle = batch.handles.data();
  WinEnableWindowUpdate(list, FALSE);
  const auto taken = static_cast<LONG>(static_cast<ULONG>(
      WinSendMsg(list, LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(texts.data()))));
  WinEnableWindowUpdate(list, TRUE);
  DLG_Repl()[kHits].SetText(HitsText(taken == static_cast<LONG>(texts.size()) ? batch.hits : DLG_Repl()[kResults].ItemCount()));
  return taken == static_cast<LONG>(texts.size());
}
