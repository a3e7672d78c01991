// The reconcile window fits its texts in every face, and pictures of it loaded under English
// and German national settings.
#include "match/ItemDialog.h"
#include "match/tests/MatchFixture.h"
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
