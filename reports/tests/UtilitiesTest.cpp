// The gauge, the clean-up of a run's files, the report list profile and the small helpers.
#include <gtest/gtest.h>

#include "platform/gui/core/Files.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/tests/ReportFixture.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"

namespace {

using report_testing::ReportTest;

class BuilderUtilities : public ReportTest {};

TEST_F(BuilderUtilities, TheGaugeRunsUpTurnsAtEachEndAndRunsDown) {
  GaugeReset();
  std::vector<short> shown;
  for (int call = 1; call <= 204; ++call) {
    GaugeAutoPos();
    shown.push_back(GaugePos.load());
  }
  EXPECT_EQ(shown[0], 1);
  EXPECT_EQ(shown[99], 100) << "call 100";
  EXPECT_EQ(shown[100], 100) << "call 101 turns it";
  EXPECT_EQ(GaugeDir.load(), 1) << "turned up again at the bottom";
  EXPECT_EQ(shown[101], 99) << "call 102";
  EXPECT_EQ(shown[200], 0) << "call 201";
  EXPECT_EQ(shown[201], 0) << "call 202 turns it";
  EXPECT_EQ(shown[202], 1);
}

// Steps taken at once leave the gauge where as many single steps do: short of a turn, onto
// the top or the bottom, across a turn, across both.
TEST_F(BuilderUtilities, StepsTakenAtOnceLeaveTheGaugeWhereSingleStepsDo) {
  struct Case {
    int before, steps;
  } cases[] = {{0, 1}, {0, 0}, {0, 16}, {84, 16}, {85, 16}, {90, 16}, {99, 2}, {100, 1}, {195, 16},
               {200, 1}, {201, 1}, {190, 16}, {0, 250}};
  for (const Case& c : cases) {
    GaugeReset();
    for (int i = 0; i < c.before + c.steps; ++i) GaugeAutoPos();
    const short pos = GaugePos.load(), dir = GaugeDir.load();
    GaugeReset();
    for (int i = 0; i < c.before; ++i) GaugeAutoPos();
    GaugeAutoPos(c.steps);
    EXPECT_EQ(GaugePos.load(), pos) << c.before << " then " << c.steps;
    EXPECT_EQ(GaugeDir.load(), dir) << c.before << " then " << c.steps;
  }
}

// The gauge as the share of a stage done reads the percentage it shows: whole units done of
// all, the part of the next within them, nothing to do as all done; never below 0 nor past
// the top, and rising from wherever a bouncing step left it.
TEST_F(BuilderUtilities, TheGaugeShowsTheShareOfItsStageDone) {
  struct Case {
    std::int64_t done, total;
    double within;
    short pos;
  } cases[] = {{0, 4, 0, 0},     {1, 4, 0, 25},  {1, 4, 0.5, 37}, {3, 4, 0.99, 99}, {3, 4, 1, 100},
               {4, 4, 0, 100},   {0, 0, 0, 100}, {5, 4, 0, 100},  {0, 4, -1, 0},    {2, 3, 0, 66},
               {0, 1, 0.5, 50}};
  for (const Case& c : cases) {
    for (int i = 0; i < 150; ++i) GaugeAutoPos();  // running down
    GaugeShare(c.done, c.total, c.within);
    EXPECT_EQ(GaugePos.load(), c.pos) << c.done << "/" << c.total << " + " << c.within;
    EXPECT_EQ(GaugeDir.load(), 1) << c.done << "/" << c.total;
  }
  GaugeDone();
  EXPECT_EQ(GaugePos.load(), 100);
}

TEST_F(BuilderUtilities, RemoveTmpFilesTakesTheWorkFilesAndSparesTheListProfile) {
  for (const char* f : {"qdreport.tmp", "qdrepca0.tmp", "qdrepsum.tmp", "qdrepini.ini", "other.tmp"})
    testing_support::WriteFileBytes(home_.file(f), "x");
  RemoveTmpFiles();
  for (const char* f : {"qdreport.tmp", "qdrepca0.tmp", "qdrepsum.tmp"}) EXPECT_FALSE(FileExists(f)) << f;
  for (const char* f : {"qdrepini.ini", "other.tmp"}) EXPECT_TRUE(FileExists(f)) << f;
  RemoveTmpFiles();  // nothing left to take
  EXPECT_TRUE(FileExists("qdrepini.ini"));
}

TEST_F(BuilderUtilities, RecordListsKeepTheOrderThePassMetTheRecordsAndClearListsEmptiesAll) {
  HINI ini = PrfOpen(kReportListProfile);
  ReportListAppend(ini, report_list::kPayeesList, "Grocer", 3, 1200000001);
  ReportListAppend(ini, report_list::kPayeesList, "Grocer", 4, 17);
  ReportItemHandleWrite(ini, report_list::kCategories, "- Food", 42);
  using Entries = std::vector<std::pair<short, std::int32_t>>;
  EXPECT_EQ(ReportListRead(ini, report_list::kPayeesList, "Grocer"), (Entries{{3, 1200000001}, {4, 17}}));
  String joined[1];
  PrfGetString(ini, report_list::kPayeesList, "Grocer", joined, 1);
  EXPECT_EQ(joined[0].str(), "3,1200000001\t4,17");
  std::int32_t handle = 0;
  EXPECT_TRUE(ReportItemHandleRead(ini, report_list::kCategories, "- Food", &handle));
  EXPECT_EQ(handle, 42);
  ClearLists(ini);
  EXPECT_TRUE(PrfGetApps(ini).IsNull());
  ClearLists(ini);  // an empty profile stays as it is
  PrfClose(ini);
}

// Plain numbers are read directly; every other text as the amount reader takes it, so that
// both ways give the same entry.
TEST_F(BuilderUtilities, AListEntryReadsAsTheAmountReaderWouldReadIt) {
  struct Case {
    const char* entry;
    short account;
    std::int32_t handle;
  };
  const Case cases[] = {
      {"3,1200000001", 3, 1200000001},
      {"-1,0", -1, 0},
      {"7", 7, 0},                                        // no handle
      {"40000,2147483648", 32767, 2147483647},            // beyond the range: saturated
      {"-40000,-2147483649", -32768, -2147483647 - 1},
      {"2,17.9", 2, 17},                                  // not a plain number: truncated
      {"+4, 5", 4, 5},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const ReportListEntry e = ReportListEntry::Of(c.entry);
    EXPECT_EQ(e.account, c.account) << c.entry;
    EXPECT_EQ(e.handle, c.handle) << c.entry;
    const std::string text(c.entry);
    const auto comma = text.find(',');
    EXPECT_EQ(e.account, GuiVal(String(text.substr(0, comma))).ToShort()) << c.entry;
    if (comma != std::string::npos) {
      EXPECT_EQ(e.handle, GuiVal(String(text.substr(comma + 1))).ToLong()) << c.entry;
    }
  }
}

TEST_F(BuilderUtilities, SignKindsAndComparisons) {
  _ACCOUNT card{};
  card.szAccount = "Visa";
  card.sType = 1;
  ASSERT_EQ(FileCreateDir("folio.1"), 0);
  std::int32_t hIni = 0;
  ASSERT_EQ(AccountWrite(&hIni, 1, &card), 0);
  EXPECT_EQ(prnTypeFromAccount(1, card.hAccount, &hIni), 2);
  EXPECT_EQ(prnTypeFromAccount(1, 999, &hIni), 1) << "an account that does not exist";
  PrfClose(static_cast<HINI>(hIni));
  const Scaled a = GuiVal("1.50"), b = GuiVal("1.5");
  EXPECT_EQ(mmin(a, b).ToString(), a.ToString()) << "equal amounts give the first";
  EXPECT_EQ(mmin(GuiVal("2"), GuiVal("-3")).ToLong(), -3);
  EXPECT_EQ(mmax(5, 5), 5);
  EXPECT_EQ(mmax(-2, 7), 7);
}

}  // namespace
