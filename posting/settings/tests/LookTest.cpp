// Pictures of the postdated item dialog (each repetition kind) and of every notebook page,
// under en_US-like and de_DE-like national settings, with their run-time texts checked to
// fit under every test face. QD_LOOK=<seconds> keeps each window up on a real display.
#include <functional>

#include <gtest/gtest.h>

#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "platform/testing/TemplateFit.h"
#include "posting/settings/tests/SettingsFixture.h"
#include "store/FeesEvents.h"
#include "store/Memorized.h"
#include "store/Posts.h"

namespace settings_test {
namespace {

// The helpers bring a window into a state and hand it to Check, which adds what does not fit to
// the caller's vector instead of failing, so one run reports the misfits of many windows together.
class SettingsLook : public SettingsFixture {
 protected:
  void German() {
    SetNational(".", ",", 2, ".", "1");
  }
  // The face name goes into the misfit's label because the same window is measured again under
  // other faces. Pictures are saved only for the face with an empty family; the override faces add
  // measurements but no pictures.
  void Check(HWND window, const std::string& name, const testing_support::FitFace& face,
             std::vector<testing_support::Misfit>* misfits) {
    for (auto& m : testing_support::WhatDoesNotFit(window, name + " under " + face.Name())) misfits->push_back(m);
    if (face.family.empty()) testing_support::SavePicture(window, name);
    testing_support::PauseForALook();
  }
  void PostDialogs(const std::string& suffix, const testing_support::FitFace& face,
                   std::vector<testing_support::Misfit>* misfits) {
    // Matched with names by index, so a kind added here needs a name there and a higher loop
    // limit.
    const USHORT kinds[] = {3050, 3051, 3052, 3053};
    const char* names[] = {"onetime", "simple", "date", "weekday"};
    for (int i = 0; i < 4; ++i) {
      PostFromBook(kCard, 2024, 3, 15, "Rent", nullptr, "", 0, 0);
      const HWND dlg = PostDialogWindow();
      ASSERT_NE(dlg, 0u);
      ASSERT_TRUE(pmtest::Click(dlg, kinds[i]));
      if (kinds[i] == 3053) {
        WinSendDlgItemMsg(dlg, 3067, SPBM_SETCURRENTVALUE, 4, 0);
        ASSERT_TRUE(pmtest::SendKey(dlg, 3067, VK_UP));
      }
      Check(dlg, std::string("postdate-") + names[i] + suffix, face, misfits);
      // Ends this dialog before the next pass opens its own.
      PostDialog()->Unload();
    }
    const std::int32_t none = 0;
    PostFromCalendar(2024, 3, 15, &none, "Dentist", nullptr, "", 0, 0);
    Check(PostDialogWindow(), "postdate-calendar" + suffix, face, misfits);
    PostDialog()->Unload();
  }
  void Notebook(const std::string& suffix, const testing_support::FitFace& face,
                std::vector<testing_support::Misfit>* misfits) {
    // Queued before the notebook is started, because the action runs inside the notebook's loop.
    // It uses this function's locals by reference, so the function has to wait below until the
    // notebook has ended.
    pmtest::QueueDialogAction([&](HWND frame) {
      const HWND book = SettingsNotebook();
      const char* names[] = {"lists", "cheques", "fees"};
      ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
      for (int i = 0; id != 0; ++i) {
        WinSendMsg(book, BKM_TURNTOPAGE, id, 0);
        if (i == 0) {
          // From the first root, three CMA_NEXT steps reach the fourth: Classes, Code, Designs,
          // Memorized. Adding or reordering roots would expand another list.
          auto* root = reinterpret_cast<RECORDCORE*>(WinSendDlgItemMsg(SettingsPage(0), 3034, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, 0)));
          for (int k = 0; k < 3 && root; ++k) root = reinterpret_cast<RECORDCORE*>(WinSendDlgItemMsg(SettingsPage(0), 3034, CM_QUERYRECORD, reinterpret_cast<MPARAM>(root), MPFROM2SHORT(CMA_NEXT, 0)));
          if (root) WinSendDlgItemMsg(SettingsPage(0), 3034, CM_EXPANDTREE, reinterpret_cast<MPARAM>(root), 0);  // the memorized list
        }
        // Entry 2 is the ATM code, whose fees the test has stored, so the page is measured with
        // figures in its fields.
        if (i == 2) pmtest::ClickItem(SettingsPage(2), 3112, 2);
        Check(frame, std::string("settings-") + names[i] + suffix, face, misfits);
        // An id of 0 after the last page ends the loop. A bank account has three pages, which is
        // as many as names holds.
        id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0)));
      }
      WinSendMsg(frame, WM_CLOSE, 0, 0);
    });
    ExternalTransSettings(kCard, bank_, "", 0);
    ASSERT_TRUE(pmtest::WaitFor([] { return !SettingsNotebookRunning(); }, 15000));
  }
};

TEST_F(SettingsLook, DialogAndPagesShowTheirTextsWholeInEveryFace) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  _FEES f;
  f.hFee = atm_;
  f.sFree = 5;
  // Scaled takes the amount without its decimal point: 125000 is 1,250.00, long enough to show a
  // thousands separator.
  f.iMin = Scaled(125000);
  f.iOwed = Scaled(250);
  f.iCost = Scaled(75);
  ASSERT_EQ(FeesWrite(&cache_, kCard, &f), 0);
  _MEMORIZED mem;
  mem.szMem = "Groceries";
  mem.iAmount = Scaled(-4550);
  ASSERT_EQ(MemWrite(&cache_, kCard, &mem), 0);
  CloseCache();
  std::vector<testing_support::Misfit> misfits;
  for (const auto& face : testing_support::FitFaces()) {
    pmtest::SetFaceOverride(face.family, face.points);
    PostDialogs("-en", face, &misfits);
    Notebook("-en", face, &misfits);
  }
  // An empty family takes the override off again. FitFace{} has an empty family too, so the German
  // pass saves pictures, kept apart from the English ones by "-de".
  pmtest::SetFaceOverride("");
  German();
  PostDialogs("-de", testing_support::FitFace{}, &misfits);
  Notebook("-de", testing_support::FitFace{}, &misfits);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
}  // namespace settings_test
