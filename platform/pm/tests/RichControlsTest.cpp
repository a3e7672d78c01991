// The notebook (pages, ids, tabs, status line, page windows, turns that the owner may
// refuse), the spin button (limits, text arrays, read-only, the end of a spin), the slider
// and the value set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

struct Notice {
  USHORT id, code;
  MPARAM mp2;
  ULONG cur = 0, next = 0;
};
std::vector<Notice> g_notices;
ULONG g_refuse = 0;  // the page the pending handler refuses (0: none)

std::vector<OWNERITEM> g_drawn;  // owner-draw requests (the slider's ribbon strip)
BOOL g_drawAnswer = FALSE;

MRESULT OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DRAWITEM) {
    g_drawn.push_back(*reinterpret_cast<OWNERITEM*>(mp2));
    return g_drawAnswer;
  }
  if (msg != WM_CONTROL) return WinDefWindowProc(h, msg, mp1, mp2);
  Notice n{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2};
  if (n.code == BKN_PAGESELECTEDPENDING || n.code == BKN_PAGESELECTED) {
    auto* p = reinterpret_cast<PAGESELECTNOTIFY*>(mp2);
    n.cur = p->ulPageIdCur;
    n.next = p->ulPageIdNew;
    if (n.code == BKN_PAGESELECTEDPENDING && p->ulPageIdNew == g_refuse) p->ulPageIdNew = 0;
  }
  g_notices.push_back(n);
  return 0;
}

int Count(USHORT code) {
  int k = 0;
  for (const Notice& n : g_notices) k += n.code == code;
  return k;
}

class RichControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices.clear();
    g_refuse = 0;
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
    ASSERT_TRUE(WinRegisterClass(hab, "RichOwner", OwnerProc, 0, 0));
    owner = WinCreateWindow(HWND_DESKTOP, "RichOwner", "Owner", WS_VISIBLE, 50, 50, 500, 400, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
  }
  void TearDown() override { WinDestroyWindow(owner); }
  HAB hab = 0;
  HWND owner = 0;
  testing_support::TempHome home;
};

// A notebook's top page takes the notebook's place in the tab order of the dialog around
// it: Tab goes on from the notebook into the page, and past the page's last control out to
// the dialog's next one; Shift+Tab runs the same way back.
TEST_F(RichControlsTest, TabRunsIntoANotebookPageAndOutIntoTheDialogAroundIt) {
  const HMODULE mod = WinModuleHandle("richtest");
  WinRegisterDlgTemplate(mod, DLGTEMPLATE{800, nullptr, "Pages", 10, 10, 300, 220, 0, FCF_TITLEBAR, "8.Helv",
      {{WC_BUTTON, 1, "OK", 10, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
       {WC_NOTEBOOK, 100, "", 10, 24, 280, 190, BKS_TABBEDDIALOG | WS_TABSTOP},
       {WC_BUTTON, 2, "Cancel", 60, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP}}});
  WinRegisterDlgTemplate(mod, DLGTEMPLATE{801, nullptr, "", 0, 0, 200, 100, 0, 0, "8.Helv",
      {{WC_BUTTON, 11, "First", 10, 60, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
       {WC_STATIC, 13, "Label", 10, 40, 60, 10, SS_TEXT},
       {WC_BUTTON, 12, "Second", 10, 20, 60, 14, BS_PUSHBUTTON | WS_TABSTOP}}});
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, WinDefDlgProc, mod, 800, nullptr);
  ASSERT_NE(dlg, 0u);
  const HWND book = WinWindowFromID(dlg, 100);
  const HWND page = WinLoadDlg(book, book, WinDefDlgProc, mod, 801, nullptr);
  ASSERT_NE(page, 0u);
  const auto id = static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_FIRST)));
  ASSERT_TRUE(WinSendMsg(book, BKM_SETTABTEXT, id, reinterpret_cast<MPARAM>("Page")));
  ASSERT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, id, page));
  WinShowWindow(dlg, TRUE);
  pmtest::ProcessEvents(20);
  const HWND ok = WinWindowFromID(dlg, 1), cancel = WinWindowFromID(dlg, 2);
  const HWND first = WinWindowFromID(page, 11), second = WinWindowFromID(page, 12);
  WinSetFocus(HWND_DESKTOP, ok);
  struct Step {
    USHORT modifiers;
    HWND to;
    const char* name;
  } steps[] = {{0, first, "into the page"},        {0, second, "within the page"},
               {0, cancel, "out of the page"},     {0, ok, "round the dialog"},
               {KC_SHIFT, cancel, "back round"},   {KC_SHIFT, second, "back into the page at its end"},
               {KC_SHIFT, first, "back within it"}, {KC_SHIFT, ok, "back out before the notebook"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(pmtest::TypeKey(VK_TAB, s.modifiers)) << s.name;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), s.to) << s.name;
  }
  WinDestroyWindow(dlg);
  pmtest::ProcessEvents(20);  // the dialog's widgets go before another test looks for its own
}

// A list dropped down by the program under a box with an entry field leaves the keyboard
// with the field: typed characters land in it, the arrow keys and Enter choose in the list.
TEST_F(RichControlsTest, AComboListDroppedByTheProgramLeavesTheTypingInTheField) {
  const HWND box = WinCreateWindow(owner, WC_COMBOBOX, "", WS_VISIBLE | CBS_DROPDOWN, 10, 10, 160, 120, owner,
                                   HWND_TOP, 300, nullptr, nullptr);
  ASSERT_NE(box, 0u);
  for (const char* t : {"Apple", "Banana", "Cherry"})
    WinSendMsg(box, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)), reinterpret_cast<MPARAM>(t));
  WinSetFocus(HWND_DESKTOP, box);
  g_notices.clear();
  ASSERT_TRUE(WinSendMsg(box, CBM_SHOWLIST, TRUE, 0));
  EXPECT_TRUE(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0));
  EXPECT_EQ(Count(CBN_SHOWLIST), 1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), box) << "the focus stays in the box";
  for (char c : std::string("Ba")) ASSERT_TRUE(pmtest::TypeChar(c));
  char text[32] = {};
  WinQueryWindowText(box, sizeof text, text);
  EXPECT_STREQ(text, "Ba") << "typing goes on in the field";
  EXPECT_TRUE(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0)) << "and the list stays down";
  ASSERT_TRUE(pmtest::TypeKey(VK_DOWN));
  ASSERT_TRUE(pmtest::TypeKey(VK_DOWN));
  ASSERT_TRUE(pmtest::TypeKey(VK_NEWLINE));
  EXPECT_FALSE(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0));
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(box, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))), 1);
  WinQueryWindowText(box, sizeof text, text);
  EXPECT_STREQ(text, "Banana");
  EXPECT_GE(Count(CBN_LBSELECT), 1);
  WinDestroyWindow(box);
}

TEST_F(RichControlsTest, NotebookRefusesAPageChangeWhenThePendingHandlerSaysSo) {
  HWND book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE | 0x8881, 0, 0, 480, 380, owner, HWND_TOP, 100, nullptr, nullptr);
  ASSERT_NE(book, 0u);
  ULONG ids[3];
  const char* years[] = {"2024", "2025", "2026"};
  for (int i = 0; i < 3; ++i) {
    ids[i] = static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, i ? ids[i - 1] : 0,
                                           MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, i ? BKA_NEXT : BKA_FIRST)));
    ASSERT_NE(ids[i], 0u);
    ASSERT_TRUE(WinSendMsg(book, BKM_SETTABTEXT, ids[i], reinterpret_cast<MPARAM>(years[i])));
    HWND page = WinCreateWindow(book, "RichOwner", "", WS_VISIBLE, 0, 0, 10, 10, book, HWND_TOP, 2024 + i, nullptr, nullptr);
    ASSERT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, ids[i], page));
    EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, ids[i], 0), page);
  }
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGECOUNT, 0, BKA_END), 3u);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)), ids[0]);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_LAST, 0)), ids[2]);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, ids[0], MPFROM2SHORT(BKA_NEXT, 0)), ids[1]);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, ids[2], MPFROM2SHORT(BKA_PREV, 0)), ids[1]);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, ids[2], MPFROM2SHORT(BKA_NEXT, 0)), 0u);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[0]);
  char buf[16];
  BOOKTEXT bt{buf, sizeof buf};
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYTABTEXT, ids[1], reinterpret_cast<MPARAM>(&bt)), 4u);
  EXPECT_STREQ(buf, "2025");
  ASSERT_TRUE(WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(65, 25), BKA_MAJORTAB));
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYDIMENSIONS, BKA_MAJORTAB, 0), MAKELONG(65, 25));
  ASSERT_TRUE(WinSendMsg(book, BKM_SETSTATUSLINETEXT, ids[0], reinterpret_cast<MPARAM>("Page 1 of 3")));
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYSTATUSLINETEXT, ids[0], reinterpret_cast<MPARAM>(&bt)), 11u);
  EXPECT_STREQ(buf, "Page 1 of 3");

  if (const char* shot = std::getenv("QD_SHOT")) {
    pmtest::ProcessEvents(10);
    pmtest::SaveGrab(book, shot);
  }
  // A turn the owner allows: pending, then selected, with the two page ids.
  g_notices.clear();
  EXPECT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, ids[1], 0));
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].code, BKN_PAGESELECTEDPENDING);
  EXPECT_EQ(g_notices[0].cur, ids[0]);
  EXPECT_EQ(g_notices[0].next, ids[1]);
  EXPECT_EQ(g_notices[1].code, BKN_PAGESELECTED);
  EXPECT_EQ(g_notices[1].next, ids[1]);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[1]);

  // A turn it refuses: the top page stays and no selection is told.
  g_refuse = ids[2];
  g_notices.clear();
  EXPECT_FALSE(WinSendMsg(book, BKM_TURNTOPAGE, ids[2], 0));
  EXPECT_EQ(Count(BKN_PAGESELECTEDPENDING), 1);
  EXPECT_EQ(Count(BKN_PAGESELECTED), 0);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[1]);

  // The user pressing the refused tab gets the same answer, and the tab goes back.
  // The book's own major tabs: other tests' windows may still wait for their deletion.
  QTabBar* bar = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->property("pm_hwnd").toUInt() == book)
      for (QTabBar* t : w->findChildren<QTabBar*>())
        if (t->objectName() != "minorTabs") bar = t;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);  // tabs at the bottom, as the style says
  g_notices.clear();
  bar->setCurrentIndex(2);
  EXPECT_EQ(Count(BKN_PAGESELECTEDPENDING), 1);
  EXPECT_EQ(Count(BKN_PAGESELECTED), 0);
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[1]);
  g_refuse = 0;
  bar->setCurrentIndex(0);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[0]);

  // Deleting the top page puts the first page left on top.
  ASSERT_TRUE(WinSendMsg(book, BKM_DELETEPAGE, ids[0], BKA_SINGLE));
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGECOUNT, 0, BKA_END), 2u);
  EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[1]);
}

QWidget* WidgetOf(HWND h) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->property("pm_hwnd").toUInt() == h) return w;
  return nullptr;
}

TEST_F(RichControlsTest, NotebookHelpMinorTabsAndPageButtons) {
  // Sections 2024 (with minor pages Jan and Feb) and 2025 (with Mar); the classic style
  // 0x8081 has page-turn buttons, the tabbed dialog 0x8881 none.
  HWND book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE | 0x8081, 0, 0, 480, 380, owner, HWND_TOP, 100, nullptr, nullptr);
  ASSERT_NE(book, 0u);
  struct Def { const char* tab; USHORT attr; } defs[] = {
      {"2024", BKA_MAJOR}, {"Jan", BKA_MINOR}, {"Feb", BKA_MINOR}, {"2025", BKA_MAJOR}, {"Mar", BKA_MINOR}};
  std::vector<ULONG> ids;
  std::vector<HWND> windows;
  for (const Def& d : defs) {
    ids.push_back(static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, 0, MPFROM2SHORT(d.attr | BKA_AUTOPAGESIZE, BKA_LAST))));
    ASSERT_NE(ids.back(), 0u) << d.tab;
    ASSERT_TRUE(WinSendMsg(book, BKM_SETTABTEXT, ids.back(), reinterpret_cast<MPARAM>(d.tab)));
    // A page window made as the suite makes it: a child of the main window, owned by none.
    windows.push_back(WinCreateWindow(owner, "RichOwner", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 500 + static_cast<USHORT>(ids.size()), nullptr, nullptr));
    ASSERT_TRUE(WinSendMsg(book, BKM_SETPAGEWINDOWHWND, ids.back(), windows.back()));
  }
  QWidget* bw = WidgetOf(book);
  ASSERT_NE(bw, nullptr);
  auto* minor = bw->findChild<QTabBar*>("minorTabs");
  ASSERT_NE(minor, nullptr);
  auto top = [&] { return static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0))); };
  auto minorTexts = [&] {
    std::vector<std::string> t;
    for (int i = 0; i < minor->count(); ++i) t.push_back(minor->tabText(i).toStdString());
    return t;
  };

  // F1 inside a page reaches the owner as BKN_HELP with the page on top, for each page.
  for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, ids[i], 0)) << defs[i].tab;
    g_notices.clear();
    ASSERT_TRUE(pmtest::SendKey(windows[i], 0, VK_F1)) << defs[i].tab;
    ASSERT_EQ(Count(BKN_HELP), 1) << defs[i].tab;
    for (const Notice& n : g_notices)
      if (n.code == BKN_HELP) {
        EXPECT_EQ(n.id, 100) << defs[i].tab;
        EXPECT_EQ(n.mp2, ids[i]) << defs[i].tab;
      }
  }

  // The minor tabs are those of the section on top; pressing one turns to its page.
  struct MinorCase { std::size_t from; std::vector<std::string> tabs; int press; std::size_t turnsTo; } minorCases[] = {
      {0, {"Jan", "Feb"}, 1, 2}, {1, {"Jan", "Feb"}, 0, 1}, {3, {"Mar"}, 0, 4}};
  for (const MinorCase& c : minorCases) {
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, ids[c.from], 0));
    EXPECT_EQ(minorTexts(), c.tabs) << "from " << defs[c.from].tab;
    g_notices.clear();
    QPoint at = minor->tabRect(c.press).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, minor->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(minor, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, minor->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(minor, &release);
    EXPECT_EQ(top(), ids[c.turnsTo]) << "from " << defs[c.from].tab;
    EXPECT_EQ(Count(BKN_PAGESELECTED), c.from == c.turnsTo ? 0 : 1) << "from " << defs[c.from].tab;
  }
  // A refused turn puts the minor tab back.
  ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, ids[1], 0));
  g_refuse = ids[2];
  minor->setCurrentIndex(1);
  EXPECT_EQ(top(), ids[1]);
  EXPECT_EQ(minor->currentIndex(), 0);
  g_refuse = 0;

  if (const char* shot = std::getenv("QD_SHOT")) {
    pmtest::ProcessEvents(10);
    pmtest::SaveGrab(book, std::string(shot) + ".book.png");
  }
  // The page buttons turn one page on or back, and stop at the ends.
  auto* prev = bw->findChild<QToolButton*>("prevPage");
  auto* next = bw->findChild<QToolButton*>("nextPage");
  ASSERT_NE(prev, nullptr);
  ASSERT_NE(next, nullptr);
  struct ButtonCase { std::size_t from; QToolButton* press; std::size_t turnsTo; } buttonCases[] = {
      {0, next, 1}, {2, next, 3}, {3, prev, 2}, {4, next, 4}, {0, prev, 0}};
  for (const ButtonCase& c : buttonCases) {
    ASSERT_TRUE(WinSendMsg(book, BKM_TURNTOPAGE, ids[c.from], 0));
    EXPECT_EQ(c.press->isEnabled(), c.from != c.turnsTo) << defs[c.from].tab << (c.press == next ? " next" : " prev");
    c.press->click();
    EXPECT_EQ(top(), ids[c.turnsTo]) << defs[c.from].tab << (c.press == next ? " next" : " prev");
  }

  HWND dialogBook = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE | 0x8881, 0, 0, 480, 380, owner, HWND_TOP, 101, nullptr, nullptr);
  ASSERT_NE(dialogBook, 0u);
  EXPECT_EQ(WidgetOf(dialogBook)->findChild<QToolButton*>("nextPage"), nullptr) << "a tabbed dialog has no page buttons";
}

TEST_F(RichControlsTest, SpinButtonLimitsTextArraysAndTheEndOfASpin) {
  HWND spin = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_NUMERICONLY | SPBS_MASTER, 10, 10, 80, 24, owner, HWND_TOP, 3163, nullptr, nullptr);
  ASSERT_NE(spin, 0u);
  ASSERT_TRUE(WinSendMsg(spin, SPBM_SETLIMITS, 9, 0));
  LONG up = 0, lo = -1;
  WinSendMsg(spin, SPBM_QUERYLIMITS, reinterpret_cast<MPARAM>(&up), reinterpret_cast<MPARAM>(&lo));
  EXPECT_EQ(up, 9);
  EXPECT_EQ(lo, 0);
  struct Case { LONG set; BOOL ok; LONG value; } cases[] = {{5, TRUE, 5}, {9, TRUE, 9}, {12, FALSE, 9}, {0, TRUE, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(WinSendMsg(spin, SPBM_SETCURRENTVALUE, static_cast<MPARAM>(c.set), 0), c.ok) << c.set;
    LONG v = -1;
    WinSendMsg(spin, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    EXPECT_EQ(v, c.value) << c.set;
  }
  // Setting by program tells nothing; the user's arrow tells each step and the end of the spin.
  g_notices.clear();
  ASSERT_TRUE(pmtest::SendKey(owner, 3163, VK_UP));
  EXPECT_EQ(Count(SPBN_UPARROW), 1);
  EXPECT_EQ(Count(SPBN_CHANGE), 1);
  EXPECT_EQ(Count(SPBN_ENDSPIN), 1);
  LONG v = -1;
  WinSendMsg(spin, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  EXPECT_EQ(v, 1);

  // A text array: the value is an index, the text its item.
  HWND months = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_READONLY, 10, 40, 80, 24, owner, HWND_TOP, 3062, nullptr, nullptr);
  const char* names[] = {"January", "February", "March"};
  ASSERT_TRUE(WinSendMsg(months, SPBM_SETARRAY, reinterpret_cast<MPARAM>(names), 3));
  ASSERT_TRUE(WinSendMsg(months, SPBM_SETCURRENTVALUE, 2, 0));
  char text[16] = {};
  WinSendMsg(months, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(text), MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
  EXPECT_STREQ(text, "March");
  WinSendMsg(months, SPBM_SPINUP, 1, 0);  // past the end: round to the first
  v = -1;
  WinSendMsg(months, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(WinQueryWindowString(months), "January");

  // Read-only refuses typing but still spins with the arrows.
  ASSERT_TRUE(pmtest::TypeText(owner, 3062, "Ma"));
  EXPECT_EQ(WinQueryWindowString(months), "January");
  ASSERT_TRUE(pmtest::SendKey(owner, 3062, VK_UP));
  EXPECT_EQ(WinQueryWindowString(months), "February");
}

TEST_F(RichControlsTest, SliderTicksScaleTextsDetentsAndTheRibbonStrip) {
  SLDCDATA sd;
  sd.usScale1Increments = 11;  // 0 .. 10
  HWND slider = WinCreateWindow(owner, WC_SLIDER, "", WS_VISIBLE | SLS_RIBBONSTRIP | SLS_OWNERDRAW, 10, 10, 300, 60, owner, HWND_TOP, 3049, &sd, nullptr);
  ASSERT_NE(slider, 0u);

  // Tick lengths: all at once, then one on its own; a tick past the last increment is refused.
  ASSERT_TRUE(WinSendMsg(slider, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 4), 0));
  ASSERT_TRUE(WinSendMsg(slider, SLM_SETTICKSIZE, MPFROM2SHORT(5, 9), 0));
  EXPECT_FALSE(WinSendMsg(slider, SLM_SETTICKSIZE, MPFROM2SHORT(11, 9), 0));
  struct TickCase { USHORT tick; MRESULT size; } ticks[] = {{0, 4}, {4, 4}, {5, 9}, {10, 4}, {11, 0}};
  for (const TickCase& c : ticks) EXPECT_EQ(WinSendMsg(slider, SLM_QUERYTICKSIZE, c.tick, 0), c.size) << "tick " << c.tick;
  // The ticks lie left to right along the shaft, level with each other.
  LONG lastX = -1;
  for (USHORT t = 0; t <= 10; ++t) {
    MRESULT at = WinSendMsg(slider, SLM_QUERYTICKPOS, t, 0);
    EXPECT_GT(static_cast<LONG>(SHORT1FROMMP(at)), lastX) << "tick " << t;
    EXPECT_EQ(SHORT2FROMMP(at), SHORT2FROMMP(WinSendMsg(slider, SLM_QUERYTICKPOS, 0, 0))) << "tick " << t;
    lastX = SHORT1FROMMP(at);
  }

  // Scale texts at their ticks, read back whole or cut to the caller's buffer.
  ASSERT_TRUE(WinSendMsg(slider, SLM_SETSCALETEXT, 0, reinterpret_cast<MPARAM>("0%")));
  ASSERT_TRUE(WinSendMsg(slider, SLM_SETSCALETEXT, 10, reinterpret_cast<MPARAM>("100%")));
  EXPECT_FALSE(WinSendMsg(slider, SLM_SETSCALETEXT, 12, reinterpret_cast<MPARAM>("x")));
  struct TextCase { USHORT tick; USHORT size; const char* text; MRESULT length; } texts[] = {
      {10, 16, "100%", 4}, {10, 3, "10", 4}, {0, 16, "0%", 2}, {5, 16, "", 0}};
  for (const TextCase& c : texts) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(c.tick, c.size), reinterpret_cast<MPARAM>(buf)), c.length) << c.tick << "/" << c.size;
    EXPECT_STREQ(buf, c.text) << c.tick << "/" << c.size;
    EXPECT_EQ(buf[std::strlen(c.text) + 1], 'x') << c.tick << "/" << c.size << ": nothing written past the text";
  }

  // Detents: made, read back, removed once.
  ULONG d1 = static_cast<ULONG>(WinSendMsg(slider, SLM_ADDDETENT, 3, 0));
  ULONG d2 = static_cast<ULONG>(WinSendMsg(slider, SLM_ADDDETENT, 8, 0));
  ASSERT_NE(d1, 0u);
  ASSERT_NE(d2, 0u);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(WinSendMsg(slider, SLM_ADDDETENT, 20, 0), 0u) << "past the last increment";
  EXPECT_EQ(SHORT1FROMMP(WinSendMsg(slider, SLM_QUERYDETENTPOS, d1, 0)), 3);
  EXPECT_EQ(SHORT1FROMMP(WinSendMsg(slider, SLM_QUERYDETENTPOS, d2, 0)), 8);
  // A click on a detent, beside the shaft, moves the arm there and tells the owner.
  QWidget* sw = WidgetOf(slider);
  ASSERT_NE(sw, nullptr);
  MRESULT tick8 = WinSendMsg(slider, SLM_QUERYTICKPOS, 8, 0);
  QPoint onDetent(SHORT1FROMMP(tick8), 1);
  g_notices.clear();
  QMouseEvent press(QEvent::MouseButtonPress, onDetent, sw->mapToGlobal(onDetent), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(sw, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, onDetent, sw->mapToGlobal(onDetent), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sw, &release);
  EXPECT_EQ(WinSendMsg(slider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0), 8u);
  ASSERT_GE(Count(SLN_CHANGE), 1);
  ASSERT_TRUE(WinSendMsg(slider, SLM_REMOVEDETENT, d1, 0));
  EXPECT_FALSE(WinSendMsg(slider, SLM_REMOVEDETENT, d1, 0));
  EXPECT_EQ(WinSendMsg(slider, SLM_QUERYDETENTPOS, d1, 0), 0u);

  // The ribbon strip is the owner's to draw, from home to the arm.
  struct RibbonCase { LONG arm; } arms[] = {{2}, {9}};
  LONG lastWidth = -1;
  g_drawAnswer = TRUE;
  for (const RibbonCase& c : arms) {
    WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), c.arm);
    g_drawn.clear();
    ASSERT_FALSE(pmtest::Grab(slider).isNull());
    ASSERT_EQ(g_drawn.size(), 1u) << "arm " << c.arm;
    EXPECT_EQ(g_drawn[0].idItem, SDA_RIBBONSTRIP);
    EXPECT_EQ(g_drawn[0].hwnd, slider);
    LONG width = g_drawn[0].rclItem.xRight - g_drawn[0].rclItem.xLeft;
    EXPECT_GT(width, lastWidth) << "arm " << c.arm;
    lastWidth = width;
  }
  g_drawAnswer = FALSE;
  if (const char* shot = std::getenv("QD_SHOT")) pmtest::SaveGrab(slider, std::string(shot) + ".slider.png");
}

TEST_F(RichControlsTest, SliderAndValueSet) {
  SLDCDATA sd;
  sd.usScale1Increments = 6;
  HWND slider = WinCreateWindow(owner, WC_SLIDER, "", WS_VISIBLE, 10, 10, 200, 30, owner, HWND_TOP, 3100, &sd, nullptr);
  ASSERT_NE(slider, 0u);
  ASSERT_TRUE(WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 5));
  EXPECT_EQ(WinSendMsg(slider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0), 5u);
  WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 9);  // past the last increment
  EXPECT_EQ(WinSendMsg(slider, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0), 5u);

  VSCDATA vd;
  vd.usRowCount = 6;
  vd.usColumnCount = 7;
  HWND vs = WinCreateWindow(owner, WC_VALUESET, "", WS_VISIBLE | VS_TEXT | VS_ITEMBORDER, 10, 50, 280, 180, owner, HWND_TOP, 3200, &vd, nullptr);
  ASSERT_NE(vs, 0u);
  ASSERT_TRUE(WinSendMsg(vs, VM_SETITEM, MPFROM2SHORT(1, 1), reinterpret_cast<MPARAM>("1")));
  ASSERT_TRUE(WinSendMsg(vs, VM_SETITEM, MPFROM2SHORT(6, 7), reinterpret_cast<MPARAM>("31")));
  EXPECT_FALSE(WinSendMsg(vs, VM_SETITEM, MPFROM2SHORT(7, 1), reinterpret_cast<MPARAM>("x")));  // no row 7
  ASSERT_TRUE(WinSendMsg(vs, VM_SETITEMATTR, MPFROM2SHORT(1, 2), MPFROM2SHORT(VIA_DISABLED, TRUE)));
  EXPECT_TRUE(WinSendMsg(vs, VM_QUERYITEMATTR, MPFROM2SHORT(1, 2), 0) & VIA_DISABLED);
  EXPECT_FALSE(WinSendMsg(vs, VM_SELECTITEM, MPFROM2SHORT(1, 2), 0));  // a disabled cell cannot be chosen
  g_notices.clear();
  ASSERT_TRUE(WinSendMsg(vs, VM_SELECTITEM, MPFROM2SHORT(6, 7), 0));
  EXPECT_EQ(WinSendMsg(vs, VM_QUERYSELECTEDITEM, 0, 0), MPFROM2SHORT(6, 7));
  ASSERT_EQ(Count(VN_SELECT), 1);
  EXPECT_EQ(g_notices.back().mp2, MPFROM2SHORT(6, 7));
  char buf[8];
  BOOKTEXT bt{buf, sizeof buf};
  EXPECT_EQ(WinSendMsg(vs, VM_QUERYITEM, MPFROM2SHORT(6, 7), reinterpret_cast<MPARAM>(&bt)), 2u);
  EXPECT_STREQ(buf, "31");
}

}  // namespace
