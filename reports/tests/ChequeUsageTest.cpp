// The Cheque usage report: the cheques from the highest number down and the check of the
// numbering.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/builders/ChequeUsageReport.h"
#include "reports/builders/Transactions.h"
#include "reports/tests/CardFixture.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;

std::string T(std::int32_t n) { return StrFromTable(n).str(); }

class ChequeUsage : public CardTest {
 protected:
  std::vector<std::string> Run(const std::vector<std::int32_t>& cheques) {
    int day = 1;
    for (std::int32_t n : cheques) Add(kBank, Rec{.m = 3, .d = static_cast<short>(day++ % 28 + 1), .amount = -100, .payee = "C" + std::to_string(n), .cheq = n});
    Choose({{"Current", kBank}});
    Period(2024, 3, 1, 2024, 3, 31);
    EXPECT_EQ(TransGenerate(), kPassDone);
    EXPECT_EQ(tGetChequeRecs(), 0);
    return Entries(kChequeWorkFile);
  }
  static std::vector<std::string> Payees(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const auto& e : v)
      if (e.rfind("O0|", 0) == 0) out.push_back(e.substr(e.find("|PC") + 2, e.find('|', e.find("|PC") + 1) - e.find("|PC") - 2));
    return out;
  }
  // The entry, or an entry it ends (the account lines leave an entry open for the next).
  static bool Has(const std::vector<std::string>& v, const std::string& e) {
    return std::any_of(v.begin(), v.end(), [&](const std::string& x) { return x == e || (x.size() > e.size() && x.compare(x.size() - e.size(), e.size(), e) == 0 && x[x.size() - e.size() - 1] == '|'); });
  }
};

TEST_F(ChequeUsage, NumbersGoFromTheHighestDownAndTheGapsAreCounted) {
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
  const auto v = Run({100, 99, 100});
  EXPECT_EQ(Payees(v), (std::vector<std::string>{"C100", "C100", "C99"}));
  EXPECT_TRUE(Has(v, "O5|N     " + T(380) + ":|P1|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(375) + ":|P100|T "));
}

TEST_F(ChequeUsage, TwentyMissingNumbersMakeALineOfSixteenAndOneOfFour) {
  std::vector<std::int32_t> missing;
  for (int n = 1; n <= 20; ++n) missing.push_back(n);
  const auto lines = MissingLines(missing);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16");
  EXPECT_EQ(lines[1], "17, 18, 19, 20");
  const auto v = Run({10, 31});
  EXPECT_TRUE(Has(v, "O5|N     " + T(310) + ":|P20|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(392) + ":|P11-30|T ")) << "the gap is one range";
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
  for (const Case& c : cases) EXPECT_EQ(MissingLines(ChequeGaps(c.used)), c.lines) << c.used.back();
  const auto v = Run({101, 2147483647});
  EXPECT_TRUE(Has(v, "O5|N     " + T(310) + ":|P2147483545|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(392) + ":|P102-2147483646|T "));
}

TEST_F(ChequeUsage, NoChequesGiveZerosAndAnUnreadableAccountValueIsLeftOut) {
  Choose({{"Current", kBank}});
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
