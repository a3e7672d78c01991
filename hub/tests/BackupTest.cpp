// The backup reminder's schedule switches: which starts find the reminder due, and what the
// "LastBackup" keys hold afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"

namespace {

// The trailing arguments are the same for every date, so two calls for one day give equal values
// and the gap between two days does not depend on a time of day.
double Day(int y, int m, int d) { return GuiDateTime(y, m, d, 1, 1, 1, 1); }

// One start of the desk: every switch in order, then the "rLast" step.
short Start(const std::vector<const char*>& switches, double today) {
  HINI ini = PrfOpen(String("qdhub.ini"));
  short due = 0;
  // The same due value goes through all the switches, so a later one can replace an earlier
  // result: W2 then NBP on a Monday ends at -1, the reverse order at 99.
  for (const char* s : switches) BackupSwitchApply(String(s), today, ini, &due);
  BackupSwitchFinish(today, ini, &due);
  PrfClose(ini);
  return due;
}

// Writes the day of the last backup straight into the profile, where the G rules look for it; it
// has to run before Start.
void RecordBackup(double day) {
  HINI ini = PrfOpen(String("qdhub.ini"));
  PrfPutStruct(ini, "LastBackup", "rLastActualBackup", &day, sizeof day, 1);
  PrfClose(ini);
}

short Invocation() {
  HINI ini = PrfOpen(String("qdhub.ini"));
  // No case expects -99 as a counter, so a read that leaves the variable untouched shows up as a
  // mismatch.
  short v = -99;
  PrfGetStruct(ini, "LastBackup", "sInvocation", &v, sizeof v, 1);
  PrfClose(ini);
  return v;
}

}  // namespace

TEST(BackupSchedule, DateRulesOnTheirDays) {
  // 27 December 2026 is a Sunday; 2028 is a leap year.
  struct Case { const char* name; std::vector<const char*> switches; double today; double backup; short due; };
  // Weekdays count from Sunday as 1, so W2 is Monday and W7 Saturday. In these rows -1 comes from
  // a switch that applies but not today, and 0 from one that matches nothing. G7 needs more than
  // seven days: from the 20th to the 27th is 7 and gives -1, from the 19th is 8 and gives 99.
  const Case cases[] = {
      {"no switch asks", {}, Day(2026, 12, 27), 0, 0},
      {"W1 on a Sunday", {"W1"}, Day(2026, 12, 27), 0, 99},
      {"W1 on a Monday", {"W1"}, Day(2026, 12, 28), 0, -1},
      {"W7 on a Saturday", {"W7"}, Day(2026, 12, 26), 0, 99},
      {"W8 matches nothing", {"W8"}, Day(2026, 12, 27), 0, 0},
      {"W01 matches nothing", {"W01"}, Day(2026, 12, 27), 0, 0},
      {"ML on 29 February of a leap year", {"ML"}, Day(2028, 2, 29), 0, 99},
      {"ML on 28 February of a leap year", {"ML"}, Day(2028, 2, 28), 0, -1},
      {"ML on 28 February of another year", {"ML"}, Day(2027, 2, 28), 0, 99},
      {"M31 in April", {"M31"}, Day(2026, 4, 30), 0, -1},
      {"M15 on the 15th", {"M15"}, Day(2026, 5, 15), 0, 99},
      {"M32 matches nothing", {"M32"}, Day(2026, 5, 15), 0, 0},
      {"G7 with no backup", {"G7"}, Day(2026, 12, 27), 0, 99},
      {"G7 three days after", {"G7"}, Day(2026, 12, 27), Day(2026, 12, 24), -1},
      {"G7 seven days after", {"G7"}, Day(2026, 12, 27), Day(2026, 12, 20), -1},
      {"G7 eight days after", {"G7"}, Day(2026, 12, 27), Day(2026, 12, 19), 99},
      {"G0 with a backup", {"G0"}, Day(2026, 12, 27), Day(2026, 1, 1), 0},
      {"G0 with no backup", {"G0"}, Day(2026, 12, 27), 0, 99},
      {"NBP", {"NBP"}, Day(2026, 12, 27), 0, -1},
      {"W2 then NBP", {"W2", "NBP"}, Day(2026, 12, 28), 0, -1},
      {"NBP then W2 on a Monday", {"NBP", "W2"}, Day(2026, 12, 28), 0, 99},
      {"unknown switch", {"XYZ"}, Day(2026, 12, 27), 0, 0},
  };
  for (const Case& c : cases) {
    // A new home for each case, or the keys one start leaves behind would change the next case's
    // answer.
    testing_support::TempHome home;
    if (c.backup != 0) RecordBackup(c.backup);
    EXPECT_EQ(Start(c.switches, c.today), c.due) << c.name;
  }
}

TEST(BackupSchedule, ADateRuleRemindsOncePerDay) {
  testing_support::TempHome home;
  EXPECT_EQ(Start({"W1"}, Day(2026, 12, 27)), 99);
  EXPECT_EQ(Start({"W1"}, Day(2026, 12, 27)), 1) << "the second start of the day";
  EXPECT_EQ(Start({"W1"}, Day(2027, 1, 3)), 99) << "the next Sunday";
}

TEST(BackupSchedule, StartCountRule) {
  struct Case { const char* sw; std::vector<short> due; std::vector<short> counter; };
  // I3 from an empty profile counts 2, then 3, then falls due with 100 and stores 0; the next
  // start stores 2 again. I1 is due at every start and stays at 0.
  const Case cases[] = {
      {"I3", {-1, -1, 100, -1, -1, 100, -1, -1, 100}, {2, 3, 0, 2, 3, 0, 2, 3, 0}},
      {"I1", {100, 100, 100}, {0, 0, 0}},
      {"I10", {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {2, 3, 4, 5, 6, 7, 8, 9, 0, 2}},
  };
  for (const Case& c : cases) {
    // One home serves the whole row, because the counter has to survive from start to start.
    testing_support::TempHome home;
    for (std::size_t i = 0; i < c.due.size(); ++i) {
      // Two starts on one day do not change the count rule.
      EXPECT_EQ(Start({c.sw}, Day(2026, 12, 27)), c.due[i]) << c.sw << " start " << i + 1;
      EXPECT_EQ(Invocation(), c.counter[i]) << c.sw << " start " << i + 1;
    }
  }
}
