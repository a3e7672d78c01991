// The date subtotals of the Transactions report: which period entries stand before which
// record, what they hold, and the closing call's flush of every level.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/builders/Transactions.h"
#include "reports/tests/CardFixture.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;

std::string T(std::int32_t n) { return StrFromTable(n).str(); }

class DateSubtotals : public CardTest {
 protected:
  // The entries of the work file with the subtotal levels shortened: "S3 12.50" for a
  // subtotal of level 3, "B3 20.00" for its balance to date, "R <payee>" for a record; the
  // blank and rule entries of the subtotals are left out.
  std::vector<std::string> Run(short y1, short m1, short d1, short y2, short m2, short d2,
                               const std::pair<std::string, short>& account = {"Current", kBank}) {
    Choose({account});
    Period(y1, m1, d1, y2, m2, d2);
    EXPECT_EQ(TransGenerate(), kPassDone);
    std::vector<std::string> out;
    for (const std::string& e : Entries()) {
      if (e.rfind("O0|", 0) == 0) {
        const auto p = e.find("|P");
        out.push_back("R " + e.substr(p + 2, e.find('|', p + 1) - p - 2));
      } else if (e.rfind("O5|U", 0) == 0) {
        const std::string level = e.substr(4, 1);
        const bool balance = e.find(T(373)) != std::string::npos;
        out.push_back((balance ? "B" : "S") + level + " " + e.substr(e.rfind("|T") + 2));
      }
    }
    return out;
  }
  static std::ptrdiff_t At(const std::vector<std::string>& v, const std::string& s) {
    const auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : it - v.begin();
  }
};

TEST_F(DateSubtotals, AHalfMonthEndsBeforeTheFirstRecordOfTheNext) {
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 10, .amount = 1250, .payee = "Tenth"});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 16, .amount = 300, .payee = "Sixteenth"});
  const auto v = Run(2024, 3, 1, 2024, 3, 31);
  const auto tenth = At(v, "R Tenth"), sixteenth = At(v, "R Sixteenth");
  const auto sub = At(v, "S3 " + Amount(1250)), bal = At(v, "B3 " + Amount(1250));
  ASSERT_GE(tenth, 0);
  EXPECT_LT(tenth, sub);
  EXPECT_EQ(bal, sub + 1) << "the balance to date follows its subtotal";
  EXPECT_LT(bal, sixteenth);
  // 10 and 16 March 2024 lie in different weeks: a week subtotal stands between them too.
  EXPECT_GE(At(v, "S1 " + Amount(1250)), 0);
}

TEST_F(DateSubtotals, RecordsOfOneWeekGetEveryLevelFromTheClosingCallAlone) {
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 5, .amount = 100, .payee = "One"});
  Add(kBank, Rec{.y = 2024, .m = 3, .d = 6, .amount = 200, .payee = "Two"});
  const auto v = Run(2024, 3, 1, 2024, 3, 31);
  const std::vector<std::string> expected = {"R One", "R Two",
                                             "S2 3.00", "B2 3.00", "S1 3.00", "B1 3.00", "S3 3.00", "B3 3.00",
                                             "S4 3.00", "B4 3.00", "S5 3.00", "B5 3.00", "S6 3.00", "B6 3.00",
                                             "S7 3.00", "B7 3.00"};
  EXPECT_EQ(v, expected);
}

// A quarter closes when the quarter changes: February and August lie in two quarters, both
// August records in one.
TEST_F(DateSubtotals, AQuarterClosesOnlyWhenTheQuarterChanges) {
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 5, .amount = 100, .payee = "February"});
  Add(kBank, Rec{.y = 2024, .m = 8, .d = 5, .amount = 200, .payee = "August1"});
  Add(kBank, Rec{.y = 2024, .m = 8, .d = 20, .amount = 400, .payee = "August2"});
  const auto v = Run(2024, 1, 1, 2024, 12, 31);
  const auto a1 = At(v, "R August1"), a2 = At(v, "R August2");
  EXPECT_LT(At(v, "S5 1.00"), a1) << "the first quarter's subtotal stands before the first August record";
  EXPECT_EQ(At(v, "S5 2.00"), -1) << "no quarter ends between the two August records";
  const auto second = At(v, "S5 6.00");
  EXPECT_GT(second, a2) << "the third quarter holds both August records";
}

// Each subtotal closes exactly when its period changes, the year included.
TEST_F(DateSubtotals, APeriodThatChangesOnlyInItsYearCloses) {
  struct Case {
    const char* name;
    short y1, m1, d1, y2, m2, d2;
    std::vector<char> levels;  // the levels that close between the two records
  } cases[] = {
      {"March then March", 2023, 3, 10, 2024, 3, 10, {'1', '2', '3', '4', '5', '6', '7'}},
      {"10 March then 10 April", 2024, 3, 10, 2024, 4, 10, {'1', '2', '3', '4', '5'}},
      {"the last day then the first of a year", 2023, 12, 31, 2024, 1, 1, {'1', '3', '4', '5', '6', '7'}},
      {"the 15th then the 16th", 2024, 5, 15, 2024, 5, 16, {'3'}},
      {"June then July", 2024, 6, 30, 2024, 7, 1, {'1', '3', '4', '5', '6'}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Case" + std::to_string(++n);
    const short account = AddAccount(name.c_str(), kAccountBank);
    Add(account, Rec{.y = c.y1, .m = c.m1, .d = c.d1, .amount = 100, .payee = "First"});
    Add(account, Rec{.y = c.y2, .m = c.m2, .d = c.d2, .amount = 200, .payee = "Second"});
    const auto v = Run(2023, 1, 1, 2024, 12, 31, {name, account});
    const auto first = At(v, "R First"), second = At(v, "R Second");
    std::vector<char> closed;
    for (auto k = first + 1; k < second; ++k)
      if (v[static_cast<std::size_t>(k)].rfind("S", 0) == 0) {
        closed.push_back(v[static_cast<std::size_t>(k)][1]);
        EXPECT_EQ(v[static_cast<std::size_t>(k)].substr(3), Amount(100)) << c.name;
      }
    std::sort(closed.begin(), closed.end());
    EXPECT_EQ(closed, c.levels) << c.name;
  }
}

// Week numbers start again at 1 in a new year; fortnights still end every two weeks.
TEST_F(DateSubtotals, FortnightsGoOnAcrossTheNewYear) {
  const std::pair<short, short> days[] = {{12, 4}, {12, 11}, {12, 18}, {12, 25}, {1, 1}, {1, 8}, {1, 15}, {1, 22}, {1, 29}};
  int i = 0;
  for (auto [m, d] : days) Add(kBank, Rec{.y = static_cast<short>(m == 12 ? 2023 : 2024), .m = m, .d = d, .amount = 100, .payee = "W" + std::to_string(i++)});
  const auto v = Run(2023, 12, 1, 2024, 1, 31);
  int inJanuary = 0;
  for (std::size_t k = static_cast<std::size_t>(At(v, "R W5")); k < v.size() && v[k] != "R W8"; ++k)
    if (v[k].rfind("S2 ", 0) == 0) ++inJanuary;
  EXPECT_GE(inJanuary, 1) << "a fortnight ends between 8 and 29 January";
}

}  // namespace
