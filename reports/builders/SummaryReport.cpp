// The summary report's thread and the lines of its items.
#include "reports/builders/SummaryReport.h"

#include <algorithm>
#include <string_view>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordReadAlone.h"

namespace {

constexpr USHORT kItems = 3001;
constexpr std::int32_t kTextWorking = 272, kTextSummarizing = 277, kTextVoid = 286, kTextPeriod = 300,
                       kTextAccounts = 302, kTextIncome = 146, kTextExpenses = 360, kTextUncatOut = 361,
                       kTextUncatIn = 362, kTextIncomeTotal = 363, kTextExpenseTotal = 364, kTextUnreadable = 2645;
constexpr short kCategoriesKind = 1;
const char* const kItemLists[] = {"_Payees", nullptr, "_Classes", "_Codes"};

double OptionDate(const char* key) {
  short y = 0, m = 0, d = 0;
  if (DateParse(OptionText(key), &y, &m, &d) != kDateRead) return 0;
  return GuiDateTime(y, m, d);
}

// A counted record of an item: its day, its amount as the report shows it, and whether it
// is void (it counts nothing, but a period ending with it shows text 286).
struct ItemRecord {
  double date = 0;
  Scaled amount;
  bool isVoid = false;
};

// The amount of a record as the summary counts it; false when the record drops out. A
// transaction counts once in an item: at its parts in a list of parts (its own entry then
// stands for what its split lines leave), at its whole in a list of its own items.
// own: the part the pass kept of a split transaction, taken when it counted the same lines.
bool CountedAmount(SubtotalRun& run, const _REC& rec, bool parts, const KeptOwnPart& own, Scaled* amount) {
  if (rec.bDeleted == 1 || rec.hPost > 0) return false;
  if (!parts && rec.lhParent > 0) return false;
  *amount = GuiVal(RecText(rec.szAmount));
  if (parts && rec.lhParent == 0 && rec.bSplit != 0) {
    *amount = own.kept && own.taxReport == bTaxReport ? own.amount : SplitOwnPart(run.files, rec);
    if (amount->IsZero()) return false;
  }
  *amount = run.Counted(*amount);
  return true;
}

void UnreadableSaid() {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextUnreadable).c_str(), "Quondar", 5009,
                MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
}

// The item's records, read once in list order.
short ItemRecords(HINI hIniList, const String& list, const String& item, SummaryRun& run, std::vector<ItemRecord>* out) {
  String text[1] = {String("")};
  if (PrfGetString(hIniList, list + String("_list"), item, text, 1) != 0 || text[0].IsEmpty()) return kSummaryFailed;
  SubtotalRun& r = run.base;
  const bool parts = ListOfParts(list);
  const std::string& all = text[0].str();
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\t', at);
    if (end == std::string::npos) end = all.size();
    const std::string_view entry(all.data() + at, end - at);
    at = end + 1;
    // Within the item its caller counted in: the share of its records read.
    GaugeShare(std::max<std::int64_t>(run.itemAt - 1, 0), run.items,
               static_cast<double>(at) / static_cast<double>(all.size() + 1));
    const ReportListEntry e = ReportListEntry::Of(entry);
    const short account = e.account;
    if (!r.files.OpenFor(account)) return kSummaryFilesFailed;
    _REC rec;
    rec.hAccount = account;
    rec.lhRec = e.handle;
    KeptOwnPart own;
    if (!KeptPassRecord(&rec, &own) && RecordReadAlone(r.files.file(), hFolder, &rec) != 0) {
      UnreadableSaid();
      return kSummaryFailed;
    }
    r.AccountOf(account);
    if (bReportCancel.load() != 0) return kSummaryFailed;
    Scaled amount;
    if (!CountedAmount(r, rec, parts, own, &amount)) continue;
    out->push_back({GuiDateTime(rec.sYear, rec.sMonth, rec.sDay), amount,
                    rec.bVoid != 0 || SplitLineOfAVoid(r, rec, kParentKeptFirst)});
  }
  return kSummaryDone;
}

struct PeriodSum {
  Scaled total;
  bool counted = false, voids = false;
  void Take(const ItemRecord& rec) {
    if (rec.isVoid) {
      voids = true;
      return;
    }
    counted = true;
    total += rec.amount;
  }
};

// Text 286 only for a period of void records alone: a void record last in a period leaves
// the period's total standing.
String Shown(const PeriodSum& p) { return p.voids && !p.counted ? StrFromTable(kTextVoid) : ScaledToDollar(p.total, 1); }

}  // namespace

short SummarizeItem(HINI hIniList, WorkFileOut& out, const String& szList, const String& szItem, Scaled* pTotal,
                    short bOffsetAmount, SummaryRun& run) {
  std::vector<ItemRecord> records;
  if (const short r = ItemRecords(hIniList, szList, szItem, run, &records); r != kSummaryDone) return r;
  if (run.periods.empty()) {
    PeriodSum sum;
    for (const ItemRecord& rec : records) sum.Take(rec);
    *pTotal += sum.total;
    if (bOffsetAmount > 0) out.Line("E25");
    out.Field('T', Shown(sum).str());
    out.Line("^");
    return kSummaryDone;
  }
  // Each record into its period by its day: the list is read once, not once a period.
  std::vector<PeriodSum> sums(run.periods.size());
  for (const ItemRecord& rec : records) {
    const auto it = std::lower_bound(run.periods.begin(), run.periods.end(), rec.date,
                                     [](const SummaryPeriod& p, double d) { return p.cutoff < d; });
    if (it == run.periods.end() || rec.date < it->start) continue;
    PeriodSum& sum = sums[static_cast<std::size_t>(it - run.periods.begin())];
    sum.Take(rec);
    if (!rec.isVoid) *pTotal += rec.amount;
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const String shown = Shown(sums[i]);
    if (shown == ScaledToDollar(Scaled(), 0) && bZeroAmounts == 0) continue;
    out.Line(SummaryItemKind == kCategoriesKind ? "I6" : "I3");
    out.Field('N', SummaryPeriodLabel(run.kind, run.periods[i].cutoff).str());
    out.Line("E25");
    out.Field('T', shown.str());
    out.Line("^");
  }
  return kSummaryDone;
}

short SummarizeCategoryItems(HINI hIniList, WorkFileOut& out, const _CATEGORY& category, const String& szGroup,
                             Scaled* pPassTotal, Scaled* pGroupTotal, short bNewGroup, SummaryRun& run) {
  const String name = GuiStrTrim(category.szCat);
  const bool ownGroup = name == szGroup;
  const bool periods = !run.periods.empty();
  if (bNewGroup != 0 || ownGroup) {
    out.Line("O0");
    out.Line("^");
    out.Line("O0");
    out.Field('N', szGroup.str());
    if (!(ownGroup && !periods)) out.Line("^");
  }
  Scaled total;
  out.Line("O0");
  if (!ownGroup) {
    out.Line("I3");
    out.Field('N', category.szCat.str());
    if (periods) {
      out.Line("^");
      out.Line("O0");
    }
  }
  PreviewStatusText(kStatusProgress, StrFromTable(kTextSummarizing) + String("..") + name);
  if (bReportCancel.load() == 0) {
    if (SummarizeItem(hIniList, out, String("_NoTreeCategories"), GuiStr(category.hCat), &total, 0, run) == kSummaryFailed)
      return 1;
  }
  if (periods) {
    out.Line("E25");
    out.Line("O4");
    out.Line("^");
    out.Line("E25");
    out.Line("O0");
    out.Field('T', ScaledToDollar(total, 1).str());
    out.Line("^");
  }
  *pGroupTotal += total;
  *pPassTotal += total;
  return 0;
}

namespace {

// The group of a category: its top level, handle and name; nullopt when it cannot be read.
struct Group {
  std::optional<std::int32_t> handle;  // none: a deleted category keeps the current group
  String name;
};
std::optional<Group> GroupOf(SubtotalRun& run, _CATEGORY& item, std::int32_t handle, const std::optional<std::int32_t>& current) {
  if (handle < 1) {
    item.hCat = handle;
    item.szCat = StrFromTable(handle == -1 ? kTextUncatOut : kTextUncatIn);
    return Group{handle, item.szCat};
  }
  item = _CATEGORY();
  item.hCat = handle;
  short deleted = 0;
  if (CategoryRead(run.files.card(), hFolder, &item, 1, &deleted) != 0) return std::nullopt;
  if (deleted != 0) return Group{current, String("")};
  _CATEGORY level = item;
  // A parent that cannot be read ends the walk: the item joins the last level read.
  for (int depth = 0; level.hParent >= 1 && depth < 64; ++depth) {
    _CATEGORY parent;
    parent.hCat = level.hParent;
    short parentDeleted = 0;
    if (CategoryRead(run.files.card(), hFolder, &parent, 1, &parentDeleted) != 0) break;
    level = parent;
  }
  return Group{level.hCat, GuiStrTrim(level.szCat)};
}

void GroupSubtotal(WorkFileOut& out, Scaled* groupTotal) {
  out.Line("O4");
  out.Line("^");
  out.Line("O0");
  out.Field('T', ScaledToDollar(*groupTotal, 1).str());
  out.Line("^");
  *groupTotal = Scaled();
}

// One pass of the category summary; false when the work file was given up.
bool CategoryPass(HINI lists, WorkFileOut& out, SummaryRun& run, short pass) {
  if (pass == 1) {
    out.Line("O0");
    out.Field('D', StrFromTable(kTextIncome).str());
    out.Line("^");
  } else {
    out.Line("O0");
    out.Line("O98");
    out.Line("^");
    out.Line("O0");
    out.Field('D', StrFromTable(kTextExpenses).str());
    out.Line("^");
  }
  Scaled passTotal, groupTotal;
  // None differs from every handle, 0 too: the uncategorized income is a group of its own.
  std::optional<std::int32_t> current;
  _WINDOW& items = *DLG_Summarize.Control(kItems);
  for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE && bReportCancel.load() == 0; i = items.Selection(i)) {
    GaugeShare(run.itemAt++, run.items);
    const String text = items.GetItemText(i);
    if (text.IsEmpty() || text[0] != (pass == 1 ? '+' : '-')) continue;
    _CATEGORY item;
    const auto group = GroupOf(run.base, item, items.GetItemHandle(i), current);
    if (!group) continue;
    short newGroup = 0;
    if (group->handle != current) {
      newGroup = 1;
      if (current) GroupSubtotal(out, &groupTotal);
      current = group->handle;
    }
    if (SummarizeCategoryItems(lists, out, item, group->name, &passTotal, &groupTotal, newGroup, run) != 0) return false;
  }
  GroupSubtotal(out, &groupTotal);
  out.Line("O4");
  out.Line("E0");
  out.Line("^");
  out.Line("O0");
  out.Field('N', StrFromTable(pass == 1 ? kTextIncomeTotal : kTextExpenseTotal).str() + ":");
  out.Field('T', ScaledToDollar(passTotal, 1).str());
  out.Line("^");
  return true;
}

void PlainSummary(HINI lists, WorkFileOut& out, SummaryRun& run) {
  const char* list = SummaryItemKind >= 0 && SummaryItemKind <= 3 ? kItemLists[SummaryItemKind] : nullptr;
  if (!list) return;
  _WINDOW& items = *DLG_Summarize.Control(kItems);
  for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE && bReportCancel.load() == 0; i = items.Selection(i)) {
    GaugeShare(run.itemAt++, run.items);
    const String text = items.GetItemText(i);
    PreviewStatusText(kStatusProgress, StrFromTable(kTextSummarizing) + String("..") + GuiStrTrim(text));
    Scaled total;
    out.Line("O0");
    out.Field('N', text.str());
    out.Line("I0");
    if (!run.periods.empty()) out.Line("^");
    SummarizeItem(lists, out, String(list), text, &total, 0, run);
    if (!run.periods.empty()) {
      out.Line("O4");
      out.Line("^");
      out.Field('T', ScaledToDollar(total, 1).str());
      out.Line("^");
    }
  }
}

void Trailer(WorkFileOut& out) {
  out.Line("O98");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextPeriod).str() + ":");
  out.Field('P', PeriodText());
  out.Line("^");
  out.Line("O98");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextAccounts).str() + ":");
  AccountLines(out, false);
}

}  // namespace

int tPreSummary() {
  ThreadHelpHook hook;
  GaugeReset();
  PreviewStatusText(kStatusProgress, StrFromTable(kTextWorking) + String(".."));
  const double from = OptionDate("szFrom"), to = OptionDate("szTo");
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  WorkFileOut out{String(kSummaryWorkFile)};
  SummaryRun run;
  run.kind = ReportGrouping;
  run.periods = SummaryPeriods(ReportGrouping, from, to);
  _WINDOW& chosen = *DLG_Summarize.Control(kItems);
  for (LONG i = chosen.Selection(LIT_FIRST); i != LIT_NONE; i = chosen.Selection(i)) ++run.items;
  // The categories are looked at once for income and once for expense.
  if (SummaryItemKind == kCategoriesKind) run.items *= 2;
  if (SummaryItemKind == kCategoriesKind) {
    for (short pass = 1; pass <= 2 && bReportCancel.load() == 0; ++pass) {
      if (!CategoryPass(lists.get(), out, run, pass)) {
        // A record that could not be read ends the summary: no half summary is shown.
        out.Close();
        ReportRunFileRemove(kSummaryWorkFile);
        return 0;
      }
    }
  } else {
    PlainSummary(lists.get(), out, run);
  }
  run.base.files.Close();
  Trailer(out);
  return 0;
}
