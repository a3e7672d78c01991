// The editor's windows show their texts whole in every face, and pictures of the four pages
// and the long-description dialog under English and German national settings.
#include "accounts/tests/AccountsFixture.h"
#include "platform/testing/TemplateFit.h"

namespace accounts_test {
namespace {

// Measures the editor's windows against their texts, first as bare templates and then as loaded
// pages with labels, and saves pictures of them for a person to look at. Each test that opens the
// editor uses the fixture's frame and turns the notebook page by page, since the face override and
// the national settings change what is drawn.
class AccountsLook : public AccountsFixture {};

TEST_F(AccountsLook, TheTemplatesFitTheirTextsInEveryFace) {
  // Without these fonts the measurements would be made with other faces and prove nothing, so the
  // test stops here.
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  // Counts by id range, so the ids from the frame to the description dialog have to stay free of
  // other templates in module 0.
  std::size_t ours = 0;
  for (const auto& t : pmtest::DialogTemplates())
    if (t.module == 0 && t.id >= kMainFrame && t.id <= kDescDialog) ++ours;
  EXPECT_EQ(ours, 6u) << "the frame, four pages and the description dialog are registered";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

// The pages as they run, with their run-time labels, in every face.
TEST_F(AccountsLook, TheLabelledPagesFitInEveryFace) {
  ASSERT_TRUE(Open());
  std::vector<testing_support::Misfit> all;
  for (const auto& face : testing_support::FitFaces()) {
    pmtest::SetFaceOverride(face.family, face.points);
    for (_WINDOW* page : {&BasicPage(), &TypePage(), &LimitPage(), &CurrencyPage()}) {
      TurnTo(*page);
      for (auto& m : testing_support::WhatDoesNotFit(page->Handle(), "page " + std::to_string(page->Id()) + " under " + face.Name()))
        all.push_back(m);
    }
    // This dialog is loaded with the editor but stays hidden, so it is measured through its handle
    // without being opened.
    for (auto& m : testing_support::WhatDoesNotFit(DescriptionDialog().Handle(), "3048 under " + face.Name()))
      all.push_back(m);
  }
  // The override outlives the test's windows, so it is lifted before the result is judged.
  pmtest::SetFaceOverride("", 0);
  EXPECT_TRUE(all.empty()) << testing_support::Describe(all);
}

TEST_F(AccountsLook, PicturesOfThePages) {
  for (bool german : {false, true}) {
    // Set before the editor opens, because the start reads the decimal separator once.
    SetNational(german);
    const std::string lang = german ? "de" : "en";
    ASSERT_TRUE(Open());
    Type(BasicPage(), kName, german ? "Girokonto" : "Current account");
    Type(BasicPage(), kDescription, "12-34-56 7890");
    Type(BasicPage(), kStartBalance, german ? "-1234,5" : "-1234.5");
    Type(BasicPage(), kRate1, german ? "2,5" : "2.5");
    // A second rate other than zero enables the minimum balance, which is typed next.
    Type(BasicPage(), kRate2, "1");
    Type(BasicPage(), kMinBalance, "500");
    for (USHORT id : {kStartBalance, kMinBalance}) AmountReformat(id, id == kStartBalance ? 1 : 0);
    TurnTo(BasicPage());
    testing_support::SavePicture(MainFrame().Handle(), "accounts-basic-" + lang);
    ClickType(kCreditCard);
    testing_support::SavePicture(MainFrame().Handle(), "accounts-type-" + lang);
    TurnTo(LimitPage());
    Type(LimitPage(), kCreditLimit, german ? "5000" : "5000");
    AmountReformat(kCreditLimit, 1);
    testing_support::SavePicture(MainFrame().Handle(), "accounts-limit-" + lang);
    TurnTo(CurrencyPage());
    testing_support::SavePicture(MainFrame().Handle(), "accounts-currency-" + lang);
    testing_support::PauseForALook();
    // Queued before the command is sent: the dialog is modal, and the send returns only after this
    // action has dismissed it.
    pmtest::QueueDialogAction([&](HWND dlg) {
      pmtest::TypeText(dlg, kLongDescription, "Opened in 2019 for the household's bills; statements come monthly.");
      testing_support::SavePicture(dlg, "accounts-description-" + lang);
      testing_support::PauseForALook();
      WinDismissDlg(dlg, 0);
    });
    WinSendMsg(BasicPage().Handle(), WM_COMMAND, kLongDescButton, 0);
    EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
    EXPECT_TRUE(std::filesystem::exists(testing_support::PictureDir() / ("accounts-basic-" + lang + ".png")));
    // Unloads without closing, so nothing is saved and the next language starts with fresh
    // windows.
    AccountsUnloadAll();
    MainFrame().Unload();
  }
}

}  // namespace
}  // namespace accounts_test
