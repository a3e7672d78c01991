// The main window as a user meets it: the queue loaded in cheque-number order and emptied, the
// remembered design selected, the Address toggle, Print... without a design, help, and its
// template fitting every face.
#include "platform/testing/TemplateFit.h"
#include "vouchers/tests/Fixture.h"

namespace vouchers_test {
namespace {

// Each test runs against the real main window through the shared fixture. Cheques, designs,
// address names and the remembered design are stored before OpenWindow, because the window reads
// them as it comes up. Loaded() is asserted before a list or button is checked, since the queue is
// filled by a loader thread and an earlier look could find it half full. After that the tests
// press buttons or send keys and read the controls, the profile or the recorded message boxes.
class WindowTest : public VouchersFixture {};

TEST_F(WindowTest, ThreeQueuedHandlesLoadInChequeNumberOrder) {
  // Stored as 305, 301, 303, so the ascending order checked below cannot come from the order of
  // storing.
  Queue({Write(305, 2024, 3, 5, "Gas", "1250", "March"), Write(301, 2024, 3, 1, "Rent", "90000"),
         Write(303, 2024, 3, 3, "Water", "475")});
  // A second design makes the selection meaningful: with Payroll alone, picking the first entry
  // would pass as well.
  Design("Other");
  const std::int32_t payroll = Design("Payroll");
  Remember(payroll);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const char* numbers[] = {"301", "303", "305"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& l = lines[i];
    // Seven tabs separate eight columns, of which the cheque number is the first.
    EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 7) << l;
    EXPECT_EQ(l.substr(0, l.find('\t')), numbers[i]);
    EXPECT_EQ(l.substr(l.rfind('\t') + 1), "0");
  }
  // Cheque 305 sorts last, and its 1250 smallest units show as 12.50.
  EXPECT_NE(lines[2].find("\tGas\t12.50\tMarch\t"), std::string::npos) << lines[2];
  EXPECT_EQ(QueueKeys().size(), 3u) << "reading the queue leaves it stored";
  const SHORT at = Item(kDesigns).Selection();
  ASSERT_GE(at, 0);
  EXPECT_EQ(Item(kDesigns).GetItemHandle(at), payroll);
  EXPECT_TRUE(Enabled(kEdit));
  EXPECT_TRUE(Enabled(kDelete));
  EXPECT_TRUE(Enabled(kPrint));
}

TEST_F(WindowTest, NoRememberedDesignSelectsNothing) {
  Design("Payroll");
  // The handle 999 is not Payroll's, so the window must not fall back to the one design it lists.
  Remember(999);
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Item(kDesigns).Selection(), LIT_NONE);
  EXPECT_FALSE(Enabled(kEdit));
  EXPECT_FALSE(Enabled(kDelete));
  EXPECT_FALSE(Enabled(kPrint)) << "an empty queue";
}

TEST_F(WindowTest, TheAddressToggleShowsTheAddressBookAndBack) {
  const std::int32_t payroll = Design("Payroll");
  {
    ProfileHandle hub(kSharedProfile);
    // Zed goes in before Acme, so Acme at index 0 shows that the list is sorted.
    for (const char* name : {"Zed", "Acme"}) {
      const String n(name);
      PrfPutString(hub.get(), "AddrNames", name, &n, 1);
    }
  }
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(Press(kAddress));
  ASSERT_EQ(Item(kDesigns).ItemCount(), 2);
  EXPECT_EQ(Item(kDesigns).GetItemText(0).str(), "Acme");
  EXPECT_FALSE(Enabled(kCreate)) << "no queued cheque selected";
  EXPECT_FALSE(Enabled(kPrint));
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  EXPECT_EQ(LastDesignStored(), "0") << "addresses carry no handle";
  ASSERT_TRUE(Press(kAddress));
  ASSERT_EQ(Item(kDesigns).ItemCount(), 1);
  EXPECT_EQ(Item(kDesigns).GetItemHandle(0), payroll);
  // Toggling back restores the designs but no selection, which is why Edit stays disabled while
  // Create does not.
  EXPECT_EQ(Item(kDesigns).Selection(), LIT_NONE);
  EXPECT_TRUE(Enabled(kPrint));
  EXPECT_TRUE(Enabled(kCreate));
  EXPECT_FALSE(Enabled(kEdit));
}

TEST_F(WindowTest, PrintWithoutADesignSaysSo) {
  Queue({Write(1, 2024, 1, 1, "One", "100")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  // Clearing first makes the count of one below cover this press alone.
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  ASSERT_TRUE(Press(kPrint));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StrFromTable(832).str());
  EXPECT_EQ(boxes[0].owner, Dlg()) << "above the main window, wherever the focus was";
}

TEST_F(WindowTest, HelpShowsOnePanelWhateverHasTheFocus) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  // Focus moves to three different controls, and F1 on each must lead to the same panel.
  for (USHORT id : {USHORT(kQueued), USHORT(kDesigns), USHORT(kCreate)}) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), id));
    ASSERT_TRUE(pmtest::SendKey(Dlg(), id, VK_F1)) << id;
    EXPECT_EQ(pmtest::LastHelpPanel(), 1100u) << id;
  }
}

TEST_F(WindowTest, TemplatesFitEveryFace) {
  ASSERT_TRUE(OpenWindow());
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

TEST_F(WindowTest, Picture) {
  if (std::getenv("QD_LOOK_DE")) common_test::SetNationalAll(".", ",", 2, ".", "1");
  Design("Payroll");
  Design("Household bills");
  MainWindowPicture("vouchers");
}

}  // namespace
}  // namespace vouchers_test
