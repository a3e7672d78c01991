// The statistics and the summary as they open over a built graph fit their texts, under
// English and German national settings, with pictures of both.
#include "charts/graphs/Container.h"
#include "charts/graphs/tests/GraphsFixture.h"
#include "platform/testing/TemplateFit.h"

namespace graphs_test {
namespace {

// Builds a graph of twelve months, then measures and pictures the statistics dialog twice, for a
// family sum and for a single month, and the summary once, all in both languages. The item is
// taken from the container, so the build has to be finished first. The summary's checks are queued
// before the command that opens it, and they close it themselves.
class StatisticsLook : public GraphsFixture {};

TEST_F(StatisticsLook, PicturesOfTheStatisticsAndTheSummary) {
  const auto n = Accounts({{"Current"}});
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
  const std::int32_t pay = Category("Salary", kCategoryIncome);
  std::vector<Entry> entries;
  for (short m = 1; m <= 12; ++m) {
    // The loop's months become a window across the turn of the year: m = 1 is March 2023, 10 is
    // December 2023, 11 is January 2024 and 12 is February 2024.
    const short year = m > 10 ? 2024 : 2023;
    const short month = static_cast<short>(m > 10 ? m - 10 : m + 2);
    entries.push_back({year, month, 1, "1250000", "Employer", pay});
    entries.push_back({year, month, 3, "-890000", "Landlord", rent});
    entries.push_back({year, month, 9, "-123455", "Grocer", food});
  }
  Write(n[0], entries);
  {
    ProfileHandle ini{String(kGraphsProfile)};
    const short categories = kGroupCategories;
    PrfPutStruct(ini.get(), "Graphs", "LastOption", &categories, 2, 1);
  }
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    Graphs() = GraphsState{};
    const std::string lang = german ? "de" : "en";
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(3, 2023, 12)));
    WaitBuilt();
    // The category with the longest row texts, from the item list.
    auto* household = reinterpret_cast<GRAPHRECORD*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD, 0,
                                                                MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    // CMA_NEXT goes from sibling to sibling, so only top-level records are compared; the walk ends
    // with null when no title matches.
    while (household && std::string(household->Title) != "Household")
      household = reinterpret_cast<GRAPHRECORD*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD,
                                                            reinterpret_cast<MPARAM>(&household->core),
                                                            MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    ASSERT_NE(household, nullptr);
    WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&household->core),
               MPFROM2SHORT(TRUE, CRA_SELECTED));
    ContainerEnter(household);
    // The Family choice adds the sub-categories and so gives long amounts: twelve times 8,900.00
    // rent and 1,234.55 food make 121,614.60.
    pmtest::Click(DLG_Stats().Handle(), 3064);
    pmtest::ProcessEvents(100);
    auto misfits = testing_support::WhatDoesNotFit(DLG_Stats().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Stats().Handle(), "graphs-statistics-" + lang);
    // The widest month name over the year rows.
    CategoryStatsLoad(String("Household:Rent"), static_cast<std::int32_t>(rent), 2, 12, 2023, 0);
    pmtest::ProcessEvents(50);
    misfits = testing_support::WhatDoesNotFit(DLG_Stats().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Stats().Handle(), "graphs-statistics-month-" + lang);
    testing_support::PauseForALook();
    // This has to be queued before the command is sent: the send comes back only after the dialog
    // has closed, and the click on Cancel at the end of this action is what closes it.
    pmtest::QueueDialogAction([&](HWND d) {
      WinShowWindow(d, TRUE);
      pmtest::ProcessEvents(50);
      const auto summaryMisfits = testing_support::WhatDoesNotFit(d, lang);
      EXPECT_TRUE(summaryMisfits.empty()) << testing_support::Describe(summaryMisfits);
      testing_support::SavePicture(d, "graphs-summary-" + lang);
      testing_support::PauseForALook();
      pmtest::Click(d, DID_CANCEL);
    });
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdSummary), 0);
    // The window goes before the next pass resets the state and opens another one.
    Frame1().Unload();
  }
}

}  // namespace
}  // namespace graphs_test
