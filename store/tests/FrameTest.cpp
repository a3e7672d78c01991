/*
 * Checks the base the other store code stands on: days of a month, names of directories, profiles
 * and applications, the national settings, the profile cache and the search for windows by title.
 * StoreStart fills the shared module data from the user profile, so the tests write the settings
 * first and start the store afterwards. GetHWND is tried against entries in a switch list, at
 * first within one program and then with separate programs from two installations.
 */
#include "store/Frame.h"

#include <gtest/gtest.h>

#include "platform/gui/window/Window.h"

#include "platform/testing/TempHome.h"
#include "store/Handles.h"
#include "store/ErrorLog.h"

namespace {

using testing_support::TempHome;

// The leap years cover each branch of the rule: 2024 divides by 4, 1900 by 100 and so is none,
// 2000 by 400 and so is one again. A month outside 1 to 12 gives 31.
TEST(Frame, DaysOfAMonth) {
  struct Case {
    short year, month, days;
  } cases[] = {
      {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2024, 4, 30}, {2024, 6, 30},
      {2024, 9, 30}, {2024, 11, 30}, {2024, 1, 31}, {2024, 12, 31}, {2024, 0, 31}, {2024, 13, 31},
      {2024, -1, 31},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetMaxDay(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(Frame, NamesUnderTheInstallationDirectory) {
  EXPECT_EQ(FolderDirectory(3), String("folio.3"));
  EXPECT_EQ(CardProfileName(12), String("folio.12\\accts.dat"));
  // Card number first, then account, each followed by a point. Deleting all applications that
  // begin with "3." relies on this order.
  EXPECT_EQ(AccountApplication(3, 12, ".records"), String("3.12.records"));
}

TEST(Frame, NationalSettingsFromTheUserProfile) {
  TempHome home;
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDecimal", ","));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDigits", "3"));
  StoreStart();
  EXPECT_EQ(StoreModule().decimalSeparator, String(","));
  EXPECT_EQ(StoreModule().decimalDigits, 3);

  // Writing null data of length 0 removes the key, which brings back the case of a user without
  // these settings.
  PrfWriteProfileData(HINI_USERPROFILE, "PM_National", "sDecimal", nullptr, 0);
  PrfWriteProfileData(HINI_USERPROFILE, "PM_National", "iDigits", nullptr, 0);
  StoreStart();
  EXPECT_EQ(StoreModule().decimalSeparator, String(".")) << "absent sDecimal keeps the point";
  EXPECT_EQ(StoreModule().decimalDigits, 2) << "absent iDigits: the two decimals of every library";
}

TEST(Frame, StartStepRunsInTheProgramsLibraryStartUp) {
  TempHome home;
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDecimal", ","));
  // Serves as a mark: only a start step that really runs inside GuiInitDLLs sets it back to 0.
  StoreModule().importing = 1;
  GuiInitDLLs();  // what every program runs before its main window
  EXPECT_EQ(StoreModule().importing, 0) << "the start step resets the module data";
  EXPECT_EQ(StoreModule().decimalSeparator, String(","));
}

TEST(Frame, NoWindowMatchesAnUnknownTitle) {
  TempHome home;
  EXPECT_EQ(GetHWND("QD [no such program"), 0u);
}

TEST(Frame, ProfileCacheOpensOnceAndRefusesBadCards) {
  TempHome home;
  ProfileCache cache = 0;
  // Card 0 is refused before anything is opened. After both refusals the cache is still 0, so the
  // same variable can be used for the next open.
  EXPECT_EQ(CardProfileOpen(&cache, 0), kStoreRefused);
  EXPECT_EQ(cache, 0);
  // The card directory does not exist: the profile cannot be made in it.
  EXPECT_EQ(CardProfileOpen(&cache, 5), kStoreRefused);
  EXPECT_EQ(cache, 0);
  ASSERT_EQ(ProfileCacheOpen(&cache, "qdhub.ini"), kStoreOk);
  const ProfileCache first = cache;
  ASSERT_EQ(ProfileCacheOpen(&cache, "qdhub.ini"), kStoreOk);
  EXPECT_EQ(cache, first) << "an open handle stays in the cache";
  PrfClose(static_cast<HINI>(cache));
}

TEST(Frame, DeletingApplicationsByPrefix) {
  TempHome home;
  HINI h = PrfOpen("qdhub.ini");
  ASSERT_NE(h, 0u);
  char v[2] = {};
  for (const char* app : {"1.2.updates", "1.settings", "12.3.updates", "1", "x1.2", "1.2-3"})
    ASSERT_EQ(PrfPutStruct(h, app, "k", v, 2, 1), 0);
  // The point belongs to the prefix: "1.2.updates", "1.settings" and "1.2-3" go, while
  // "12.3.updates" and the bare "1" stay, as does "x1.2", which has the text only further in.
  ProfileDeleteAppsByPrefix(h, "1.");
  EXPECT_EQ(PrfGetApps(h), String("12.3.updates\t1\tx1.2"));
  PrfClose(h);
}

}  // namespace

#include "platform/pm/bus/Bus.h"

namespace {

TEST(Frame, WindowsFoundByTheBeginningOfTheirTitle) {
  testing_support::TempHome home;
  ASSERT_TRUE(pmbus::Start("qdstore_tests"));
  const HWND desk = pmbus::AllocateHandle();
  const HWND book = pmbus::AllocateHandle();
  // The order of these two calls matters, because the empty text matches every title and GetHWND
  // returns the first match.
  ASSERT_NE(pmbus::AddSwitchEntry("QD [Service Desk]", desk), 0u);
  ASSERT_NE(pmbus::AddSwitchEntry("QD [Home] [Cheque]", book), 0u);
  EXPECT_EQ(GetHWND(""), desk) << "the empty text matches the first entry";
  EXPECT_EQ(GetHWND("QD [Service Desk]"), desk);
  EXPECT_EQ(GetHWND("QD [Home] ["), book);
  EXPECT_EQ(GetHWND("Service Desk"), 0u) << "a title that only contains the text does not match";
  // The search text has to fit inside the title; one that is longer than the title never matches
  // it.
  EXPECT_EQ(GetHWND("QD [Service Desk] and more"), 0u);
  EXPECT_EQ(GetHWND("qd [service"), 0u) << "case counts";
  pmbus::Stop();
}

}  // namespace

#include "store/tests/WindowProgram.h"

namespace {

// A program of another installation on the machine (its data in another folder) is not
// found by its title: a desk asking for its calculator must not bring up the other's, whose
// tape goes into the other's settings. Of two with one title, this installation's is found.
TEST(Frame, WindowsOfAnotherInstallationAreNotFound) {
  testing_support::TempHome home;
  const std::filesystem::path other = home.root() / "opt" / "quondar";
  std::filesystem::create_directories(other);
  // The last argument puts a program into the other installation, and those without it belong to
  // this one. Their desk is created before ours, so a search by title alone would find theirs.
  store_testing::WindowProgram theirCalculator("QD [Calculator]", home.root() / "their-calculator", "", other.string());
  store_testing::WindowProgram theirDesk("QD [Service Desk]", home.root() / "their-desk", "", other.string());
  store_testing::WindowProgram ourDesk("QD [Service Desk]", home.root() / "our-desk");
  store_testing::WindowProgram ourBook("QD [Home] [Cheque]", home.root() / "our-book");
  // Each program has to be up before the first search, or a 0 could mean "not started yet" instead
  // of "not ours".
  ASSERT_TRUE(theirCalculator.ready() && theirDesk.ready() && ourDesk.ready() && ourBook.ready());
  // Finds the process behind a window through the switch list, since two desks with one title can
  // be told apart only by their process. A window not in the list gives 0.
  auto pidOf = [](HWND hwnd) {
    for (const auto& e : pmbus::QuerySwitchList())
      if (e.hwnd == hwnd) return e.pid;
    return 0;
  };
  EXPECT_EQ(GetHWND("QD [Calculator]"), 0u) << "only the other installation has one";
  EXPECT_EQ(pidOf(GetHWND("QD [Service Desk]")), ourDesk.pid()) << "ours, though theirs was listed first";
  EXPECT_EQ(pidOf(GetHWND("QD [Home] [")), ourBook.pid());
  EXPECT_EQ(pidOf(GetHWND("")), ourDesk.pid()) << "the first entry of this installation";
}

}  // namespace
