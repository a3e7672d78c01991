// The transactions pass over the chosen accounts: heading, opening balance, the period's
// entries with their date subtotals, and the closing block of each account.
#include "reports/builders/Transactions.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/AmountWording.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/ReadAhead.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Sound.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/Frame.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

namespace rl = report_list;
constexpr std::int32_t kTextAccount = 191, kTextWorking = 272, kTextReading = 273, kTextPeriod = 300,
                       kTextLastBeforeFirst = 323, kTextOpening = 326, kTextPeriodTotal = 327,
                       kTextClosing = 393, kTextAllTransactions = 129, kTextSelected = 130,
                       kTextCannotOpen = 2640;
constexpr std::int32_t kAllTransactionsItem = 1000, kSelectedItem = 1001;

void Tones() {
  GuiSound(1300, 100);
  GuiSound(1100, 100);
}

// A file of the pass that cannot be opened: said and logged, so that no empty report
// stands for a complete one.
void CannotOpen(const String& name) {
  errorlog(String("TransGenerate : open ") + ReportRunFile(name));
  ErrorMessage(StrFromTable(kTextCannotOpen).str() + "\n" + name.str());
}

// The parsed first and last day, or false after the tones.
bool PeriodDates(double* from, double* to, DatePeriods* periods) {
  short y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  if (DateParse(OptionText("szFrom"), &y1, &m1, &d1) != kDateRead || DateParse(OptionText("szTo"), &y2, &m2, &d2) != kDateRead) {
    Tones();
    return false;
  }
  *from = GuiDateTime(y1, m1, d1);
  *to = GuiDateTime(y2, m2, d2);
  *periods = DatePeriods::From(y1, m1, d1);
  return true;
}

// The stored running balance of the latest top record before the first day.
Scaled OpeningBalance(AccountSet& set, double from) {
  _REC rec;
  rec.hAccount = hAccount;
  rec.sYear = static_cast<short>(GuiYear(from));
  rec.sMonth = static_cast<short>(GuiMonth(from));
  rec.sDay = static_cast<short>(GuiDay(from));
  short started = 0;
  while (bReportCancel.load() == 0 && RecordsListBck(set.file(), set.info(), hFolder, &rec, &started) == 0) {
    if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.lhParent > 0 || rec.hPost > 0) continue;
    if (GuiDateTime(rec.sYear, rec.sMonth, rec.sDay) >= from) continue;
    return GuiVal(RecText(rec.szBalance));
  }
  return Scaled();
}

// What the reader hands over of one record of the period or one split line: the record as
// the store gave it and what its entry needs of the store besides.
struct WalkItem {
  _REC rec;
  bool line = false;        // a split line of the top record handed before it
  bool voidParent = false;  // a line: its transaction is void
  short adjust = 0;         // the entry's bAdjust
  std::optional<Scaled> ownPart;  // a split top record: what its lines leave it
  RecordFacts facts;
};

// What the reader needs of the pass: copies, so that it touches nothing of the pass's
// thread while both run.
struct WalkPlan {
  double from = 0, to = 0;
  short adjust = 0;
  bool exchanged = false;  // entered in the standard currency: the amounts are the entry's to read
  std::string unnamed;     // what an empty payee is entered as
  LinkedAccountFiles* linked = nullptr;  // the run's: each transfer's other account looked for once
};

// Numbers each payee in the order the walk first meets it, as the entry files it (an empty
// one as the unnamed text).
class PayeeNumbers {
 public:
  explicit PayeeNumbers(const std::string& unnamed) : unnamed_(unnamed) {}
  std::uint32_t Of(const _REC& rec) {
    std::string_view payee = RecTrimmed(rec.szPayee);
    if (payee.empty()) payee = unnamed_;
    auto it = numbers_.find(payee);
    if (it == numbers_.end()) it = numbers_.emplace(std::string(payee), static_cast<std::uint32_t>(numbers_.size())).first;
    return it->second;
  }

 private:
  const std::string& unnamed_;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> numbers_;
};

std::atomic<std::size_t> g_readBatch{0};  // 0: the reader's own

// The records of the period, from the first day forward until one lies after the last, read
// on the reader's thread with every store read their entries need; rec is the walk's record
// and is left on the last one read. A split transaction's lines are read once, where the walk
// meets it: its own part is counted of them and they are handed over after it.
void ReadPeriod(AccountSet& set, const WalkPlan& plan, _REC& rec, ReadAhead<WalkItem>::Sink& sink) {
  PayeeNumbers payees(plan.unnamed);
  LinkedAccountFiles walks;
  LinkedAccountFiles* linked = plan.linked ? plan.linked : &walks;
  std::vector<_REC> lines;
  short started = 0;
  while (bReportCancel.load() == 0 && RecordsListFwd(set.file(), set.info(), hFolder, &rec, &started, linked) == 0) {
    if (rec.bDeleted != 0 || rec.hPost > 0 || rec.lhParent > 0) continue;
    WalkItem top;
    top.facts.Read(rec, rec.bVoid != 0, plan.exchanged);
    if (top.facts.date < plan.from) continue;
    if (top.facts.date > plan.to) break;
    top.rec = rec;
    top.facts.payee = payees.Of(rec);
    if (rec.bSplit != 0) {
      lines.clear();
      RecordSplitLines(set.info(), rec.lhRec, &lines);
      top.ownPart = SplitOwnPartOf(rec, lines);
    }
    // Whatever it leaves uncategorized, the transaction is money that moved: listed and
    // counted, only not filed as uncategorized when its lines take it all.
    if (plan.adjust != 0 && rec.hCat < 1) top.adjust = 1;
    if (!sink.Put(std::move(top))) return;
    if (rec.bSplit == 0) continue;
    WalkItem line;
    line.line = true;
    line.voidParent = rec.bVoid != 0;
    for (const _REC& split : lines) {
      if (bReportCancel.load() != 0) return;
      line.rec = split;
      line.rec.hAccount = rec.hAccount;
      line.adjust = line.rec.hCat < 0 ? plan.adjust : 0;
      line.facts.Read(line.rec, line.voidParent || line.rec.bVoid != 0, plan.exchanged);
      line.facts.payee = payees.Of(line.rec);
      if (!sink.Put(line)) return;
    }
  }
}

void PassOn(AccountPass& pass, WalkItem& item) {
  _REC& rec = item.rec;
  if (item.ownPart) {
    // The Summary counts the transaction at this part too, without reading its lines again.
    const KeptOwnPart own{true, *item.ownPart, bTaxReport};
    KeepPassRecord(rec, &own);
  } else {
    KeepPassRecord(rec);
  }
  if (item.line) {
    // The lines of a void transaction are void with it: shown, never counted.
    if (item.voidParent) rec.bVoid = 1;
    BuildFileTwo(pass, rec, 1, item.adjust, &item.facts);
    return;
  }
  pass.splitOwnPart = std::move(item.ownPart);
  BuildFileTwo(pass, rec, 0, item.adjust, &item.facts);
  pass.splitOwnPart.reset();
}

// The period's records entered in the order the walk meets them; the walk itself, with the
// store reads of each record, runs on a reader of its own meanwhile, the only user of the
// set until it ends. rec is left on the walk's last record, as the closing subtotal wants it.
void WalkPeriod(AccountPass& pass, AccountSet& set, short adjust, LinkedAccountFiles* linked, _REC& rec) {
  rec.hAccount = hAccount;
  rec.sYear = static_cast<short>(GuiYear(pass.from));
  rec.sMonth = static_cast<short>(GuiMonth(pass.from));
  rec.sDay = static_cast<short>(GuiDay(pass.from));
  // What the reader reads and writes as it walks, apart from this thread's data.
  struct ReaderSide {
    WalkPlan plan;
    _REC walked;
    short direction = 0;
  };
  OwnLines<ReaderSide> reader(
      ReaderSide{{pass.from, pass.to, adjust, pass.domestic.Converts(), pass.texts.unnamed, linked}, rec});
  ReadAhead<WalkItem> ahead(
      [&set, side = &*reader](ReadAhead<WalkItem>::Sink& sink) {
        ReadPeriod(set, side->plan, side->walked, sink);
        side->direction = StoreModule().listDirection;
      },
      g_readBatch.load() ? g_readBatch.load() : ReadAhead<WalkItem>::kBatch);
  bool stopped = false;
  while (WalkItem* item = ahead.Next()) {
    if (bReportCancel.load() != 0) {
      stopped = true;
      break;
    }
    if (!item->line) {
      // The share done: the accounts before this one and this record's day of the period.
      const double days = pass.to - pass.from + 1;
      GaugeShare(static_cast<std::int64_t>(pass.gaugeAccount), static_cast<std::int64_t>(pass.gaugeAccounts),
                 days > 0 ? (item->facts.date - pass.from + 1) / days : 1.0);
      // Stopped before the next record, the walk stands on this one.
      rec.sYear = item->rec.sYear;
      rec.sMonth = item->rec.sMonth;
      rec.sDay = item->rec.sDay;
    }
    PassOn(pass, *item);
  }
  ahead.Stop();
  // The walk stepped for this thread: what it looks like from here is the reader's.
  StoreModule().listDirection = reader->direction;
  if (!stopped) rec = reader->walked;
}

void Entry(WorkFileOut& out, std::int32_t label, char tag, const String& value) {
  out.Line("O5");
  out.Field('N', StrFromTable(label).str() + ":");
  out.Field(tag, value.str());
  out.Line("^");
}

// The credits are the account's positive amounts, the debits its negative ones, each named
// as the account's editor names them: a card's credits are its charges.
void ClosingBlock(AccountPass& p) {
  const AmountWording words = AmountWordingOf(p.account.sType);
  WorkFileOut& out = p.out;
  out.Line("O4");
  out.Line("^");
  Entry(out, kTextPeriodTotal, 'T', ScaledToDollar(p.total.Value(), 1));
  Entry(out, kTextClosing, 'T', ScaledToDollar(p.balance, 1));
  for (int row = 0; row < 2; ++row) {
    out.Line("O5");
    if (const std::int32_t label = row == 0 ? words.inTotal : words.outTotal; label != 0)
      out.Field('N', StrFromTable(label).str() + ":");
    out.Field('T', (row == 0 ? ScaledToDollar(p.credits.Value(), 1) : ScaledToDollar(p.debits.Value(), 0)).str());
    out.Line("^");
  }
  Entry(out, kTextPeriod, 'P', String(PeriodText()));
}

void LastBeforeFirst() {
  const std::string text = StrFromTable(kTextLastBeforeFirst).str() + "\n" + StrFromTable(kTextAccount).str() + ": " +
                           ReportAccountName.str();
  ErrorMessage(text);
}

}  // namespace

void TransactionsReadBatch(std::size_t items) { g_readBatch = items; }

short BuildFile(WorkFileOut& out, ReportListWriter& lists, NameLookups& names, ProfileCache* card,
                std::size_t account, std::size_t accounts, LinkedAccountFiles* linked) {
  const short doStandard = OptionFlag("bDoStandard"), adjust = OptionFlag("AdjustUncategorized");
  ProfileHandle settings(String("qdhub.ini"));
  PreviewStatusText(kStatusProgress, StrFromTable(kTextWorking) + String(".."));
  out.Line("O5");
  out.Field('N', StrFromTable(kTextAccount).str() + ":");
  out.Field('P', ReportAccountName.str());
  out.Line("T ");
  out.Line("^");
  AccountPass pass(out, lists, names);
  pass.gaugeAccount = account;
  pass.gaugeAccounts = accounts;
  pass.account.hAccount = hAccount;
  pass.account.sType = 0;
  AccountRead(card, hFolder, &pass.account);
  if (doStandard != 0) pass.domestic = DomesticRate(settings.get(), pass.account.sCurrency);
  if (!PeriodDates(&pass.from, &pass.to, &pass.periods)) return kPassFailed;
  // The reader walks the set while this thread enters records beside it.
  OwnLines<AccountSet> walkedSet(card, hFolder, hAccount);
  AccountSet& set = *walkedSet;
  if (!set.IsOpen()) return kPassFailed;
  if (pass.to < pass.from) {
    LastBeforeFirst();
    return kPassFailed;
  }
  pass.balance = pass.domestic(OpeningBalance(set, pass.from));
  out.Line("O5");
  out.Field('N', StrFromTable(kTextOpening).str() + ":");
  out.Line("P ");
  out.Field('T', ScaledToDollar(pass.balance, 1).str());
  out.Line("^");
  out.Line("O98");
  out.Line("^");
  PreviewStatusText(kStatusProgress, StrFromTable(kTextReading) + String("..") + ReportAccountName);
  _REC rec;
  WalkPeriod(pass, set, adjust, linked, rec);
  set.Close();
  lists.PutHandle(rl::kCodes, StrFromTable(kTextAllTransactions).str(), kAllTransactionsItem);
  lists.PutHandle(rl::kCodes, StrFromTable(kTextSelected).str(), kSelectedItem);
  BuildFileSubtotal(out, pass.periods, rec, GuiDateTime(rec.sYear, rec.sMonth, rec.sDay), pass.balance, 1);
  ClosingBlock(pass);
  PreviewStatusText(kStatusProgress, String(""));
  return kPassDone;
}

short TransGenerate() {
  const String workName(kTransactionsWorkFile), listName(kReportListProfile);
  WorkFileOut out(workName);
  if (!out.IsOpen()) {
    CannotOpen(workName);
    return kPassFailed;
  }
  ProfileHandle list(ReportRunFile(listName));
  if (!list) {
    out.Close();
    ReportRunFileRemove(workName);
    CannotOpen(listName);
    return kPassFailed;
  }
  // The lists are made again at every run and read by this process alone: they are kept in
  // its memory, emptied in the file first so that nothing of an earlier pass is read should
  // the file change under them. Where that cannot be (another handle of ours has the file
  // open) they stay in the file, whose commits need not wait for the disk.
  PrfScratchProfile(list.get());
  ClearLists(list.value());
  PrfHoldProfile(list.get());
  ForgetPassRecords(true);
  GaugeReset();
  PreviewGaugeColours(true);
  ReportListWriter lists;
  ProfileHandle card;
  NameLookups names(card.cache(), hFolder);
  // The other accounts of the transfers, looked for once a run as their names are read.
  LinkedAccountFiles linked(LinkedAccountFiles::Scope::kRun);
  const HINI ini = ReportProfile();
  const auto accounts = PrfKeyNames(ini, "PrintAccounts");
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (bReportCancel.load() != 0) break;
    const String& key = accounts[i];
    std::int16_t account = 0;
    // A value of another size names no account: reporting the one before again under this
    // name would show a wrong account's records as this one's.
    if (PrfGetStruct(ini, "PrintAccounts", key, &account, 2, 1) != 0) {
      errorlog(String("TransGenerate : PrintAccounts ") + key);
      continue;
    }
    ReportAccountName = key;
    hAccount = account;
    const short built = BuildFile(out, lists, names, card.cache(), i, accounts.size(), &linked);
    // After the last account nothing more is filed: its lists go to the profile as they are.
    const bool filed = lists.Flush(list.get(), i + 1 == accounts.size());
    if (built != kPassDone || !filed) {
      out.Close();
      ReportRunFileRemove(workName);
      if (!filed) CannotOpen(listName);
      return kPassFailed;
    }
    for (int i = 0; i < 2; ++i) {
      out.Line("O98");
      out.Line("^");
    }
  }
  if (!out.Close()) {
    ReportRunFileRemove(workName);
    CannotOpen(workName);
    return kPassFailed;
  }
  return kPassDone;
}

int tTransGenerate() {
  ThreadHelpHook hook;
  return TransGenerate();
}
