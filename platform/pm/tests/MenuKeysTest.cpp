// Keys around a frame's menu bar and its dropped lists, typed as a user types them: after a
// dropped menu closed by Escape the bar holds the keyboard with its item marked, the
// window's accelerators still reach the window at once, and a second Escape gives the
// keyboard back without reaching the window; Escape on a dropped list closes the list alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <string>
#include <vector>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

constexpr USHORT kFrame = 600, kBook = 10, kPrint = 11, kOther = 20, kThing = 21, kField = 30, kTyped = 31, kPicked = 32, kClose = 99, kRemove = 98,
                 kLetterO = 97, kPlus = 96, kF3 = 95;

std::vector<USHORT> g_commands;

MRESULT FrameProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    g_commands.push_back(SHORT1FROMMP(mp1));
    return 0;
  }
  return WinDefDlgProc(h, msg, mp1, mp2);
}

// A key as the user gives it: a virtual key, a character with modifiers, or a click on
// the first item of the menu bar.
struct Key {
  enum Kind { kVirtual, kChar, kClickBook } kind;
  USHORT vk = 0;
  char ch = 0;
  USHORT mods = 0;
};
Key Vk(USHORT vk) { return {Key::kVirtual, vk, 0, 0}; }
Key Ch(char c, USHORT mods = 0) { return {Key::kChar, 0, c, mods}; }
const Key kEsc = Vk(VK_ESC), kAltB = Ch('b', KC_ALT), kCtrlP = Ch('p', KC_CTRL), kClickBook{Key::kClickBook};

class MenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
    g_commands.clear();
    using dos::MenuItem;
    WinRegisterMenuTemplate(mod_, MENUTEMPLATE{kFrame, {
        MenuItem{kBook, "~Book", MIS_SUBMENU, 0, {MenuItem{kPrint, "~Print\tCtrl+P", MIS_TEXT, 0, {}}}},
        MenuItem{kOther, "~Other", MIS_SUBMENU, 0, {MenuItem{kThing, "~Thing", MIS_TEXT, 0, {}}}}}});
    WinRegisterAccelTemplate(mod_, ACCELTEMPLATE{kFrame, {{AF_CHAR | AF_CONTROL, 'p', kPrint},
                                                          {AF_CHAR | AF_CONTROL, 'P', kPrint},
                                                          {AF_VIRTUALKEY, VK_ESC, kClose},
                                                          {AF_VIRTUALKEY, VK_DELETE, kRemove},
                                                          {AF_CHAR, 'o', kLetterO},
                                                          {AF_CHAR, '+', kPlus},
                                                          {AF_VIRTUALKEY, VK_F3, kF3}}});
    WinRegisterDlgTemplate(mod_, DLGTEMPLATE{kFrame, nullptr, "Menu keys", 10, 10, 200, 100, 0,
                                             FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE, nullptr,
                                             {{WC_ENTRYFIELD, kField, "", 10, 10, 80, 10, WS_TABSTOP | WS_VISIBLE},
                                              {WC_COMBOBOX, kTyped, "", 100, 10, 80, 60, CBS_DROPDOWN | WS_TABSTOP | WS_VISIBLE},
                                              {WC_COMBOBOX, kPicked, "", 100, 40, 80, 50,
                                               CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE}}});
    frame_ = WinLoadDlg(HWND_DESKTOP, 0, FrameProc, mod_, kFrame, nullptr);
    ASSERT_NE(frame_, 0u);
    for (USHORT box : {kTyped, kPicked})
      for (const char* t : {"101", "102", "Visa"})
        WinSendDlgItemMsg(frame_, box, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)),
                          reinterpret_cast<MPARAM>(t));
    WinShowWindow(frame_, TRUE);
    pmtest::ProcessEvents(10);
    WinSetFocus(HWND_DESKTOP, Field());
    pmtest::AwaitActivation();
    pmtest::ProcessEvents(10);
  }
  void TearDown() override {
    WinDestroyWindow(frame_);
    pmtest::ProcessEvents();
  }
  HWND Field() const { return WinWindowFromID(frame_, kField); }
  QMenuBar* Bar() const { return qobject_cast<QMenuBar*>(pmtest::WidgetOf(WinWindowFromID(frame_, FID_MENU))); }

  void Press(const Key& k) {
    switch (k.kind) {
      case Key::kVirtual: ASSERT_TRUE(pmtest::TypeKey(k.vk, k.mods)); break;
      case Key::kChar: ASSERT_TRUE(pmtest::TypeChar(k.ch, k.mods)); break;
      case Key::kClickBook: ASSERT_TRUE(pmtest::ClickMenuBar(frame_, 0)); break;
    }
    pmtest::ProcessEvents(10);
  }
  // The box with the keyboard and its list dropped, as the program drops it.
  HWND DropList(USHORT box) {
    const HWND h = WinWindowFromID(frame_, box);
    WinSetFocus(HWND_DESKTOP, h);
    pmtest::ProcessEvents(10);
    EXPECT_TRUE(WinSendMsg(h, CBM_SHOWLIST, TRUE, 0)) << box;
    pmtest::ProcessEvents(10);
    EXPECT_TRUE(WinSendMsg(h, CBM_ISLISTSHOWING, 0, 0)) << box;
    return h;
  }
  // Pixels of the item's place on the bar drawn in the palette's highlight.
  int MarkedPixels(int item) {
    QMenuBar* bar = Bar();
    const QImage shot = bar->grab().toImage();
    const QRect r = bar->actionGeometry(bar->actions().at(item));
    const QRgb mark = bar->palette().highlight().color().rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += shot.pixel(x, y) == mark;
    return n;
  }

  testing_support::TempHome home_;
  HMODULE mod_ = WinModuleHandle("menukeystest");
  HWND frame_ = 0;
};

TEST_F(MenuKeys, AcceleratorsReachTheWindowAtOnceAfterAMenuClosedByEscape) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<USHORT> commands;  // what the window heard, in order
    bool fieldHasKeyboard;         // afterwards
  };
  const Case cases[] = {
      {"Alt+B, Esc, Ctrl+P", {kAltB, kEsc, kCtrlP}, {kPrint}, true},
      {"a click on Book, Esc, Ctrl+P", {kClickBook, kEsc, kCtrlP}, {kPrint}, true},
      {"Alt+B, Esc, Esc, Ctrl+P", {kAltB, kEsc, kEsc, kCtrlP}, {kPrint}, true},
      {"Alt+B, Esc, Right, Ctrl+P", {kAltB, kEsc, Vk(VK_RIGHT), kCtrlP}, {kPrint}, true},
      {"Alt+B, Esc: the bar holds the keys", {kAltB, kEsc}, {}, false},
      {"Alt+B, Esc, Esc: back in the window, which heard no Esc", {kAltB, kEsc, kEsc}, {}, true},
      {"Alt+B, Esc, Esc, Esc: the third is the window's", {kAltB, kEsc, kEsc, kEsc}, {kClose}, true},
      {"Alt+B, Enter chooses Print", {kAltB, Vk(VK_ENTER)}, {kPrint}, true},
      {"Alt+B, Esc, Delete", {kAltB, kEsc, Vk(VK_DELETE)}, {kRemove}, true},
      {"Alt+B, Esc, O, Enter: the letter chooses Other", {kAltB, kEsc, Ch('o'), Vk(VK_ENTER)}, {kThing}, true},
      {"O in the field is the window's", {Ch('o')}, {kLetterO}, true},
      {"Alt+B, Esc, +: a character that names no item", {kAltB, kEsc, Ch('+')}, {kPlus}, true},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    WinSetFocus(HWND_DESKTOP, Field());
    pmtest::ProcessEvents(10);
    for (const Key& k : c.keys) Press(k);
    EXPECT_EQ(g_commands, c.commands) << c.name;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP) == Field(), c.fieldHasKeyboard) << c.name;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name;
    if (!c.fieldHasKeyboard) Press(kEsc);
  }
}

TEST_F(MenuKeys, TypingGoesToTheFieldOnceTheBarGaveTheKeyboardBack) {
  for (const Key& k : {kAltB, kEsc, kCtrlP}) Press(k);
  ASSERT_TRUE(pmtest::TypeChar('x'));
  pmtest::ProcessEvents(10);
  char text[8] = {};
  WinQueryWindowText(Field(), sizeof text, text);
  EXPECT_STREQ(text, "x");
}

TEST_F(MenuKeys, TheItemTheBarHoldsIsDrawnMarked) {
  EXPECT_EQ(MarkedPixels(0), 0) << "nothing held yet";
  Press(kAltB);
  Press(kEsc);
  EXPECT_GT(MarkedPixels(0), 0) << "Book, held after its menu closed";
  EXPECT_EQ(MarkedPixels(1), 0);
  Press(Vk(VK_RIGHT));
  EXPECT_EQ(MarkedPixels(0), 0);
  EXPECT_GT(MarkedPixels(1), 0) << "Right moves the mark to Other";
  Press(kEsc);
  EXPECT_EQ(MarkedPixels(0) + MarkedPixels(1), 0) << "the bar gave the keyboard back";
}

// The list of a box with an entry field, dropped by the program (the keyboard stays in the
// field), and the list of a box without one: Escape closes it and leaves the window open.
TEST_F(MenuKeys, EscapeOnADroppedListClosesTheListAlone) {
  for (USHORT box : {kTyped, kPicked}) {
    g_commands.clear();
    const HWND h = DropList(box);
    Press(kEsc);
    EXPECT_FALSE(WinSendMsg(h, CBM_ISLISTSHOWING, 0, 0)) << box;
    EXPECT_EQ(g_commands, std::vector<USHORT>{}) << box << ": the window heard no Escape";
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    while (focus && focus != h) focus = WinQueryWindow(focus, QW_PARENT);
    EXPECT_EQ(focus, h) << box << ": the keyboard stays with the box";
    Press(kEsc);
    EXPECT_EQ(g_commands, std::vector<USHORT>{kClose}) << box << ": the next Escape is the window's";
  }
}

// A key sent to a control by id (the remote drive's "key <window> <id>") while a list is
// dropped goes to the list, where the system hands a user's key: Escape closes the list, not
// the window.
TEST_F(MenuKeys, AKeySentToAControlWhileAListIsDroppedGoesToTheList) {
  for (USHORT box : {kTyped, kPicked}) {
    g_commands.clear();
    const HWND h = DropList(box);
    ASSERT_TRUE(pmtest::SendKey(frame_, box, VK_ESC));
    pmtest::ProcessEvents(10);
    EXPECT_FALSE(WinSendMsg(h, CBM_ISLISTSHOWING, 0, 0)) << box;
    EXPECT_EQ(g_commands, std::vector<USHORT>{}) << box;
    ASSERT_TRUE(WinSendMsg(h, CBM_SHOWLIST, TRUE, 0)) << box;
    pmtest::ProcessEvents(10);
    ASSERT_TRUE(pmtest::SendChar(frame_, box, 'p', KC_CTRL));
    pmtest::ProcessEvents(10);
    EXPECT_EQ(g_commands, std::vector<USHORT>{kPrint}) << box << ": Ctrl+P, the window's";
    // The box's own list holds the whole keyboard while down: the window's key closes it.
    if (box == kPicked) {
      EXPECT_FALSE(WinSendMsg(h, CBM_ISLISTSHOWING, 0, 0));
    }
    WinSendMsg(h, CBM_SHOWLIST, FALSE, 0);
    // A key for another control: the list closes, as the click into that control closes it.
    DropList(box);
    WinSetWindowText(Field(), "");
    ASSERT_TRUE(pmtest::SendChar(frame_, kField, 'x'));
    pmtest::ProcessEvents(10);
    EXPECT_FALSE(WinSendMsg(h, CBM_ISLISTSHOWING, 0, 0)) << box;
    char text[8] = {};
    WinQueryWindowText(Field(), sizeof text, text);
    EXPECT_STREQ(text, "x") << box;
  }
}

// A list the program dropped under a box with an entry field leaves the typing in the field;
// a key with Ctrl or a function key is still the window's.
TEST_F(MenuKeys, TheWindowsKeysWorkWhileAListIsDroppedBesideItsField) {
  struct Case {
    const char* name;
    Key key;
    std::vector<USHORT> commands;
    const char* field;  // the box's text afterwards
    bool listStays;
  };
  const Case cases[] = {
      {"Ctrl+P", kCtrlP, {kPrint}, "", true},
      {"F3", Vk(VK_F3), {kF3}, "", true},
      {"a letter", Ch('x'), {}, "x", true},
      {"Escape", kEsc, {}, "", false},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    WinSetWindowText(WinWindowFromID(frame_, kTyped), "");
    const HWND box = DropList(kTyped);
    Press(c.key);
    EXPECT_EQ(g_commands, c.commands) << c.name;
    char text[16] = {};
    WinQueryWindowText(box, sizeof text, text);
    EXPECT_STREQ(text, c.field) << c.name;
    EXPECT_EQ(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0) != 0, c.listStays) << c.name;
    WinSendMsg(box, CBM_SHOWLIST, FALSE, 0);
  }
}

// A program hands a key on to the frame's accelerators itself (the book's page does, for the
// keys its list leaves): the frame's own table, or the one named.
TEST_F(MenuKeys, WinTranslateAccelTurnsAKeyOfTheTableIntoItsCommand) {
  WinRegisterAccelTemplate(mod_, ACCELTEMPLATE{kFrame + 1, {{AF_VIRTUALKEY, VK_F5, kThing}}});
  const HACCEL other = WinLoadAccelTable(0, mod_, kFrame + 1);
  struct Case {
    const char* name;
    USHORT fs, ch, vk;
    HACCEL table;
    bool translated;
    ULONG msg;
    USHORT command;
  };
  const Case cases[] = {
      {"Ctrl+P, the frame's table", KC_CHAR | KC_CTRL, 'p', 0, 0, true, WM_COMMAND, kPrint},
      {"P without Ctrl", KC_CHAR, 'p', 0, 0, false, WM_CHAR, 0},
      {"Ctrl+P let go", KC_CHAR | KC_CTRL | KC_KEYUP, 'p', 0, 0, false, WM_CHAR, 0},
      {"F5, another table", KC_VIRTUALKEY, 0, VK_F5, other, true, WM_COMMAND, kThing},
      {"Ctrl+P, not in that table", KC_CHAR | KC_CTRL, 'p', 0, other, false, WM_CHAR, 0},
      {"F1, the help key", KC_VIRTUALKEY, 0, VK_F1, 0, true, WM_HELP, 0},
  };
  for (const Case& c : cases) {
    QMSG q{Field(), WM_CHAR, MPFROM2SHORT(c.fs, 1), MPFROM2SHORT(c.ch, c.vk)};
    EXPECT_EQ(WinTranslateAccel(0, frame_, c.table, &q) != 0, c.translated) << c.name;
    EXPECT_EQ(q.msg, c.msg) << c.name;
    if (c.msg == WM_COMMAND) {
      EXPECT_EQ(q.hwnd, frame_) << c.name;
      EXPECT_EQ(SHORT1FROMMP(q.mp1), c.command) << c.name;
      EXPECT_EQ(SHORT1FROMMP(q.mp2), CMDSRC_ACCELERATOR) << c.name;
    }
  }
  WinDestroyAccelTable(other);
}

}  // namespace
