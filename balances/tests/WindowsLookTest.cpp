// The library's windows look as their templates mean: every template it (and the common
// services) registers shows its texts whole in every face, and so do the forecast, ledger
// colours and card password dialogs with the language module's own texts; pictures of
// them under both national settings are written under the tests' output.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "balances/Balances.h"
#include "balances/tests/Fixture.h"
#include "common/Draw.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TemplateFit.h"
#include "store/Folders.h"

using balances_test::CardFixture;

namespace {

class WindowsLook : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    // The real language and resource modules: the texts the user sees.
    for (const char* m : {"qd_str.dll", "du_vodu.dll"})
      std::filesystem::copy_file(std::filesystem::path(QD_MODULE_DIR) / m, home_.file(m),
                                 std::filesystem::copy_options::overwrite_existing);
    WinInitialize(0);
    pmtest::EnableTestMode();
    GuiSetClock([] { return GuiDateTime(2028, 3, 15, 10); });
  }
  void TearDown() override {
    pmtest::SetFaceOverride("");
    GuiResetClock();
    CardFixture::TearDown();
  }
  // Runs a dialog of the library; inside it, checks its texts under the face and, for
  // the pictures, saves it as name.
  void Look(const std::function<void()>& run, const testing_support::FitFace& face, const std::string& name,
            std::vector<testing_support::Misfit>* misfits) {
    pmtest::QueueDialogAction([=](HWND dlg) {
      pmtest::ProcessEvents(20);
      for (auto& m : testing_support::WhatDoesNotFit(dlg, name + " under " + face.Name())) misfits->push_back(m);
      if (!face.family.empty() && face.points != 10) return WinSendMsg(dlg, WM_CLOSE, 0, 0), void();
      std::string shot = name + (face.family.empty() ? "" : "-" + face.Name());
      std::replace(shot.begin(), shot.end(), ' ', '-');
      testing_support::SavePicture(dlg, shot);
      if (face.family.empty()) testing_support::PauseForALook();
      WinSendMsg(dlg, WM_CLOSE, 0, 0);
    });
    run();
  }
  void SetPassword(const char* password) {
    _FOLDER f;
    f.hFolder = kCard;
    ProfileCache c = 0;
    ASSERT_EQ(FolderRead(&c, &f), kStoreOk);
    f.szPassword = password;
    ASSERT_EQ(FolderWrite(&c, &f), kStoreOk);
    if (c != 0) PrfClose(static_cast<HINI>(c));
  }
  void German() {
    balances_test::SetNational(".", ",", 2);
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDate", ".");
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDate", "1");
    NationalSettingsRead();
  }
};

}  // namespace

TEST_F(WindowsLook, EveryTemplateOfTheLibrariesShowsItsTextsWholeInEveryFace) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  GuiInitApp("qdbalances_tests", "QD [tests]");
  GuiInitWindows();
  GuiInitDLLs();  // every library of the program registers its templates
  BalancesStart();
  std::vector<std::string> modules;
  for (const auto& t : pmtest::DialogTemplates()) modules.push_back(t.moduleName);
  EXPECT_NE(std::find(modules.begin(), modules.end(), kBalancesLibraryName), modules.end());
  EXPECT_GE(modules.size(), 10u) << "the balances and common templates are registered";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(WindowsLook, ForecastColoursAndPasswordShowTheirTextsWholeInEveryFace) {
  MakeAccount("Savings", kAccountBank, "3.5", "1.25");
  SetPassword("Secret");
  const std::vector<std::pair<std::string, std::function<void()>>> windows = {
      {"forecast", [this] { BalanceForecast(kCard, account_, nullptr, 0, 0, 0); }},
      {"ledger-colours", [this] { ColoursSetInLedger(kCard, account_, nullptr, 0, 0); }},
      {"password", [] { FolderAllowAccess(kCard, nullptr); }},
  };
  std::vector<testing_support::Misfit> misfits;
  for (const auto& face : testing_support::FitFaces()) {
    pmtest::SetFaceOverride(face.family, face.points);
    for (const auto& [name, run] : windows) Look(run, face, name + "-en", &misfits);
  }
  pmtest::SetFaceOverride("");
  German();
  for (const auto& [name, run] : windows) Look(run, testing_support::FitFace{}, name + "-de", &misfits);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(WindowsLook, PasswordFrameIsGreyAndWhite) {
  SetPassword("Secret");
  QImage img;
  pmtest::QueueDialogAction([&](HWND dlg) {
    pmtest::ProcessEvents(20);
    img = pmtest::Grab(dlg);
    WinSendMsg(dlg, WM_CLOSE, 0, 0);
  });
  FolderAllowAccess(kCard, nullptr);
  ASSERT_FALSE(img.isNull());
  // The frame is drawn in RGB grey and white after the runtime fills the background.
  int grey = 0, white = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor::fromRgb(kDrawGrey)) ++grey;
      if (c == QColor::fromRgb(kDrawWhite)) ++white;
    }
  EXPECT_GT(grey, 2 * img.width()) << "the frame's grey lines";
  EXPECT_GT(white, 2 * img.width()) << "the frame's white lines";
  // Inside the frame, the background colour.
  EXPECT_EQ(img.pixelColor(12, img.height() - 13), img.pixelColor(1, 1)) << "not black inside";
}
