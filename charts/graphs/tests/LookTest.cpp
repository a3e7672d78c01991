// The graphs window and its Accounts dialog fit their texts in every face, and pictures of
// them loaded under English and German national settings.
#include "charts/graphs/tests/GraphsFixture.h"
#include "platform/testing/TemplateFit.h"

namespace graphs_test {
namespace {

// Checks the fit of the texts at two levels: the registered templates against the test faces, then
// the live window and its Accounts dialog, once per language. Open hands the dialog to a callback,
// which measures it and then makes the choice that the build needs; WaitBuilt has to return before
// the window itself is measured. The German settings are put in place only for the second pass, so
// the order of the two passes matters.
class Look : public GraphsFixture {};

TEST_F(Look, TheTemplatesFitTheirTextsInEveryFace) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(Look, PicturesOfTheWindowAndTheAccountsDialog) {
  const auto n = Accounts({{"Current"}, {"Visa", kAccountCreditCard}, {"Wallet", kAccountCash}, {"Old", kAccountBank, 1}});
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
  const std::int32_t pay = Category("Salary", kCategoryIncome);
  std::vector<Entry> entries;
  for (short m = 1; m <= 6; ++m) {
    entries.push_back({2024, m, 1, "250000", "Employer", pay});
    entries.push_back({2024, m, 3, "-90000", "Landlord", rent});
    // The day runs from the 6th to the 11th and the amount alternates, -125.50 in odd months and
    // -230.75 in even ones, so the months are not alike.
    entries.push_back({2024, m, static_cast<short>(5 + m), m % 2 ? "-12550" : "-23075", "Grocer", food});
  }
  Write(n[0], entries);
  {
    ProfileHandle ini{String(kGraphsProfile)};
    const short categories = kGroupCategories;
    PrfPutStruct(ini.get(), "Graphs", "LastOption", &categories, 2, 1);
  }
  for (bool german : {false, true}) {
    if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
    // Each pass starts from a fresh state, so nothing the English window left there reaches the
    // German one.
    Graphs() = GraphsState{};
    const std::string lang = german ? "de" : "en";
    ASSERT_TRUE(Open({"1", "0", "0"}, [&](HWND d) {
      const auto misfits = testing_support::WhatDoesNotFit(d, lang);
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::SavePicture(d, "graphs-accounts-" + lang);
      // Six months from January 2024 take in every entry written above. The choice comes after the
      // measuring and the picture.
      Choose(1, 2024, 6)(d);
    }));
    WaitBuilt();
    WinShowWindow(Frame1().Handle(), TRUE);
    pmtest::ProcessEvents(100);
    {
      // At the size the window opens with.
      const auto small = testing_support::WhatDoesNotFit(Frame1().Handle(), lang);
      EXPECT_TRUE(small.empty()) << testing_support::Describe(small);
      testing_support::SavePicture(Frame1().Handle(), "graphs-default-" + lang);
    }
    // With SWP_SIZE alone the zeros for the position are ignored and only the size changes.
    WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
    pmtest::ProcessEvents(100);
    const auto misfits = testing_support::WhatDoesNotFit(Frame1().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(Frame1().Handle(), "graphs-" + lang);
    testing_support::PauseForALook();
    Frame1().Unload();
  }
}

}  // namespace
}  // namespace graphs_test
