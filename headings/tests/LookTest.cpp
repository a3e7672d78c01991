// What the editor looks like: every template's texts fit every test face, the open windows'
// texts fit with their real labels, and pictures of the editor and its Search dialog.
#include <cstdlib>

#include "headings/tests/Fixture.h"
#include "platform/testing/TemplateFit.h"

namespace headings_test {
namespace {

class HeadingsLook : public HeadingsFixture {};

TEST_F(HeadingsLook, TemplatesFitEveryFace) {
  HeadingsRegister();
  int opened = 0;
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""}, [&](const pmtest::TemplateEntry& e) {
    ++opened;
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, e.module, e.id, nullptr);
  });
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
  EXPECT_GE(opened, 2);
}

TEST_F(HeadingsLook, TheEditorAndItsSearchDialogShowTheirTextsWhole) {
  Category("Car:Fuel", kCategoryExpense);
  Category("Car:Tyres", kCategoryExpense);
  Category("Salary", kCategoryIncome);
  Category("Car", kCategoryIncome);
  OpenWindow();
  Select(kSideExpense, Find(kSideExpense, "Car"));
  SetName("Petrol");
  Command(kExpenseInsert);
  const auto misfits = testing_support::WhatDoesNotFit(FrameHandle(), "qdheadings 3000");
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  const bool de = std::getenv("QD_LOOK_DE") != nullptr;
  testing_support::SavePicture(FrameHandle(), de ? "headings-de" : "headings-en");
  testing_support::PauseForALook();
  Command(kSearchButton);
  ASSERT_NE(DLG_Find().Handle(), 0u);
  const auto findMisfits = testing_support::WhatDoesNotFit(DLG_Find().Handle(), "qdheadings 3039");
  EXPECT_TRUE(findMisfits.empty()) << testing_support::Describe(findMisfits);
  testing_support::SavePicture(DLG_Find().Handle(), de ? "headings-find-de" : "headings-find-en");
}

}  // namespace
}  // namespace headings_test
