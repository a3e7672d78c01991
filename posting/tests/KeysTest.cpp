// The editor's keys as a user types them: its accelerators work while a box's list is
// dropped (entering a box drops it) and at once after a menu closed by Escape, whose
// Escape never reaches the window's Cancel.
#include <QApplication>

#include "posting/tests/EditorFixture.h"
#include "store/Memorized.h"

using posting_test::EditorFixture;

namespace {

// Sends keys to whatever holds the focus, unlike the Focus tests that address the dialog, so each
// test has to place the focus first.
class Keys : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    for (const char* payee : {"Grocer", "Landlord"}) {
      _MEMORIZED mem;
      mem.szMem = payee;
      ASSERT_EQ(MemWrite(&cache_, kCard, &mem), 0);
    }
    // Comes after the payees are memorized, so that the payee list has entries to drop.
    ASSERT_EQ(Open(), 0);
  }
  static void Type(const std::string& text) {
    for (char c : text) ASSERT_TRUE(pmtest::TypeChar(c));
    pmtest::ProcessEvents(10);
  }
  // Hides the fixture's Enter, which fills the fields and appends; here the name means moving the
  // focus into a box.
  static void Enter(USHORT box) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), box));
    pmtest::AwaitActivation();
    pmtest::ProcessEvents(20);
  }
  static bool Dropped(USHORT box) { return WinSendDlgItemMsg(Dlg(), box, CBM_ISLISTSHOWING, 0, 0) != 0; }
};

TEST_F(Keys, CtrlAAppendsWhileTheListOfTheBoxTypedIntoIsDropped) {
  struct Case {
    USHORT box;
    const char* typed;
  };
  const Case cases[] = {{kNumber, "ATM"}, {kPayee, "Baker"}, {kCategory, "Food -"}, {kClass, "Home"}};
  std::size_t lines = 0;
  for (const Case& c : cases) {
    Set(kDate, "03/10/2024");
    Set(kDebit, "5.00");
    // Emptied so that the typed text is all the box holds when it is compared.
    Set(c.box, "");
    Enter(c.box);
    ASSERT_TRUE(Dropped(c.box)) << c.box << ": entering the box drops its list";
    Type(c.typed);
    EXPECT_EQ(T(c.box), c.typed) << c.box;
    ASSERT_TRUE(pmtest::TypeChar('a', KC_CTRL));
    pmtest::ProcessEvents(10);
    ASSERT_EQ(Lines().size(), ++lines) << c.box << ": Ctrl+A appended the line";
    EXPECT_EQ(Amount(Lines().back()), "-500") << c.box;
  }
  EXPECT_EQ(GuiStrTrim(String(Lines()[1]->payee)).str(), "Baker");
  EXPECT_EQ(Lines()[2]->hCat, food_);
  EXPECT_EQ(Lines()[3]->hClass, home_class_);
}

TEST_F(Keys, AcceleratorsWorkAtOnceAfterAMenuClosedByEscape) {
  Set(kDate, "03/10/2024");
  Set(kPayee, "Baker");
  Set(kDebit, "5.00");
  Enter(kMemo);
  ASSERT_TRUE(pmtest::ClickMenuBar(Entry().wTransMain.Handle(), 0));  // Options
  pmtest::ProcessEvents(10);
  // Makes sure the menu is really open; otherwise the Escape would go to the editor, and the
  // checks below would test something else.
  ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the Options menu dropped";
  ASSERT_TRUE(pmtest::TypeKey(VK_ESC));
  pmtest::ProcessEvents(10);
  EXPECT_NE(Dlg(), 0u) << "the Escape closed the menu, not the editor";
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "nor asked to cancel";
  // Typed without setting the focus again, because the accelerator has to work from the state the
  // closed menu leaves behind.
  ASSERT_TRUE(pmtest::TypeChar('a', KC_CTRL));
  pmtest::ProcessEvents(10);
  ASSERT_EQ(Lines().size(), 1u) << "Ctrl+A appended at once";
  EXPECT_EQ(GuiStrTrim(String(Lines()[0]->payee)).str(), "Baker");
}

}  // namespace
