// Designs as the Design Setup dialog makes and changes them: the item list from the four
// check boxes, what a saved design carries, positions and fonts per item, Undo, and Create
// with the name of a stored design asking first.
#include "platform/pm/pmrich.h"
#include "platform/testing/TemplateFit.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/tests/Fixture.h"

namespace vouchers_test {
namespace {

class DesignTest : public VouchersFixture {
 protected:
  void SetUp() override {
    VouchersFixture::SetUp();
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
  }
  static std::vector<std::string> Items() {
    std::vector<std::string> out;
    _WINDOW& list = DesignSetup()[kSetupItems];
    for (SHORT i = 0, n = list.ItemCount(); i < n; ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static void Check(USHORT id) {
    DesignSetup()[id].SetCheck(1);
    WinSendMsg(DesignSetup().Handle(), WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), 0);
  }
  // A spin button set to value, and its owner told as the spin button tells it.
  static void Spin(USHORT id, LONG value) {
    GuiSpinSetValue(&DesignSetup()[id], value);
    WinSendMsg(DesignSetup().Handle(), WM_CONTROL, MPFROM2SHORT(id, SPBN_CHANGE), 0);
  }
  // A name typed (Undo waits for one), then Undo: the selected design's name comes in.
  static void Undo(HWND setup) {
    DesignSetup()[kSetupName].SetText("New");
    pmtest::ProcessEvents(10);
    pmtest::Click(setup, kSetupUndo);
    pmtest::ProcessEvents(10);
    EXPECT_EQ(DesignSetup()[kSetupName].GetText().str(), "Payroll");
  }
  // The setup dialog of Create..., run by act.
  void Create(const std::function<void(HWND)>& act) {
    pmtest::QueueDialogAction(act);
    ASSERT_TRUE(Press(kCreate));
    pmtest::ProcessEvents(50);
  }
};

TEST_F(DesignTest, TheItemListFollowsTheFourCheckBoxes) {
  std::vector<std::string> plain, all;
  Create([&](HWND setup) {
    plain = Items();
    for (USHORT id : {kSetupNumber, kSetupCombine, kSetupStub, kSetupAddress}) Check(id);
    all = Items();
    pmtest::Click(setup, DID_CANCEL);
  });
  EXPECT_EQ(plain, (std::vector<std::string>{T(138), T(43), T(290), T(717), T(718), T(115)}));
  EXPECT_EQ(all, (std::vector<std::string>{T(139), T(138), T(290), T(717), T(718), T(115), T(719), T(722)}));
}

TEST_F(DesignTest, ASavedDesignCarriesThePositionsAndFontsSetInTheDialog) {
  Create([](HWND setup) {
    DesignSetup()[kSetupName].SetText("Payroll");
    Check(kSetupCombine);
    EXPECT_TRUE(pmtest::ClickItem(setup, kSetupItems, 1));  // the payee, the year being combined
    pmtest::ProcessEvents(10);
    EXPECT_EQ(DesignSetup()[kSetupItems].GetItemHandle(1), kSlotPayee);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(setup, kSetupFont))) << "an item is selected";
    Spin(kSetupX, 640);
    Spin(kSetupY, 1220);
    pmtest::Click(setup, kSetupOK);
  });
  ASSERT_EQ(Item(kDesigns).ItemCount(), 1);
  const _DESIGN d = Stored(Item(kDesigns).GetItemHandle(0));
  EXPECT_EQ(d.szDesign.str(), "Payroll");
  EXPECT_EQ(d.sWidth, 0);
  EXPECT_EQ(d.sScale, 0);
  EXPECT_EQ(d.sPrnYear, 0) << "combined date fields";
  EXPECT_EQ(d.sChequesPerPage, 0);
  EXPECT_EQ(d.xPos[kSlotPayee], 640);
  EXPECT_EQ(d.yPos[kSlotPayee], 1220);
  // An item not moved keeps its default place (it was (1, 1), every item on top of another).
  EXPECT_EQ(d.xPos[kSlotMemo], 30);
  EXPECT_EQ(d.yPos[kSlotMemo], 230);
  for (int i = 0; i < kDesignItems; ++i) {
    EXPECT_EQ(d.lMaxBaselineExt[i], 0) << i;
    EXPECT_EQ(SlotFont(d, i).str(), "10.Helv") << i;
  }
}

// A new design saved as it opens: one cheque a page 300 pels high (the size read 4000 pels,
// five page widths), and every item in a place of its own within one cheque and one page's
// width (they all lay at (1, 1), printed on top of each other).
TEST_F(DesignTest, ANewDesignOpensWithSensibleDefaults) {
  LONG sizeShown = -1, perPageShown = -1;
  Create([&](HWND setup) {
    sizeShown = GuiSpinValue(&DesignSetup()[kSetupSize]);
    perPageShown = GuiSpinValue(&DesignSetup()[kSetupPerPage]);
    DesignSetup()[kSetupName].SetText("Fresh");
    pmtest::ProcessEvents(10);
    pmtest::Click(setup, kSetupOK);
  });
  EXPECT_EQ(sizeShown, 300);
  EXPECT_EQ(perPageShown, 0);
  ASSERT_EQ(Item(kDesigns).ItemCount(), 1);
  const _DESIGN d = Stored(Item(kDesigns).GetItemHandle(0));
  EXPECT_EQ(d.sHeight, 300);
  EXPECT_EQ(d.sChequesPerPage, 0);
  for (int i = 0; i < kItemSlots; ++i) {
    EXPECT_GT(d.xPos[i], 1) << i;
    EXPECT_LT(d.xPos[i], 816 - 100) << i << ": within a page's width at 96 pels an inch";
    EXPECT_GT(d.yPos[i], 1) << i;
    EXPECT_LT(d.yPos[i], d.sHeight) << i << ": within the cheque";
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(d.xPos[i] == d.xPos[j] && d.yPos[i] == d.yPos[j]) << i << " on " << j;
  }
}

// A stored design with a value the setup dialog cannot save (as an import or a damaged
// profile leaves it) is refused by name at Edit and at Print: no setup opens, no cheque
// prints. The last values inside the ranges still open.
TEST_F(DesignTest, ADesignOutsideItsRangesIsRefusedByName) {
  const struct {
    const char* name;
    short perPage, height;
    const char* field;  // in the message; nullptr: the design opens
  } cases[] = {
      {"Minus height", 0, -7, "-7 (1 - 4000)"},     {"No height", 0, 0, "0 (1 - 4000)"},
      {"Minus per page", -1, 300, "0 (1 - 6)"},     {"Too high", 0, 4001, "4001 (1 - 4000)"},
      {"Seven per page", 6, 300, "7 (1 - 6)"},      {"Edges", 5, 4000, nullptr},
      {"Low edges", 0, 1, nullptr},
  };
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  QueueCheques(1);
  for (const auto& c : cases) {
    Design(c.name, c.perPage, c.height);
    ExpectRefusedByName(c.name, c.field, kEdit, kPrintPrint, [] { return DesignSetup().Handle() != 0; });
  }
}

TEST_F(DesignTest, EditLoadsTheStoredDesignAndKeepsItsPlace) {
  const std::int32_t h = Design("Zeta", 2, 450, 0);
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  pmtest::QueueDialogAction([](HWND setup) {
    EXPECT_EQ(DesignSetup()[kSetupName].GetText().str(), "Zeta");
    EXPECT_EQ(GuiSpinValue(&DesignSetup()[kSetupPerPage]), 2);
    EXPECT_EQ(GuiSpinValue(&DesignSetup()[kSetupSize]), 450);
    EXPECT_EQ(DesignSetup()[kSetupCombine].GetCheck(), 1);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(setup, kSetupUndo)));
    DesignSetup()[kSetupName].SetText("Alpha");
    pmtest::Click(setup, kSetupOK);
  });
  ASSERT_TRUE(Press(kEdit));
  EXPECT_EQ(Item(kDesigns).GetItemText(0).str(), "Alpha");
  EXPECT_EQ(Item(kDesigns).GetItemHandle(0), h);
  EXPECT_EQ(Stored(h).sHeight, 450);
  EXPECT_EQ(Stored(h).xPos[kSlotPayee], 250);
}

// The record store writes a new design over the stored one of its name: Create asks first,
// for a typed name and for one that Undo brought in; No stores nothing.
TEST_F(DesignTest, CreateWithAStoredNameAsksBeforeReplacing) {
  const std::int32_t h = Design("Payroll", 0, 300);
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  const struct {
    const char* how;
    std::function<void(HWND)> name;
    USHORT answer;
  } cases[] = {
      {"typed", [](HWND) { DesignSetup()[kSetupName].SetText(" Payroll"); }, MBID_NO},
      {"by Undo", [](HWND setup) { Undo(setup); }, MBID_NO},
      {"by Undo", [](HWND setup) { Undo(setup); }, MBID_YES},
  };
  for (const auto& c : cases) {
    pmtest::ClearMessageBoxes();
    pmtest::QueueMessageBoxAnswer(c.answer);
    Create([&c](HWND setup) {
      c.name(setup);
      pmtest::ProcessEvents(30);
      Spin(kSetupPerPage, 3);
      Spin(kSetupSize, 777);
      pmtest::Click(setup, kSetupOK);
    });
    EXPECT_EQ(pmtest::MessageBoxes().size(), 1u) << c.how;
    const _DESIGN d = Stored(h);
    EXPECT_EQ(d.sHeight, c.answer == MBID_YES ? 777 : 300) << c.how;
    EXPECT_EQ(Item(kDesigns).ItemCount(), 1) << c.how << ": listed once";
  }
}

TEST_F(DesignTest, DeleteRemovesTheDesignAtOnce) {
  const std::int32_t h = Design("Payroll");
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(Press(kDelete));
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(Item(kDesigns).ItemCount(), 0);
  EXPECT_FALSE(Enabled(kEdit));
  _DESIGN d;
  d.hDesign = h;
  short deleted = 0;
  ProfileHandle card;
  EXPECT_NE(DesignRead(card.cache(), kCard, &d, &deleted), 0);
}

TEST_F(DesignTest, DesignLoadRefusesHandleZero) {
  ASSERT_TRUE(DesignSetupOpen());
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  _DESIGN d;
  d.hDesign = 0;
  EXPECT_EQ(DesignLoad(&d), -1);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(831).str());
  DesignSetupClose();
}

TEST_F(DesignTest, Picture) {
  Create([](HWND setup) {
    DesignSetup()[kSetupName].SetText("Payroll");
    Check(kSetupNumber);
    pmtest::ClickItem(setup, kSetupItems, 3);
    pmtest::ProcessEvents(50);
    EXPECT_TRUE(testing_support::WhatDoesNotFit(setup).empty());
    testing_support::SavePicture(setup, "vouchers-setup");
    testing_support::PauseForALook();
    pmtest::Click(setup, DID_CANCEL);
  });
}

}  // namespace
}  // namespace vouchers_test
