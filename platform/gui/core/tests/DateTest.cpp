/*
 * Checks the date functions, whose value is a double counting days, 1.0 being 1 January 1901, with
 * the time of day as its fraction. The first tests build values with GuiDateTime and take them
 * apart again, then cover valid days, carrying fields, week numbers and texts. The last two follow
 * GuiNow through its sources: an injected clock, the environment variable and the system clock,
 * the variable also in a started program. Those two change the environment of the whole process,
 * so they clear what they set.
 */
#include "platform/gui/core/Date.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

// Weekdays run from 0 for Sunday to 6 for Saturday, and the day of the year starts at 1.
struct DateCase {
  int year, month, day, hour, minute, second, ms;
  double value;  // expected date value, or NAN to check the round trip only
  int weekday;
  int dayOfYear;
};

TEST(DateModule, RoundTripsAcrossTheYears) {
  // The values can be worked out by hand: 1 January 2000 lies 99 years of 365 days and 24 leap
  // days after 1.0, which gives 36160. The case at 23:59:59.999 would show a fraction rounded up
  // into the next day.
  const std::vector<DateCase> cases = {
      {1901, 1, 1, 0, 0, 0, 0, 1.0, 2, 1},
      {1900, 12, 31, 0, 0, 0, 0, 0.0, 1, 365},
      {1900, 1, 1, 0, 0, 0, 0, -364.0, 1, 1},
      {1901, 1, 1, 12, 0, 0, 0, 1.5, 2, 1},
      {2000, 1, 1, 0, 0, 0, 0, 36160.0, 6, 1},
      {2000, 2, 29, 0, 0, 0, 0, 36219.0, 2, 60},
      {2000, 12, 31, 1, 1, 1, 1, NAN, 0, 366},
      {1900, 12, 31, 1, 1, 1, 1, NAN, 1, 365},
      {2026, 12, 20, 17, 41, 0, 0, NAN, 0, 354},
      {1, 1, 1, 0, 0, 0, 0, -693959.0, 1, 1},
      {1, 12, 31, 23, 59, 59, 999, NAN, 1, 365},
      {0, 2, 29, 6, 30, 0, 0, NAN, 2, 60},
      {9999, 12, 31, 0, 0, 0, 0, 2958099.0, 5, 365},
      {9999, 12, 31, 23, 59, 59, 0, NAN, 5, 365},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " " +
                 std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second) + "." +
                 std::to_string(c.ms));
    const double v = GuiDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
    // NAN compares unequal even to itself, so the marker has to be found with isnan.
    if (!std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
    EXPECT_EQ(GuiYear(v), c.year);
    EXPECT_EQ(GuiMonth(v), c.month);
    EXPECT_EQ(GuiDay(v), c.day);
    EXPECT_EQ(GuiHour(v), c.hour);
    EXPECT_EQ(GuiMinute(v), c.minute);
    EXPECT_EQ(GuiSecond(v), c.second);
    EXPECT_EQ(GuiMillisecond(v), c.ms);
    EXPECT_EQ(GuiWeekday(v), c.weekday);
    EXPECT_EQ(GuiDayOfYear(v), c.dayOfYear);
  }
}

// The century years carry the weight here: 100, 1900 and 2100 are common years, while 0, 400 and
// 2000 are leap years.
TEST(DateModule, LeapYearTestOfTheStore) {
  // A year is a leap year when 31 December at 01:01:01.001 is day 366.
  const std::vector<std::pair<int, bool>> cases = {{0, true},     {1, false},    {4, true},     {100, false},
                                                   {400, true},   {1900, false}, {1904, true},  {2000, true},
                                                   {2023, false}, {2024, true},  {2100, false}, {9996, true},
                                                   {9999, false}};
  for (const auto& [year, leap] : cases) {
    SCOPED_TRACE(year);
    EXPECT_EQ(GuiDayOfYear(GuiDateTime(year, 12, 31, 1, 1, 1, 1)) == 366, leap);
  }
}

TEST(DateModule, ValidDaysOfTheCalendar) {
  // Years 1 to 9999 are the accepted range. Year 0 is refused here although GuiDateTime can
  // compute with it, as the round trip of 29 February of year 0 shows.
  const struct {
    int year, month, day;
    bool valid;
  } cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2025, 4, 30, true},  {2025, 4, 31, false}, {2025, 12, 31, true}, {2025, 1, 31, true},
      {2025, 13, 1, false}, {2025, 0, 10, false}, {2025, 6, 0, false},  {2025, 6, 32, false},
      {2025, -1, 5, false}, {1901, 1, 1, true},   {9999, 12, 31, true}, {10000, 1, 1, false},
      {0, 1, 1, false},     {1, 1, 1, true},      {2025, 99, 99, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GuiDateValid(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateModule, DaysStepAndFieldsCarry) {
  const double lastDay = GuiDateTime(2026, 12, 31);
  EXPECT_EQ(GuiDate(lastDay + 1.0), "01/01/27");
  EXPECT_EQ(GuiDate(GuiDateTime(2027, 1, 1) - 1.0), "31/12/26");
  EXPECT_EQ(GuiDate(GuiDateTime(2024, 2, 28) + 1.0), "29/02/24");
  // Fields out of range carry into their neighbours: month 13 is the next January, month 0 the
  // December before, day 0 the last day of the previous month and hour 24 the next midnight.
  EXPECT_DOUBLE_EQ(GuiDateTime(2026, 13, 1), GuiDateTime(2027, 1, 1));
  EXPECT_DOUBLE_EQ(GuiDateTime(2026, 0, 1), GuiDateTime(2025, 12, 1));
  EXPECT_DOUBLE_EQ(GuiDateTime(2026, 3, 0), GuiDateTime(2026, 2, 28));
  EXPECT_DOUBLE_EQ(GuiDateTime(2026, 1, 1, 24), GuiDateTime(2026, 1, 2));
  // Before 1901 the value is below 1 and its fraction is still the time of day.
  const double noonBefore = GuiDateTime(1900, 12, 30, 12);
  // 31 December 1900 is 0.0, so the 30th starts at -1.0 and its noon is -0.5. The day must come
  // from rounding down; cutting toward zero would give 0 and so the 31st.
  EXPECT_DOUBLE_EQ(noonBefore, -0.5);
  EXPECT_EQ(GuiDay(noonBefore), 30);
  EXPECT_EQ(GuiHour(noonBefore), 12);
}

TEST(DateModule, WeekNumbers) {
  struct Case {
    const char* what;
    int got, want;
  };
  // 1 January 2026 is a Thursday, 1 December 2026 a Tuesday.
  const std::vector<Case> cases = {
      {"year: before the first Sunday", GuiWeekOfYear(0, GuiDateTime(2026, 1, 1)), 1},
      {"year: first Sunday", GuiWeekOfYear(0, GuiDateTime(2026, 1, 4)), 1},
      {"year: day after", GuiWeekOfYear(0, GuiDateTime(2026, 1, 5)), 1},
      {"year: second Sunday", GuiWeekOfYear(0, GuiDateTime(2026, 1, 11)), 2},
      {"year: 31 Dec by Sundays", GuiWeekOfYear(0, GuiDateTime(2026, 12, 31)), 52},
      {"year: 31 Dec by Thursdays", GuiWeekOfYear(4, GuiDateTime(2026, 12, 31)), 53},
      {"month: by its first weekday", GuiWeekOfMonth(2, GuiDateTime(2026, 12, 15)), 3},
      {"month: day 1", GuiWeekOfMonth(2, GuiDateTime(2026, 12, 1)), 1},
      {"month: day 29", GuiWeekOfMonth(2, GuiDateTime(2026, 12, 29)), 5},
      {"month: third Sunday", GuiWeekOfMonth(0, GuiDateTime(2026, 12, 20)), 3},
      {"month: before the first Sunday", GuiWeekOfMonth(0, GuiDateTime(2026, 12, 5)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  // Day 1 is itself the first counted weekday, so days 1 to 7 are week 1, day 8 starts week 2 and
  // day 31 falls in week 5.
  for (int day = 1; day <= 31; ++day) {  // with the first day's weekday: (day - 1) / 7 + 1
    SCOPED_TRACE(day);
    EXPECT_EQ(GuiWeekOfMonth(GuiWeekday(GuiDateTime(2026, 12, 1)), GuiDateTime(2026, 12, day)), (day - 1) / 7 + 1);
  }
}

TEST(DateModule, Texts) {
  struct Case {
    const char* what;
    String got;
    const char* want;
  };
  const double logMoment = GuiDateTime(1999, 3, 5, 1, 1, 1, 1);
  const std::vector<Case> cases = {
      {"date", GuiDate(logMoment), "05/03/99"},
      {"date 2000", GuiDate(GuiDateTime(2000, 12, 31)), "31/12/00"},
      {"date year 5", GuiDate(GuiDateTime(5, 1, 9)), "09/01/05"},
      {"long time", GuiLongTime(logMoment), "01:01:01"},
      {"long time evening", GuiLongTime(GuiDateTime(2026, 12, 20, 17, 41, 9)), "17:41:09"},
      {"time", GuiTime(GuiDateTime(2026, 12, 20, 7, 5)), "07:05"},
      {"medium pm", GuiMediumTime(GuiDateTime(2026, 12, 20, 17, 41)), "5:41pm"},
      {"medium am", GuiMediumTime(GuiDateTime(2026, 12, 20, 9, 5)), "9:05am"},
      {"medium midnight", GuiMediumTime(GuiDateTime(2026, 12, 20, 0, 5)), "12:05am"},
      {"medium noon", GuiMediumTime(GuiDateTime(2026, 12, 20, 12, 0)), "12:00pm"},
      {"just before midnight", GuiLongTime(GuiDateTime(2026, 12, 20, 23, 59, 59)), "23:59:59"},
      {"January", GuiMonthName(1), "January"},
      {"September", GuiMonthName(9), "September"},
      {"December", GuiMonthName(12), "December"},
      {"month 0", GuiMonthName(0), ""},
      {"month 13", GuiMonthName(13), ""},
  };
  // want becomes a non-null String in the comparison, so months 0 and 13 must give the empty text;
  // a null result would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(DateModule, ClockCanBeSet) {
  testing_support::TempHome home;
  // A value inherited from the caller's environment must not take part in the first checks.
  unsetenv(kClockVariable);
  GuiSetClock([] { return 12345.25; });
  EXPECT_DOUBLE_EQ(GuiNow(), 12345.25);
  setenv(kClockVariable, "2026-12-20T17:41:00", 1);
  EXPECT_DOUBLE_EQ(GuiNow(), 12345.25);  // the injected clock wins
  // With the injected clock gone, the variable set above takes effect at once.
  GuiResetClock();
  EXPECT_DOUBLE_EQ(GuiNow(), GuiDateTime(2026, 12, 20, 17, 41));
  const std::vector<std::pair<const char*, double>> forms = {
      {"2026-12-20", GuiDateTime(2026, 12, 20)},
      {"2026-12-20T17:41", GuiDateTime(2026, 12, 20, 17, 41)},
      {"2026-12-20 17:41:05.250", GuiDateTime(2026, 12, 20, 17, 41, 5, 250)},
      {"0001-01-01T00:00:00", GuiDateTime(1, 1, 1)},
  };
  // GuiNow has already run by now, so a value remembered from an earlier call would fail here: the
  // variable has to be read again for each form.
  for (const auto& [text, want] : forms) {
    SCOPED_TRACE(text);
    setenv(kClockVariable, text, 1);
    EXPECT_DOUBLE_EQ(GuiNow(), want);
  }
  // A value that cannot be read is ignored: the system clock in local time.
  setenv(kClockVariable, "tomorrow", 1);
  // POSIX counts offsets west of Greenwich as positive, hence the minus. On a zone away from UTC,
  // a clock that returned UTC would be five hours off and fail the check below.
  setenv("TZ", "XYZ-5", 1);  // five hours east of UTC
  tzset();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const double now = GuiNow();
  // tm_year counts from 1900 and tm_mon from 0, while GuiDateTime takes the full year and months
  // from 1.
  const double expected =
      GuiDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  // A day has 86400 seconds, so the two readings may lie five seconds apart; expected also lacks
  // the milliseconds.
  EXPECT_NEAR(now, expected, 5.0 / 86400.0);
  unsetenv(kClockVariable);
  // tzset has to follow the change, or the C library could keep the test's zone for later tests.
  unsetenv("TZ");
  tzset();
}

TEST(DateModule, StartedProgramSeesTheClockOfTheEnvironment) {
  testing_support::TempHome home;
  // The variable must be set before the start, since the child gets a copy of environ as it is
  // then.
  setenv(kClockVariable, "2026-12-20T17:41:09", 1);
  const std::string program = testing_support::TestProgram("guicore_clock_print");
  const std::string out = home.file("clock.txt").string();
  // posix_spawn takes pointers to non-const char and needs the closing null. The pointers lead
  // into program and out, which must stay alive and unchanged until the call.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, 0 meaning success.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0) << program;
  int status = 0;
  // Waiting comes before reading the file, so the child has finished writing, and it also collects
  // the child.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  unsetenv(kClockVariable);
  // The exit code has a meaning only after a normal exit, so a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing_support::ReadFileBytes(out), "20/12/26 17:41:09");
}

}  // namespace
