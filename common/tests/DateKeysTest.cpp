/*
 * Checks that DateUp and DateDown step a date by a day, or by a month while Ctrl is down, and
 * leave unreadable text alone. The functions look at the keyboard state themselves, so a test
 * holds the key with CtrlHeld around the calls.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <vector>

#include "common/Dates.h"
#include "common/tests/NationalFixture.h"
#include "platform/dos/Tone.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// Holds the Ctrl key down, as the window system sees the keyboard, while it lives.
class CtrlHeld {
 public:
  CtrlHeld() {
    // The native window must exist before the simulated key press is sent to it.
    window_.create();
    QTest::keyPress(&window_, Qt::Key_Control, Qt::ControlModifier);
  }
  // Releasing here covers a test that stops early at a failed assertion; otherwise Ctrl would stay
  // down for the tests that follow.
  ~CtrlHeld() {
    QTest::keyRelease(&window_, Qt::Key_Control, Qt::NoModifier);
  }

 private:
  QWindow window_;
};

class DateKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    GuiSetClock([] { return GuiDateTime(2026, 6, 15); });
    common_test::SetNational({{"iDate", "0"}, {"sDate", "/"}, {"iDigits", "2"}});
  }
  void TearDown() override { GuiResetClock(); }
  testing_support::TempHome home_;
};

}  // namespace

TEST_F(DateKeys, WithoutCtrlADay) {
  // Bit 0x8000 of the key state means the key is down; checked first, since a held Ctrl would turn
  // day steps into month steps.
  ASSERT_EQ(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
  EXPECT_EQ(DateUp("01/31/2026"), String("02/01/2026"));
  EXPECT_EQ(DateDown("03/01/2024"), String("02/29/2024"));
  EXPECT_EQ(DateUp("12/2026"), String("01/2027")) << "a month-only date steps by month";
}

TEST_F(DateKeys, WithCtrlAMonthCutToItsLength) {
  CtrlHeld ctrl;
  ASSERT_NE(WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000, 0);
  EXPECT_EQ(DateUp("01/31/2026"), String("02/28/2026"));
  EXPECT_EQ(DateUp("01/31/2024"), String("02/29/2024"));
  EXPECT_EQ(DateUp("12/15/2026"), String("01/15/2027"));
  EXPECT_EQ(DateDown("03/31/2026"), String("02/28/2026"));
}

TEST_F(DateKeys, BadTextSoundsTwoTonesAndIsLeftUnchanged) {
  dos::ToneRecorder tones;
  EXPECT_EQ(DateUp("abc"), String("abc"));
  EXPECT_EQ(tones.take(), (std::vector<dos::Tone>{{1300, 100}, {1100, 100}}));
  EXPECT_EQ(DateDown("31.12.2026."), String("31.12.2026."));
  // take() also empties the recorder, so these two tones belong to the second call alone.
  EXPECT_EQ(tones.take(), (std::vector<dos::Tone>{{1300, 100}, {1100, 100}}));
}
