// The Unreconciled records report.
#include "reports/builders/UnreconciledReport.h"

#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "reports/RunState.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/NameLookups.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFileOut.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"

namespace {

// Lists, for each account picked under "PrintAccounts", the uncleared records of the period and
// closes it with three totals. The thread function reads the period and settings into one shared
// structure, then hands the accounts over one at a time. Each account is a single walk through its
// records that writes uncleared ones as it meets them and only sums cleared ones. Output is tagged
// lines, where "^" ends an entry and the fields before it fill that entry.
constexpr std::int32_t kTextReading = 273, kTextAccount = 191, kTextUncleared = 356, kTextCleared = 357, kTextSum = 358;

// Shared by all accounts of a run. The references point at locals of tUnclearedGenerate, which
// must outlive it. Both ends of the period are inclusive: only a date below from or above to is
// left out.
struct Unreconciled {
  WorkFileOut& out;
  ProfileHandle& settings;
  short doStandard = 0;
  double from = 0, to = 0;
  DayText day;
};

void TotalLine(WorkFileOut& out, std::int32_t label, const Scaled& amount) {
  out.Line("O5");
  out.Field('N', StrFromTable(label).str() + ":");
  out.Line("P ");
  out.Field('T', ScaledToDollar(amount, 1).str());
  out.Line("^");
}

// Writes one entry; amount must already be in the report's currency, since it is printed as given.
void RecordLine(Unreconciled& u, const std::string& account, const _REC& rec, const Scaled& amount, NameLookups& names) {
  WorkFileOut& out = u.out;
  out.Line("O0");
  out.Field('D', u.day.Of(rec.sYear, rec.sMonth, rec.sDay));
  out.Line("C---");
  // A cheque number takes the "N" field before a code does: a record with cheque 1024 and a code
  // writes "N1024".
  if (rec.lCheq > 0) out.Field('N', std::to_string(rec.lCheq));
  else if (rec.hCode > 0)
    if (const auto& code = names.Code(rec.hCode); code.found) out.Field('N', code.name.str());
  out.Field('Y', account);
  out.Field('P', RecTrimmed(rec.szPayee));
  out.Field('T', ScaledToDollar(amount, 1).str());
  if (const std::string column = names.CategoryColumn(rec.hCat, rec.hClass); !column.empty()) out.Field('L', column);
  out.Field('M', RecTrimmed(rec.szMemo));
  out.Line("^");
}

// Both early returns come before the first line is written, so an account that cannot be read
// leaves no heading behind.
void Account(Unreconciled& u, RecordFileCache& files, short number) {
  if (!files.OpenFor(number)) return;
  _ACCOUNT account;
  account.hAccount = number;
  if (AccountRead(files.card(), hFolder, &account) != 0) return;
  const String name = GuiStrTrim(account.szAccount);
  PreviewStatusText(kStatusProgress, StrFromTable(kTextReading) + String("..") + name);
  u.out.Line("O5");
  u.out.Field('N', StrFromTable(kTextAccount).str() + ":");
  u.out.Field('P', name.str());
  u.out.Line("T ");
  u.out.Line("^");
  u.out.Line("O98");
  u.out.Line("^");
  const DomesticRate domestic = u.doStandard != 0 ? DomesticRate(u.settings.get(), account.sCurrency) : DomesticRate();
  NameLookups names(files.card(), hFolder);
  // The cleared balance is the sum of the cleared records up to the last day, from the
  // account's first: a stored running balance holds the uncleared records before it too,
  // which the uncleared total would add again.
  Scaled uncleared, cleared;
  _REC rec;
  rec.hAccount = number;
  rec.sYear = 0;  // from the account's first record
  short started = 0;
  // A stop ends only the walk; the totals below are still written, over the records read so far.
  while (bReportCancel.load() == 0 && RecordsListFwd(files.file(), files.info(), hFolder, &rec, &started) == 0) {
    // These tests come before the cleared one, so a record dropped here counts in neither figure.
    if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.lhParent > 0 || rec.hPost > 0) continue;
    if (bTaxReport != 0 && rec.bTax != bTaxReport) continue;
    const double date = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
    // Ending here relies on the records coming in date order.
    if (date > u.to) break;
    const Scaled amount = GuiVal(RecText(rec.szAmount));
    if (rec.bCleared == 1) {
      cleared += amount;
      continue;
    }
    // Tested after the cleared sum on purpose. For March, a cleared 100 of January counts, an
    // uncleared 40 of February does not, and an uncleared 25 of March does: the totals are 25, 100
    // and 125.
    if (date < u.from) continue;
    const Scaled shown = domestic(amount);
    RecordLine(u, name.str(), rec, shown, names);
    uncleared += shown;
  }
  // Both figures in the report's currency: the sum never adds one currency to another.
  cleared = domestic(cleared);
  u.out.Line("O4");
  u.out.Line("^");
  TotalLine(u.out, kTextUncleared, uncleared);
  TotalLine(u.out, kTextCleared, cleared);
  u.out.Line("O4");
  u.out.Line("^");
  TotalLine(u.out, kTextSum, cleared + uncleared);
  u.out.Line("O4");
  u.out.Line("^");
}

}  // namespace

int tUnclearedGenerate() {
  ThreadHelpHook hook;
  GaugeReset();
  std::int16_t doStandard = 0;
  PrfGetStruct(ReportProfile(), "PrintOptions", "bDoStandard", &doStandard, 2, 1);
  WorkFileOut out{String(kUnclearedWorkFile)};
  short y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  // The work file is already open here, so a date that does not read leaves it without lines.
  if (DateParse(OptionText("szFrom"), &y1, &m1, &d1) != kDateRead || DateParse(OptionText("szTo"), &y2, &m2, &d2) != kDateRead) {
    DateErrorTones();
    return 1;
  }
  ProfileHandle settings(String("qdhub.ini"));
  Unreconciled u{out, settings, doStandard, GuiDateTime(y1, m1, d1), GuiDateTime(y2, m2, d2), DayText()};
  {
    RecordFileCache files;
    const HINI ini = ReportProfile();
    const std::vector<String> keys = PrfKeyNames(ini, "PrintAccounts");
    std::int64_t done = 0;
    for (const String& key : keys) {
      if (bReportCancel.load() != 0) break;
      // Set before the account is read, and counted for skipped keys too: the second of four keys
      // shows 25.
      GaugeShare(done++, static_cast<std::int64_t>(keys.size()));
      std::int16_t number = 0;
      // A value that is no account number is left out: repeating the account before it would
      // list that account twice.
      if (PrfGetStruct(ini, "PrintAccounts", key, &number, 2, 1) != 0) {
        errorlog(String("tUnclearedGenerate : PrintAccounts ") + key);
        continue;
      }
      files.Close();
      Account(u, files, number);
    }
  }
  out.Line("O98");
  out.Line("^");
  return 0;
}
