// The font dialog driven as a user would: a face chosen by Enter or a double click fills its
// sizes, a size enables OK, OK hands back "size.face", Cancel the font it was opened with.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/Dialogs.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/TemplateFit.h"
#include "store/LanguageText.h"

namespace {

// Opens the modal font dialog through FontSelect and works it from an action queued beforehand,
// since the call returns only when the dialog ends. The action reads the face list (3002) and the
// size list (3004) into locals of the test, which are checked afterwards. The font string goes in
// as the initial choice and comes back as the result, with a return of 0 for OK and 1 for Cancel.
class FontDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitApp("qddialogs_tests", "Dialogs");
    GuiInitWindows();
    pmtest::EnableTestMode();
    GuiInitDLLs();
  }
  void TearDown() override { GuiExitWindows(); }
  static std::vector<std::string> Items(HWND dlg, USHORT id) {
    std::vector<std::string> out;
    const HWND list = WinWindowFromID(dlg, id);
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) out.push_back(WinQueryLboxItemString(list, i));
    return out;
  }
  // Gives the place in the list as now filled, or -1 when the text is absent. Sizes must be looked
  // up after the face has been chosen, because choosing one refills their list.
  static LONG Index(HWND dlg, USHORT id, const std::string& text) {
    const auto items = Items(dlg, id);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return static_cast<LONG>(i);
    return -1;
  }
  static std::string Selected(HWND dlg, USHORT id) {
    const HWND list = WinWindowFromID(dlg, id);
    // The answer is the low 16 bits of the result. The cast to SHORT makes "none selected"
    // negative; left unsigned, it would read as 65535 and pass for an index.
    const LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
    return i < 0 ? "" : WinQueryLboxItemString(list, i);
  }
  testing_support::TempHome home_{true};
};

TEST_F(FontDialog, AFaceAndASizeChosenWithOkComeBackAsTheFontText) {
  String font("8.Helv");
  std::vector<std::string> faces, sizes;
  // Set opposite to the expected values, so that an action that never ran is noticed.
  bool okBefore = true, okAfter = false;
  std::string selectedFace;
  pmtest::QueueDialogAction([&](HWND dlg) {
    faces = Items(dlg, 3002);
    selectedFace = Selected(dlg, 3002);
    okBefore = WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)) != 0;
    // A double click on Courier fills its sizes; 10 is chosen with a click.
    pmtest::ClickItem(dlg, 3002, Index(dlg, 3002, "Courier"), true);
    sizes = Items(dlg, 3004);
    pmtest::ClickItem(dlg, 3004, Index(dlg, 3004, "10"));
    okAfter = WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)) != 0;
    pmtest::SaveGrab(dlg, (testing_support::PictureDir() / "font-dialog.png").string());
    testing_support::PauseForALook();
    pmtest::Click(dlg, DID_OK);
  });
  EXPECT_EQ(FontSelect(nullptr, &font, String(""), 0), 0);
  EXPECT_EQ(font, String("10.Courier"));
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end())) << "faces in ascending order";
  // A face is listed once, however many sizes it has.
  EXPECT_EQ(std::count(faces.begin(), faces.end(), "Helv"), 1);
  EXPECT_EQ(selectedFace, "Helv") << "the face it was opened on";
  EXPECT_FALSE(okBefore) << "no size chosen yet";
  EXPECT_TRUE(okAfter);
  // The sizes the window system offers for the face, those from 1 to 50, ascending.
  std::vector<std::string> offered;
  // Builds the expected list from the window system's own fonts, each as "size.face". From
  // "10.Courier" atoi reads 10, stopping at the point, and the text after the point is the face.
  // The order is kept as enumerated, so the comparison checks order as well as content.
  for (int i = 0; i < GuiFontCount(); ++i) {
    const std::string f = GuiEnumFonts(i).str();
    const int size = std::atoi(f.c_str());
    if (f.substr(f.find('.') + 1) == "Courier" && size >= 1 && size <= 50) offered.push_back(std::to_string(size));
  }
  EXPECT_EQ(sizes, offered);
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), "72"), 0) << "sizes above 50 are not offered";
}

// Courier is chosen before Cancel, to show that a choice made in the dialog does not reach the
// result. The empty string is replaced even so: the caller gets "8.Helv", not "".
TEST_F(FontDialog, AnEmptyFontOpensOnHelvAndCancelGivesItBack) {
  String font("");
  std::string selectedFace;
  pmtest::QueueDialogAction([&](HWND dlg) {
    selectedFace = Selected(dlg, 3002);
    pmtest::ClickItem(dlg, 3002, Index(dlg, 3002, "Courier"), true);
    pmtest::Click(dlg, DID_CANCEL);
  });
  EXPECT_EQ(FontSelect(nullptr, &font, String(""), 0), 1);
  EXPECT_EQ(font, String("8.Helv"));
  EXPECT_EQ(selectedFace, "Helv");
}

// Opened on 14.Helv, the dialog goes to Courier, then button 3006 brings back Helv with 14
// selected. The double click on 18 then picks from Helv's sizes, hence "18.Helv".
TEST_F(FontDialog, EnterOnASizeEndsAsOkAndResetGoesBackToTheInitialFace) {
  String font("14.Helv");
  std::string afterReset, sizeAfterReset;
  pmtest::QueueDialogAction([&](HWND dlg) {
    pmtest::ClickItem(dlg, 3002, Index(dlg, 3002, "Courier"), true);
    EXPECT_TRUE(pmtest::Click(dlg, 3006));
    pmtest::ProcessEvents(50);  // the button's command is posted
    afterReset = Selected(dlg, 3002);
    sizeAfterReset = Selected(dlg, 3004);
    // No click on OK follows: the double click on a size has to end the dialog itself.
    pmtest::ClickItem(dlg, 3004, Index(dlg, 3004, "18"), true);
  });
  EXPECT_EQ(FontSelect(nullptr, &font, String(""), 0), 0);
  EXPECT_EQ(afterReset, "Helv");
  EXPECT_EQ(sizeAfterReset, "14") << "the initial size, present in the sizes shown";
  EXPECT_EQ(font, String("18.Helv"));
}

TEST_F(FontDialog, ItsTemplateFitsItsTexts) {
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qddialogs"});
  // On failure the message describes each misfit.
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
