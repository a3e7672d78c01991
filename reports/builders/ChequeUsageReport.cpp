// The Cheque usage report.
#include "reports/builders/ChequeUsageReport.h"

#include <algorithm>

#include "common/Amounts.h"
#include "reports/RunState.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFileOut.h"
#include "reports/builders/WorkFiles.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

// Turns the cheque numbers gathered in the list profile into the Cheque usage work file.
// tGetChequeRecs sorts them into a distinct list, finds the gaps, then writes each number's
// records from the highest down while noting repeats and the total in a Check. Summary writes the
// tail from that Check, so it must come last. Gaps are kept as ranges throughout, so a single
// stray high number costs one element and not millions.
constexpr std::int32_t kTextPeriod = 300, kTextAccounts = 302, kTextTotal = 303, kTextUsed = 304, kTextMissing = 310,
                       kTextRepeatCount = 380, kTextMissingList = 392, kTextRepeatList = 375;
// A line's numbers stand in the description of a total line, which holds this many
// characters: a longer line lost its last numbers there ("1, 2, ..., 16" kept "1, 2, ... 10, 1").
constexpr std::size_t kLineChars = sizeof(_REPORTLINE{}.szInfo) - 1;

// The items joined by ", " in lines of at most kLineChars characters; an item is never split.
std::vector<std::string> Lines(const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  for (const std::string& item : items) {
    // The 2 is the length of ", ". A line of 27 characters takes an item of 3 (27 + 2 + 3 = 32)
    // but not one of 4. An item longer than the limit would still get a line to itself, uncut.
    if (!lines.empty() && lines.back().size() + 2 + item.size() <= kLineChars) lines.back() += ", " + item;
    else lines.push_back(item);
  }
  return lines;
}

std::vector<std::string> Texts(const std::vector<std::int32_t>& numbers) {
  std::vector<std::string> out;
  for (std::int32_t n : numbers) out.push_back(std::to_string(n));
  return out;
}

void CountLine(WorkFileOut& out, const std::string& label, const std::string& value) {
  out.Line("O5");
  out.Field('N', label + ":");
  out.Field('P', value);
  out.Line("T ");
  out.Line("^");
}

// A labelled list of numbers: its first line beside the label, the others below.
void ListLines(WorkFileOut& out, std::int32_t label, const std::vector<std::string>& lines) {
  out.Line("O5");
  out.Field('N', StrFromTable(label).str() + ":");
  for (const std::string& line : lines) {
    if (bReportCancel.load() != 0) break;
    out.Field('P', line);
    out.Line("T ");
    out.Line("^");
    out.Line("O5");
  }
}

// What the number pass finds and Summary prints. missingCount is 64-bit because the gaps together
// can hold more numbers than a 32-bit count.
struct Check {
  std::vector<ChequeGap> missing;        // ascending
  std::int64_t missingCount = 0;         // the numbers the gaps hold
  std::vector<std::int32_t> repeated;    // descending
  Scaled total;
  std::size_t used = 0;
};

void Summary(WorkFileOut& out, const Check& c) {
  out.Line("O4");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextTotal).str() + ":");
  out.Line("P ");
  out.Field('T', ScaledToDollar(c.total, 0).str());
  out.Line("^");
  out.Line("O98");
  out.Line("^");
  out.Line("O5");
  out.Field('N', StrFromTable(kTextAccounts).str() + ":");
  const HINI ini = ReportProfile();
  for (const String& key : PrfKeyNames(ini, "PrintAccounts")) {
    if (bReportCancel.load() != 0) break;
    // Two bytes wide to match the size passed to PrfGetStruct; the two must change together.
    std::int16_t number = 0;
    // A value that is no account number names no account: the one before is not listed twice.
    if (PrfGetStruct(ini, "PrintAccounts", key, &number, 2, 1) != 0) {
      errorlog(String("tGetChequeRecs : PrintAccounts ") + key);
      continue;
    }
    // These are the run's globals, so after the loop they still name the last account that could
    // be read.
    ReportAccountName = key;
    hAccount = number;
    out.Field('Y', key.str());
    out.Field('P', key.str());
    out.Line("T ");
    out.Line("^");
    // Opens an entry for the next account with a blank name, keeping the label beside the first.
    // The one left after the last account is continued by CountLine.
    out.Line("O5");
    out.Line("N ");
  }
  CountLine(out, StrFromTable(kTextUsed).str(), std::to_string(c.used));
  CountLine(out, "     " + StrFromTable(kTextMissing).str(), std::to_string(c.missingCount));
  CountLine(out, "     " + StrFromTable(kTextRepeatCount).str(), std::to_string(c.repeated.size()));
  CountLine(out, StrFromTable(kTextPeriod).str(), PeriodText());
  if (!c.missing.empty()) ListLines(out, kTextMissingList, MissingLines(c.missing));
  if (!c.repeated.empty()) ListLines(out, kTextRepeatList, Lines(Texts(c.repeated)));
}

}  // namespace

std::vector<ChequeGap> ChequeGaps(const std::vector<std::int32_t>& used) {
  std::vector<ChequeGap> gaps;
  // Starts at 1 because each number is compared with the one before; an empty or single-number
  // list has no gaps. 100, 101, 105 gives the one gap 102 to 104. The difference is taken in 64
  // bits, as two distant 32-bit numbers could overflow it.
  for (std::size_t i = 1; i < used.size(); ++i)
    if (static_cast<std::int64_t>(used[i]) - used[i - 1] > 1) gaps.push_back({used[i - 1] + 1, used[i] - 1});
  return gaps;
}

std::vector<std::string> MissingLines(const std::vector<ChequeGap>& gaps) {
  std::vector<std::string> items;
  for (const ChequeGap& g : gaps) {
    // A difference of 2 means three numbers: 102 to 104 becomes "102-104", while 102 to 103 stays
    // as two items, "102" and "103".
    if (static_cast<std::int64_t>(g.last) - g.first >= 2) {
      items.push_back(std::to_string(g.first) + "-" + std::to_string(g.last));
    } else {
      // The counter is 64-bit so that it can pass a last number equal to the 32-bit maximum and
      // end the loop.
      for (std::int64_t n = g.first; n <= g.last; ++n) items.push_back(std::to_string(n));
    }
  }
  return Lines(items);
}

std::vector<std::string> MissingLines(const std::vector<std::int32_t>& missing) { return Lines(Texts(missing)); }

int tGetChequeRecs() {
  ThreadHelpHook hook;
  GaugeReset();
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  WorkFileOut out{String(kChequeWorkFile)};
  // The numbers in numeric order, in memory: no 16-bit list limits, 99 before 100.
  std::vector<std::int32_t> numbers;
  for (const String& key : PrfKeyNames(lists.get(), report_list::kChequesList)) numbers.push_back(GuiVal(key).ToLong());
  // Sorting must come first: unique removes only neighbouring duplicates, and ChequeGaps relies on
  // ascending, distinct numbers.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  Check c;
  c.used = numbers.size();
  c.missing = ChequeGaps(numbers);
  // Both ends are missing numbers, hence the + 1: 102 to 104 counts 104 - 102 + 1 = 3.
  for (const ChequeGap& g : c.missing) c.missingCount += static_cast<std::int64_t>(g.last) - g.first + 1;
  {
    SubtotalRun run;
    // Walking backwards writes the highest number first and leaves c.repeated in descending order.
    for (auto it = numbers.rbegin(); it != numbers.rend() && bReportCancel.load() == 0; ++it) {
      GaugeShare(it - numbers.rbegin(), static_cast<std::int64_t>(numbers.size()));
      const String key(std::to_string(*it));
      // The number's list holds one entry per record, so more than one means the number was used
      // again.
      if (ReportListRead(lists.get(), report_list::kChequesList, key).size() > 1) c.repeated.push_back(*it);
      SubtotalNonDate(lists.get(), out, String("_Cheques"), key, key, &c.total, 0, run);
    }
  }
  Summary(out, c);
  return 0;
}
