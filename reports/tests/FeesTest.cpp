// The Transaction fees report: a code's months with their fee by items and lowest balance,
// the general per-item charge and the period's total.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/builders/FeesReport.h"
#include "reports/builders/Transactions.h"
#include "reports/tests/CardFixture.h"
#include "store/FeesEvents.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;

// Defines fees for a code, writes records with that code and checks the month lines that
// tGetCodeRecs builds from the transactions pass. The lowest balance of the month picks the rate:
// from the minimum up, the items beyond the free ones pay the lower charge, below it every item
// pays the higher. The definition with handle 1000 is the general one and applies beside the
// code's own.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }
std::string Plain(long long units) { return ScaledToDollar(Scaled(units), 0).str(); }

class Fees : public CardTest {
 protected:
  // The handle of the code is also the key of its definition.
  void Define(std::int32_t handle, short free, long long min, long long owed, long long cost) {
    ProfileHandle card;
    _FEES f;
    f.hFee = handle;
    f.sFree = free;
    f.iMin = Scaled(min);
    f.iOwed = Scaled(owed);
    f.iCost = Scaled(cost);
    FeesWrite(card.cache(), hFolder, &f);
  }
  // An opening record in February, then n records of the code in March.
  std::vector<std::string> Run(long long opening, int n, long long each) {
    const std::int32_t code = Code("Service");
    // Five free items, a minimum of 500.00, 1.00 an item below it and 0.50 an item above.
    Define(code, 5, 50000, 100, 50);
    // The opening record lies before the period, so it enters the March balance but is not one of
    // its items.
    Add(kBank, Rec{.m = 2, .d = 1, .amount = opening, .payee = "Opening"});
    for (int i = 0; i < n; ++i) Add(kBank, Rec{.m = 3, .d = static_cast<short>(2 + i), .amount = each, .payee = "Item", .code = code});
    Choose({{"Current", kBank}});
    Period(2024, 3, 1, 2024, 3, 31);
    EXPECT_EQ(TransGenerate(), kPassDone);
    EXPECT_EQ(tGetCodeRecs(), 0);
    return Entries(kFeesWorkFile);
  }
  static bool Has(const std::vector<std::string>& v, const std::string& e) { return std::find(v.begin(), v.end(), e) != v.end(); }
  static std::string FeeLine(long long units) { return "O5|N" + T(318) + ":|P |T" + Plain(units); }
};

TEST_F(Fees, AMonthAboveTheMinimumPaysTheItemsBeyondTheFreeOnes) {
  // The balance falls from 700.00 to 620.00 and stays above 500.00: 8 - 5 free = 3 items at 0.50
  // make 1.50.
  const auto v = Run(70000, 8, -1000);
  EXPECT_TRUE(Has(v, "O5|N" + T(282) + " " + T(24) + " 2024:|P8|T ")) << "8 items in March";
  EXPECT_TRUE(Has(v, "O5|N" + T(313) + ":|P3|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(316) + ":|P |T" + Plain(150)));
  EXPECT_TRUE(Has(v, FeeLine(150)));
  EXPECT_TRUE(Has(v, "O5|N" + T(379) + ":|P" + DateFormat(2024, 3, 1).str() + " - " + DateFormat(2024, 3, 31).str() + ":|T" + Plain(150)));
}

TEST_F(Fees, AMonthBelowTheMinimumPaysForEveryItem) {
  // The balance rises from 400.00 to just 408.00, below the minimum: all 8 items pay 1.00, and the
  // free ones do not count.
  const auto v = Run(40000, 8, 100);
  EXPECT_TRUE(Has(v, "O5|N" + T(317) + ":|P |T" + Plain(800)));
  EXPECT_TRUE(Has(v, FeeLine(800)));
}

TEST_F(Fees, TheGeneralDefinitionChargesEveryItemOfACode) {
  // 0.25 for each item of a code: 12 items make 3.00.
  Define(1000, 0, 0, 0, 25);
  const std::int32_t code = Code("Transfer");
  Add(kBank, Rec{.m = 2, .d = 1, .amount = 100000, .payee = "Opening"});
  for (int i = 0; i < 12; ++i) Add(kBank, Rec{.m = 3, .d = static_cast<short>(2 + i), .amount = -100, .payee = "Out", .code = code});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  ASSERT_EQ(tGetCodeRecs(), 0);
  const auto v = Entries(kFeesWorkFile);
  EXPECT_TRUE(Has(v, "O5|N" + T(376) + ":|P12|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(309) + ":|P |T" + Plain(300)));
  EXPECT_TRUE(Has(v, "O5|N" + T(312) + ":|Pn/a|T ")) << "the code has no definition of its own";
}

TEST_F(Fees, TheSameMonthOfAnotherYearIsAnotherMonth) {
  // Items are grouped by year and month, so the two March records give two lines of one item. The
  // counts need no fee definition.
  const std::int32_t code = Code("Service");
  Add(kBank, Rec{.y = 2023, .m = 3, .d = 5, .amount = -100, .payee = "Then", .code = code});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 5, .amount = -100, .payee = "Now", .code = code});
  Choose({{"Current", kBank}});
  Period(2023, 1, 1, 2024, 12, 31);
  ASSERT_EQ(TransGenerate(), kPassDone);
  ASSERT_EQ(tGetCodeRecs(), 0);
  const auto v = Entries(kFeesWorkFile);
  EXPECT_TRUE(Has(v, "O5|N" + T(282) + " " + T(24) + " 2023:|P1|T "));
  EXPECT_TRUE(Has(v, "O5|N" + T(282) + " " + T(24) + " 2024:|P1|T "));
}

TEST_F(Fees, NoCodesGiveNoFile) {
  // No pass has run, so there are no codes to charge: the builder returns 1 instead of 0 and
  // leaves no file.
  EXPECT_EQ(tGetCodeRecs(), 1);
  EXPECT_FALSE(ReportRunFileExists(kFeesWorkFile));
}

}  // namespace
