// The help hook as the programs install it: F1 in a window shows the panel of the window's
// id, a message box's Help button the panel of the box's id; requests that are not for a
// window, or that come while there is no help instance, are left to the help manager.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/help/HelpHook.h"

namespace {

HMODULE Mod() { return WinModuleHandle("helptest"); }

// Handles no message itself, so help requests take the default path that leads to the hook.
MRESULT Proc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return GuiDefFrameProc(h, msg, mp1, mp2); }

// Gives each test a help instance, two panel files and the installed hook, all on the test's own
// thread.
class HelpHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitWindows();
    pmtest::EnableTestMode();
    std::filesystem::create_directories(home.file("help"));
    testing_support::WriteFileBytes(home.file("help/5012.html"), "<h1>Payees</h1><p>Panel of the payee dialog.</p>");
    testing_support::WriteFileBytes(home.file("help/5020.html"), "<p>Panel of the delete question.</p>");
    HELPINIT init;
    init.helpWindowTitle = "Quondar Help";
    init.helpLibraryName = "DURO.HLP";
    hwndHelpInstance = WinCreateHelpInstance(0, &init);
    ASSERT_NE(hwndHelpInstance, 0u);
    // The hook comes last, when the instance it sends to exists; TearDown releases it with the
    // same arguments.
    WinSetHook(0, WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  }
  // Undoes SetUp backwards: the hook goes before the instance, so no request can reach a destroyed
  // one, and the 0 makes HelpHook refuse.
  void TearDown() override {
    WinReleaseHook(0, WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
    WinDestroyHelpInstance(hwndHelpInstance);
    hwndHelpInstance = 0;
  }
  testing_support::TempHome home;
};

TEST_F(HelpHookTest, F1InAWindowShowsThePanelOfItsId) {
  // The two templates differ only in id; 5013 has no panel file, which the second half relies on.
  for (USHORT id : {USHORT(5012), USHORT(5013)}) {
    WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{id, nullptr, "Payees", 0, 0, 120, 60, 0, FCF_TITLEBAR, nullptr, {
        {WC_ENTRYFIELD, 3002, "", 10, 30, 80, 10, 0},
        {WC_BUTTON, DID_OK, "OK", 10, 5, 40, 14, BS_PUSHBUTTON | BS_DEFAULT}}});
  }
  _WINDOW d;
  d.Set(nullptr, 5012, "Dialog", Proc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  // F1 goes to the entry field 3002, yet the panel expected is 5012: the window's id counts, not
  // the control's.
  pmtest::SendKey(d.Handle(), 3002, VK_F1);
  EXPECT_EQ(pmtest::LastHelpPanel(), 5012u);
  EXPECT_NE(pmtest::HelpText().find("Panel of the payee dialog."), std::string::npos);
  d.Unload();
  // A window whose panel the installation lacks says so.
  d.Set(nullptr, 5013, "Dialog", Proc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  pmtest::SendKey(d.Handle(), 3002, VK_F1);
  // The number asked for is recorded even though no such panel exists.
  EXPECT_EQ(pmtest::LastHelpPanel(), 5013u);
  EXPECT_EQ(pmtest::HelpText(), "There is no help for this yet.") << "said in words, not by the panel's number";
  d.Unload();
}

TEST_F(HelpHookTest, AHelpStyleButtonShowsThePanelOfItsWindow) {
  WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{5012, nullptr, "Payees", 0, 0, 120, 60, 0, FCF_TITLEBAR, nullptr, {
      {WC_BUTTON, 3043, "Help", 10, 5, 40, 14, BS_PUSHBUTTON | BS_HELP}}});
  _WINDOW d;
  d.Set(nullptr, 5012, "Dialog", Proc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  pmtest::Click(d.Handle(), 3043);
  // Lets a request posted by the click arrive before the panel is checked.
  pmtest::ProcessEvents(20);
  EXPECT_EQ(pmtest::LastHelpPanel(), 5012u);
  d.Unload();
}

TEST_F(HelpHookTest, TheHelpButtonOfAMessageBoxShowsThePanelOfTheBoxId) {
  // Answers are queued first because WinMessageBox returns only once answered: Help is taken first
  // and leaves the box open, then No ends it.
  pmtest::QueueMessageBoxAnswer(MBID_HELP);
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  ULONG r = WinMessageBox(HWND_DESKTOP, 0, "Delete?", "Quondar", 5020, MB_YESNO | MB_HELP | MB_ICONQUESTION);
  EXPECT_EQ(pmtest::LastHelpPanel(), 5020u);
  EXPECT_EQ(r, MBID_NO) << "the box stays open after Help";
}

TEST_F(HelpHookTest, RequestsThatAreNotForAWindowOrComeWithoutAnInstanceAreLeftAlone) {
  struct Case {
    const char* name;
    SHORT mode;
    bool instance;
    BOOL expected;
  } cases[] = {
      {"window mode with an instance", HLPM_WINDOW, true, TRUE},
      {"menu help", HLPM_MENU, true, FALSE},
      {"frame mode", HLPM_FRAME, true, FALSE},
      {"no help instance", HLPM_WINDOW, false, FALSE},
  };
  // Kept aside because the last case leaves the global at 0, and both the check below and TearDown
  // need the real instance.
  HWND inst = hwndHelpInstance;
  for (const Case& c : cases) {
    hwndHelpInstance = c.instance ? inst : 0;
    RECTL pos{};
    EXPECT_EQ(HelpHook(0, c.mode, 5012, 0, &pos), c.expected) << c.name;
  }
  hwndHelpInstance = inst;
  // The topic is read as 16 bits without sign: panel numbers above 32767 stay whole.
  RECTL pos{};
  // 40000 does not fit a signed 16-bit SHORT and arrives as -25536; the cast to USHORT in the hook
  // brings 40000 back.
  EXPECT_TRUE(HelpHook(0, HLPM_WINDOW, static_cast<SHORT>(40000), 0, &pos));
  EXPECT_EQ(pmtest::LastHelpPanel(), 40000u);
}

}  // namespace
