// What the editor looks like: every template's texts fit every test face, the open windows'
// texts fit with their real labels, and pictures of the editor and its Search dialog.
#include <cstdlib>

#include "headings/tests/Fixture.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"

namespace headings_test {
namespace {

class HeadingsLook : public HeadingsFixture {};

TEST_F(HeadingsLook, TemplatesFitEveryFace) {
  HeadingsRegister();
  int opened = 0;
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""}, [&](const pmtest::TemplateEntry& e) {
    ++opened;
    const HWND d = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, e.module, e.id, nullptr);
    // Names with descenders in the name fields, which once cut them.
    if (d && e.id == kFrameTemplate) {
      WinSetDlgItemText(d, kName, "Shopping");
      WinSetDlgItemText(d, kLongName, "Household:Shopping");
    }
    return d;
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
  // A name with descenders: the name field once cut them.
  SetName("Shopping");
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

// The editor and its Search dialog open inside the screen's free area on a small screen and a
// large one, and their texts fit there.
TEST_F(HeadingsLook, TheEditorAndItsSearchDialogOpenInsideTheScreen) {
  Category("Car:Fuel", kCategoryExpense);
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    OpenWindow();
    Command(kSearchButton);
    ASSERT_NE(DLG_Find().Handle(), 0u);
    pmtest::ProcessEvents(20);
    EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "");
    for (HWND w : {FrameHandle(), DLG_Find().Handle()}) {
      const auto misfits = testing_support::WhatDoesNotFit(w, screen.Name());
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    }
    DLG_Find().Unload();
    Frame1().Unload();
  }
}

// The six move buttons of each tree show arrows only: each names what it does beside it.
TEST_F(HeadingsLook, EveryMoveButtonSaysWhatItDoes) {
  OpenWindow();
  for (short side : {kSideIncome, kSideExpense}) {
    const SideIds& s = IdsOf(side);
    const std::pair<USHORT, std::int32_t> buttons[] = {{s.promote, 9531}, {s.swap, side == kSideIncome ? 9532 : 9537},
                                                       {s.demote, 9533},  {s.pickUp, 9534},
                                                       {s.drop, 9535},    {s.merge, 9536}};
    for (const auto& [id, text] : buttons) {
      const std::string hint = WinQueryWindowHint(WinWindowFromID(FrameHandle(), id));
      EXPECT_FALSE(hint.empty()) << id;
      EXPECT_EQ(hint, T(text)) << id;
    }
  }
}

}  // namespace
}  // namespace headings_test
