// Every template of the printer functions shows its texts whole in every face.
#include <gtest/gtest.h>

#include "platform/gui/window/Window.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/TemplateFit.h"

TEST(PrintTemplates, EveryTemplateShowsItsTextsWholeInEveryFace) {
  testing_support::TempHome home(true);
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  GuiInitApp("qdprint_tests", "QD [tests]");
  GuiInitWindows();
  GuiInitDLLs();  // the library's start registers its templates
  EXPECT_FALSE(pmtest::DialogTemplates().empty());
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}
