#include <gtest/gtest.h>

#include "balances/Balances.h"
#include "balances/Colours.h"
#include "balances/tests/Fixture.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"

using balances_test::CardFixture;

namespace {

struct Notice {
  ULONG size = 0;
  LedgerColours colours{};
};
std::vector<Notice> g_notices;
short g_account = 0;

MRESULT NotifyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_COLOURS_CHANGED) {
    HINI h = PrfOpen(kSettingsProfile);
    Notice n;
    n.size = PrfGetSize(h, ColoursApplication(1, g_account), kColoursKey);
    PrfClose(h);
    n.colours = LedgerColoursRead(1, g_account);
    g_notices.push_back(n);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ColoursDialog : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    MakeAccount("Cheque");
    g_account = account_;
    g_notices.clear();
    WinInitialize(0);
    pmtest::EnableTestMode();
    WinRegisterClass(0, "balances_test_Notify", NotifyProc, 0, 0);
    notify_ = WinCreateWindow(HWND_OBJECT, "balances_test_Notify", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                              nullptr);
    ASSERT_NE(notify_, 0u);
  }
  void Run(std::function<void(HWND)> steps) {
    pmtest::QueueDialogAction(std::move(steps));
    ColoursSetInLedger(kCard, account_, nullptr, 0, static_cast<std::int32_t>(notify_));
  }
  static void Command(HWND dlg, USHORT id) { WinSendMsg(dlg, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)); }
  HWND notify_ = 0;
};

}  // namespace

TEST_F(ColoursDialog, FirstCloseStoresTheDefaultsAndTellsTheBook) {
  Run([](HWND dlg) { Command(dlg, DID_CANCEL); });
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].size, 40u);
  EXPECT_EQ(g_notices[0].colours, kDefaultLedgerColours);
}

TEST_F(ColoursDialog, RefreshDefaultAndCloseEachSaveAndNotify) {
  Run([](HWND dlg) {
    // Cleared transactions (radio 3061, colour 4): the wheel is released on a new colour.
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3061, BN_CLICKED), 0);
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3055, 1), 0x112233);
    Command(dlg, 3053);  // Refresh
    Command(dlg, 3054);  // Default
    Command(dlg, DID_CANCEL);  // Close
  });
  ASSERT_EQ(g_notices.size(), 3u) << "Refresh, Default and Close each tell the book";
  for (const Notice& n : g_notices) EXPECT_EQ(n.size, 40u);
  LedgerColours changed = kDefaultLedgerColours;
  changed[kColourCleared] = 0x112233;
  EXPECT_EQ(g_notices[0].colours, changed) << "the released colour went to the chosen role";
  EXPECT_EQ(g_notices[1].colours, kDefaultLedgerColours);
  EXPECT_EQ(g_notices[2].colours, kDefaultLedgerColours);
}

TEST_F(ColoursDialog, SpinningAloneLeavesTheColourAndASecondCallDoesNothing) {
  bool secondReturned = false;
  Run([&](HWND dlg) {
    WinSendDlgItemMsg(dlg, 3056, SPBM_SETCURRENTVALUE, 200, 0);
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3056, SPBN_ENDSPIN), 0);
    ColoursSetInLedger(kCard, account_, nullptr, 0, 0);  // the dialog is open: returns at once
    secondReturned = true;
    Command(dlg, DID_CANCEL);
  });
  EXPECT_TRUE(secondReturned);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].colours, kDefaultLedgerColours) << "the colour changes only on the wheel's release";
}
