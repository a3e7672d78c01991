// The Unreconciled records report: the period's uncleared records of each account with the
// uncleared total, the cleared balance and their sum.
#include <gtest/gtest.h>

#include <algorithm>

#include "reports/builders/UnreconciledReport.h"
#include "reports/tests/CardFixture.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

// Runs the uncleared-records report over a fixture's accounts and compares the work file it leaves
// with the expected entries. Each test adds records, chooses accounts and sets the period before
// it calls tUnclearedGenerate, whose return value is checked ahead of the file. Expected labels
// and amounts go through the string table and the formatting helpers, so no displayed wording is
// fixed here.
std::string T(std::int32_t n) { return StrFromTable(n).str(); }
// Units are hundredths: 22500 stands for 225.00. The label is a string table number, and the colon
// after it is part of the expected text.
std::string Total(std::int32_t label, long long units) { return "O5|N" + T(label) + ":|P |T" + Amount(units); }

using Unreconciled = CardTest;

TEST_F(Unreconciled, TheUnclearedRecordsOfThePeriodAndTheTotals) {
  const short euro = AddAccount("Euro", kAccountBank, 1);
  {
    ProfileHandle hub(String("qdhub.ini"));
    const String rate("1.5");
    PrfPutString(hub.get(), kCurrencyRatesApp, "1", &rate, 1);
  }
  Add(euro, Rec{.m = 3, .d = 2, .amount = 15000, .payee = "Abroad", .cheq = 7});
  Add(euro, Rec{.m = 3, .d = 3, .amount = 500, .payee = "Cleared", .cleared = 1});
  // Counted by neither total: at the rate of 1.5 it would add 1350 to the uncleared 22500 or to
  // the cleared 750.
  Add(euro, Rec{.m = 3, .d = 4, .amount = 900, .payee = "Voided", .voided = 1});
  Add(euro, Rec{.m = 4, .d = 2, .amount = 111, .payee = "After"});
  Add(euro, Rec{.m = 4, .d = 3, .amount = 222, .payee = "Later"});
  Choose({{"Euro", euro}});
  Period(2024, 3, 1, 2024, 3, 31, 1);
  EXPECT_EQ(tUnclearedGenerate(), 0);
  const auto v = Entries(kUnclearedWorkFile);
  // The whole list is compared, so a cleared, voided or later record that slipped in as a line
  // would fail here even if the totals still held.
  const std::vector<std::string> expected = {"O5|N" + T(191) + ":|PEuro|T ", "O98",
                                             "O0|D" + DateFormat(2024, 3, 2).str() + "|C---|N7|YEuro|PAbroad|T" + Amount(22500) + "|M",
                                             "O4", Total(356, 22500), Total(357, 750), "O4", Total(358, 23250), "O4", "O98"};
  EXPECT_EQ(v, expected) << "150.00 at a rate of 1.5 (the worth of a euro) is 225.00, the cleared 5.00 is 7.50; "
                            "a record after the last day ends the listing";
}

// The cleared balance is the sum of the cleared records, whatever uncleared ones stand between
// them; records before the first day count in it, those after the last day nowhere.
TEST_F(Unreconciled, TheClearedBalanceHoldsNoUnclearedRecord) {
  // Lies before the first day, yet its 100000 counts: 100000 - 5000 gives the cleared balance of
  // 95000.
  Add(kBank, Rec{.y = 2024, .m = 2, .d = 29, .amount = 100000, .payee = "Before", .balance = 100000, .cleared = 1});
  Add(kBank, Rec{.m = 3, .d = 1, .amount = -10000, .payee = "First", .balance = 90000});
  Add(kBank, Rec{.m = 3, .d = 2, .amount = -5000, .payee = "Cleared", .balance = 85000, .cleared = 1});
  Add(kBank, Rec{.m = 3, .d = 31, .amount = -3000, .payee = "Last", .balance = 82000});
  Add(kBank, Rec{.m = 4, .d = 1, .amount = -700, .payee = "After", .balance = 81300, .cleared = 1});
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  EXPECT_EQ(tUnclearedGenerate(), 0);
  const auto v = Entries(kUnclearedWorkFile);
  // Takes the five entries before the closing one, so the listing must hold at least six. The last
  // total, 95000 - 13000 = 82000, equals the running balance of the period's last record.
  const std::vector<std::string> totals(v.end() - 6, v.end() - 1);
  EXPECT_EQ(totals, (std::vector<std::string>{Total(356, -13000), Total(357, 95000), "O4", Total(358, 82000), "O4"}))
      << "cleared 1,000.00 - 50.00; uncleared -100.00 - 30.00 on the first and the last day";
}

TEST_F(Unreconciled, NoAccountsGiveABlankLineAndAnUnreadableValueIsLeftOut) {
  Period(2024, 3, 1, 2024, 3, 31);
  EXPECT_EQ(tUnclearedGenerate(), 0);
  EXPECT_EQ(Lines(kUnclearedWorkFile), (std::vector<std::string>{"O98", "^"}));
  Add(kBank, Rec{.m = 3, .d = 2, .amount = 100, .payee = "Once"});
  Choose({{"Current", kBank}});
  // Holds the number of the account already chosen, so a reader that accepted this value would
  // list "Once" twice.
  const std::int32_t wrong = kBank;
  PrfPutStruct(report_, "PrintAccounts", "Broken", &wrong, 4, 1);
  EXPECT_EQ(tUnclearedGenerate(), 0);
  const auto v = Entries(kUnclearedWorkFile);
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const std::string& e) { return e.find("POnce") != std::string::npos; }), 1)
      << "the account is listed once";
}

TEST_F(Unreconciled, ADateThatDoesNotReadEndsWithOne) {
  // Written straight into the options because Period takes only numbers; the run must then return
  // 1 instead of 0.
  const String from("soon");
  PrfPutString(report_, "PrintOptions", "szFrom", &from, 1);
  EXPECT_EQ(tUnclearedGenerate(), 1);
}

}  // namespace
