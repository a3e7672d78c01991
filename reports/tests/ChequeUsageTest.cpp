// The Cheque usage report: the cheques from the highest number down and the check of the
// numbering.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/builders/ChequeUsageReport.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/Transactions.h"
#include "reports/tests/CardFixture.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;

// Writes cheques to one account, runs the transactions pass and then the cheque builder, and reads
// back the order, the counts and the lists of missing and repeated numbers. Run does this whole
// chain, since tGetChequeRecs works on what TransGenerate has left. Two tests also call ChequeGaps
// and MissingLines directly: the first turns used numbers into items, the second packs items into
// lines of at most 32 characters.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }

class ChequeUsage : public CardTest {
 protected:
  std::vector<std::string> Run(const std::vector<std::int32_t>& cheques) {
    int day = 1;
    // The day wraps within 1 to 28, starting at 2, so a long list still gets valid March dates.
    // Each cheque is -1.00 and carries its number in the payee, as C109, which lets Payees show
    // the order.
    for (std::int32_t n : cheques) Add(kBank, Rec{.m = 3, .d = static_cast<short>(day++ % 28 + 1), .amount = -100, .payee = "C" + std::to_string(n), .cheq = n});
    Choose({{"Current", kBank}});
    Period(2024, 3, 1, 2024, 3, 31);
    EXPECT_EQ(TransGenerate(), kPassDone);
    EXPECT_EQ(tGetChequeRecs(), 0);
    return Entries(kChequeWorkFile);
  }
  // Only record entries start with "O0|". The payee is cut from behind "|P" to the next bar, so
  // "|PC109|" gives "C109".
  static std::vector<std::string> Payees(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const auto& e : v)
      if (e.rfind("O0|", 0) == 0) out.push_back(e.substr(e.find("|PC") + 2, e.find('|', e.find("|PC") + 1) - e.find("|PC") - 2));
    return out;
  }
  // The entry, or an entry it ends (the account lines leave an entry open for the next).
  static bool Has(const std::vector<std::string>& v, const std::string& e) {
    // A match at the end of an entry counts only after a bar, so that the tail of some longer
    // field is not taken for the line.
    return std::any_of(v.begin(), v.end(), [&](const std::string& x) { return x == e || (x.size() > e.size() && x.compare(x.size() - e.size(), e.size(), e) == 0 && x[x.size() - e.size() - 1] == '|'); });
  }
};

TEST_F(ChequeUsage, NumbersGoFromTheHighestDownAndTheGapsAreCounted) {
  // Missing are 103, 104 and 106 to 108, five numbers; the four cheques of -1.00 total 4.00.
  const auto v = Run({101, 102, 105, 109});
  EXPECT_EQ(Payees(v), (std::vector<std::string>{"C109", "C105", "C102", "C101"}));
  EXPECT_TRUE(Has(v, "O5|N" + T(303) + ":|P |T" + ScaledToDollar(Scaled(400), 0).str())) << "the total without sign";
  EXPECT_TRUE(Has(v, "O5|N" + T(304) + ":|P4|T "));
  EXPECT_TRUE(Has(v, "O5|N     " + T(310) + ":|P5|T "));
  EXPECT_TRUE(Has(v, "O5|N     " + T(380) + ":|P0|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(392) + ":|P103, 104, 106-108|T ")) << "a gap of three or more is a range";
  EXPECT_FALSE(std::any_of(v.begin(), v.end(), [](const std::string& e) { return e.find(T(375)) != std::string::npos; }));
}

TEST_F(ChequeUsage, NumbersSortByValueAndARepeatedNumberIsNamed) {
  // Compared as text, 99 would stand above 100. The number 100 is used twice but counts as one
  // repeated number.
  const auto v = Run({100, 99, 100});
  EXPECT_EQ(Payees(v), (std::vector<std::string>{"C100", "C100", "C99"}));
  EXPECT_TRUE(Has(v, "O5|N     " + T(380) + ":|P1|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(375) + ":|P100|T "));
}

// The missing and the repeated numbers go in lines that a total line's description holds whole
// (32 characters): a line of sixteen numbers lost its last ones there ("1, 2, ... 10, 1").
TEST_F(ChequeUsage, MissingNumbersGoInLinesTheReportHoldsWhole) {
  const auto upTo = [](int from, int to) {
    std::vector<std::int32_t> out;
    for (int n = from; n <= to; ++n) out.push_back(n);
    return out;
  };
  // The numbers 1 to 10 take 11 digits and nine separators of two characters, 29 in all; ", 11"
  // would make 33, so 11 opens the next line. A number is never divided between two lines.
  const struct {
    std::vector<std::int32_t> missing;
    std::vector<std::string> lines;
  } cases[] = {
      {upTo(1, 20), {"1, 2, 3, 4, 5, 6, 7, 8, 9, 10", "11, 12, 13, 14, 15, 16, 17, 18", "19, 20"}},
      {upTo(1001, 1006), {"1001, 1002, 1003, 1004, 1005", "1006"}},  // a sixth makes 34
      {{10, 11, 12, 13, 14, 15, 16, 1000, 1001}, {"10, 11, 12, 13, 14, 15, 16, 1000", "1001"}},  // 32 just fit
      {{1234567890, 1234567891, 1234567892}, {"1234567890, 1234567891", "1234567892"}},
      {{7}, {"7"}},
  };
  for (const auto& c : cases) {
    const auto lines = MissingLines(c.missing);
    EXPECT_EQ(lines, c.lines) << c.missing.front();
    for (const std::string& line : lines) EXPECT_LE(line.size(), 32u) << line;
  }
  // Read into the report: every number stands in a line of the array.
  const auto v = Run({10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32});
  EXPECT_TRUE(Has(v, "O5|N     " + T(310) + ":|P11|T "));
  // BuildReadFile takes its file and report type from these globals, so both are set before the
  // call.
  ReportWorkFile = kChequeWorkFile;
  ReportType = kReportChequeUsage;
  BuildReadFile();
  std::string shown;
  for (std::int32_t i = 0; i < ReportLineCount; ++i) {
    const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
    // The eleven numbers fill two lines, eight in 30 characters and then three. Lines are known by
    // their ", ", so this works because neither holds a single number.
    if (l.nState == kLineTotal && std::string(l.szInfo).find(", ") != std::string::npos) shown += std::string(shown.empty() ? "" : ", ") + l.szInfo;
  }
  EXPECT_EQ(shown, "11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31");
}

// A gap costs one item however many numbers it holds, up to the highest number there is.
TEST_F(ChequeUsage, GapsAreRangesUpToTheHighestNumber) {
  struct Case {
    std::vector<std::int32_t> used;
    std::vector<std::string> lines;
  } cases[] = {
      {{101, 103}, {"102"}},
      {{101, 104}, {"102, 103"}},
      {{101, 105}, {"102-104"}},
      {{101, 2000101}, {"102-2000100"}},
      {{1, 2147483647}, {"2-2147483646"}},
      {{5, 6, 7}, {}},
  };
  // One or two missing numbers are listed singly, three or more as first-last. The case that ends
  // at 2147483647 has the largest 32-bit value as its last used number, so a count that ran past
  // it would overflow.
  for (const Case& c : cases) EXPECT_EQ(MissingLines(ChequeGaps(c.used)), c.lines) << c.used.back();
  const auto v = Run({101, 2147483647});
  // 2147483646 - 102 + 1 = 2147483545 missing numbers, still one item in the list.
  EXPECT_TRUE(Has(v, "O5|N     " + T(310) + ":|P2147483545|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(392) + ":|P102-2147483646|T "));
}

TEST_F(ChequeUsage, NoChequesGiveZerosAndAnUnreadableAccountValueIsLeftOut) {
  Choose({{"Current", kBank}});
  // The number names an existing account but is stored in four bytes, where Choose writes two. The
  // size alone makes the entry unreadable, and its name must not reach the report.
  const std::int32_t wrong = kBank;
  PrfPutStruct(report_, "PrintAccounts", "Broken", &wrong, 4, 1);
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  EXPECT_EQ(tGetChequeRecs(), 0);
  const auto v = Entries(kChequeWorkFile);
  EXPECT_TRUE(Has(v, "O5|N" + T(304) + ":|P0|T "));
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const std::string& e) { return e.find("PCurrent") != std::string::npos; }), 1);
  EXPECT_FALSE(std::any_of(v.begin(), v.end(), [](const std::string& e) { return e.find("Broken") != std::string::npos; }));
}

}  // namespace
