/*
 * Runs the real calendar dialog and checks both the date it hands back and what its window shows.
 * CalendarPickDate returns only when the dialog has ended, so a test first builds a WindowDriver,
 * whose steps run in order while the dialog is up; the last step has to end it. Steps save what
 * they see in captured locals, and most assertions follow the call. The three holders count months
 * and days from 0, the shorts given to CalendarPickDate from 1: 10 May 1999 is held as 1999, 4, 9.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "common/Calendar.h"
#include "common/tests/LanguageFixture.h"
#include "common/tests/WindowDriver.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

using common_test::WindowDriver;

namespace {

class CalendarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // These have to be written before a dialog opens: the headings, such as "Su" and "Sa", are cut
    // from these weekday texts.
    common_test::WriteLanguageModule(home_, {{34, "Sunday"}, {35, "Monday"}, {36, "Tuesday"},
                                             {37, "Wednesday"}, {38, "Thursday"}, {39, "Friday"},
                                             {40, "Saturday"}});
    // Pins today to 15 June 2026, which the test that starts from zeros relies on.
    GuiSetClock([] { return GuiDateTime(2026, 6, 15, 9, 0); });
  }
  void TearDown() override { GuiResetClock(); }
  // A frame handle of 0 means no calendar is open; the driver takes this as its condition for
  // running the steps.
  static bool Up() { return Calendar().frame != 0; }
  // The holders as the spin buttons keep them (-1: no such spin button).
  static LONG Holder(USHORT id) {
    LONG v = -1;
    // The value comes back through the pointer in the first parameter. A buffer size of 0 in the
    // second asks for a number instead of text, and SPBQ_DONOTUPDATE keeps the query from altering
    // the spin button.
    WinSendDlgItemMsg(Calendar().frame, id, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v),
                      MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
  }
  // Changes the spin button alone. The title and the grid follow only when CalendarWrite lays the
  // month out again, so callers that need them to agree call that next.
  static void SetHolder(USHORT id, LONG value) {
    WinSendDlgItemMsg(Calendar().frame, id, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(value), 0);
  }
  // Packs a key press as WM_CHAR expects it: flags in the low word and a repeat count of 1 above
  // them, then the character in the low word with no virtual key.
  static void Key(char c) {
    WinSendMsg(Calendar().frame, WM_CHAR, MAKELONG(KC_CHAR, 1), MAKELONG(static_cast<USHORT>(c), 0));
  }
  // Esc has no character here, so its code goes in the high word of the second parameter and the
  // flag says virtual key.
  static void Esc() {
    WinSendMsg(Calendar().frame, WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_ESC));
  }
  // Double click on the cell of day n of the month shown.
  static void ChooseDay(int n) {
    const CalendarGrid& g = Calendar().grid;
    // Rows and columns count from 1, as in the value set's messages. Day texts are padded, the 1st
    // being "  1", so they are trimmed before they are compared.
    for (int r = 1; r <= kCalendarRows; ++r)
      for (int c = 1; c <= kCalendarColumns; ++c)
        if (g.at(r, c).ownerDraw && GuiStrTrim(g.at(r, c).text) == GuiStr(n)) {
          // Entering a day can end the dialog, so the search returns at once and does not look at
          // the grid again.
          CalendarEnterCell(r, c);
          return;
        }
    // Reached when the month has no such day, for example 31 in June. Nothing has been entered
    // then, so the dialog is still open.
    ADD_FAILURE() << "day " << n << " is not shown";
  }
  // A member of the fixture, so it exists before SetUp writes the language module into it and
  // outlasts each dialog the test opens.
  testing_support::TempHome home_;
};

struct Date3 {
  short y, m, d;
};

}  // namespace

TEST_F(CalendarWindow, ShowsTheStartingMonthWithItsTitleAndHeadings) {
  std::string title, sunday, saturday;
  CalendarGrid shown;
  LONG marked = -1;
  WindowDriver driver(Up, {[&] {
                             // The holders, titles and grid are read inside the step because the
                             // controls exist only while the dialog is up.
                             marked = Holder(kCalendarDayHolder);
                             title = WinQueryWindowString(Calendar().frame);
                             sunday = WinQueryWindowString(WinWindowFromID(Calendar().frame, 3019));
                             saturday = WinQueryWindowString(WinWindowFromID(Calendar().frame, 3025));
                             // The grid is copied as a whole so that its cells can be checked
                             // after the dialog has ended.
                             shown = Calendar().grid;
                           },
                           Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(title, "May 1999");
  EXPECT_EQ(sunday, "Su") << "only the first two characters of the weekday text";
  EXPECT_EQ(saturday, "Sa");
  // May 1999 begins on a Saturday, so the 1st is in column 7 of row 1 with six blanks before it.
  // The 31st is then the 36th cell, which is row 6, column 2, and the navigation cells start right
  // after it.
  EXPECT_EQ(shown.at(1, 7).text, String("  1"));
  EXPECT_EQ(shown.at(6, 2).text, String("31"));
  EXPECT_EQ(shown.at(6, 3).text, String("<<"));
  // The day holder counts from 0, so the 10th is held as 9.
  EXPECT_EQ(marked, 9) << "the marked day";
}

TEST_F(CalendarWindow, KeyPGoesBackAYearAndADayIsChosen) {
  // The key shows May 1998 and the day is then picked from that month, so the year in the result
  // proves that the choice uses the month shown and not the starting one.
  WindowDriver driver(Up, {[] { Key('p'); }, [] { ChooseDay(3); }});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(y, 1998);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(d, 3);
}

TEST_F(CalendarWindow, NextMonthCellThenADay) {
  // Cell (6, 6) is the ">" cell. The start is 31 January, and February has no 31st, so the step
  // leaves a marked day that the new month lacks before the 15th is chosen.
  WindowDriver driver(Up, {[] { CalendarSelectCell(6, 6); }, [] { ChooseDay(15); }});
  short y = 2026, m = 1, d = 31;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 15);
}

TEST_F(CalendarWindow, CancelKeepsTheStartingDate) {
  // Esc, the Close of the system menu, and the dialog's own Cancel command: none of them
  // may come back as a chosen day.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Esc", Esc},
      {"system menu Close", [] { WinSendMsg(Calendar().frame, WM_CLOSE, 0, 0); }},
      {"cancel command", [] { WinSendMsg(Calendar().frame, WM_COMMAND, DID_CANCEL, 0); }},
      {"OK command", [] {
         // Esc follows so that the dialog ends by cancelling if OK has left it open; the starting
         // date must come back either way.
         WinSendMsg(Calendar().frame, WM_COMMAND, DID_OK, 0);
         Esc();
       }},
  };
  for (const auto& [what, cancel] : ways) {
    // The two keys first move the calendar to March 2000. Without them the month shown would equal
    // the start, and a cancel that handed back the shown month would go unnoticed.
    WindowDriver driver(Up, {[] { Key('n'); }, [] { Key('3'); }, cancel});
    short y = 1999, m = 5, d = 10;
    CalendarPickDate(0, &y, &m, &d, 0);
    EXPECT_EQ(y, 1999) << what;
    EXPECT_EQ(m, 5) << what;
    EXPECT_EQ(d, 10) << what;
  }
}

TEST_F(CalendarWindow, ZerosStartOnTodayAndComeBackAsToday) {
  LONG shownYear = 0, shownMonth = 0, marked = 0;
  WindowDriver driver(Up, {[&] {
                             shownYear = Holder(kCalendarYearHolder);
                             shownMonth = Holder(kCalendarMonthHolder);
                             marked = Holder(kCalendarDayHolder);
                           },
                           Esc});
  // Three zeros ask for today. Today is also written into the shorts, so they hold 2026, 6, 15
  // even though the dialog is cancelled.
  short y = 0, m = 0, d = 0;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(shownYear, 2026);
  // June is held as 5 and the 15th as 14, one less than the shorts returned below.
  EXPECT_EQ(shownMonth, 5);
  EXPECT_EQ(marked, 14);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(m, 6);
  EXPECT_EQ(d, 15);
}

TEST_F(CalendarWindow, NavigationWrapsMonthsAndYears) {
  // The first year and month holder are set before the action runs; the second pair is what the
  // spin buttons must hold after it.
  struct Case {
    short year, monthHolder;
    std::function<void()> act;
    short year2, monthHolder2;
    const char* what;
  };
  // A month step past either end carries into the year: back from January 2000 gives holder 11 in
  // 1999. A year step wraps between 0 and 9999 and leaves the month alone. Month keys are one
  // above the holder up to 9, so '3' gives 2, and then '0', '-' and '=' continue with 9, 10 and
  // 11.
  const Case cases[] = {
      {2000, 0, [] { CalendarSelectCell(6, 4); }, 1999, 11, "< in January 2000"},
      {1999, 11, [] { CalendarSelectCell(6, 6); }, 2000, 0, "> in December 1999"},
      {0, 3, [] { CalendarNewYear(-1); }, 9999, 3, "back from year 0"},
      {9999, 3, [] { CalendarNewYear(1); }, 0, 3, "forward from 9999"},
      {2026, 3, [] { CalendarNewYear(5); }, 2027, 3, "a step of 5 is one year"},
      {2026, 3, [] { CalendarSelectCell(6, 3); }, 2025, 3, "<<"},
      {2026, 3, [] { CalendarSelectCell(6, 7); }, 2027, 3, ">>"},
      {2026, 3, [] { CalendarSelectCell(2, 3); }, 2026, 3, "a day cell selected does nothing"},
      {2026, 3, [] { CalendarKey(KC_CHAR, '0', 0); }, 2026, 9, "0 is October"},
      {2026, 3, [] { CalendarKey(KC_CHAR, '-', 0); }, 2026, 10, "- is November"},
      {2026, 3, [] { CalendarKey(KC_CHAR, '=', 0); }, 2026, 11, "= is December"},
      {2026, 3, [] { CalendarKey(KC_CHAR, 'N', 0); }, 2027, 3, "N"},
      {2026, 3, [] { CalendarCommand(3512); }, 2026, 11, "menu December"},
      {2026, 3, [] { CalendarCommand(3514); }, 2025, 3, "menu previous year"},
      {2026, 3,
       [] { EXPECT_FALSE(CalendarKey(KC_CHAR | KC_KEYUP, '0', 0)); },
       2026, 3, "a key release does nothing"},
  };
  // Each case starts from the holders it names and reads them back from the spin buttons.
  WindowDriver driver(Up, {[&] {
                             // One dialog serves all the cases; since both holders are set anew
                             // each time, no case depends on the one before it.
                             for (const Case& c : cases) {
                               SetHolder(kCalendarYearHolder, c.year);
                               SetHolder(kCalendarMonthHolder, c.monthHolder);
                               // Lays out the month just set, so that the action meets a grid and
                               // title that agree with the holders.
                               CalendarWrite();
                               c.act();
                               EXPECT_EQ(Holder(kCalendarYearHolder), c.year2) << c.what;
                               EXPECT_EQ(Holder(kCalendarMonthHolder), c.monthHolder2) << c.what;
                             }
                           },
                           Esc});
  // Any valid start will do here, because each case overwrites the year and month.
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
}

TEST_F(CalendarWindow, HelpCellShowsPanelAndParksTheSelection) {
  // No help instance: nothing to show, and nothing breaks.
  WindowDriver driver(Up, {[] {
                             CalendarState& s = Calendar();
                             // May 1999 is set explicitly because the cells used below depend on
                             // its layout: its first row is blank up to column 7.
                             SetHolder(kCalendarYearHolder, 1999);
                             SetHolder(kCalendarMonthHolder, 4);
                             CalendarWrite();
                             s.grid.selectedRow = 6;
                             s.grid.selectedColumn = 5;
                             // The selection was put on the help cell beforehand, so finding it at
                             // (1, 1) shows that this call moved it. Left on the help cell, it
                             // would stay where a further selection brings no change.
                             CalendarSelectCell(6, 5);
                             EXPECT_EQ(s.grid.selectedRow, 1);
                             EXPECT_EQ(s.grid.selectedColumn, 1);
                             // Entering a blank or a navigation cell ends nothing.
                             s.result = 77;
                             // The planted 77 must survive both entries: (1, 1) is blank because
                             // the month begins on a Saturday, and (6, 4) is the "<" cell. Only a
                             // day may set a result by being entered.
                             CalendarEnterCell(1, 1);
                             CalendarEnterCell(6, 4);
                             EXPECT_EQ(s.result, 77);
                           },
                           Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
}

TEST_F(CalendarWindow, PopupMenuWithoutTheResourceModuleSaysSo) {
  pmtest::EnableTestMode();
  // Drops boxes recorded earlier, so that the count of exactly one below belongs to this dialog.
  pmtest::ClearMessageBoxes();
  // Releasing the second mouse button asks for the popup menu. The Esc after it also shows that
  // the dialog carries on once the error has been reported.
  WindowDriver driver(Up, {[] { WinSendMsg(Calendar().frame, WM_BUTTON2UP, 0, 0); }, Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  const auto boxes = pmtest::MessageBoxes();
  // Has to stop the test on failure, since boxes[0] is read next.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DosLoadModule error. Popup menu is unavailable.\n\ndu_vodu.dll");
  EXPECT_EQ(boxes[0].title, "PM Quillery");
  // Masking first means that both bits must be set while other style bits may be present.
  EXPECT_EQ(boxes[0].style & (MB_ERROR | MB_MOVEABLE), MB_ERROR | MB_MOVEABLE);
}

TEST_F(CalendarWindow, PopupMenuChoosesAMonth) {
  // The built resource module beside the test's own texts.
  testing_support::TempHome modules(true);
  // One weekday text is enough, since this test does not look at the headings.
  common_test::WriteLanguageModule(modules, {{34, "Sunday"}});
  // Stays false when no popup handle exists, which tells a menu that never opened from a choice
  // that had no effect.
  bool chosen = false;
  short shownMonth = -1;
  // Opening the menu, choosing from it and reading the month are three steps, so each begins only
  // after the one before has returned.
  WindowDriver driver(Up, {[] { WinSendMsg(Calendar().frame, WM_BUTTON2UP, 0, 0); },
                           [&] { chosen = Calendar().popup && pmtest::ChooseMenuItem(Calendar().popup, 3512); },
                           [&] {
                             shownMonth = static_cast<short>(Holder(kCalendarMonthHolder));
                             Esc();
                           }});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_TRUE(chosen);
  // Menu item 3512 is December, held as 11. The check on m then shows that changing the month
  // shown does not touch the caller's date until a day is chosen.
  EXPECT_EQ(shownMonth, 11) << "December";
  EXPECT_EQ(m, 5) << "Esc keeps the starting date";
}

TEST_F(CalendarWindow, HelpGoesToTheCallersHelpInstance) {
  // The help instance is created here, ahead of the dialog, so the window system has to be
  // initialised first.
  WinInitialize(0);
  HELPINIT init;
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  WindowDriver driver(Up, {[] { CalendarSelectCell(6, 5); }, Esc});
  short y = 1999, m = 5, d = 10;
  // The last argument is the caller's help window handle, passed as a 32-bit integer. The calendar
  // sends its help request there instead of owning an instance.
  CalendarPickDate(0, &y, &m, &d, static_cast<std::int32_t>(help));
  EXPECT_EQ(pmtest::LastHelpPanel(), 1000u);
  // The caller owns the instance and may destroy it only after the dialog that uses it has
  // returned.
  WinDestroyHelpInstance(help);
}

// The grid's notifications as the value set sends them: a selection of the ">" cell, then
// Enter on a day.
TEST_F(CalendarWindow, GridNotificationsReachTheCalendar) {
  // Builds WM_CONTROL as a value set does: control id and notification code in the first
  // parameter, row and column in the second.
  auto notify = [](USHORT code, int row, int column) {
    WinSendMsg(Calendar().frame, WM_CONTROL, MPFROM2SHORT(3026, code),
               MPFROM2SHORT(static_cast<USHORT>(row), static_cast<USHORT>(column)));
  };
  // The ">" selection has to come first: in May 1999 row 2, column 3 is the 4th, and only after
  // the step to June is it the 8th. The two entries in between must leave the dialog open, or the
  // last one would never be reached.
  WindowDriver driver(Up, {[&] { notify(VN_SELECT, 6, 6); },
                           [&] { notify(VN_ENTER, 6, 4); },  // a navigation cell: nothing
                           [&] { notify(VN_ENTER, 1, 1); },  // a blank cell: nothing
                           [&] { notify(VN_ENTER, 2, 3); }});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  // June 1999 begins on a Tuesday: row 2, column 3 is the 8th.
  EXPECT_EQ(y, 1999);
  // The month is that of the page shown when the day was entered, not the starting May.
  EXPECT_EQ(m, 6);
  EXPECT_EQ(d, 8);
}

TEST_F(CalendarWindow, TheValueSetShowsTheMonth) {
  std::string day31, navigation;
  USHORT blankAttr = 0, dayAttr = 0;
  bool haveGrid = false;
  WindowDriver driver(Up, {[&] {
                             // Looked up first because the dialog may have no value set control;
                             // the step then only notes that and sends it nothing.
                             const HWND vs = WinWindowFromID(Calendar().frame, 3026);
                             haveGrid = vs != 0;
                             if (haveGrid) {
                               char text[16] = {};
                               // For a text item VM_QUERYITEM fills the caller's buffer, and this
                               // structure passes its address and size.
                               BOOKTEXT bt{text, sizeof text};
                               WinSendMsg(vs, VM_QUERYITEM, MPFROM2SHORT(6, 2), reinterpret_cast<MPARAM>(&bt));
                               day31 = text;
                               char nav[16] = {};
                               BOOKTEXT bn{nav, sizeof nav};
                               WinSendMsg(vs, VM_QUERYITEM, MPFROM2SHORT(6, 3), reinterpret_cast<MPARAM>(&bn));
                               navigation = nav;
                               blankAttr = static_cast<USHORT>(WinSendMsg(vs, VM_QUERYITEMATTR, MPFROM2SHORT(1, 1), 0));
                               dayAttr = static_cast<USHORT>(WinSendMsg(vs, VM_QUERYITEMATTR, MPFROM2SHORT(6, 2), 0));
                             }
                           },
                           Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  // The skip waits until the dialog has ended. Inside the step it would merely return from the
  // lambda, and the checks below would run on empty values.
  if (!haveGrid) GTEST_SKIP() << "the window system has no value set yet";
  EXPECT_EQ(day31, "31");
  EXPECT_EQ(navigation, "<<");
  // Cell (1, 1) lies before Saturday the 1st and must be disabled, while (6, 2), the 31st, can be
  // selected and is painted by its owner.
  EXPECT_TRUE(blankAttr & VIA_DISABLED);
  EXPECT_FALSE(dayAttr & VIA_DISABLED);
  EXPECT_TRUE(dayAttr & VIA_OWNERDRAW);
}

TEST_F(CalendarWindow, DayCellsAreDrawnByTheCalendar) {
  QImage picture;
  bool haveGrid = false;
  WindowDriver driver(Up, {[&] {
                             haveGrid = WinWindowFromID(Calendar().frame, 3026) != 0;
                             // Lets outstanding paint events run, so that the picture does not
                             // catch cells still undrawn.
                             pmtest::ProcessEvents(30);
                             picture = pmtest::Grab(Calendar().frame);
                           },
                           Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  if (!haveGrid) GTEST_SKIP() << "the window system has no value set yet";
  ASSERT_FALSE(picture.isNull());
  int grey = 0, green = 0;
  for (int x = 0; x < picture.width(); ++x)
    for (int yy = 0; yy < picture.height(); ++yy) {
      // Removes the alpha byte, so the comparison depends on red, green and blue alone.
      const QRgb p = picture.pixel(x, yy) & 0xFFFFFF;
      grey += p == 0xCCCCCC ? 1 : 0;
      green += p == 0x008000 ? 1 : 0;
    }
  // Grey fills whole cells, so a good number of pixels is required; green has to appear in only
  // one, as the marking may be thin.
  EXPECT_GT(grey, 100) << "the day cells' grey";
  EXPECT_GT(green, 0) << "the marked 10th in green";
}

// The year, month and day live in the three hidden spin buttons: what the calendar shows and
// returns is what they hold, and every change is written into them.
TEST_F(CalendarWindow, TheStateLivesInTheHiddenSpinButtons) {
  struct Spin {
    USHORT id;
    LONG lower, upper;
    std::string cls;
    bool visible;
    LONG low, high;
  };
  std::vector<Spin> spins;
  LONG afterKey = -1, afterNext = -1, yearAfterN = -1;
  std::string titleFromSpins;
  WindowDriver driver(Up, {[&] {
                             for (USHORT id : {kCalendarYearHolder, kCalendarMonthHolder, kCalendarDayHolder}) {
                               const HWND h = WinWindowFromID(Calendar().frame, id);
                               // Both limits start at -1, so a control that does not answer the
                               // query cannot pass as one with a lower limit of 0.
                               Spin s{id, 0, 0, WinQueryClassName(h), WinIsWindowVisible(h) != 0, -1, -1};
                               // The upper limit is returned through the first parameter and the
                               // lower through the second.
                               WinSendMsg(h, SPBM_QUERYLIMITS, reinterpret_cast<MPARAM>(&s.high),
                                          reinterpret_cast<MPARAM>(&s.low));
                               spins.push_back(s);
                             }
                             // Each holder is read straight after its action, before the next one
                             // changes it again: '3' gives 2 (March), ">" gives 3 (April) and 'n'
                             // turns 1999 into 2000.
                             Key('3');
                             afterKey = Holder(kCalendarMonthHolder);
                             CalendarSelectCell(6, 6);
                             afterNext = Holder(kCalendarMonthHolder);
                             Key('n');
                             yearAfterN = Holder(kCalendarYearHolder);
                             // Written straight into the spin buttons, then laid out.
                             SetHolder(kCalendarMonthHolder, 7);
                             SetHolder(kCalendarYearHolder, 2001);
                             // The layout has to take month 7 and year 2001 from the spin buttons
                             // as they are. A copy of the date kept elsewhere would show up as
                             // April 2000 in the title and in the chosen date.
                             CalendarWrite();
                             titleFromSpins = WinQueryWindowString(Calendar().frame);
                           },
                           [] { ChooseDay(4); }});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  // The limits count from 0: months run to 11 and days to 30 whatever the month's length, years to
  // 9999.
  const Spin expected[] = {{3016, 0, 0, "GUISPINBUTTON", false, 0, 9999},
                           {3017, 0, 0, "GUISPINBUTTON", false, 0, 11},
                           {3018, 0, 0, "GUISPINBUTTON", false, 0, 30}};
  // Stops here on a wrong count, because the loop indexes spins up to 2.
  ASSERT_EQ(spins.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(spins[i].cls, expected[i].cls) << "holder " << expected[i].id;
    EXPECT_FALSE(spins[i].visible) << "holder " << expected[i].id;
    EXPECT_EQ(spins[i].low, expected[i].low) << "holder " << expected[i].id;
    EXPECT_EQ(spins[i].high, expected[i].high) << "holder " << expected[i].id;
  }
  EXPECT_EQ(afterKey, 2) << "key 3: March";
  EXPECT_EQ(afterNext, 3) << "> from March: April";
  EXPECT_EQ(yearAfterN, 2000);
  EXPECT_EQ(titleFromSpins, "August 2001");
  EXPECT_EQ(y, 2001) << "the chosen date comes from the spin buttons";
  EXPECT_EQ(m, 8);
  EXPECT_EQ(d, 4);
}

// A start outside the holders' limits is brought inside them rather than refused by the
// spin button, which would leave the value of an earlier calendar.
TEST_F(CalendarWindow, AStartOutsideTheLimitsIsClamped) {
  LONG month = -1, day = -1;
  std::string title;
  WindowDriver driver(Up, {[&] {
                             month = Holder(kCalendarMonthHolder);
                             day = Holder(kCalendarDayHolder);
                             title = WinQueryWindowString(Calendar().frame);
                           },
                           Esc});
  // Taken down by one these would be 12 and 39, above the limits of 11 and 30, so they are cut to
  // December and the 31st. The year is valid and stays.
  short y = 1999, m = 13, d = 40;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(month, 11);
  EXPECT_EQ(day, 30);
  EXPECT_EQ(title, "December 1999");
  EXPECT_EQ(m, 13) << "cancelled: the shorts keep what the caller gave";
}

// Five handlers running: a sixth notification of the grid, a command and a key get the
// default processing only; once a level is left they act again.
TEST_F(CalendarWindow, TheGuardRefusesASixthNestedNotification) {
  auto notify = [](USHORT code, int row, int column) {
    WinSendMsg(Calendar().frame, WM_CONTROL, MPFROM2SHORT(3026, code),
               MPFROM2SHORT(static_cast<USHORT>(row), static_cast<USHORT>(column)));
  };
  LONG refusedSelect = -1, refusedCommand = -1, refusedKey = -1, accepted = -1;
  // Starts as true so that the test fails if the step never gets as far as setting it.
  bool endedWhileRefused = true;
  int depthAfter = -1;
  WindowDriver driver(Up, {[&] {
                             // GuiEventLoop with a message enters a handler level and returns true
                             // while one is free; with 0 it leaves a level. Five entries use up
                             // every level.
                             for (int i = 0; i < 5; ++i) ASSERT_TRUE(GuiEventLoop(WM_CONTROL));
                             // With no level free this must change nothing, so the holder stays at
                             // 4 for May. The command and the key are sent and read back in the
                             // same way.
                             notify(VN_SELECT, 6, 6);
                             refusedSelect = Holder(kCalendarMonthHolder);
                             WinSendMsg(Calendar().frame, WM_COMMAND, 3512, 0);
                             refusedCommand = Holder(kCalendarMonthHolder);
                             Key('1');
                             refusedKey = Holder(kCalendarMonthHolder);
                             notify(VN_ENTER, 2, 3);
                             Esc();
                             // A result other than 0 marks the calendar as ended. The day entry
                             // and the Esc just before would each have set one if they had been
                             // handled.
                             endedWhileRefused = Calendar().result != 0;
                             // Takes the depth from 5 to 4. Reading exactly 4 shows that the
                             // refused messages neither used up nor gave back a level.
                             GuiEventLoop(0);
                             depthAfter = GuiEventDepth();
                             notify(VN_SELECT, 6, 6);
                             accepted = Holder(kCalendarMonthHolder);
                             // Gives back the other four levels, so that the depth checked at the
                             // end is 0 and nothing carries over to later tests.
                             for (int i = 0; i < 4; ++i) GuiEventLoop(0);
                           },
                           Esc});
  short y = 1999, m = 5, d = 10;
  CalendarPickDate(0, &y, &m, &d, 0);
  EXPECT_EQ(refusedSelect, 4) << "> refused: still May";
  EXPECT_EQ(refusedCommand, 4) << "menu December refused";
  EXPECT_EQ(refusedKey, 4) << "key 1 refused";
  EXPECT_FALSE(endedWhileRefused) << "neither a day nor Esc ends the calendar while refused";
  EXPECT_EQ(depthAfter, 4) << "the refused handlers left the depth as it was";
  EXPECT_EQ(accepted, 5) << "with a level free, > shows June";
  EXPECT_EQ(GuiEventDepth(), 0);
  EXPECT_EQ(m, 5);
}
