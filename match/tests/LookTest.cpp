// The reconcile window fits its texts in every face, and pictures of it loaded under English
// and German national settings.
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

}  // namespace
}  // namespace match_test
