// The subtotal pass and the records of one item.
#include "reports/builders/SubtotalPass.h"

#include <string_view>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/NameLookups.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordReadAlone.h"

namespace {

// Writes the records and the subtotal of each chosen item to a work file. tPreSubtotal makes one
// SubtotalRun for all items; SubtotalNonDate cuts an item's stored list into entries and has the
// account's files opened, and Walk reads, filters, converts and writes each record. The run
// carries the open files, the current account, the parent last looked up and the miss counts from
// entry to entry, so neighbouring entries of one account share an open. Files must be open before
// a record or account is read, and bReportCancel ends the loops early.
constexpr USHORT kItems = 3070;
constexpr std::int32_t kTextSubtotalling = 269, kTextTotal = 299, kTextPeriod = 300, kTextAccounts = 302,
                       kTextCannotOpen = 2640, kTextUnread = 2641, kTextUnreadLine = 2642;
constexpr short kCategoriesGrouping = 8, kSingleCategoriesGrouping = 9;

// What one call keeps: the run it belongs to, the last account and the item's subtotal.
struct ItemWalk {
  // Refers into the run, so an account loaded or a miss counted for one item is still there for
  // the next; only the subtotal starts anew with each call.
  ItemWalk(WorkFileOut& o, SubtotalRun& r, bool p)
      : out(o), run(r), files(r.files), misses(r.misses), doStandard(r.doStandard), adjust(r.adjust), settings(r.settings),
        names(r.names), account(r.account), parts(p) {}
  WorkFileOut& out;
  SubtotalRun& run;
  RecordFileCache& files;
  SubtotalMisses& misses;
  short doStandard, adjust;
  ProfileHandle& settings;
  NameLookups& names;
  _ACCOUNT& account;
  bool parts;  // the list's items are the parts of a transaction (ListOfParts)
  Scaled subtotal;
};

// The uncategorized rest of a top record, or nullopt when the record drops out (a rest of 0).
bool AdjustedAmount(ItemWalk& w, const _REC& rec, Scaled* amount) {
  Scaled rest = GuiVal(RecText(rec.szAmount));
  if (rec.bSplit != 0) {
    _REC split;
    split.hAccount = rec.hAccount;
    short started = 0;
    while (bReportCancel.load() == 0 &&
           RecordListSplits(w.files.file(), w.files.info(), hFolder, rec.lhRec, &split, &started) == 0) {
      if (split.bDeleted != 0 || split.bVoid != 0) continue;
      if (bTaxReport != 0 && split.bTax == bTaxReport) rest -= GuiVal(RecText(split.szAmount));
    }
  }
  if (rest.IsZero()) return false;
  *amount = rest;
  return true;
}

Scaled Converted(ItemWalk& w, const Scaled& amount) { return w.run.Counted(amount); }

void Entry(ItemWalk& w, const _REC& rec, const Scaled& amount) {
  WorkFileOut& out = w.out;
  out.Line("O0");
  out.Field('D', DateFormat(rec.sYear, rec.sMonth, rec.sDay).str());
  if (w.account.szAccount.IsEmpty()) AccountRead(w.files.card(), hFolder, &w.account);
  out.Field('Y', w.account.szAccount.str());
  if (rec.lhParent == 0) {
    if (rec.bCleared == 1) out.Line("C X");
  } else {
    // A split line gets this mark whatever its bCleared says; a top record that is not cleared
    // gets no C field at all.
    out.Line("C-s-");
  }
  NameLookups& names = w.names;
  // The N field holds one value: a cheque number goes before the code, which is looked up only
  // without one.
  if (rec.lCheq > 0) out.Field('N', std::to_string(rec.lCheq));
  else if (rec.hCode > 0)
    if (const auto& code = names.Code(rec.hCode); code.found) out.Field('N', code.name.str());
  out.Field('P', RecTrimmed(rec.szPayee));
  const String shown = ScaledToDollar(amount, 1);
  // Brackets mark the amount of a split line in every list, also in a list of parts, where that
  // amount does count in the subtotal.
  out.Field('T', rec.lhParent == 0 ? shown.str() : "[" + shown.str() + "]");
  if (const std::string column = names.CategoryColumn(rec.hCat, rec.hClass); !column.empty()) out.Field('L', column);
  out.Field('M', RecTrimmed(rec.szMemo));
  out.Line("^");
}

// One entry "account,handle" of a record list.
void Walk(ItemWalk& w, std::string_view entry, Scaled* pTotal) {
  const ReportListEntry e = ReportListEntry::Of(entry);
  const short account = e.account;
  const std::int32_t handle = e.handle;
  _REC rec;
  rec.lhRec = handle;
  rec.hAccount = account;
  if (RecordReadAlone(w.files.file(), hFolder, &rec) != 0) {
    // A record locked elsewhere or damaged: the subtotal would look complete without it.
    errorlog(String("SubtotalNonDate : RecordRead ") + String(std::string(entry)));
    // Counted rather than just skipped: SubtotalNonDate writes the item's number of unread records
    // under its total, and tPreSubtotal shows a message at the end.
    ++w.misses.records;
    return;
  }
  // These records are left out without being counted as misses. The parent check stands last
  // because it may have to read another record.
  if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.hPost != 0 || SplitLineOfAVoid(w.run, rec)) return;
  Scaled amount = GuiVal(RecText(rec.szAmount));
  const Scaled whole = amount;
  // A split transaction counts at its parts in a list of parts: its own entry stands for
  // what its split lines leave, and drops out when they take it all.
  const bool ownPart = w.parts && rec.lhParent == 0 && rec.bSplit != 0;
  if (ownPart) {
    amount = SplitOwnPart(w.files, rec);
    if (amount.IsZero()) return;
  }
  // The adjustment concerns top records without a category, in the two category groupings; a split
  // transaction already reduced to its own part is not adjusted again.
  const bool adjusting = !ownPart && w.adjust != 0 && (ReportGrouping == kCategoriesGrouping || ReportGrouping == kSingleCategoriesGrouping) &&
                         rec.hCat < 1 && rec.lhParent == 0;
  if (adjusting && !AdjustedAmount(w, rec, &amount)) return;
  // Must come before Entry, which writes the name of the run's current account. For the same
  // account as the last entry it costs one comparison.
  w.run.AccountOf(account);
  amount = Converted(w, amount);
  Entry(w, rec, amount);
  // A list of the transaction's own items counts it at its whole: its split lines show
  // where it went, and are not counted again.
  if (w.parts || rec.lhParent == 0) w.subtotal += amount;
  // With no tax report, a transaction of 100 with split lines of 60 and 30 stands in a list of
  // parts at 10: the subtotal gets 10 and the total 100. The split lines add to the subtotal where
  // they are listed, but never to the total.
  if (rec.lhParent == 0) *pTotal += ownPart ? Converted(w, whole) : amount;
}

}  // namespace

// Expects the bare list name: "_Payees" is no list of parts, but "_Payees_list" would be taken for
// one.
bool ListOfParts(const String& list) {
  const std::string& name = list.str();
  return name != "_Payees" && name != "_Codes" && name != "_Cheques";
}

Scaled SplitOwnPartOf(const _REC& rec, std::span<const _REC> lines) {
  // With no tax report, 100 with lines of 60 and 30 and a void line of 5 leaves 10: the void line
  // takes nothing off.
  Scaled rest = GuiVal(RecText(rec.szAmount));
  for (const _REC& split : lines) {
    // The lines the pass leaves out of the report are no part of it here either.
    if (split.bDeleted != 0 || split.bVoid != 0 || split.hPost != 0) continue;
    if (bTaxReport != 0 && split.bTax != bTaxReport) continue;
    rest -= GuiVal(RecText(split.szAmount));
  }
  return rest;
}

Scaled SplitOwnPart(AInfo* info, const _REC& rec) {
  // Read at once: no date walk of the set stands on the record to be put back after them.
  std::vector<_REC> lines;
  RecordSplitLines(info, rec.lhRec, &lines);
  return SplitOwnPartOf(rec, lines);
}

// Remembers the last parent by handle and account, so the split lines of one transaction that
// follow each other read it once. The file of the line's account must be open. A parent that
// cannot be read counts as not void, and that answer is remembered too, so the line stays in.
bool SplitLineOfAVoid(SubtotalRun& run, const _REC& line, ParentRead read) {
  if (line.lhParent <= 0) return false;
  if (line.lhParent != run.parent || line.hAccount != run.parentAccount) {
    _REC parent;
    parent.lhRec = line.lhParent;
    parent.hAccount = line.hAccount;
    run.parent = line.lhParent;
    run.parentAccount = line.hAccount;
    const bool found = (read == kParentKeptFirst && KeptPassRecord(&parent)) ||
                       RecordReadAlone(run.files.file(), hFolder, &parent) == 0;
    run.parentVoid = found && (parent.bVoid != 0 || parent.bDeleted != 0);
  }
  return run.parentVoid;
}

// Holds one account's files at a time and closes them when another number comes. After a failed
// open account_ stays 0, so the next call for that number tries again.
bool RecordFileCache::OpenFor(short account) {
  if (account != account_) Close();
  if (file_ > 0) return true;
  if (RecordOpenFile(&file_, &info_, &card_, hFolder, account) != 0) {
    errorlog(String("SubtotalNonDate : RecordOpenFile ") + GuiStr(account));
    file_ = 0;
    return false;
  }
  ++opens_;
  account_ = account;
  return true;
}

// File and card are tested apart, so a second call, or one with nothing open, does nothing.
void RecordFileCache::Close() {
  if (file_ > 0) CLOSEINDEXFILE(file_);
  file_ = 0;
  if (card_ != 0) PrfClose(static_cast<HINI>(card_));
  card_ = 0;
  account_ = 0;
}

// The names stand in the order of the grouping numbers, from kFirstItemGrouping on, so one put in
// between would shift all after it. A number outside the eight gives an empty text, at which
// tPreSubtotal stops.
std::string SubtotalListOf(short grouping) {
  static const char* const kLists[] = {"_Categories", "_SingleCatsSubtotal", "_Classes", "_CatClass",
                                       "_Payees",     "_Codes",              "_NumCat",   "_NumClass"};
  if (grouping < kFirstItemGrouping || grouping > kFirstItemGrouping + 7) return {};
  return kLists[grouping - kFirstItemGrouping];
}

void SubtotalRun::AccountOf(short number) {
  if (account.hAccount == number) return;
  // Starts from an empty account so that nothing of the previous one remains where the read fills
  // in nothing. The rate is taken after the read because it depends on the account's currency.
  account = _ACCOUNT();
  account.hAccount = number;
  AccountRead(files.card(), hFolder, &account);
  domestic = doStandard != 0 ? DomesticRate(settings.get(), account.sCurrency) : DomesticRate();
}

// The options are read once, from the run's report profile, which must be open by then; a later
// change does not reach this run.
SubtotalRun::SubtotalRun()
    : doStandard(OptionFlag("bDoStandard")),
      adjust(OptionFlag("AdjustUncategorized")),
      settings(String("qdhub.ini")),
      names(files.card(), hFolder) {}

// Adds to *pTotal without resetting it, so one total can run over several items. An item whose
// list is missing or empty writes nothing, not even a total line, and returns 0 as well.
short SubtotalNonDate(HINI hIniList, WorkFileOut& out, const String& szList, const String& szItem, const String& szTitle,
                      Scaled* pTotal, short bWriteTotal, SubtotalRun& run) {
  ItemWalk w(out, run, ListOfParts(szList));
  RecordFileCache& files = run.files;
  SubtotalMisses& misses = run.misses;
  String list[1] = {String("")};
  if (PrfGetString(hIniList, szList + String("_list"), szItem, list, 1) != 0 || list[0].IsEmpty()) return 0;
  String title = szTitle;
  // Only the shown title loses its sign; the list was looked up by szItem as it stands.
  if (!title.IsEmpty() && (title[0] == '+' || title[0] == '-')) title = GuiStrMid(title, 2);
  PreviewStatusText(kStatusProgress, StrFromTable(kTextSubtotalling) + String("..") + GuiStrTrim(title));
  const std::string& text = list[0].str();
  // The count runs on over all items, so the difference gives this item's share: 3 before and 5
  // after make 2.
  const int missedBefore = misses.records;
  for (std::size_t at = 0; at < text.size() && bReportCancel.load() == 0;) {
    std::size_t end = text.find('\t', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view entry(text.data() + at, end - at);
    at = end + 1;
    const short account = ReportListEntry::Of(entry).account;
    if (!files.OpenFor(account)) {
      ++misses.accounts;
      // Ends the walk of this item only: its total is still written, and the next item starts
      // afresh.
      break;
    }
    Walk(w, entry, pTotal);
  }
  if (bWriteTotal == 0) return 0;
  out.Line("O4");
  out.Line("^");
  out.Line("O5");
  out.Field('N', title.str() + " " + StrFromTable(kTextTotal).str() + ":");
  out.Field('T', ScaledToDollar(w.subtotal, 1).str());
  out.Line("^");
  if (misses.records > missedBefore) {
    out.Line("O5");
    out.Field('N', StrFromTable(kTextUnreadLine).str() + ":");
    out.Field('T', std::to_string(misses.records - missedBefore));
    out.Line("^");
  }
  out.Line("O98");
  out.Line("^");
  return 0;
}

namespace {

void Trailer(WorkFileOut& out) {
  out.Line("O5");
  out.Field('N', StrFromTable(kTextPeriod).str() + ":");
  out.Field('P', PeriodText());
  out.Line("^");
  out.Line("O5");
  // This line is left open: the first account's key goes into it beside the heading, and the later
  // accounts get lines with a blank N field.
  out.Field('N', StrFromTable(kTextAccounts).str() + ":");
  AccountLines(out, false);
}

}  // namespace

int tPreSubtotal() {
  if (!DLG_Subtotal.Handle()) return 1;
  ThreadHelpHook hook;
  GaugeReset();
  const std::string list = SubtotalListOf(ReportGrouping);
  const char* workName = SubtotalWorkFile(ReportGrouping);
  if (list.empty() || !workName) return 1;
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  WorkFileOut out{String(workName)};
  // Either failure gives up the pass; the work file is closed before it is removed, and the
  // message names the list profile if that was the one that did not open.
  if (!lists || !out.IsOpen()) {
    out.Close();
    ReportRunFileRemove(workName);
    errorlog(String("tPreSubtotal : open ") + String(lists ? workName : kReportListProfile));
    ErrorMessage(StrFromTable(kTextCannotOpen).str() + "\n" + (lists ? workName : kReportListProfile));
    return 1;
  }
  SubtotalMisses misses;
  {
    SubtotalRun run;
    Scaled total;
    _WINDOW& items = *DLG_Subtotal.Control(kItems);
    std::int64_t chosen = 0, done = 0;
    // A first walk over the selection just counts it, so that the gauge knows its full length:
    // with four items it is set to 0, 1, 2 and 3 of 4.
    for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE; i = items.Selection(i)) ++chosen;
    for (LONG i = items.Selection(LIT_FIRST); i != LIT_NONE && bReportCancel.load() == 0; i = items.Selection(i)) {
      GaugeShare(done++, chosen);
      const String item = items.GetItemText(i);
      SubtotalNonDate(lists.get(), out, String(list), item, item, &total, 1, run);
    }
    // Copied out because the run ends with this block, while the message about unread records
    // comes after the file is closed.
    misses = run.misses;
  }
  Trailer(out);
  if (!out.Close()) {
    // A work file that did not close properly is removed, so that no later step reads a partial
    // one.
    ReportRunFileRemove(workName);
    ErrorMessage(StrFromTable(kTextCannotOpen).str() + "\n" + workName);
    return 1;
  }
  // Misses do not fail the pass: the file stays, the user is told, and the result is 0.
  if (misses.records > 0 || misses.accounts > 0)
    ErrorMessage(StrFromTable(kTextUnread).str());
  return 0;
}
