/*
 * Runs the pick list as a real window. The fixture stores three codes and closes the profile;
 * ListList then opens the list and returns only when it has been chosen from or dismissed, so the
 * user's part is played by WindowDriver steps set up beforehand. The tests compare the rows seen
 * in the window with the returned code, name and handle, and cover the ways of dismissing the
 * list, the size kept between two openings and the limit on nested notifications.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/PickList.h"
#include "common/WinPos.h"
#include "common/tests/WindowDriver.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"

using common_test::WindowDriver;

namespace {

constexpr short kCard = 1;

class PickListWindowTest : public ::testing::Test {
 protected:
  // The codes are written out of alphabetical order, so that a sorted list differs from the stored
  // one. The handles keep the order of writing: row 0, "ATM", belongs to handles_[1].
  void SetUp() override {
    WinInitialize(0);
    std::filesystem::create_directories(home_.file("folio.1"));
    ProfileCache cache = 0;
    for (const char* name : {"EFT", "ATM", "DEP"}) {
      std::int32_t h = 0;
      CodeWrite(&cache, kCard, &h, name);
      handles_.push_back(h);
    }
    // ListList is given only the card and reads the profile for itself, so the fixture lets go of
    // it first.
    PrfClose(static_cast<HINI>(cache));
  }
  static bool Up() { return PickListWindow() != 0; }
  // Looked up at each use, because the list box exists only while ListList is running.
  static HWND List() { return WinWindowFromID(PickListWindow(), 3002); }
  testing_support::TempHome home_;
  std::vector<std::int32_t> handles_;  // EFT, ATM, DEP
};

}  // namespace

TEST_F(PickListWindowTest, ListsSortedAndReturnsTheChosenItem) {
  std::vector<std::string> shown;
  WindowDriver driver(Up, {[&] {
                             for (LONG i = 0; i < WinQueryLboxCount(List()); ++i)
                               shown.push_back(WinQueryLboxItemString(List(), i));
                             // Rows count from 0, so row 2 is "EFT", whose handle was stored
                             // first. Selecting alone chooses nothing; the LN_ENTER notification
                             // sent next, with the control's id and the code packed in one
                             // parameter, ends the list.
                             WinSendMsg(List(), LM_SELECTITEM, 2, TRUE);
                             WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), List());
                           }});
  std::int32_t handle = -1;
  String name;
  EXPECT_EQ(ListList(kCard, kPickCodes, &handle, &name, "9.WarpSans"), kPickChosen);
  EXPECT_EQ(shown, (std::vector<std::string>{"ATM", "DEP", "EFT"}));
  EXPECT_EQ(name, String("EFT"));
  EXPECT_EQ(handle, handles_[0]);
}

TEST_F(PickListWindowTest, DismissedByEscCloseOrAnotherWindow) {
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Esc", [] { WinSendMsg(PickListWindow(), WM_COMMAND, DID_CANCEL, 0); }},
      {"close", [] { WinSendMsg(PickListWindow(), WM_CLOSE, 0, 0); }},
      {"activation lost", [] { WinSendMsg(PickListWindow(), WM_ACTIVATE, FALSE, 0); }},
  };
  for (const auto& [what, dismiss] : ways) {
    WindowDriver driver(Up, {dismiss});
    // The 99 shows that dismissing writes to the handle: it must come back as 0.
    std::int32_t handle = 99;
    String name("unchanged");
    EXPECT_EQ(ListList(kCard, kPickCodes, &handle, &name, String()), kPickDismissed) << what;
    EXPECT_EQ(handle, 0) << what;
  }
}

// Unlike the "activation lost" case above, which sends the message by hand, this test moves the
// activation to another window and expects the list to notice.
TEST_F(PickListWindowTest, AClickOnAnotherWindowClosesTheList) {
  const HWND other = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "other", WS_VISIBLE, 0, 0, 100, 50, 0,
                                     HWND_TOP, 1, nullptr, nullptr);
  bool stillUp = false;
  // Once the list is the active window, the user clicks the other one.
  auto listActive = [] { return Up() && WinQueryActiveWindow(HWND_DESKTOP) == PickListWindow(); };
  std::vector<WindowDriver::Step> steps = {[other] { WinSetActiveWindow(HWND_DESKTOP, other); }};
  // The activation reaches the windows through the event queue: give it half a second.
  for (int i = 0; i < 50; ++i) steps.push_back([] {});
  // Comes after the 50 empty steps. Without this way out, a list that ignored the loss of
  // activation would keep ListList from returning, and the test would hang instead of failing.
  steps.push_back([&stillUp] {
                             // Runs only when the list is still there: end it, and fail.
                             stillUp = true;
                             WinSendMsg(PickListWindow(), WM_COMMAND, DID_CANCEL, 0);
                           });
  // Waits for listActive rather than Up: a list that is not yet the active window has no
  // activation to lose.
  WindowDriver driver(listActive, std::move(steps));
  std::int32_t handle = 99;
  String name;
  EXPECT_EQ(ListList(kCard, kPickCodes, &handle, &name, String()), kPickDismissed);
  EXPECT_EQ(handle, 0);
  EXPECT_FALSE(stillUp) << "activating another window must close the list";
  WinDestroyWindow(other);
}

TEST_F(PickListWindowTest, KindThreeListsIncomeBeforeExpenseAndReturnsThePlainName) {
  ProfileCache cache = 0;
  // Rent is stored before Salary, so a list in the order of writing would fail the check on the
  // rows.
  _CATEGORY rent;
  rent.szCat = "Rent";
  rent.sCatType = 2;
  ASSERT_EQ(CategoryWrite(&cache, kCard, &rent), 0);
  _CATEGORY salary;
  salary.szCat = "Salary";
  salary.sCatType = 1;
  ASSERT_EQ(CategoryWrite(&cache, kCard, &salary), 0);
  PrfClose(static_cast<HINI>(cache));

  std::vector<std::string> shown;
  WindowDriver driver(Up, {[&] {
                             for (LONG i = 0; i < WinQueryLboxCount(List()); ++i)
                               shown.push_back(WinQueryLboxItemString(List(), i));
                             // Row 1 is "- Rent". The sign is only part of the row: the name comes
                             // back as "Rent", with the handle of that category.
                             WinSendMsg(List(), LM_SELECTITEM, 1, TRUE);
                             WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), List());
                           }});
  std::int32_t handle = 0;
  String name;
  EXPECT_EQ(ListList(kCard, kPickCategories, &handle, &name, String()), kPickChosen);
  EXPECT_EQ(shown, (std::vector<std::string>{"+ Salary", "- Rent"}));
  EXPECT_EQ(name, String("Rent"));
  EXPECT_EQ(handle, rent.hCat);
}

// No driver is needed, as the call must return without opening a window. The handle keeps its 5,
// whereas a dismissed list sets it to 0.
TEST_F(PickListWindowTest, UnknownKindShowsNothing) {
  std::int32_t handle = 5;
  String name("x");
  EXPECT_EQ(ListList(kCard, 8, &handle, &name, String()), kPickBadKind);
  EXPECT_EQ(handle, 5);
  EXPECT_EQ(PickListWindow(), 0u);
}

TEST_F(PickListWindowTest, ASizeChosenByTheUserIsKept) {
  SWP first{};
  WindowDriver driver(Up, {[&first] {
                             WinQueryWindowPos(PickListWindow(), &first);
                             // With SWP_SIZE alone the zeros for the position are ignored. The odd
                             // additions of 40 and 30 give a size the list would not have by
                             // itself.
                             WinSetWindowPos(PickListWindow(), 0, 0, 0, first.cx + 40, first.cy + 30, SWP_SIZE);
                           },
                           [] { WinSendMsg(PickListWindow(), WM_COMMAND, DID_CANCEL, 0); }});
  std::int32_t handle = 0;
  String name;
  ListList(kCard, kPickCodes, &handle, &name, String());
  // Read after the first list has closed and before the second opens, so the stored size can only
  // come from the sizing step.
  const auto stored = WinPosRead("Index");
  // An ASSERT, because the value is dereferenced from here on.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->width, first.cx + 40) << "saved at once when the user sizes the list";
  EXPECT_EQ(stored->height, first.cy + 30);
  SWP opened{};
  // The second list is only measured and cancelled; it must open in the stored size without being
  // sized again.
  WindowDriver again(Up, {[&] { WinQueryWindowPos(PickListWindow(), &opened); },
                          [] { WinSendMsg(PickListWindow(), WM_COMMAND, DID_CANCEL, 0); }});
  ListList(kCard, kPickCodes, &handle, &name, String());
  EXPECT_EQ(opened.cx, stored->width);
  EXPECT_EQ(opened.cy, stored->height);
}

// Five handlers running: the list's enter notification and its cancel command get the
// default processing only, and the list stays open; with a level free, Enter chooses.
// The runtime's query for the window object is answered with the list's own.
TEST_F(PickListWindowTest, TheGuardRefusesASixthNestedNotification) {
  bool upAfterRefusedEnter = false, upAfterRefusedCancel = false, answersQuery = false;
  WindowDriver driver(Up, {[&] {
                             answersQuery = WinSendMsg(PickListWindow(), GUI_QUERY_WINDOW, 0, 0) != 0;
                             WinSendMsg(List(), LM_SELECTITEM, 0, TRUE);
                             // Takes all five levels, so the Enter sent next is the sixth. The row
                             // was selected before this, while notifications were still handled.
                             for (int i = 0; i < 5; ++i) ASSERT_TRUE(GuiEventLoop(WM_CONTROL));
                             WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), List());
                           },
                           [&] {
                             upAfterRefusedEnter = Up();
                             // Sent while the five levels are still taken, so it must be refused
                             // like the Enter before it.
                             WinSendMsg(PickListWindow(), WM_COMMAND, DID_CANCEL, 0);
                           },
                           [&] {
                             upAfterRefusedCancel = Up();
                             // Gives the levels back, then repeats the same Enter. The result
                             // kPickChosen with "ATM" also shows that the refused cancel left
                             // nothing behind that would end the list as dismissed.
                             for (int i = 0; i < 5; ++i) GuiEventLoop(0);
                             WinSendMsg(PickListWindow(), WM_CONTROL, MPFROM2SHORT(3002, LN_ENTER), List());
                           }});
  std::int32_t handle = -1;
  String name;
  EXPECT_EQ(ListList(kCard, kPickCodes, &handle, &name, String()), kPickChosen);
  EXPECT_TRUE(answersQuery);
  EXPECT_TRUE(upAfterRefusedEnter);
  EXPECT_TRUE(upAfterRefusedCancel);
  EXPECT_EQ(name, String("ATM"));
  EXPECT_EQ(handle, handles_[1]);
  // Every level is free again, so the tests that follow start from an unused guard.
  EXPECT_EQ(GuiEventDepth(), 0);
}
