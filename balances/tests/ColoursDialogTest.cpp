/*
 * Drives the ledger colours dialog and checks what it shows, what it stores and when it tells the
 * ledger window. The tests queue their steps, open the dialog through Run and compare results once
 * it has closed. Where saving matters they look at the notices collected by a hidden window, which
 * reads the settings profile at the moment the message arrives. A notice therefore shows that the
 * colours were stored before the message was sent, not merely at some time before the test ended.
 */
#include <gtest/gtest.h>

#include "balances/Balances.h"
#include "balances/Colours.h"
#include "balances/tests/Fixture.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"

using balances_test::CardFixture;

namespace {

// The size is kept beside the colours because LedgerColoursRead also yields the defaults when
// nothing is stored. Only a size of 40, ten colours of four bytes, tells stored defaults from a
// missing value.
struct Notice {
  ULONG size = 0;
  LedgerColours colours{};
};
// Being global, the list outlives a test; SetUp empties it so that the counts start from zero.
std::vector<Notice> g_notices;
// The window procedure is a plain function without access to the fixture, so SetUp copies the
// account number here before a message can arrive.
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
    // An object window is never shown and serves only to receive messages. Its class must be
    // registered first.
    notify_ = WinCreateWindow(HWND_OBJECT, "balances_test_Notify", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                              nullptr);
    ASSERT_NE(notify_, 0u);
  }
  // The steps are queued before the call because ColoursSetInLedger returns only after the dialog
  // has closed. They must therefore end by closing it, which the tests do with DID_CANCEL.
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
    // The second parameter carries the new colour, red in the high byte: 0x11, 0x22, 0x33. It goes
    // to the role whose radio button was clicked last.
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
  // Default replaces the whole set, so the colour saved by Refresh is gone, and Close then stores
  // the defaults once more.
  EXPECT_EQ(g_notices[1].colours, kDefaultLedgerColours);
  EXPECT_EQ(g_notices[2].colours, kDefaultLedgerColours);
}

TEST_F(ColoursDialog, SpinningAloneLeavesTheColourAndASecondCallDoesNothing) {
  bool secondReturned = false;
  Run([&](HWND dlg) {
    // Setting the value and reporting the end of the spin are two separate messages; the dialog
    // acts on the second.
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

namespace {

// The answer comes back through the request structure. It may live on the stack because WinSendMsg
// returns only after the wheel has handled the message.
LONG WheelGet(HWND dlg, int prop) {
  const HWND wheel = WinWindowFromID(dlg, 3055);
  GuiPropertyRequest r;
  r.target = wheel;
  EXPECT_TRUE(WinSendMsg(wheel, GUI_PROPERTY_GET, static_cast<MPARAM>(prop), reinterpret_cast<MPARAM>(&r))) << prop;
  return r.value;
}
void WheelSet(HWND dlg, int prop, LONG value) {
  const HWND wheel = WinWindowFromID(dlg, 3055);
  GuiPropertyRequest r;
  r.target = wheel;
  r.value = value;
  EXPECT_TRUE(WinSendMsg(wheel, GUI_PROPERTY_SET, static_cast<MPARAM>(prop), reinterpret_cast<MPARAM>(&r))) << prop;
}
// With a text length of 0 the spin button writes its number through the pointer as a LONG. The -1
// is no valid colour component, so an unanswered query shows up in the comparison.
LONG Spin(HWND dlg, USHORT id) {
  LONG v = -1;
  WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  return v;
}

}  // namespace

TEST_F(ColoursDialog, TheKitWheelShowsTheRoleAndAClickOnItStoresThePickedColour) {
  struct Seen {
    LONG rgb, red, green, blue, spinRed, spinGreen, spinBlue;
  };
  std::vector<Seen> seen;
  LONG picked = -1, afterSpin = -1;
  Run([&](HWND dlg) {
    auto look = [&] {
      // Properties 17 to 20 are the whole colour, then red, green and blue. Reading them with the
      // three spin buttons in one go allows the two views to be compared for the same moment.
      seen.push_back({WheelGet(dlg, 17), WheelGet(dlg, 18), WheelGet(dlg, 19), WheelGet(dlg, 20), Spin(dlg, 3056),
                      Spin(dlg, 3057), Spin(dlg, 3058)});
    };
    look();  // colour 0 at the start
    // Balance in deficit (colour 7, dark red).
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3069, BN_CLICKED), 0);
    look();
    // The spin buttons set the wheel at the end of a spin; the wheel's own properties agree.
    WinSendDlgItemMsg(dlg, 3057, SPBM_SETCURRENTVALUE, 0x40, 0);
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(3057, SPBN_ENDSPIN), 0);
    afterSpin = WheelGet(dlg, 17);
    // Setting the wheel's property is silent: nothing is stored by it.
    WheelSet(dlg, 17, 0x123456);
    // A click on the wheel: the colour under the pointer is tracked, then stored on release.
    ASSERT_TRUE(pmtest::Click(dlg, 3055));
    picked = WheelGet(dlg, 17);
    look();
    Command(dlg, DID_CANCEL);
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].rgb, 0x000000);
  EXPECT_EQ(seen[1].rgb, 0x800000) << "the wheel shows the chosen role's colour";
  EXPECT_EQ(seen[1].red, 0x80);
  EXPECT_EQ(seen[1].green, 0);
  EXPECT_EQ(seen[1].spinRed, 0x80) << "the spin buttons show the wheel's components";
  EXPECT_EQ(seen[1].spinGreen, 0);
  EXPECT_EQ(seen[1].spinBlue, 0);
  // Only the green byte of the role's 0x800000 was spun, to 0x40, which gives 0x804000; red and
  // blue keep their values.
  EXPECT_EQ(afterSpin, 0x804000);
  ASSERT_GE(picked, 0);
  EXPECT_NE(picked, 0x123456) << "the click picked a colour of its own";
  // The shifts take the colour apart: for 0x804000, red is 0x80, green is 0x40 and blue is 0.
  EXPECT_EQ(seen[2].spinRed, (picked >> 16) & 0xFF) << "dragging set the spin buttons to the wheel";
  EXPECT_EQ(seen[2].spinGreen, (picked >> 8) & 0xFF);
  EXPECT_EQ(seen[2].spinBlue, picked & 0xFF);
  // The single notice comes from Close. Spinning, setting the property and releasing the wheel
  // change the dialog's colours without telling the book.
  ASSERT_EQ(g_notices.size(), 1u);
  LedgerColours expected = kDefaultLedgerColours;
  expected[kColourDeficit] = static_cast<std::int32_t>(picked);
  EXPECT_EQ(g_notices[0].colours, expected) << "the release stored the picked colour for the chosen role only";
}

// The labels take their mnemonics from one set of used letters, from Close down to 3068; the
// postdated surplus is marked in its second text, the postdated deficit in its first.
TEST_F(ColoursDialog, LabelsShareOneSetOfMnemonics) {
  balances_test::WriteTexts(home_, {{70, "Close"}, {51, "Help"}, {76, "Refresh"}, {746, "Default"},
                                    {319, "Colours"}, {921, "Text"}, {812, "Regular"}, {355, "Cleared"},
                                    {523, "Voided"}, {552, "Transfers"}, {297, "Balance"}, {296, "Deficit"},
                                    {522, "Postdated"}, {295, "Surplus"}, {922, "Background"},
                                    {923, "Primary"}, {924, "Secondary"}, {629, "Domestic"},
                                    {914, "Ledger colours"}});
  // Each label takes its first letter that is still free, whatever its case. Close, Help, Refresh
  // and Default use c, h, r and d, so Regular falls to e, Cleared to l and Deficit, with d and e
  // gone, to f. Labels without a tilde take no letter.
  const std::pair<USHORT, const char*> expected[] = {
      {DID_CANCEL, "~Close"}, {3029, "~Help"},         {3053, "~Refresh"},    {3054, "~Default"},
      {3052, "Colours"},      {3059, "Text"},          {3060, "R~egular"},    {3061, "C~leared"},
      {3062, "~Voided"},      {3063, "~Transfers"},    {3064, "Balance"},     {3069, "De~ficit"},
      {3070, "Postdated: ~Surplus"}, {3071, "~Postdated: Deficit"},          {3065, "Background"},
      {3066, "Pr~imary"},     {3067, "Sec~ondary"},    {3068, "Seco~ndary: Domestic"},
  };
  std::vector<std::pair<USHORT, std::string>> seen;
  std::string title;
  Run([&](HWND dlg) {
    title = WinQueryWindowString(dlg);
    for (const auto& [id, text] : expected) seen.emplace_back(id, WinQueryWindowString(WinWindowFromID(dlg, id)));
    Command(dlg, DID_CANCEL);
  });
  EXPECT_EQ(title, "Cheque - Ledger colours");
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, expected[i].second) << seen[i].first;
}
