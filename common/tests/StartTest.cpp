/*
 * Checks that the library works when started the way a program starts it, and that its calendar
 * can be opened with a window object as owner. The first test writes national settings before the
 * start calls, since those calls read them. The calendar tests set up a WindowDriver first,
 * because CalendarPickDate runs a modal loop and the driver's steps act from inside it. Each test
 * has its own TempHome.
 */
#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "common/Calendar.h"
#include "common/CommonWindows.h"
#include "common/National.h"
#include "common/tests/WindowDriver.h"
#include "platform/gui/window/Window.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

// The library records its start step when it is loaded; the program's GuiInitDLLs runs it,
// which reads the national settings as they are then.
TEST(CommonStart, RunByTheProgramsLibraryStart) {
  testing_support::TempHome home;
  // A null key with no data removes the application's whole section, so the three values below
  // start from nothing.
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", ",");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", " ");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDigits", "2");
  GuiInitApp("qdcommon_tests", "QD [tests]");
  GuiInitWindows();
  GuiInitDLLs();
  EXPECT_EQ(CommonNational().decimal, String(","));
  // With two digits 123456 stands for 1234.56; the comma and the space from the profile make it "1
  // 234,56".
  EXPECT_EQ(ScaledToDollar(Scaled(123456), kAmountSigned), String("1 234,56"));
}

TEST(CommonStart, ServicesByWindowObject) {
  testing_support::TempHome home;
  GuiInitWindows();
  common_test::WindowDriver driver([] { return Calendar().frame != 0; },
                                   {[] { CalendarEnterCell(3, 3); }});
  // Starting on the 10th makes the pick visible, as the day must change to 11.
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(GuiNullWindow(), &y, &m, &d, 0);
  EXPECT_EQ(y, 1999);
  EXPECT_EQ(m, 5);
  // Counted from 1 with Sunday first, Saturday the 1st ends row 1, row 2 holds 2 to 8 and row 3
  // holds 9 to 15, so its third day is the 11th.
  EXPECT_EQ(d, 11) << "May 1999: row 3, column 3 is the 11th";
}

// The picker with a runtime window object as owner: the calendar is owned by it while it runs.
TEST(CommonStart, CalendarOwnedByTheCallersWindowObject) {
  testing_support::TempHome home;
  GuiInitWindows();
  static const DLGTEMPLATE kOwner = {4990, nullptr, "Owner", 0, 0, 100, 60, 0, FCF_TITLEBAR, nullptr, {}};
  WinRegisterDlgTemplate(0, kOwner);
  _WINDOW owner;
  owner.Set(nullptr, 4990, "Dialog", [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return GuiDefFrameProc(h, msg, mp1, mp2);
  });
  ASSERT_TRUE(owner.Load());
  HWND ownedBy = 0;
  // The owner is read in the first step, while the calendar is still up; the second step picks a
  // day, which ends it.
  common_test::WindowDriver driver([] { return Calendar().frame != 0; },
                                   {[&] { ownedBy = WinQueryWindow(Calendar().frame, QW_OWNER); },
                                    [] { CalendarEnterCell(3, 3); }});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(&owner, &y, &m, &d, 0);
  EXPECT_EQ(ownedBy, owner.Handle());
  EXPECT_EQ(d, 11);
  owner.Unload();
}
