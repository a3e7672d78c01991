// The reminders window fits its texts in every face, and pictures of it with a month of
// events under English and German national settings.
#include "platform/testing/TemplateFit.h"
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

class Look : public RemindersFixture {};

TEST_F(Look, TheTemplateFitsItsTextsInEveryFace) {
  // With one of these faces missing, the fit could not be judged in every face, so the test stops
  // here.
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  RemindersRegister();
  bool registered = false;
  // Makes sure the reminders template is among those measured; without it the list of misfits
  // could be empty for want of anything to check.
  for (const auto& t : pmtest::DialogTemplates()) registered = registered || (t.module == 0 && t.id == kRemindWindow);
  ASSERT_TRUE(registered);
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(Look, PicturesOfTheWindowWithAMonthOfEvents) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  AddEvent("Choir practice", {year_, 5, 12}, weekly);
  // Together with the next three events this covers each age face: 1 day ahead is black, 9 days
  // past blue, 25 days past red and 20 days ahead green.
  AddEvent("Dentist", Ahead(1));
  AddEvent("Car insurance", Ahead(-9));
  AddEvent("Tax return", Ahead(-25));
  AddEvent("Holiday", Ahead(20));
  for (bool german : {false, true}) {
    // Set before the window opens, so that it loads and fills under the German settings.
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Press(kShow));
    ASSERT_TRUE(ClickLine(2));
    const auto misfits = testing_support::WhatDoesNotFit(Dlg(), german ? "de" : "en");
    // An EXPECT, so the picture is still saved when a text does not fit.
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(Dlg(), std::string("reminders-") + (german ? "de" : "en"));
    testing_support::PauseForALook();
    CloseWindow();
  }
}

}  // namespace
}  // namespace reminders_test
