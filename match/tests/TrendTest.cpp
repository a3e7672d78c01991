// The uncleared-trend graph: the month totals in main units, the slots in the order the
// months come, the window's title, sets and key, Esc, and its place kept under
// "ReconcileGraph".
#include <QImage>

#include "match/Trend.h"
#include "match/tests/MatchFixture.h"
#include "platform/testing/TemplateFit.h"

namespace match_test {
namespace {

class TrendGraph : public MatchFixture {
 protected:
  // Reads only the first TrendMonths slots, so a gather must have run before it.
  static std::vector<double> Values(const GraphDataItem* items) {
    std::vector<double> out;
    for (short i = 0; i < Trend().TrendMonths; ++i) out.push_back(items[i].value);
    return out;
  }
  // Gives x, y, width and height, or an empty vector when the entry can't be read, which is why
  // the test checks for four values before indexing.
  static std::vector<LONG> StoredPlace() {
    ProfileHandle hub{String("qdhub.ini")};
    LONG place[4] = {};
    if (PrfGetStruct(hub.get(), "WinPos", kTrendPosName, place, 4, 4) != 0) return {};
    return {place[0], place[1], place[2], place[3]};
  }
};

TEST_F(TrendGraph, MonthsInTheOrderTheyComeWithTheirCreditsAndDebitsInMainUnits) {
  // Amounts are written in smallest units: 20000 becomes 200.00 in March's credits, while -5000
  // and -1000 become 50.00 and 10.00, since debits are kept as positive values.
  Write({{2024, 3, 15, "20000", "Alpha"}, {2024, 3, 20, "-5000", "Gamma"}, {2024, 4, 2, "-1000", "Beta"}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(TrendGather());
  EXPECT_EQ(Trend().TrendLabels.str(), "3 '24,4 '24,");
  EXPECT_EQ(Trend().TrendMonths, 2);
  EXPECT_EQ(Values(Trend().TrendCredits()), (std::vector<double>{200.00, 0})) << "+200.00 is 200.00, not 2.00";
  EXPECT_EQ(Values(Trend().TrendDebits()), (std::vector<double>{50.00, 10.00}));

  // Sorted by payee the months alternate (Alpha March, Beta April, Gamma March): March's
  // amounts still add up in its one slot.
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdSortPayee, 0), 0);
  // This second gather must start from empty slots, or March's credits would read 400.00.
  ASSERT_TRUE(TrendGather());
  EXPECT_EQ(Trend().TrendLabels.str(), "3 '24,4 '24,");
  EXPECT_EQ(Values(Trend().TrendCredits()), (std::vector<double>{200.00, 0}));
  EXPECT_EQ(Values(Trend().TrendDebits()), (std::vector<double>{50.00, 10.00}));
}

TEST_F(TrendGraph, AZeroAmountStillMakesItsMonth) {
  // The zero record adds nothing to either set, yet May must get its own slot and label; April,
  // which has no record, gets none.
  Write({{2024, 3, 15, "20000", "Salary"}, {2024, 5, 1, "0", "Nothing"}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(TrendGather());
  EXPECT_EQ(Trend().TrendLabels.str(), "3 '24,5 '24,");
  EXPECT_EQ(Values(Trend().TrendCredits()), (std::vector<double>{200.00, 0}));
  EXPECT_EQ(Values(Trend().TrendDebits()), (std::vector<double>{0, 0}));
}

TEST_F(TrendGraph, TheNationalDecimalsMakeTheMainUnits) {
  Write({{2024, 3, 15, "123456", "Salary"}});
  // The stored 123456 is divided by ten to the power of the decimals: 3 gives 123.456, and 0
  // leaves it whole.
  const struct { short digits; double credit; } cases[] = {{2, 1234.56}, {0, 123456}, {3, 123.456}, {1, 12345.6}};
  for (const auto& c : cases) {
    common_test::SetNationalAll(",", ".", c.digits, "/", "0");
    // The window is loaded afresh for each setting, from a cleared state, and unloaded at the end
    // of the pass.
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    ASSERT_TRUE(TrendGather());
    EXPECT_DOUBLE_EQ(Trend().TrendCredits()[0].value, c.credit) << c.digits << " decimals";
    FRec().Unload();
  }
}

TEST_F(TrendGraph, AnEmptyListOpensNoGraph) {
  ASSERT_TRUE(Open());
  bool opened = false;
  // The action would run if a graph window came up, so the flag staying false shows that the
  // command opened none.
  pmtest::QueueDialogAction([&](HWND) { opened = true; });
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdGraphs, 0), 0);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(TrendGather());
  // The action was not used and must not stay queued for a later dialog.
  pmtest::DropQueuedAnswers();
}

TEST_F(TrendGraph, TheWindowShowsTitleSetsAndKeyAndEscClosesIt) {
  Write({{2024, 3, 15, "20000", "Salary"}, {2024, 3, 20, "-5000", "Rent"}, {2024, 4, 2, "-1000", "Books"}});
  ASSERT_TRUE(Open());
  // By payee the lines run Books (April 2), Rent (March 20), Salary (March 15), so the title's
  // dates go backwards and April takes the first slot.
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdSortPayee, 0), 0);
  bool shown = false;
  for (bool german : {false, true}) {
    // Queued before the command because the graph window runs inside the send below, which returns
    // only after Esc has ended it.
    pmtest::QueueDialogAction([&](HWND w) {
      shown = true;
      pmtest::ProcessEvents(50);  // painted, so the picture shows the bars
      const TrendState& t = Trend();
      const std::string dates = german ? "02.04.2024 - 15.03.2024" : "04/02/2024 - 03/15/2024";
      EXPECT_EQ(t.TrendDesign.title.str(), StrFromTable(kTextTrendTitle).str() + " -- " + dates)
          << "the first and the last line in the list's order";
      EXPECT_EQ(t.FGraphRec.GetText().str(), StrFromTable(kTextTrendWindow).str());
      EXPECT_EQ(t.TrendDesign.xLabels.str(), "4 '24,3 '24,");
      EXPECT_EQ(t.TrendDesign.yAxis.title.str(), StrFromTable(372).str());
      EXPECT_EQ(t.TrendSets[0].description.str(), StrFromTable(kTextCredits).str());
      EXPECT_EQ(t.TrendSets[0].colour, 0x00FF00u);
      EXPECT_EQ(t.TrendSets[1].description.str(), StrFromTable(kTextDebits).str());
      EXPECT_EQ(t.TrendSets[1].colour, 0xFF0000u);
      EXPECT_EQ(t.TrendSets[0].itemsInUse, 2);
      const QImage key = pmtest::Grab(WinWindowFromID(w, kKeyArea));
      bool green = false, red = false;
      for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x) {
          // The mask drops the alpha byte, leaving the colour as 0xRRGGBB.
          green = green || (key.pixel(x, y) & 0xFFFFFF) == 0x00FF00;
          red = red || (key.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        }
      EXPECT_TRUE(green && red) << "the key shows both sets' colours";
      const auto misfits = testing_support::WhatDoesNotFit(w, german ? "de" : "en");
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::SavePicture(w, std::string("reconcile-trend-") + (german ? "de" : "en"));
      testing_support::PauseForALook();
      pmtest::SendKey(w, kGraphArea, VK_ESC);
    });
    WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdGraphs, 0), 0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Trend().FGraphRec.Handle()) << "Esc closed it";
    if (!german) {
      // The second pass needs a window loaded under the German formats, with the sort by payee
      // chosen again.
      FRec().Unload();
      common_test::SetNationalAll(".", ",", 2, ".", "1");
      Rec() = RecState{};
      ASSERT_TRUE(Open());
      WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdSortPayee, 0), 0);
    }
  }
}

TEST_F(TrendGraph, ThePlaceIsKeptOnMoveAndResizeAndComesBack) {
  Write({{2024, 3, 15, "20000", "Salary"}});
  ASSERT_TRUE(Open());
  std::vector<LONG> moved, sized;
  pmtest::QueueDialogAction([&](HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    // With SWP_MOVE alone the size passed along is ignored, so the place stored here still holds
    // the old width and height.
    WinSetWindowPos(w, 0, 40, 60, swp.cx, swp.cy, SWP_MOVE);
    pmtest::ProcessEvents(0);
    // Read while the window is still open, which shows that the move itself stores the place
    // rather than the close.
    moved = StoredPlace();
    WinSetWindowPos(w, 0, 40, 60, swp.cx + 80, swp.cy + 40, SWP_SIZE | SWP_MOVE);
    pmtest::ProcessEvents(0);
    sized = StoredPlace();
    WinPostMsg(w, WM_CLOSE, 0, 0);
  });
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdGraphs, 0), 0);
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_EQ(moved[0], 40);
  EXPECT_EQ(moved[1], 60);
  ASSERT_EQ(sized.size(), 4u);
  // Compared with the size stored before, not a fixed number, so the window's starting size does
  // not matter.
  EXPECT_EQ(sized[2], moved[2] + 80);
  EXPECT_EQ(sized[3], moved[3] + 40);
  std::vector<LONG> reopened;
  pmtest::QueueDialogAction([&](HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    reopened = {swp.x, swp.y, swp.cx, swp.cy};
    // The key area keeps its width at the right edge; the graph takes the rest.
    SWP graph{}, key{};
    WinQueryWindowPos(WinWindowFromID(w, kGraphArea), &graph);
    WinQueryWindowPos(WinWindowFromID(w, kKeyArea), &key);
    EXPECT_EQ(graph.x + graph.cx, key.x);
    WinPostMsg(w, WM_CLOSE, 0, 0);
  });
  WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdGraphs, 0), 0);
  // The reopened window must take the last stored place, the one after the resize.
  EXPECT_EQ(reopened, sized);
}

}  // namespace
}  // namespace match_test
