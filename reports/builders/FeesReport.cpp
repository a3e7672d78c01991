// The Transaction fees report.
#include "reports/builders/FeesReport.h"

#include <string>
#include <string_view>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "reports/RunState.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordReadAlone.h"

namespace {

// Writes the Transaction fees work file for one account, code by code. tGetCodeRecs reads each
// code's fee terms and calls SubtotalCode, which writes the code's records and calls CodeSummarize
// at each change of month; PerItemCharge then adds the general charge on the code's items. All
// charges go into one total, printed last. A failure on the way deletes the work file, so that no
// partial report is left.
constexpr std::int32_t kTextSubtotalling = 269, kTextItemsIn = 282, kTextItemCost = 308, kTextItemsCharge = 309,
                       kTextFree = 312, kTextChargeable = 313, kTextLowest = 314, kTextMinimum = 315,
                       kTextItemCharge = 316, kTextLowCharge = 317, kTextFee = 318, kTextPeriodItems = 376,
                       kTextFees = 379, kMonthNameBefore = 21;
// The handle of the fee record whose cost applies to the items of every code; as a code of its own
// it is passed over.
constexpr std::int32_t kGeneralFee = 1000;
const char* const kNotApplicable = "n/a";

// The suffix goes between the label and its colon. Callers pass " " for a column that stays blank.
void Line(WorkFileOut& out, std::int32_t label, const std::string& suffix, const std::string& p, const std::string& t) {
  out.Line("O5");
  out.Field('N', StrFromTable(label).str() + suffix + ":");
  out.Field('P', p);
  out.Field('T', t);
  out.Line("^");
}

void Blank(WorkFileOut& out) {
  out.Line("O98");
  out.Line("^");
}

void Entry(SubtotalRun& run, WorkFileOut& out, const _REC& rec, const Scaled& amount, const String& codeName) {
  out.Line("O0");
  out.Field('D', DateFormat(rec.sYear, rec.sMonth, rec.sDay).str());
  // Only a record without a parent shows its cleared or void mark; one with a parent shows "-s-"
  // whatever its own marks are.
  if (rec.lhParent == 0) {
    if (rec.bCleared == 1) out.Line("C X");
    if (rec.bVoid != 0) out.Line("C-v-");
  } else {
    out.Line("C-s-");
  }
  // A cheque number takes precedence over the code's name; with neither, the entry has no N line.
  if (rec.lCheq > 0) out.Field('N', std::to_string(rec.lCheq));
  else if (rec.hCode > 0 && !codeName.IsEmpty()) out.Field('N', codeName.str());
  out.Field('P', RecTrimmed(rec.szPayee));
  // The account is read only while its name is still empty, so a run of records from one account
  // costs one read.
  if (run.account.szAccount.IsEmpty()) AccountRead(run.files.card(), hFolder, &run.account);
  out.Field('Y', run.account.szAccount.str());
  out.Field('T', ScaledToDollar(amount, 1).str());
  if (const std::string column = run.names.CategoryColumn(rec.hCat, rec.hClass); !column.empty()) out.Field('L', column);
  out.Field('M', RecTrimmed(rec.szMemo));
  out.Line("^");
}

}  // namespace

// Closes one month of a code. With 12 items, 5 of them free, at 0.50 each, the item charge is 7 x
// 0.50 = 3.50. If the lowest balance was 900.00 against a minimum of 1000.00 and 1.00 is owed per
// item, the low-balance charge is 12 x 1.00 = 12.00 and replaces the 3.50; the two are never
// added.
void CodeSummarize(WorkFileOut& out, HINI hIniList, std::int32_t lCount, short bFees, const _FEES& fees, short year,
                   short month, Scaled* pTotal) {
  const std::int32_t n = lCount, f = fees.sFree, chargeable = n - f;
  Blank(out);
  Line(out, kTextItemsIn, " " + StrFromTable(kMonthNameBefore + month).str() + " " + std::to_string(year), std::to_string(n), " ");
  Line(out, kTextFree, "", bFees ? std::to_string(f) : kNotApplicable, " ");
  Line(out, kTextChargeable, "", std::to_string(chargeable < 0 ? 0 : chargeable), " ");
  Blank(out);
  String stored[1] = {String("")};
  // The key is year and month without a leading zero, such as "2024.3"; whatever stores the
  // balances must form it the same way.
  PrfGetString(hIniList, report_list::kMinBalance, String(std::to_string(year) + "." + std::to_string(month)), stored, 1);
  const Scaled lowest = GuiVal(stored[0]);
  Line(out, kTextLowest, "", " ", ScaledToDollar(lowest, 1).str());
  const auto shown = [&](const Scaled& v) { return bFees ? ScaledToDollar(v, 0).str() : std::string(kNotApplicable); };
  Line(out, kTextMinimum, "", " ", shown(fees.iMin));
  // With fewer items than free ones chargeable is negative, and the test keeps that from becoming
  // a credit.
  const Scaled itemCharge = fees.iCost.Sign() > 0 && chargeable >= 0 ? fees.iCost * Scaled(chargeable) : Scaled();
  Line(out, kTextItemCharge, "", " ", shown(itemCharge));
  // A balance exactly at the minimum does not count as low.
  const bool low = lowest < fees.iMin;
  // Takes all n items, the free ones included.
  const Scaled lowCharge = low ? fees.iOwed * Scaled(n) : Scaled();
  Line(out, kTextLowCharge, "", " ", shown(lowCharge));
  out.Line("O4");
  out.Line("^");
  const Scaled fee = low ? lowCharge : itemCharge;
  // Without fee terms the figures show as "n/a" and nothing reaches the total.
  if (bFees) *pTotal += fee;
  Line(out, kTextFee, "", " ", shown(fee));
  Blank(out);
}

// Returns 0 when the code is done or has no list, and 1 to stop the report. On 1 the caller
// deletes the work file, whatever was written before.
short SubtotalCode(HINI hIniList, WorkFileOut& out, short hOnlyAccount, const String& szList, const String& szItem,
                   Scaled* pTotal, short bFees, const _FEES& fees, std::int32_t* pCount, const String& szCodeName,
                   SubtotalRun& run) {
  String list[1] = {String("")};
  if (PrfGetString(hIniList, szList + String("_list"), szItem, list, 1) != 0 || list[0].IsEmpty()) return 0;
  PreviewStatusText(kStatusProgress, StrFromTable(kTextSubtotalling) + String("..") + GuiStrTrim(szItem));
  short year = 0, month = 0;
  std::int32_t count = 0;
  const std::string& text = list[0].str();
  // Entries are separated by tabs. The last has no tab after it and runs to the end of the text,
  // which puts at beyond the size and ends the loop.
  for (std::size_t at = 0; at < text.size() && bReportCancel.load() == 0;) {
    std::size_t end = text.find('\t', at);
    if (end == std::string::npos) end = text.size();
    // Only a view into the list's text, so that string must not change while the entries are read.
    const std::string_view entry(text.data() + at, end - at);
    at = end + 1;
    const ReportListEntry e = ReportListEntry::Of(entry);
    const short account = e.account;
    if (!run.files.OpenFor(account)) return 1;
    if (account != hOnlyAccount) continue;
    _REC rec;
    rec.hAccount = account;
    rec.lhRec = e.handle;
    if (RecordReadAlone(run.files.file(), hFolder, &rec) != 0 || rec.bDeleted == 1) continue;
    // Month 0 means no record has been taken yet; the first one sets the month without closing
    // anything.
    if (month == 0) {
      month = rec.sMonth;
      year = rec.sYear;
    }
    // The year counts too: March of another year is another month.
    if (rec.sMonth != month || rec.sYear != year) {
      // A month closes when the next record falls in another, so the list must keep a month's
      // records together; one that came back later would get a second block and be charged
      // separately.
      CodeSummarize(out, hIniList, count, bFees, fees, year, month, pTotal);
      count = 0;
      month = rec.sMonth;
      year = rec.sYear;
    }
    ++count;
    // count starts again each month, while *pCount runs over the whole code for PerItemCharge.
    ++*pCount;
    // Must come before Counted and Entry, which work with the account the run is set to.
    run.AccountOf(account);
    if (bReportCancel.load() != 0) return 1;
    Entry(run, out, rec, run.Counted(GuiVal(RecText(rec.szAmount))), szCodeName);
  }
  // The last month has no later record to close it, so it is closed here.
  CodeSummarize(out, hIniList, count, bFees, fees, year, month, pTotal);
  return 0;
}

namespace {

// The account of the report: the last readable value of "PrintAccounts".
short ChosenAccount() {
  short account = 0;
  const HINI ini = ReportProfile();
  for (const String& key : PrfKeyNames(ini, "PrintAccounts")) {
    std::int16_t number = 0;
    if (PrfGetStruct(ini, "PrintAccounts", key, &number, 2, 1) == 0) account = number;
    else errorlog(String("tGetCodeRecs : PrintAccounts ") + key);
  }
  return account;
}

// The charge takes each item counted for the code, with no free allowance: 20 items at 0.10 add
// 2.00.
void PerItemCharge(WorkFileOut& out, ProfileCache* card, std::int32_t count, Scaled* total) {
  _FEES general;
  general.hFee = kGeneralFee;
  // Without a general fee record, or with a cost of zero or less, the whole block is left out.
  if (FeesRead(card, hFolder, &general) != 0 || general.iCost.Sign() <= 0) return;
  const Scaled charge = general.iCost * Scaled(count);
  Blank(out);
  Line(out, kTextPeriodItems, "", std::to_string(count), " ");
  Line(out, kTextItemCost, "", " ", ScaledToDollar(general.iCost, 0).str());
  out.Line("O4");
  out.Line("^");
  Line(out, kTextItemsCharge, "", " ", ScaledToDollar(charge, 0).str());
  Blank(out);
  *total += charge;
}

}  // namespace

int tGetCodeRecs() {
  ThreadHelpHook hook;
  GaugeReset();
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  const std::vector<String> codes = PrfKeyNames(lists.get(), report_list::kCodes);
  // Leaves before the work file object exists, so there is nothing to clean up.
  if (codes.empty()) return 1;
  WorkFileOut out{String(kFeesWorkFile)};
  const short account = ChosenAccount();
  Scaled total;
  bool failed = false;
  {
    SubtotalRun run;
    if (!run.files.OpenFor(account)) failed = true;
    for (std::size_t i = 0; !failed && i < codes.size() && bReportCancel.load() == 0; ++i) {
      GaugeShare(static_cast<std::int64_t>(i), static_cast<std::int64_t>(codes.size()));
      std::int32_t handle = 0;
      ReportItemHandleRead(lists.get(), report_list::kCodes, codes[i], &handle);
      if (handle == kGeneralFee) continue;
      PreviewStatusText(kStatusProgress, StrFromTable(kTextSubtotalling) + String("..") + codes[i]);
      std::int32_t count = 0;
      _FEES fees;
      fees.hFee = handle;
      const short bFees = FeesRead(run.files.card(), hFolder, &fees) == 0 ? 1 : 0;
      // Drops whatever a failed read may have left in the fields, so CodeSummarize works from
      // default terms.
      if (!bFees) fees = _FEES();
      if (SubtotalCode(lists.get(), out, account, String("_Codes"), codes[i], &total, bFees, fees, &count, codes[i], run) != 0) {
        failed = true;
        break;
      }
      PerItemCharge(out, run.files.card(), count, &total);
    }
  }
  if (failed) {
    // The file is closed before it is removed, since an open file cannot be deleted on this
    // platform.
    out.Close();
    ReportRunFileRemove(kFeesWorkFile);
    return 1;
  }
  out.Line("O4");
  out.Line("^");
  // The sum of the monthly fees and the per-item charges of all the codes.
  Line(out, kTextFees, "", PeriodText() + ":", ScaledToDollar(total, 0).str());
  return 0;
}
