// The reports options dialog as the book runs it: the accounts it preselects and lists, what
// OK stores and starts, and the two check boxes that take effect at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Dates.h"
#include "reports/Reports.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/OptionsDialog.h"
#include "reports/tests/CardFixture.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

// Selected and Items read the global Main rather than a handle, so they mean something only while
// the options dialog is up, that is from within a queued action.
class OptionsDialog : public CardTest {
 protected:
  // The index last found is handed back to Selection to get the next one, until LIT_NONE ends the
  // walk; with nothing selected the result is empty.
  static std::vector<std::string> Selected(USHORT id = kOptAccounts) {
    std::vector<std::string> out;
    _WINDOW& list = *Main.Control(id);
    for (LONG i = list.Selection(LIT_FIRST); i != LIT_NONE; i = list.Selection(i)) out.push_back(list.GetItemText(i).str());
    return out;
  }
  static std::vector<std::string> Items(USHORT id = kOptAccounts) {
    std::vector<std::string> out;
    _WINDOW& list = *Main.Control(id);
    for (LONG i = 0; i < list.ItemCount(); ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }
  // Runs Report with the action inside the options dialog; the dialog is then cancelled
  // unless the action dismissed it.
  void RunOptions(short account, short type, const std::function<void(HWND)>& action) {
    // Queued before Report is called, because Report runs the dialog and the action has to be
    // waiting for it. The lambda holds the action by reference, so it must have run before
    // RunOptions returns.
    pmtest::QueueDialogAction([&](HWND dialog) {
      action(dialog);
      pmtest::Click(dialog, DID_CANCEL);
    });
    Report(hFolder, account, type, String("8.Helv"), 0);
  }
};

TEST_F(OptionsDialog, ItPreselectsTheCallersAccountOrEveryAccount) {
  struct Case {
    short account;
    std::vector<std::string> selected;
    bool reportStarted;
  };
  // Account 0 stands for every account. 99 matches none of the listed accounts, so nothing is
  // selected and OK must leave the dialog up.
  const Case cases[] = {{kBank, {"Current"}, true}, {0, {"Current", "Visa"}, true}, {99, {}, false}};
  for (const Case& c : cases) {
    std::vector<std::string> selected;
    bool started = false;
    pmtest::QueueDialogAction([&](HWND dialog) {
      selected = Selected();
      pmtest::Click(dialog, DID_OK);
      pmtest::ProcessEvents();
      // Keys under PrintAccounts are the sign that OK was accepted. Without them the dialog is
      // still open and has to be cancelled, or Report would not return.
      started = !PrfGetKeys(static_cast<HINI>(hIniReport), "PrintAccounts").IsNull();
      if (!started) pmtest::Click(dialog, DID_CANCEL);
    });
    // Actions are answered in the order they are queued: options, subtotals, preview. The last two
    // are queued only where a report starts, so that none is left over for the next case.
    if (c.reportStarted) QueueSubtotalOk();
    if (c.reportStarted)
      pmtest::QueueDialogAction([](HWND) {
        if (Frame1Close() == 1) Frame1.Dismiss(0);
      });
    Report(hFolder, c.account, 0, String("8.Helv"), 0);
    EXPECT_EQ(selected, c.selected) << c.account;
    EXPECT_EQ(started, c.reportStarted) << "OK without an account does nothing: " << c.account;
  }
}

TEST_F(OptionsDialog, OkIsEnabledWhileAnAccountIsSelected) {
  // Each starts at a value the checks below reject, so an action that never ran cannot pass.
  bool afterNone = true, afterAll = false;
  std::size_t selectedAfterNone = 9, selectedAfterAll = 0;
  RunOptions(0, 0, [&](HWND dialog) {
    pmtest::Click(dialog, kOptNone);
    // Lets the effects of the click be handled before the button and the list are read.
    pmtest::ProcessEvents();
    afterNone = Main.Control(DID_OK)->IsEnabled();
    selectedAfterNone = Selected().size();
    pmtest::Click(dialog, kOptAll);
    pmtest::ProcessEvents();
    afterAll = Main.Control(DID_OK)->IsEnabled();
    selectedAfterAll = Selected().size();
  });
  EXPECT_FALSE(afterNone);
  EXPECT_EQ(selectedAfterNone, 0u);
  EXPECT_TRUE(afterAll);
  EXPECT_EQ(selectedAfterAll, 2u);
}

TEST_F(OptionsDialog, AClosedAccountIsListedInParenthesesAndTheTypeIsPreselected) {
  ProfileHandle card;
  _ACCOUNT old;
  old.szAccount = "Old";
  old.bClosed = 1;
  AccountWrite(card.cache(), hFolder, &old);
  card.Close();
  struct Case {
    short type;
    SHORT item;
  };
  // The type passed in and the item selected are different numbers: kReportUnreconciled is
  // expected at item 3, and type 0 at item 0.
  for (const Case& c : {Case{kReportUnreconciled, 3}, Case{0, 0}}) {
    std::vector<std::string> items;
    // Neither an item nor LIT_NONE, so a selection that was never read shows up as a failure.
    SHORT type = -2;
    bool standardEnabled = true;
    std::string title;
    RunOptions(0, c.type, [&](HWND) {
      items = Items();
      type = Main.Control(kOptType)->Selection();
      standardEnabled = Main.Control(kOptStandard)->IsEnabled();
      title = Main.GetText().str();
    });
    // Old is written last yet expected first, and the parentheses are part of the item's text.
    EXPECT_EQ(items, (std::vector<std::string>{"(Old)", "Current", "Visa"})) << c.type;
    EXPECT_EQ(type, c.item) << c.type;
    EXPECT_FALSE(standardEnabled) << "no account in a foreign currency";
    EXPECT_EQ(title, StrFromTable(268).str() + " - Household");
  }
  // One such account is enough to enable the check box; the dialog is run again to see it, as the
  // runs above had none.
  AddAccount("Euro", kAccountBank, 1);
  bool standardEnabled = false;
  RunOptions(0, 0, [&](HWND) { standardEnabled = Main.Control(kOptStandard)->IsEnabled(); });
  EXPECT_TRUE(standardEnabled);
}

TEST_F(OptionsDialog, OkStoresTheChoicesAndShowsTheReport) {
  Add(kBank, Rec{.m = 3, .d = 5, .amount = 1250, .payee = "Grocer"});
  std::vector<std::string> accounts, options;
  bool shown = false;
  std::string from;
  pmtest::QueueDialogAction([&](HWND dialog) {
    // The dates go through DateFormat, here and in the checks, so the test does not depend on how
    // a date is written.
    Main.Control(kOptFrom)->SetText(DateFormat(2024, 3, 1));
    Main.Control(kOptTo)->SetText(DateFormat(2024, 3, 31));
    // The spaces around the title are there to be dropped: ReportTitle is expected to be just
    // "Spring".
    Main.Control(kOptTitle)->SetText(String("  Spring  "));
    pmtest::Click(dialog, kOptAdjust);
    pmtest::Click(dialog, DID_OK);
  });
  QueueSubtotalOk();
  pmtest::QueueDialogAction([&](HWND) {
    // The profile and the report lines are copied while the preview is up; the checks after Report
    // use these copies.
    const HINI ini = static_cast<HINI>(hIniReport);
    for (const String& k : PrfKeyNames(ini, "PrintAccounts")) accounts.push_back(k.str());
    for (const String& k : PrfKeyNames(ini, "PrintOptions")) options.push_back(k.str());
    String v[1];
    PrfGetString(ini, "PrintOptions", "szFrom", v, 1);
    from = v[0].str();
    for (std::int32_t i = 0; i < ReportLineCount; ++i)
      if (std::string(ReportLines[static_cast<std::size_t>(i)].szInfo) == "Grocer") shown = true;
    if (Frame1Close() == 1) Frame1.Dismiss(0);
  });
  Report(hFolder, kBank, 0, String("8.Helv"), 0);
  EXPECT_EQ(accounts, (std::vector<std::string>{"Current"}));
  // The whole list is compared, so a key more, a key less or another order fails.
  EXPECT_EQ(options, (std::vector<std::string>{"szFrom", "szTo", "AdjustUncategorized", "bDoStandard"}));
  EXPECT_EQ(from, DateFormat(2024, 3, 1).str());
  EXPECT_TRUE(shown) << "the Transactions report is in the preview";
  EXPECT_EQ(ReportTitle.str(), "Spring");
  EXPECT_EQ(ReportType, kReportTransactions);
}

// Enter (OK) on a choice the chosen report cannot take says why and keeps the dialog up,
// the field to mend in front and nothing stored; it was gone, to be opened and filled again.
TEST_F(OptionsDialog, AChoiceTheReportCannotTakeKeepsTheDialogWithTheFieldToMend) {
  struct Case {
    const char* name;
    short type;
    std::string from, to;
    bool everyAccount;
    std::int32_t text;  // what the box says
    USHORT mend;        // the control that has the focus afterwards
  };
  // Fees start with Current preselected, and kOptAll makes it two accounts. The budget dates span
  // only two months, but December 2024 and January 2025 lie in different years.
  const Case cases[] = {
      {"fees of two accounts", kReportFees, DateFormat(2024, 3, 1).str(), DateFormat(2024, 3, 31).str(), true, 306,
       kOptAccounts},
      {"budgets over two years", kReportBudgets, DateFormat(2024, 12, 1).str(), DateFormat(2025, 1, 31).str(), false,
       305, kOptFrom},
  };
  for (const Case& c : cases) {
    std::vector<std::string> said;
    bool up = false;
    USHORT focus = 0;
    RunOptions(kBank, c.type, [&](HWND dialog) {
      Main.Control(kOptFrom)->SetText(String(c.from));
      Main.Control(kOptTo)->SetText(String(c.to));
      if (c.everyAccount) pmtest::Click(dialog, kOptAll);
      pmtest::ProcessEvents();
      // Only the boxes that Enter brings up are to be counted in said.
      pmtest::ClearMessageBoxes();
      // Should the dialog have gone on (the options dialog opened again, then the preview),
      // neither is waited for.
      for (int i = 0; i < 2; ++i)
        pmtest::QueueDialogAction([](HWND again) {
          if (again == Main.Handle()) pmtest::Click(again, DID_CANCEL);
          else if (Frame1Close() == 1) Frame1.Dismiss(0);
        });
      // Enter is sent from the title, which is neither of the fields to mend, so the focus found
      // afterwards must have been moved there. If this assertion fails it leaves only the lambda,
      // and RunOptions still cancels the dialog.
      ASSERT_TRUE(pmtest::SendKey(dialog, kOptTitle, VK_ENTER));
      pmtest::ProcessEvents();
      for (const auto& b : pmtest::MessageBoxes()) said.push_back(b.text);
      // Read here, because RunOptions cancels the dialog as soon as the action returns.
      up = WinIsWindowVisible(dialog) != 0;
      focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
    });
    // Both spare actions must still be waiting, which shows no further dialog came up. Dropping
    // them also empties the queue for the next case.
    EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 2u) << c.name << ": no dialog opened again";
    EXPECT_EQ(said, std::vector<std::string>{StrFromTable(c.text).str()}) << c.name;
    EXPECT_TRUE(up) << c.name;
    EXPECT_EQ(focus, c.mend) << c.name;
    EXPECT_TRUE(PrfGetKeys(static_cast<HINI>(hIniReport), "PrintAccounts").IsNull()) << c.name << ": nothing stored";
  }
}

TEST_F(OptionsDialog, FillLastPageAndTaxReportApplyEvenAfterCancel) {
  // Both start at 0, so that one click on each box must turn it to 1; they are globals and are put
  // back to 0 at the end for the tests that follow.
  bFillLastPage = 0;
  bTaxReport = 0;
  RunOptions(0, 0, [&](HWND dialog) {
    pmtest::Click(dialog, kOptFillLastPage);
    pmtest::Click(dialog, kOptTaxReport);
    pmtest::Click(dialog, DID_CANCEL);
  });
  EXPECT_EQ(bFillLastPage, 1);
  EXPECT_EQ(bTaxReport, 1);
  bFillLastPage = 0;
  bTaxReport = 0;
}

TEST_F(OptionsDialog, UpInTheFromFieldMovesTheDateOneDay) {
  std::string after;
  RunOptions(0, 0, [&](HWND dialog) {
    // 2024 is a leap year: one day up from 28 February is the 29th, not 1 March.
    Main.Control(kOptFrom)->SetText(DateFormat(2024, 2, 28));
    pmtest::SendKey(dialog, kOptFrom, VK_UP);
    after = Main.Control(kOptFrom)->GetText().str();
  });
  EXPECT_EQ(after, DateFormat(2024, 2, 29).str());
}

}  // namespace
