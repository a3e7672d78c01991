// The address book in the main window: the Address button's two lists, Create for the
// selected cheque's payee, Edit keeping a cleared line, Delete of the name and its lines.
#include <QImage>

#include "cheques/shared/AddressBook.h"
#include "cheques/tests/Fixture.h"

namespace cheques_test {
namespace {

// Each test starts with three stored addresses and drives the one list, kDesigns, that the button
// switches between addresses and designs.
class AddressListTest : public ChequesFixture {
 protected:
  void SetUp() override {
    ChequesFixture::SetUp();
    ProfileHandle hub(kSharedProfile);
    // Stored out of alphabetical order on purpose: the list must show Acme, Miller, Zed Ltd, while
    // the names in the profile keep the order of storing, which the delete test checks.
    for (const char* name : {"Zed Ltd", "Acme", "Miller"}) {
      AddressLines lines;
      lines[0] = String(name) + " Road";
      AddressStore(hub.get(), name, lines);
    }
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (SHORT i = 0; i < Item(kDesigns).ItemCount(); ++i) out.push_back(Item(kDesigns).GetItemText(i).str());
    return out;
  }
  // The assertion leaves just this helper when it fails, so the calling test runs on. The events
  // are processed here so that the list is refilled before a test reads it.
  static void Toggle() {
    ASSERT_TRUE(pmtest::Click(Dlg(), kAddress));
    pmtest::ProcessEvents(50);
  }
};

// The Address button is a switch of the list: in both states it keeps the same raised
// one-pel border (white at the top left, grey at the bottom right), never a pressed look.
TEST_F(AddressListTest, TheButtonKeepsItsRaisedBorderInBothStates) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  const HWND button = WinWindowFromID(Dlg(), kAddress);
  // Takes the top and bottom pixel of each column, then the left and right pixel of each row, and
  // beside that ring the two corners that tell raised from pressed. RGB32 makes the pixels
  // comparable with qRgb values.
  const auto border = [button] {
    const QImage shot = pmtest::Grab(button).convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> ring;
    for (int x = 0; x < shot.width(); ++x) ring.insert(ring.end(), {shot.pixel(x, 0), shot.pixel(x, shot.height() - 1)});
    for (int y = 0; y < shot.height(); ++y) ring.insert(ring.end(), {shot.pixel(0, y), shot.pixel(shot.width() - 1, y)});
    return std::pair{ring, std::pair{shot.pixel(0, 0), shot.pixel(shot.width() - 1, shot.height() - 1)}};
  };
  const auto up = border();
  EXPECT_EQ(up.second.first, qRgb(255, 255, 255));
  EXPECT_NE(up.second.second, qRgb(255, 255, 255));
  Toggle();
  // Without this check a click that changed nothing would pass, as the border would then be
  // compared with itself.
  ASSERT_NE(WinSendMsg(button, BM_QUERYCHECK, 0, 0), static_cast<MRESULT>(0)) << "state 1";
  EXPECT_TRUE(border().first == up.first) << "the border of state 1 is that of state 0";
}

TEST_F(AddressListTest, TheButtonTogglesBetweenAddressesAndDesigns) {
  Design("Payroll");
  Queue({Write(1, 2024, 1, 1, "Acme", "100")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  Toggle();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Acme", "Miller", "Zed Ltd"}));
  EXPECT_FALSE(Enabled(kCreate)) << "no queued cheque selected";
  EXPECT_FALSE(Enabled(kPrint));
  EXPECT_FALSE(Enabled(kCopy));
  // Create takes its name from the queued cheque, so selecting one is enough to enable it.
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(30);
  EXPECT_TRUE(Enabled(kCreate));
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 1));
  pmtest::ProcessEvents(30);
  {
    // The click above was on row 1 of the addresses. The stored last design must still read 0, so
    // choosing an address is not recorded as choosing a design.
    ProfileHandle hub(kSharedProfile);
    String last;
    PrfGetString(hub.get(), kLastDesignApp, kLastDesignKey, &last, 1);
    EXPECT_EQ(last.str(), "0");
  }
  Toggle();
  EXPECT_EQ(Listed(), std::vector<std::string>{"Payroll"});
  // The address selection does not carry over to the designs, and with nothing selected Edit stays
  // disabled.
  EXPECT_EQ(Item(kDesigns).Selection(), LIT_NONE);
  EXPECT_TRUE(Enabled(kPrint));
  EXPECT_TRUE(Enabled(kCreate));
  EXPECT_FALSE(Enabled(kEdit));
}

TEST_F(AddressListTest, CreateForTheSelectedPayeeAndEditKeepsAClearedLine) {
  Queue({Write(1042, 2024, 1, 1, "  New Payee ", "100"), Write(1043, 2024, 1, 2, "Acme", "200")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  Toggle();
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(30);
  std::string payeeShown;
  bool saveHidden = false;
  // Queued before Press, since the dialog runs inside that call. The results go into locals and
  // are checked once it has closed.
  pmtest::QueueDialogAction([&](HWND d) {
    payeeShown = AddressDialog()[kAddressPayee].GetText().str();
    saveHidden = !AddressDialog()[kAddressSave].IsVisible();
    AddressDialog()[3056].SetText("7 Elm Row");
    AddressDialog()[3058].SetText("Leeds");
    pmtest::Click(d, DID_OK);
  });
  ASSERT_TRUE(Press(kCreate));
  // The blanks around the queued payee are gone, so the address is filed under the trimmed name.
  EXPECT_EQ(payeeShown, StrFromTable(290).str() + ": New Payee");
  EXPECT_TRUE(saveHidden);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Acme", "Miller", "New Payee", "Zed Ltd"}));

  // A payee with an address: its lines shown, the name not listed twice.
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 1));
  pmtest::ProcessEvents(30);
  std::string lineShown;
  pmtest::QueueDialogAction([&](HWND d) {
    lineShown = AddressDialog()[3056].GetText().str();
    pmtest::Click(d, DID_OK);
  });
  ASSERT_TRUE(Press(kCreate));
  EXPECT_EQ(lineShown, "Acme Road");
  EXPECT_EQ(Listed().size(), 4u);

  // Edit: a cleared line stays stored.
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 2));
  pmtest::ProcessEvents(30);
  pmtest::QueueDialogAction([](HWND d) {
    // Row 2 is New Payee, and 3058 is its second line, index 1 in AddressRead. Emptying it does
    // not overwrite the stored text, so Leeds is still read back.
    AddressDialog()[3058].SetText("");
    pmtest::Click(d, DID_OK);
  });
  ASSERT_TRUE(Press(kEdit));
  ProfileHandle hub(kSharedProfile);
  EXPECT_EQ(AddressRead(hub.get(), "New Payee")[1].str(), "Leeds");
}

TEST_F(AddressListTest, DeleteRemovesTheLinesAndTheName) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  Toggle();
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 1));  // Miller
  pmtest::ProcessEvents(30);
  // The answer must be waiting before Press, because the confirmation comes up during it.
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(Press(kDelete));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Acme", "Zed Ltd"}));
  ProfileHandle hub(kSharedProfile);
  // An address lives in two places, its own group of lines and a key among the names. Both must
  // go, or the name would be listed without lines or the lines kept without a name.
  EXPECT_TRUE(PrfKeyNames(hub.get(), AddressApp("Miller")).empty());
  EXPECT_EQ(PrfKeyNames(hub.get(), kAddressNamesApp), (std::vector<String>{"Zed Ltd", "Acme"}));
}

}  // namespace
}  // namespace cheques_test
