/*
 * Checks reading, formatting and stepping of dates, and counting a weekday in a month, mostly by
 * tables of input and expected result. The date order and separator come from the national
 * settings, so a test calls Order before it reads or shows a date. Reading is lenient about ranges
 * and stepping is strict: 13/45/2026 can be read, but a date with month 13 is refused by DateStep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Dates.h"
#include "common/tests/NationalFixture.h"
#include "platform/dos/Tone.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"

using common_test::SetNational;

namespace {

// Dates are read with 2026 as the current year throughout.
class Dates : public ::testing::Test {
 protected:
  void SetUp() override { GuiSetClock([] { return GuiDateTime(2026, 6, 15, 10, 30); }); }
  void TearDown() override { GuiResetClock(); }
  // Order "0" is month-day-year, "1" day-month-year, "2" year-month-day and "3" year-day-month. It
  // may be called again within a test to switch settings.
  void Order(const char* order, const char* separator) {
    SetNational({{"iDate", order}, {"sDate", separator}, {"iDigits", "2"}});
  }
  testing_support::TempHome home_;
};

// The defaulted comparison covers the result code and all three parts, so one check catches a
// stray value in any of them.
struct Parsed {
  short result, year, month, day;
  bool operator==(const Parsed&) const = default;
};

Parsed Parse(const String& text) {
  Parsed p{};
  p.year = p.month = p.day = 77;  // must be overwritten either way
  p.result = DateParse(text, &p.year, &p.month, &p.day);
  return p;
}

std::string Show(const Parsed& p) {
  return std::to_string(p.result) + ": " + std::to_string(p.year) + "-" + std::to_string(p.month) +
         "-" + std::to_string(p.day);
}

}  // namespace

TEST_F(Dates, ParseInMonthDayYearOrder) {
  Order("0", "/");
  // Result 0 means the text was read, 1 that it was not, with all three parts set to 0. A short
  // year falls in the current century: 99 gives 2099 and 5 gives 2005. A text of month and year
  // gives day 0, and the separator may be "/" or "-".
  const std::pair<const char*, Parsed> cases[] = {
      {"12/25/2026", {0, 2026, 12, 25}}, {"12-25-2026", {0, 2026, 12, 25}},
      {"12/25/99", {0, 2099, 12, 25}},   {"1/5/26", {0, 2026, 1, 5}},
      {"13/45/2026", {0, 2026, 13, 45}}, {"03/2026", {0, 2026, 3, 0}},
      {"12/25/2026 ", {1, 0, 0, 0}},     {"12252026", {1, 0, 0, 0}},
      {"", {1, 0, 0, 0}},                {"//2026", {0, 2026, 0, 0}},
      {"1/5/125", {0, 2025, 1, 5}},      {"1/5/5", {0, 2005, 1, 5}},
      {"1/5/", {0, 20, 1, 5}},           {"a/b/c/d", {1, 0, 0, 0}},
  };
  for (const auto& [text, expected] : cases) {
    const Parsed got = Parse(text);
    EXPECT_EQ(got, expected) << "\"" << text << "\" gave " << Show(got);
  }
  // A null string is tried apart from "", and both are refused alike.
  EXPECT_EQ(Parse(String()), (Parsed{1, 0, 0, 0})) << "null text";
}

TEST_F(Dates, ParseInEveryNationalOrder) {
  struct Case {
    const char* order;
    const char* text;
    Parsed expected;
  };
  // The separator is set to "/" throughout, yet dots and hyphens are read too. In order "3" a text
  // without a day still has the month first.
  const Case cases[] = {
      {"1", "25.12.2026", {0, 2026, 12, 25}}, {"1", "03.2026", {0, 2026, 3, 0}},
      {"2", "2026-12-25", {0, 2026, 12, 25}}, {"2", "2026-03", {0, 2026, 3, 0}},
      {"3", "2026.25.12", {0, 2026, 12, 25}}, {"3", "03.2026", {0, 2026, 3, 0}},
      // Another order cannot work: the settings' reading takes the fallback, month first.
      {"9", "12/25/2026", {0, 2026, 12, 25}},
  };
  for (const Case& c : cases) {
    Order(c.order, "/");
    const Parsed got = Parse(c.text);
    EXPECT_EQ(got, c.expected) << "order " << c.order << " \"" << c.text << "\" gave " << Show(got);
  }
}

TEST_F(Dates, FormatInEveryNationalOrder) {
  struct Case {
    const char* order;
    const char* separator;
    short year, month, day;
    const char* shown;
  };
  // A day past the month's end is cut to its last day: 31 February gives 28 in 2026 and 29 in
  // 2024. Day 0 leaves the day out, and the year is padded to four digits, so 5 becomes 0005.
  const Case cases[] = {
      {"0", "/", 2026, 2, 31, "02/28/2026"}, {"0", "/", 2024, 2, 31, "02/29/2024"},
      {"0", "/", 2026, 3, 0, "03/2026"},     {"0", "/", 5, 1, 1, "01/01/0005"},
      {"0", "/", 2026, 12, 25, "12/25/2026"}, {"1", ".", 2026, 12, 25, "25.12.2026"},
      {"1", ".", 2026, 3, 0, "03.2026"},     {"2", "-", 2026, 12, 25, "2026-12-25"},
      {"2", "-", 2026, 3, 0, "2026-03"},     {"3", ".", 2026, 12, 25, "2026.25.12"},
      {"3", ".", 2026, 3, 0, "03.2026"},
      // An order or separator that cannot work gives way to the fallbacks ("0", "/"): a
      // date is never shown as "" or in a form that does not read back.
      {"9", "/", 2026, 12, 25, "12/25/2026"}, {"9", "/", 2026, 3, 0, "03/2026"},
      {"0", " - ", 2026, 4, 31, "04/30/2026"}, {"0", "", 2026, 4, 30, "04/30/2026"},
  };
  for (const Case& c : cases) {
    Order(c.order, c.separator);
    EXPECT_EQ(DateFormat(c.year, c.month, c.day), String(c.shown))
        << "order " << c.order << " " << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(Dates, StepByDayAndByMonth) {
  Order("0", "/");
  struct Case {
    const char* text;
    bool forward, byMonth;
    const char* result;
  };
  // A month step keeps the day where it can and otherwise cuts it, while a date without a day
  // moves by month either way. 02/30/2024 is accepted: it counts as 1 March, so one day up gives
  // 03/02/2024. Results have a four-digit year even when the text had two.
  const Case cases[] = {
      {"12/31/2026", true, false, "01/01/2027"}, {"02/28/2024", true, false, "02/29/2024"},
      {"01/31/2026", true, true, "02/28/2026"},  {"01/31/2024", true, true, "02/29/2024"},
      {"12/15/2026", true, true, "01/15/2027"},  {"12/2026", true, false, "01/2027"},
      {"12/2026", true, true, "01/2027"},        {"12/25/99", true, false, "12/26/2099"},
      {"01/01/2027", false, false, "12/31/2026"}, {"03/31/2026", false, true, "02/28/2026"},
      {"01/15/2026", false, true, "12/15/2025"}, {"1-5-26", true, false, "01/06/2026"},
      {"12/31/9999", false, false, "12/30/9999"}, {"02/30/2024", true, false, "03/02/2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateStep(c.text, c.forward, c.byMonth), String(c.result))
        << c.text << (c.forward ? " up" : " down") << (c.byMonth ? " by month" : " by day");
}

TEST_F(Dates, TextThatDoesNotReadSoundsTwoTonesAndStays) {
  Order("0", "/");
  dos::ToneRecorder tones;
  // Dates outside what the record and a four-digit year hold are refused, not wrapped.
  for (const char* text : {"abc", "", "12252026", "1/2/3/4", "99999/99999/99999", "12/31/9999", "13/01/2026",
                           "01/32/2026", "01/01/0000", "00/2026"}) {
    // 12/31/9999 reads well but the day after it would need a fifth digit, so upwards it is
    // refused, although the table above steps it down. 99999 is more than a short can hold.
    EXPECT_EQ(DateStep(text, true, false), String(text)) << text;
    EXPECT_EQ(tones.take(), (std::vector<dos::Tone>{{1300, 100}, {1100, 100}})) << text;
  }
  EXPECT_EQ(DateStep("12/25/2026", true, false), String("12/26/2026"));
  // Shows that the recorder is empty after a good step, so the tones above come from refusals
  // only.
  EXPECT_TRUE(tones.take().empty()) << "a good date sounds nothing";
}

TEST_F(Dates, WeekdaysOfAMonth) {
  // February 2026: 28 days, four of every weekday.
  for (short wd = 0; wd <= 6; ++wd) EXPECT_EQ(DateGetNumOfWeeks(2026, 2, wd), 4) << "Feb 2026 weekday " << wd;
  // March 2026 begins on a Sunday: Sunday, Monday and Tuesday fall five times.
  const short march[7] = {5, 5, 5, 4, 4, 4, 4};
  // Weekday 0 is Sunday. March has 31 days, four weeks and three days over, so the three weekdays
  // it begins with occur five times.
  for (short wd = 0; wd <= 6; ++wd) EXPECT_EQ(DateGetNumOfWeeks(2026, 3, wd), march[wd]) << "Mar 2026 weekday " << wd;
  // February 2024 has 29 days, beginning on a Thursday.
  EXPECT_EQ(DateGetNumOfWeeks(2024, 2, 4), 5);
  // The 29th day falls on a Thursday again, which makes five of weekday 4 and leaves Friday at
  // four.
  EXPECT_EQ(DateGetNumOfWeeks(2024, 2, 5), 4);
}

TEST_F(Dates, WeekdayOutsideTheWeekIsAnError) {
  // -1 and 7 lie just outside the valid 0 to 6, and -32768 is the lowest value a short can hold.
  for (short wd : {-1, 7, 100, -32768}) EXPECT_EQ(DateGetNumOfWeeks(2026, 3, wd), kDateBadWeekday) << wd;
}
