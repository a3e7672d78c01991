/*
 * Drives the balance forecast dialog as a user would and checks its starting values, which fields
 * are enabled, how input is tidied, and its help and calendar. Run queues the steps, opens the
 * dialog for the fixture's account and closes it again, while the steps copy what they see into
 * local variables that are compared afterwards. The clock is held at 15 March 2028, so the dates
 * are the same on any day the tests run.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "balances/Balances.h"
#include "balances/tests/Fixture.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"

using balances_test::CardFixture;

namespace {

constexpr USHORT kFrom = 3009, kTo = 3012, kRate1 = 3016, kRate2 = 3019, kMinimum = 3021, kMinMonthly = 3022,
                 kCompound = 3024, kCarried = 3026;

class ForecastDialog : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    WinInitialize(0);
    pmtest::EnableTestMode();
    GuiSetClock([] { return GuiDateTime(2028, 3, 15, 10); });
  }
  void TearDown() override {
    // The fixed clock is not part of the fixture, so it has to be put back or later tests would go
    // on seeing 2028.
    GuiResetClock();
    CardFixture::TearDown();
  }
  static std::string T(HWND dlg, USHORT id) { return WinQueryWindowString(WinWindowFromID(dlg, id)); }
  static bool On(HWND dlg, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dlg, id)) != 0; }
  static void Notify(HWND dlg, USHORT id, USHORT code) { WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(id, code), 0); }
  // Sends the change notification along with the text, since the dialog decides on it which fields
  // to enable. Tests of leaving a field set the text directly and send EN_KILLFOCUS instead.
  static void Type(HWND dlg, USHORT id, const char* text) {
    WinSetDlgItemText(dlg, id, text);
    Notify(dlg, id, EN_CHANGE);
  }
  // Cancel is sent after the steps, so they must not close the dialog themselves. An ASSERT that
  // fails inside them leaves only the steps, and the dialog is still closed.
  void Run(std::function<void(HWND)> steps, std::int32_t help = 0) {
    pmtest::QueueDialogAction([steps](HWND dlg) {
      steps(dlg);
      WinSendMsg(dlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    });
    BalanceForecast(kCard, account_, nullptr, 0, help, 0);
  }
};

}  // namespace

TEST_F(ForecastDialog, OpensOnABankAccountWithItsRatesAndRules) {
  MakeAccount("Savings", kAccountBank, "", "");
  std::string from, to;
  // Each flag starts opposite to the value expected below, so a step that did not run cannot pass
  // unnoticed.
  bool monthly = false, monthlyOn = true, compoundOn = true, minimumOn = true, afterRate1 = false,
       afterRate2Minimum = false, bothGone = true, carriedOn = false, carriedOff = true;
  Run([&](HWND dlg) {
    from = T(dlg, kFrom);
    to = T(dlg, kTo);
    monthly = WinQueryButtonCheckstate(dlg, kMinMonthly) == 1;
    monthlyOn = On(dlg, kMinMonthly);
    compoundOn = On(dlg, kCompound);
    minimumOn = On(dlg, kMinimum);
    Type(dlg, kRate1, "05");
    afterRate1 = On(dlg, kMinMonthly) && On(dlg, kCompound) && !On(dlg, kMinimum);
    Type(dlg, kRate2, "02");
    afterRate2Minimum = On(dlg, kMinimum);
    // A rate of 0 and an empty rate both count as no rate, and the boxes go grey only when neither
    // field holds one.
    Type(dlg, kRate1, "0");
    Type(dlg, kRate2, "");
    bothGone = On(dlg, kMinMonthly) || On(dlg, kCompound);
    // Compound interest needs a rate before it can be chosen, and the carried interest field in
    // turn follows the compound box.
    Type(dlg, kRate1, "1");
    WinCheckButton(dlg, kCompound, 1);
    Notify(dlg, kCompound, BN_CLICKED);
    carriedOn = On(dlg, kCarried);
    WinCheckButton(dlg, kCompound, 0);
    Notify(dlg, kCompound, BN_CLICKED);
    carriedOff = On(dlg, kCarried);
  });
  EXPECT_EQ(from, "03/01/2028");
  EXPECT_EQ(to, "12/31/2028");
  EXPECT_TRUE(monthly) << "a bank account starts with the minimum monthly balance";
  EXPECT_FALSE(monthlyOn) << "and the box disabled while it has no rates";
  EXPECT_FALSE(compoundOn);
  EXPECT_FALSE(minimumOn);
  EXPECT_TRUE(afterRate1);
  EXPECT_TRUE(afterRate2Minimum) << "rate 2 enables the minimum balance required";
  EXPECT_FALSE(bothGone);
  EXPECT_TRUE(carriedOn);
  EXPECT_FALSE(carriedOff);
}

TEST_F(ForecastDialog, FieldsAreNormalisedWhenTheyLoseTheFocus) {
  MakeAccount("Savings", kAccountBank, "05", "");
  std::string rate1Start, rate, from, to, minimum;
  Run([&](HWND dlg) {
    rate1Start = T(dlg, kRate1);
    WinSetDlgItemText(dlg, kRate1, "4.5%");
    Notify(dlg, kRate1, EN_KILLFOCUS);
    rate = T(dlg, kRate1);
    WinSetDlgItemText(dlg, kFrom, "03/15/2028");
    Notify(dlg, kFrom, EN_KILLFOCUS);
    from = T(dlg, kFrom);
    // This To lies before the From of 1 March. Leaving the field moves it to its own month's end
    // and neither rejects it nor swaps the two.
    WinSetDlgItemText(dlg, kTo, "02/15/2028");
    Notify(dlg, kTo, EN_KILLFOCUS);
    to = T(dlg, kTo);
    WinSetDlgItemText(dlg, kMinimum, "-1,234.5");
    Notify(dlg, kMinimum, EN_KILLFOCUS);
    minimum = T(dlg, kMinimum);
  });
  EXPECT_EQ(rate1Start, "05") << "the account's rate 1";
  EXPECT_EQ(rate, "045") << "4.5 percent, as written, after the decimal point shown in front";
  EXPECT_EQ(from, "03/01/2028");
  EXPECT_EQ(to, "02/29/2028") << "the last day of February in a leap year";
  // The sign is dropped and the decimals are filled up to the two of the national settings.
  EXPECT_EQ(minimum, "1,234.50");
}

TEST_F(ForecastDialog, HelpPanelFollowsTheFocus) {
  MakeAccount("Savings");
  HELPINIT init;
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  std::vector<ULONG> panels;
  Run(
      [&](HWND dlg) {
        // DID_OK is cast because the elements of a braced list in a range-for must share one type.
        for (USHORT id : {kMinimum, static_cast<USHORT>(DID_OK), kFrom, kRate2}) {
          WinSendMsg(dlg, WM_HELP, id, 0);
          panels.push_back(pmtest::LastHelpPanel());
        }
      },
      static_cast<std::int32_t>(help));
  EXPECT_EQ(panels, (std::vector<ULONG>{1341, 1175, 1176, 1340}));
  WinDestroyHelpInstance(help);
}

TEST_F(ForecastDialog, TheDateButtonsShowTheCalendarIconAndOpenTheCalendar) {
  MakeAccount("Cheque");
  HWND calendar = 0;
  bool iconShown = false;
  std::string fromAfter;
  Run([&](HWND dlg) {
    // The kit's picture button with the library's icon 1000 (drawn: not the bare button).
    const HWND button = WinWindowFromID(dlg, 3010);
    ASSERT_NE(button, 0u);
    const QImage withIcon = pmtest::Grab(button);
    // Taking the image away and comparing the two pictures proves that the icon was really drawn;
    // the next message but one puts it back.
    WinSendMsg(button, PBM_SETIMAGE, 0, 0);
    iconShown = !withIcon.isNull() && withIcon != pmtest::Grab(button);
    WinSendMsg(button, PBM_SETIMAGE, static_cast<MPARAM>(WinLoadPointer(HWND_DESKTOP, BalancesModuleHandle(), 1000)), 0);

    WinSetDlgItemText(dlg, kFrom, "03/15/2028");
    // Queued before the click so that the action is waiting when the calendar opens; closing it
    // there picks no day.
    pmtest::QueueDialogAction([&](HWND cal) {
      calendar = cal;
      WinSendMsg(cal, WM_CLOSE, 0, 0);
    });
    ASSERT_TRUE(pmtest::Click(dlg, 3010));
    pmtest::WaitFor([&] { return calendar != 0; }, 3000);
    // Lets the closing of the calendar run to its end, since the From field is written back only
    // after that.
    pmtest::ProcessEvents(50);
    fromAfter = T(dlg, kFrom);
  });
  EXPECT_TRUE(iconShown);
  EXPECT_NE(calendar, 0u) << "a click on the date button opens the calendar";
  EXPECT_EQ(fromAfter, "03/15/2028") << "no day chosen: the field is written back as it was";
}

// The separator shown before the rates' digits is the one they are read with: the national
// one, and the point of every library when the settings have none.
TEST_F(ForecastDialog, RateSeparatorsFollowTheNationalSettings) {
  MakeAccount("Savings", kAccountBank, "", "");
  std::vector<std::string> shown;
  balances_test::SetNational(".", ",", 2);
  Run([&](HWND dlg) { shown = {T(dlg, 3015), T(dlg, 3030)}; });
  EXPECT_EQ(shown, (std::vector<std::string>{",", ","}));
  // Writing a null pointer deletes the key, which leaves the settings without a separator rather
  // than with an empty one.
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, "sDecimal", nullptr, 0);
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, "sThousand", nullptr, 0);
  NationalSettingsRead();
  Run([&](HWND dlg) { shown = {T(dlg, 3015), T(dlg, 3030)}; });
  EXPECT_EQ(shown, (std::vector<std::string>{".", "."}));
}
