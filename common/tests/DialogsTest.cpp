/*
 * Drives the common dialogs for a new category, record attributes and product information while
 * they are open. A test that shows a dialog first builds a WindowDriver holding its steps and only
 * then makes the call, because the call comes back only after a step has ended the dialog. The
 * steps read titles, texts and button states into local variables and send the closing command;
 * the checks after the call compare these with the returned code and the values written through
 * the pointers. The texts come from a language module in a scratch home.
 */
#include <gtest/gtest.h>

#include "common/Dialogs.h"
#include "common/tests/LanguageFixture.h"
#include "common/tests/WindowDriver.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

using common_test::WindowDriver;

namespace {

// The helpers are static and look the dialog up anew at each use, so Up can be handed to the
// driver as a plain function and the steps need no fixture object. Dlg() is 0 while no dialog is
// up.
class Dialogs : public ::testing::Test {
 protected:
  // The dialogs build on these texts instead of showing them bare: 146 "Income" is expected as
  // "~Income", 441 "Records" as "Records: 3", and 110 with 672 as "Category - New". A changed text
  // here therefore needs the expected strings below changed too.
  void SetUp() override {
    common_test::WriteLanguageModule(
        home_, {{46, "Version"}, {47, "Line one"}, {48, "Line two"}, {50, "OK"}, {51, "Help"}, {52, "Cancel"},
                {110, "Category"}, {146, "Income"}, {147, "Expense"}, {355, "Cleared"}, {441, "Records"},
                {521, "Deleted"}, {522, "Postdated"}, {523, "Voided"}, {672, "New"}, {925, "Tax"},
                {927, "Linked"}, {928, "Attributes"}});
  }
  static bool Up() { return CommonDialogWindow() != 0; }
  static HWND Dlg() { return CommonDialogWindow(); }
  // Sent, not posted: the dialog has handled the command by the time this returns, so a step may
  // look at the result in its next statement.
  static void Command(USHORT id) { WinSendMsg(Dlg(), WM_COMMAND, id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)); }
  static std::string TextOf(USHORT id) { return WinQueryWindowString(WinWindowFromID(Dlg(), id)); }
  testing_support::TempHome home_;
};

}  // namespace

// No driver is set up, since a blank name must be refused before a dialog appears. Were one shown,
// no step would be there to close it. The result 1 comes with both values left as they were.
TEST_F(Dialogs, CategoryNewTypeRefusesABlankName) {
  short type = 1, tax = 1;
  EXPECT_EQ(CategoryNewType(0, "   ", &type, &tax), 1);
  EXPECT_EQ(CategoryNewType(0, String(), &type, &tax), 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(tax, 1);
}

TEST_F(Dialogs, CategoryNewTypeShowsTheNameAndOnlyOkCloses) {
  std::string title, name, income, okLabel;
  bool stillUpAfterCancel = false;
  // Neither the cancel command nor the close message may end this dialog. The look at the window
  // is in a step of its own, after both messages have been handled, and the same step then closes
  // it with OK.
  WindowDriver driver(Up, {[&] {
                             title = WinQueryWindowString(Dlg());
                             name = TextOf(3029);
                             income = TextOf(3031);
                             okLabel = TextOf(1);
                             Command(DID_CANCEL);
                             WinSendMsg(Dlg(), WM_CLOSE, 0, 0);
                           },
                           [&] {
                             stillUpAfterCancel = Dlg() != 0;
                             Command(DID_OK);
                           }});
  // Start values that differ from the expected ones prove that OK writes both: type goes from 0 to
  // 2, tax from 7 to 0.
  short type = 0, tax = 7;
  EXPECT_EQ(CategoryNewType(0, "  Auto:Fuel ", &type, &tax), 0);
  EXPECT_EQ(title, "Category - New");
  EXPECT_EQ(name, "Auto:Fuel");
  EXPECT_EQ(income, "~Income");
  EXPECT_EQ(okLabel, "~OK");
  EXPECT_TRUE(stillUpAfterCancel);
  EXPECT_EQ(type, 2) << "type 0 preselects Expense";
  EXPECT_EQ(tax, 0) << "the tax box starts clear";
}

TEST_F(Dialogs, CategoryNewTypeIncomeWithTax) {
  // Only box 3033 is ticked. The type stays at the 1 it was called with, while tax goes from 0 to
  // 1.
  WindowDriver driver(Up, {[] {
                             WinCheckButton(Dlg(), 3033, 1);
                             Command(DID_OK);
                           }});
  short type = 1, tax = 0;
  EXPECT_EQ(CategoryNewType(0, "Salary", &type, &tax), 0);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(tax, 1);
}

// With three records and 2 in every value, the boxes 3040 and 3041 must be disabled, and a value
// whose box nobody touches must come back as 2.
TEST_F(Dialogs, RecordAttribsForSeveralRecords) {
  bool postdatedEnabled = true, linkedEnabled = true;
  std::string count, title;
  WindowDriver driver(Up, {[&] {
                             title = WinQueryWindowString(Dlg());
                             count = TextOf(3044);
                             postdatedEnabled = WinIsWindowEnabled(WinWindowFromID(Dlg(), 3040));
                             linkedEnabled = WinIsWindowEnabled(WinWindowFromID(Dlg(), 3041));
                             WinCheckButton(Dlg(), 3039, 1);
                             Command(DID_OK);
                           }});
  // Six equal start values make a stray write visible: ticking 3039 may turn only cleared from 2
  // into 1, and the loop at the end checks the other five.
  short tax = 2, deleted = 2, cleared = 2, voided = 2, postdated = 2, linked = 2;
  EXPECT_EQ(RecordAttribs(0, 0, 3, &tax, &deleted, &cleared, &voided, &postdated, &linked), 0);
  EXPECT_EQ(title, "Attributes");
  EXPECT_EQ(count, "Records: 3");
  EXPECT_FALSE(postdatedEnabled);
  EXPECT_FALSE(linkedEnabled);
  EXPECT_EQ(cleared, 1);
  for (short v : {tax, deleted, voided, postdated, linked}) EXPECT_EQ(v, 2);
}

// Called with postdated 1, the box 3040 is enabled and ticked, so it can be cleared: 1 becomes 0.
// The untouched cleared and linked keep their 1 and 2.
TEST_F(Dialogs, RecordAttribsClearsAPostdatedMark) {
  bool enabled = false;
  USHORT shown = 0;
  WindowDriver driver(Up, {[&] {
                             enabled = WinIsWindowEnabled(WinWindowFromID(Dlg(), 3040));
                             shown = WinQueryButtonCheckstate(Dlg(), 3040);
                             WinCheckButton(Dlg(), 3040, 0);
                             Command(DID_OK);
                           }});
  short tax = 0, deleted = 0, cleared = 1, voided = 0, postdated = 1, linked = 2;
  EXPECT_EQ(RecordAttribs(0, 0, 1, &tax, &deleted, &cleared, &voided, &postdated, &linked), 0);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(postdated, 0);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(linked, 2);
}

TEST_F(Dialogs, RecordAttribsCancelLeavesEverything) {
  // The two ways out: DID_CANCEL is sent as a command, while 0 stands for the close message. Both
  // must return 1.
  for (USHORT how : {USHORT(DID_CANCEL), USHORT(0)}) {
    WindowDriver driver(Up, {[how] {
                               // Ticks come first so that a dialog which copied its boxes back on
                               // the way out would be noticed: cleared, for one, would return as 1
                               // instead of 2.
                               for (USHORT id : {3037, 3033, 3038, 3039}) WinCheckButton(Dlg(), id, 1);
                               if (how) Command(how);
                               else WinSendMsg(Dlg(), WM_CLOSE, 0, 0);
                             }});
    short tax = 0, deleted = 0, cleared = 2, voided = 0, postdated = 2, linked = 2;
    EXPECT_EQ(RecordAttribs(0, 0, 1, &tax, &deleted, &cleared, &voided, &postdated, &linked), 1);
    EXPECT_EQ(tax, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(voided, 0);
  }
}

TEST_F(Dialogs, ProductInformationEndsOnceOnOk) {
  std::string version, line1;
  bool okEnabledAfter = true;
  WindowDriver driver(Up, {[&] {
                             version = TextOf(3009);
                             line1 = TextOf(3005);
                             // The handle is taken before OK is sent, so the button can still be
                             // asked for even if Dlg() no longer finds the box.
                             const HWND dlg = Dlg();
                             Command(DID_OK);
                             // The first OK must disable the button at once, before control
                             // returns to the box's own loop. The variable starts as true, so a
                             // step that never ran would fail the check.
                             okEnabledAfter = WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK));
                             Command(DID_OK);  // a second press finds the box ended
                           }});
  InfoShowProduct(0);
  EXPECT_EQ(version, "Version: 3.22");
  EXPECT_EQ(line1, "Line one");
  EXPECT_FALSE(okEnabledAfter);
}

TEST_F(Dialogs, RecordAttribsHelpShowsPanel500) {
  WinInitialize(0);
  HELPINIT init;
  // The help instance has to exist before the dialog is opened, as its handle is an argument of
  // the call, and it is destroyed only after the dialog has returned.
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  std::string helpLabel;
  // Help must leave the dialog open: the cancel in the second step is what ends it, which the
  // result 1 confirms.
  WindowDriver driver(Up, {[&] {
                             helpLabel = TextOf(3043);
                             pmtest::Click(Dlg(), 3043);
                           },
                           [] { Command(DID_CANCEL); }});
  short tax = 0, deleted = 0, cleared = 0, voided = 0, postdated = 2, linked = 2;
  EXPECT_EQ(RecordAttribs(0, static_cast<std::int32_t>(help), 1, &tax, &deleted, &cleared, &voided,
                          &postdated, &linked),
            1);
  EXPECT_EQ(pmtest::LastHelpPanel(), 500u);
  EXPECT_EQ(helpLabel, "~Help");
  WinDestroyHelpInstance(help);
}

TEST_F(Dialogs, CategoryNewTypePreselectsIncomeForTypeOne) {
  // Both start with the opposite of what is expected, so the checks fail if the step does not run.
  USHORT income = 0, expense = 1;
  WindowDriver driver(Up, {[&] {
                             income = WinQueryButtonCheckstate(Dlg(), 3031);
                             expense = WinQueryButtonCheckstate(Dlg(), 3032);
                             // Clicks the OK button itself, so this test also covers the way from
                             // the button to the command, which Command() skips.
                             pmtest::Click(Dlg(), 1);
                           }});
  short type = 1, tax = 0;
  EXPECT_EQ(CategoryNewType(0, "Salary", &type, &tax), 0);
  EXPECT_EQ(income, 1);
  EXPECT_EQ(expense, 0);
  EXPECT_EQ(type, 1);
}

// On a screen above 800 x 600 the box is 30 pixels lower than its template, else as its
// template; either way the texts keep their distance from its top edge.
TEST_F(Dialogs, ProductInformationFitsTheScreen) {
  SWP box{}, version{};
  WindowDriver driver(Up, {[&] {
                             // Positions are read while the box is up; after InfoShowProduct has
                             // returned there is no window left to ask.
                             WinQueryWindowPos(Dlg(), &box);
                             WinQueryWindowPos(WinWindowFromID(Dlg(), 3009), &version);
                             Command(DID_OK);
                           }});
  InfoShowProduct(0);
  // The expected pixels are computed from the template's dialog units, since the pixels in a
  // dialog unit depend on the font.
  const SIZEL tmpl = WinDialogUnitsToPixels(nullptr, 271, 134);
  const SIZEL versionAt = WinDialogUnitsToPixels(nullptr, 8, 66);
  // Both sizes must be exceeded: a screen of 1024 x 600 still counts as small.
  const bool large = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) > 800 &&
                     WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) > 600;
  EXPECT_EQ(box.cy, tmpl.cy - (large ? 30 : 0));
  // Heights count upward from the bottom edge, so box and text must lose the same 30 pixels to
  // keep the distance to the top. With a box of 268 and a text at 132, the distance is 136 before
  // and 238 - 102 = 136 after.
  EXPECT_EQ(version.y, versionAt.cy - (large ? 30 : 0));
}

// Five handlers running: OK of each dialog gets the default processing only and the dialog
// stays open; with a level free, OK acts.
TEST_F(Dialogs, TheGuardRefusesASixthNestedNotification) {
  bool upAfterRefusedOk = false, okEnabled = false;
  auto steps = [&](bool checkOkEnabled) {
    // checkOkEnabled is captured by value because it is a parameter, gone by the time the steps
    // run. The two flags are captured by reference and outlive each driver.
    return std::vector<WindowDriver::Step>{[&, checkOkEnabled] {
                                             // Each call with a message takes one level, and each
                                             // GuiEventLoop(0) in the next step gives one back.
                                             // The OK sent while all five are taken is the sixth.
                                             for (int i = 0; i < 5; ++i) ASSERT_TRUE(GuiEventLoop(WM_COMMAND));
                                             Command(DID_OK);
                                             if (checkOkEnabled) okEnabled = WinIsWindowEnabled(WinWindowFromID(Dlg(), DID_OK));
                                           },
                                           [&] {
                                             upAfterRefusedOk = Up();
                                             for (int i = 0; i < 5; ++i) GuiEventLoop(0);
                                             Command(DID_OK);
                                           }};
  };
  {
    WindowDriver driver(Up, steps(false));
    short tax = 0, deleted = 0, cleared = 0, voided = 0, postdated = 2, linked = 2;
    EXPECT_EQ(RecordAttribs(0, 0, 1, &tax, &deleted, &cleared, &voided, &postdated, &linked), 0) << "attributes";
    EXPECT_TRUE(upAfterRefusedOk) << "attributes";
  }
  {
    // The flag is shared by the three blocks. Without the reset, the true left by the dialog
    // before would hide a failure in this one.
    upAfterRefusedOk = false;
    WindowDriver driver(Up, steps(false));
    short type = 1, tax = 0;
    EXPECT_EQ(CategoryNewType(0, "Salary", &type, &tax), 0) << "category";
    EXPECT_TRUE(upAfterRefusedOk) << "category";
  }
  {
    upAfterRefusedOk = false;
    // Only this box is asked about its button, because here an accepted OK disables it; a refused
    // one must not.
    WindowDriver driver(Up, steps(true));
    InfoShowProduct(0);
    EXPECT_TRUE(upAfterRefusedOk) << "product information";
    EXPECT_TRUE(okEnabled) << "a refused OK leaves the button as it was";
  }
  // The levels taken by hand and those of the dialogs' own handlers must all be given back, or
  // later tests would start with fewer free.
  EXPECT_EQ(GuiEventDepth(), 0);
}
