// The reconcile window fits its texts in every face, and pictures of it loaded under English
// and German national settings.
#include "match/ItemDialog.h"
#include "match/tests/MatchFixture.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"

namespace match_test {
namespace {

class Look : public MatchFixture {};

TEST_F(Look, TheTemplateFitsItsTextsInEveryFace) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(Look, PicturesOfTheLoadedWindow) {
  Write({{2024, 3, 1, "250000", "Salary"}, {2024, 3, 4, "-4599", "Grocer's"}, {2024, 3, 9, "-120000", "Rent"},
         {2024, 3, 12, "50", "Interest"}});
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    UnclearedMarkToggle(0, 1);
    UnclearedMarkToggle(2, 1);
    const auto misfits = testing_support::WhatDoesNotFit(FRec().Handle(), german ? "de" : "en");
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(FRec().Handle(), std::string("reconcile-") + (german ? "de" : "en"));
    testing_support::PauseForALook();
    FRec().Unload();
  }
}

// The left column stands below the tool bar and above the status line, whole, on a small
// screen and a large one and when the window is made shorter or taller: kept at its distance
// from the bottom under a client area the menu bar shortens, "Previous balance:" lay under
// the tool bar. The window lies inside the screen.
TEST_F(Look, TheLeftColumnStandsBetweenTheToolBarAndTheStatusLine) {
  Write({{2024, 3, 1, "250000", "Salary"}});
  const auto at = [](USHORT id) {
    SWP s{};
    WinQueryWindowPos(WinWindowFromID(FRec().Handle(), id), &s);
    return s;
  };
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    testing_support::ScreenOfSize on(screen);
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    pmtest::ProcessEvents(50);
    EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "") << screen.Name();
    SWP frame{};
    WinQueryWindowPos(FRec().Handle(), &frame);
    // Shorter than the column, the column is cut at its foot, never under the bar.
    const struct {
      LONG change;
      bool whole;
    } heights[] = {{0, true}, {120, true}, {-60, false}};
    for (const auto& [change, whole] : heights) {
      SCOPED_TRACE(screen.Name() + " taller by " + std::to_string(change));
      WinSetWindowPos(FRec().Handle(), 0, frame.x, frame.y, frame.cx, frame.cy + change, SWP_SIZE);
      pmtest::ProcessEvents(50);
      const SWP bar = at(kToolBar), label = at(kPrevLabel), recalc = at(kRecalc), status = at(kStatus);
      EXPECT_LE(label.y + label.cy, bar.y) << "\"Previous balance:\" below the tool bar";
      EXPECT_GE(bar.y - (label.y + label.cy), 4) << "with room between them";
      if (whole) {
        EXPECT_GE(recalc.y, status.y + status.cy) << "Recalculate above the status line";
      }
      if (change == 0) {
        const auto misfits = testing_support::WhatDoesNotFit(FRec().Handle(), screen.Name());
        EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      }
    }
    FRec().Unload();
  }
}

TEST_F(Look, PicturesOfTheCreditAndDebitDialogNewAndChanging) {
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    Rec() = RecState{};
    ASSERT_TRUE(Open());
    AddItem(1, "-1250", true, "Bank charges");
    const std::string lang = german ? "de" : "en";
    for (LONG number : {0L, 1L}) {
      pmtest::QueueDialogAction([&](HWND dlg) {
        if (number == 0) {
          pmtest::TypeText(dlg, kDescription, "Interest");
          pmtest::TypeText(dlg, kAmount, "3.75");
        }
        const auto misfits = testing_support::WhatDoesNotFit(dlg, lang);
        EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
        testing_support::SavePicture(dlg, std::string("reconcile-item-") + (number ? "change-" : "new-") + lang);
        testing_support::PauseForALook();
        DLG_RecItem().Dismiss(0);
      });
      RecItemRun(number);
    }
    FRec().Unload();
  }
}

}  // namespace
}  // namespace match_test
