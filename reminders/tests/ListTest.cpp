// The event list as the month buttons, Show and the start-up view fill it: own lines and
// repeat lines of linked events up to the view's end, the age faces, help by focus, and a
// rule that does not move on ending the repeats.
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

class ListTest : public RemindersFixture {};

TEST_F(ListTest, TheMarchViewListsAWeeklyEventAndItsRepeatsUpToTheMonthsEnd) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  const std::int32_t linked = AddEvent("Choir", {year_, 1, 10}, weekly);
  AddEvent("Later", {year_, 4, 2});
  AddEvent("Later linked", {year_, 4, 2}, weekly);
  SetToday({year_, 1, 5});  // March is ahead: this year's
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(MonthButton(3)));
  EXPECT_EQ(Remind().StartupMode, 0);
  EXPECT_TRUE(ButtonDown(MonthButton(3)));
  EXPECT_FALSE(ButtonDown(MonthButton(6))) << "one month shows at a time";

  std::vector<Day> expected;
  for (double d = GuiDateTime(year_, 1, 10); d <= GuiDateTime(year_, 3, 31); d += 7)
    expected.push_back({GuiYear(d), GuiMonth(d), GuiDay(d)});
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(SameDay(lines[i], expected[i])) << "line " << i;
    EXPECT_EQ(lines[i].szTitle.str(), "Choir") << "line " << i;
    EXPECT_EQ(lines[i].handle, i == 0 ? linked : 0) << "line " << i;
    EXPECT_EQ(lines[i].hOriginal, i == 0 ? 0 : linked) << "line " << i;
  }
  EXPECT_TRUE(Enabled(kRefresh));
  for (USHORT id : {kCreate, kRepeat, kEditRepetition, kChange, kDelete}) EXPECT_FALSE(Enabled(id)) << id;
}

// The views' edges: a daily repeat's last line is the view's last day itself (a month's
// last day, February's in the run's year, or today in the due view), and nothing of the
// day after; an own line on the last day stays, one on the next day does not.
TEST_F(ListTest, TheViewsEndOnTheirLastDayWithTheRepeatsOnIt) {
  SetToday({year_, 1, 5});  // February's button then shows this year's February
  const std::int32_t daily = AddPost("Daily", 1, 0);
  const short february = static_cast<short>(GetMaxDay(static_cast<short>(year_), 2));
  const double firstOfMarch = GuiDateTime(year_, 3, 1);
  AddEvent("Pills", {year_, 2, 20}, daily);
  AddEvent("On the last day", {year_, 2, february});
  AddEvent("The day after", {year_, 3, 1});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(MonthButton(2)));
  auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(SameDay(lines.back(), {year_, 2, february})) << "the repeat on the view's last day";
  int onLastDay = 0;
  for (const auto& l : lines) {
    EXPECT_LT(GuiDateTime(l.sYear, l.sMonth, l.sDay), firstOfMarch) << l.szTitle.str();
    if (SameDay(l, {year_, 2, february})) ++onLastDay;
  }
  EXPECT_EQ(onLastDay, 2) << "the repeat and the own line of the last day";
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(february - 20 + 1 + 1));
  // The due view ends today.
  CloseWindow();
  SetToday({year_, 6, 2});
  AddEvent("Tea", Ahead(-3), daily);
  ASSERT_TRUE(OpenWindow({"/s"}));
  lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(SameDay(lines.back(), Ahead(0))) << "a repeat on today is due";
  for (const auto& l : lines) EXPECT_LE(GuiDateTime(l.sYear, l.sMonth, l.sDay), Today()) << l.szTitle.str();
}

TEST_F(ListTest, AnEndDayPastTheMonthsLengthEndsTheViewInTheNextMonth) {
  AddEvent("First of May", {year_, 5, 1});
  AddEvent("Second of May", {year_, 5, 2});
  SetToday({year_, 3, 1});  // April is ahead: this year's
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(MonthButton(4)));
  EXPECT_TRUE(Lines().empty()) << "the April view ends on 30 April";
  ProfileHandle cache;
  EventListFill(31, cache.cache());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].szTitle.str(), "First of May");
}

TEST_F(ListTest, TheViewsChooseTheirEvents) {
  AddEvent("Next year", {year_ + 1, 1, 5});
  AddEvent("Last year", {year_ - 1, 12, 5});
  AddEvent("Tomorrow", Ahead(1));
  AddEvent("Today", Ahead(0));
  ASSERT_TRUE(OpenWindow());
  auto titles = [] {
    std::vector<std::string> t;
    for (const auto& l : Lines()) t.push_back(l.szTitle.str());
    return t;
  };
  // The start: this month (June) down, every event up to 30 June.
  EXPECT_TRUE(ButtonDown(MonthButton(6)));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Last year", "Today", "Tomorrow"}));
  // January, behind June, is next year's: every event up to its end (this view was once this
  // year's January, and next year could not be reached).
  ASSERT_TRUE(Press(MonthButton(1)));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Last year", "Today", "Tomorrow", "Next year"}));
  ASSERT_TRUE(Press(MonthButton(12)));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Last year", "Today", "Tomorrow"}));
  ASSERT_TRUE(Press(kShow));
  EXPECT_EQ(Remind().StartupMode, 1);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Last year", "Today", "Tomorrow", "Next year"}));
  // The due view: the start-up switch, Show up.
  CloseWindow();
  ASSERT_TRUE(OpenWindow({"/s"}));
  EXPECT_FALSE(Remind().exitAtStart);
  for (short m = 1; m <= 12; ++m) EXPECT_FALSE(ButtonDown(MonthButton(m))) << m;
  EXPECT_EQ(titles(), (std::vector<std::string>{"Last year", "Today"}));
}

// The buttons reach twelve months ahead: from this month on this year, the months before it
// next year; the group above them names the view's month and year.
TEST_F(ListTest, TheMonthButtonsReachAYearAheadAndTheViewNamesItsYear) {
  struct Case {
    Day today;
    short month;
    int year;  // relative to year_
  } cases[] = {
      {{year_, 6, 2}, 6, 0},  {{year_, 6, 2}, 5, 1},   {{year_, 6, 2}, 7, 0},
      {{year_, 12, 31}, 12, 0}, {{year_, 12, 31}, 1, 1}, {{year_, 12, 31}, 11, 1},
      {{year_, 1, 1}, 1, 0},  {{year_, 1, 1}, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Date(c.today) + " month " + std::to_string(c.month));
    const int year = year_ + c.year;
    const std::string name = "Last day " + std::to_string(c.month) + "/" + std::to_string(year);
    AddEvent(name, {year, c.month, GetMaxDay(static_cast<short>(year), c.month)});
    SetToday(c.today);
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Press(MonthButton(c.month)));
    EXPECT_TRUE(ButtonDown(MonthButton(c.month)));
    const std::string title = RemindWindow().Control(kMonthGroup)->GetText().str();
    EXPECT_EQ(title, StrFromTable(kTextJanuary + c.month - 1).str() + " " + std::to_string(year));
    bool last = false;
    for (const auto& l : Lines()) last = last || l.szTitle.str() == name;
    EXPECT_TRUE(last) << "the view reaches the month's last day";
    CloseWindow();
  }
}

TEST_F(ListTest, EveryLineCarriesTheFaceOfItsAge) {
  const struct { int days; ULONG face; } cases[] = {
      {-7, kFaceBlack}, {7, kFaceBlack}, {0, kFaceBlack}, {-8, kFaceBlue}, {-21, kFaceBlue},
      {-22, kFaceRed}, {8, kFaceGreen}};
  for (const auto& c : cases) AddEvent(std::to_string(c.days), Ahead(c.days));
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Press(kShow));
  const HWND list = WinWindowFromID(Dlg(), kEvents);
  ASSERT_EQ(Lines().size(), std::size(cases));
  for (SHORT i = 0; i < static_cast<SHORT>(Lines().size()); ++i) {
    const int days = std::stoi(Lines()[i].szTitle.str());
    const short age = LineAgeDays(i, list);
    EXPECT_EQ(age, -days) << "line dated " << days << " days from today";
    for (const auto& c : cases)
      if (c.days == days) {
        EXPECT_EQ(AgeBitmap(age), c.face) << "line dated " << days << " days from today";
      }
  }
}

TEST_F(ListTest, HelpFollowsTheFocus) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_NE(Remind().hwndHelp, 0u);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kDate));
  ASSERT_TRUE(pmtest::TypeKey(VK_F1));
  pmtest::ProcessEvents(20);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1313u);
  ASSERT_TRUE(Press(kHelp));
  EXPECT_EQ(pmtest::LastHelpPanel(), 1270u);
}

TEST_F(ListTest, ARuleThatDoesNotMoveOnGivesNoRepeats) {
  const std::int32_t still = AddPost("Never again", 0, 0);
  const std::int32_t gone = 987654;
  AddEvent("Stuck", {year_, 1, 10}, still);
  AddEvent("Orphan", {year_, 1, 11}, gone);
  ASSERT_TRUE(OpenWindow());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << "each event shows its own line only";
  EXPECT_EQ(lines[0].szTitle.str(), "Stuck");
  EXPECT_EQ(lines[1].szTitle.str(), "Orphan");
}

TEST_F(ListTest, TheDateFieldStepsWithTheArrowKeys) {
  ASSERT_TRUE(OpenWindow());
  EXPECT_EQ(Text(kDate), Date(Ahead(0)));
  ASSERT_TRUE(pmtest::SendKey(Dlg(), kDate, VK_UP));
  EXPECT_EQ(Text(kDate), Date(Ahead(1)));
  ASSERT_TRUE(pmtest::SendKey(Dlg(), kDate, VK_DOWN));
  ASSERT_TRUE(pmtest::SendKey(Dlg(), kDate, VK_DOWN));
  EXPECT_EQ(Text(kDate), Date(Ahead(-1)));
  ASSERT_TRUE(pmtest::SendKey(Dlg(), kDate, VK_UP, KC_ALT));
  EXPECT_EQ(Text(kDate), Date(Ahead(-1))) << "with Alt held the key goes on";
}

}  // namespace
}  // namespace reminders_test
