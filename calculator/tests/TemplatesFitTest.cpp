// The calculator's template shows its key labels whole in every face.
#include <gtest/gtest.h>

#include "calculator/tests/CalcFixture.h"
#include "platform/testing/TemplateFit.h"

using calc_test::CalcWindow;

TEST_F(CalcWindow, TheKeysShowTheirLabelsWholeInEveryFace) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  // The window as it runs: its own procedure sets the labels the keys show.
  const auto open = [this](const pmtest::TemplateEntry&) -> HWND {
    Close();
    Open();
    CalcModule().bFinancial = 0;
    return CalcFrame();
  };
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kCalcLibraryName}, open);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  Open();
  Press("12.5+7.25=");
  testing_support::SavePicture(CalcFrame(), "calculator");
}
