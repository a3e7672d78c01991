// The window system underneath the runtime: classes and procedures, sends and posts from
// any thread, subclassing, window words, texts, presentation parameters, drawing with the
// origin at the bottom left, popup menus, the task list, the clipboard and the pointer.
#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// The record that the test window procedures fill and the tests read back. It has no lock: the
// procedures write it on the GUI thread, and workers reach it just by sending a message.
struct Seen {
  std::vector<ULONG> msgs;
  std::vector<MPARAM> params;
  std::thread::id thread;
  int paints = 0;
};
// Shared by the windows of class Recorder, so a second Recorder window in a test writes into the
// same lists as the fixture's own window.
Seen s;

// Answers the one message the tests send themselves, notes commands and menu openings, and paints
// a picture whose pixels can be checked. The rest goes to the default procedure.
MRESULT Recorder(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_USER + 1:
      s.msgs.push_back(msg);
      s.params.push_back(mp1);
      s.thread = std::this_thread::get_id();
      // The answer is derived from the parameter, so a test can tell a handled message from the 0
      // that a missing window gives: 21 comes back as 42.
      return mp1 * 2;
    case WM_COMMAND:
    case WM_INITMENU:
      s.msgs.push_back(msg);
      // The low 16 bits hold the command or menu id. They are stored alone so that a test can
      // compare them with a plain number such as 3311.
      s.params.push_back(SHORT1FROMMP(mp1));
      return 0;
    case WM_PAINT: {
      ++s.paints;
      RECTL r;
      HPS ps = WinBeginPaint(h, 0, &r);
      // Switches the space to direct RGB colours. Without it the values below, such as 0x00FF00,
      // would be taken as indices into the colour table.
      GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
      // Fills first, because what follows is drawn over the blue. The rectangle's right and top
      // edges lie just outside it, hence the "- 1" in the points below.
      WinFillRect(ps, &r, 0x0000FF);
      // A thick red line along the bottom row, a green box in the top right corner.
      GpiSetColor(ps, 0xFF0000);
      GpiSetLineWidthGeom(ps, 1);
      POINTL a{0, 0}, b{r.xRight - 1, 0};
      GpiMove(ps, &a);
      GpiLine(ps, &b);
      GpiSetColor(ps, 0x00FF00);
      // In a window of 200 by 120 the corners are (190,110) and (199,119), a box of 10 by 10
      // pixels counted from the bottom left.
      POINTL c{r.xRight - 10, r.yTop - 10}, d{r.xRight - 1, r.yTop - 1};
      // The move sets the current position, which GpiBox takes as one corner; d is the opposite
      // one.
      GpiMove(ps, &c);
      GpiBox(ps, DRO_FILL, &d, 0, 0);
      RECTL tr{0, 0, r.xRight, r.yTop};
      // The length -1 means that the string ends at its zero byte. The text sits in the middle,
      // away from the pixels near the edges that the drawing test probes.
      WinDrawText(ps, -1, "Text", &tr, 0xFFFFFF, 0, DT_CENTER | DT_VCENTER);
      WinEndPaint(ps);
      return 0;
    }
    default:
      return WinDefWindowProc(h, msg, mp1, mp2);
  }
}

MRESULT Subclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2);
// The procedure that Subclass hands on to. It is null until the subclassing test stores the result
// of WinSubclassWindow, so Subclass must not be called before that.
PFNWP g_old = nullptr;
MRESULT Subclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 1) return g_old(h, msg, mp1 + 1, mp2);  // changes the message, then passes it on
  return g_old(h, msg, mp1, mp2);
}

// Gives each test a fresh record and a visible Recorder window of 200 by 120 at (100,100) with the
// id 77; several tests rely on these numbers.
class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the window is created, so that paints caused by its first showing are counted
    // and nothing from an earlier test remains.
    s = Seen{};
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
    // This runs for each test, so registering the same name again in one process has to succeed.
    // The 8 is the number of bytes of window words, room for two ULONGs at offsets 0 and 4.
    ASSERT_TRUE(WinRegisterClass(hab, "Recorder", Recorder, CS_SIZEREDRAW, 8));
    hwnd = WinCreateWindow(HWND_DESKTOP, "Recorder", "Recorder window", WS_VISIBLE, 100, 100, 200, 120, 0, HWND_TOP, 77, nullptr, nullptr);
    ASSERT_NE(hwnd, 0u);
  }
  // GoogleTest calls this even after a failed assertion in SetUp, so hwnd may still be 0 here.
  void TearDown() override { WinDestroyWindow(hwnd); }
  // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the window.
  testing_support::TempHome home;
  HAB hab = 0;
  HWND hwnd = 0;
};

TEST_F(WindowSystemTest, SendsAnswerAndPostsKeepTheirOrder) {
  EXPECT_EQ(WinSendMsg(hwnd, WM_USER + 1, 21, 0), 42u);
  // Forgets the send above, so that the list compared below holds the posted values alone.
  s.msgs.clear();
  s.params.clear();
  for (MPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 1, i, 0));
  EXPECT_TRUE(s.params.empty()) << "posts wait for the queue";
  pmtest::ProcessEvents(10);
  EXPECT_EQ(s.params, (std::vector<MPARAM>{1, 2, 3}));
  // Nothing reaches a window that is gone, and a handle of no window is refused.
  HWND gone = WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  // This post is accepted while the window lives, but the window is destroyed before the queue is
  // served. The value 9 must therefore not turn up, and the count stays at 3.
  WinPostMsg(gone, WM_USER + 1, 9, 0);
  WinDestroyWindow(gone);
  pmtest::ProcessEvents(10);
  EXPECT_EQ(s.params.size(), 3u);
  EXPECT_FALSE(WinIsWindow(hab, gone));
  // Recorder would have answered 2, so the 0 shows that no procedure ran.
  EXPECT_EQ(WinSendMsg(gone, WM_USER + 1, 1, 0), 0u);
  EXPECT_FALSE(WinPostMsg(gone, WM_USER + 1, 1, 0));
}

TEST_F(WindowSystemTest, ASendFromAWorkerRunsOnTheWindowsThreadAndWaits) {
  // Atomic because the worker writes it while this thread polls it. The 0 stands for "no answer
  // yet", which works because the expected answer is 10.
  std::atomic<MRESULT> answer{0};
  std::thread worker([&] { answer = WinSendMsg(hwnd, WM_USER + 1, 5, 0); });
  // Handles events while it waits. Joining the worker first would hang: its send returns after
  // this thread has run the procedure.
  ASSERT_TRUE(pmtest::WaitFor([&] { return answer.load() != 0; }));
  worker.join();
  EXPECT_EQ(answer.load(), 10u);
  EXPECT_EQ(s.thread, std::this_thread::get_id()) << "the procedure ran on the GUI thread";
}

// A worker that holds the mutex and sends to a window must get its answer while the GUI thread
// waits for the mutex: the wait serves the send.
TEST_F(WindowSystemTest, TheGuiThreadWaitingForAMutexServesTheHoldersSends) {
  std::recursive_mutex mutex;
  std::atomic<bool> held{false};
  std::atomic<MRESULT> answer{0};
  std::thread worker([&] {
    std::lock_guard lock(mutex);
    held = true;
    answer = WinSendMsg(hwnd, WM_USER + 1, 4, 0);
  });
  // Makes sure the worker owns the mutex before this thread asks for it; otherwise the lock below
  // could succeed at once and test nothing.
  ASSERT_TRUE(pmtest::WaitFor([&] { return held.load(); }));
  // An ordinary lock would deadlock here, as the worker keeps the mutex until its send is answered
  // and the answer has to come from this thread.
  WinLockServing(mutex);
  // The worker stores the answer before its lock_guard lets go, so the value is there as soon as
  // this thread owns the mutex: 4 gives 8.
  EXPECT_EQ(answer.load(), 8u) << "the holder's send was answered before the mutex came free";
  // WinLockServing returns with the mutex held, and releasing it is up to the caller.
  mutex.unlock();
  worker.join();

  // Off the GUI thread it is a plain lock.
  std::thread other([&] {
    WinLockServing(mutex);
    mutex.unlock();
  });
  other.join();
}

TEST_F(WindowSystemTest, DispatchWhileWaitsForItsConditionOrItsTime) {
  std::atomic<MRESULT> answer{0};
  std::thread worker([&] { answer = WinSendMsg(hwnd, WM_USER + 1, 3, 0); });
  // Goes on while the condition is true, so the lambda says "still waiting" rather than "done".
  // The second argument is just an upper limit.
  WinDispatchWhile([&] { return answer.load() == 0; }, 60000);
  EXPECT_EQ(answer.load(), 6u) << "the events were handled while waiting";
  worker.join();
  int rounds = 0;
  // The condition is true for rounds 1 and 2 and false at 3, so it must be called exactly three
  // times, with no call after it turned false.
  WinDispatchWhile([&] { return ++rounds < 3; }, 60000);
  EXPECT_EQ(rounds, 3) << "the wait ends when the condition does";
  WinDispatchWhile([] { return true; }, 0);  // no time: returns at once
}

TEST_F(WindowSystemTest, SubclassingWordsAndTexts) {
  // The return value is the procedure that was in place before; Subclass needs it to pass messages
  // on.
  g_old = WinSubclassWindow(hwnd, Subclass);
  EXPECT_EQ(g_old, &Recorder);
  // Subclass turns 4 into 5 and Recorder doubles it. An answer of 8 would mean that the subclass
  // was bypassed.
  EXPECT_EQ(WinSendMsg(hwnd, WM_USER + 1, 4, 0), 10u);
  EXPECT_EQ(WinQueryWindowProc(hwnd), &Subclass);
  // The class's 8 bytes of words and the user word.
  EXPECT_TRUE(WinSetWindowULong(hwnd, 0, 0xAABBCCDD));
  EXPECT_TRUE(WinSetWindowULong(hwnd, 4, 7));
  int x = 0;
  // The user word is separate from the 8 bytes above, which must keep their values after this
  // call. Only the address of x matters.
  EXPECT_TRUE(WinSetWindowPtr(hwnd, QWL_USER, &x));
  EXPECT_EQ(WinQueryWindowULong(hwnd, 0), 0xAABBCCDDu);
  EXPECT_EQ(WinQueryWindowULong(hwnd, 4), 7u);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), &x);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 77);
  // Texts are bytes; a short buffer never cuts a character in two.
  WinSetWindowText(hwnd, "Caf\xC3\xA9");
  // The text is 5 bytes long, as its last letter takes two. The buffer holds 4 and the closing
  // zero, so just half of that letter would fit; it is left out whole and the length is 3.
  char buf[5];
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof buf, buf), 3);
  EXPECT_STREQ(buf, "Caf");
  EXPECT_EQ(WinQueryWindowString(hwnd), "Caf\xC3\xA9");
}

TEST_F(WindowSystemTest, AMnemonicTextLeadsToTheNextControl) {
  HWND label = WinCreateWindow(hwnd, WC_STATIC, "~Password:", WS_VISIBLE | SS_TEXT | DT_MNEMONIC,
                               5, 60, 80, 12, hwnd, HWND_TOP, 10, nullptr, nullptr);
  // Created after the label, so at the label's creation there is no control yet that its mnemonic
  // could lead to.
  HWND entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, "", WS_VISIBLE, 90, 60, 80, 12, hwnd,
                               HWND_TOP, 11, nullptr, nullptr);
  // Created last, so that no control follows it.
  HWND lone = WinCreateWindow(hwnd, WC_STATIC, "~Total", WS_VISIBLE | SS_TEXT | DT_MNEMONIC,
                              5, 40, 80, 12, hwnd, HWND_TOP, 12, nullptr, nullptr);
  ASSERT_TRUE(label && entry && lone);
  auto* l = qobject_cast<QLabel*>(pmtest::WidgetOf(label));
  auto* last = qobject_cast<QLabel*>(pmtest::WidgetOf(lone));
  ASSERT_TRUE(l && last);
  // The label can be tied to its control only once the later windows exist, so the test waits
  // instead of looking straight away.
  ASSERT_TRUE(pmtest::WaitFor([&] { return l->buddy() != nullptr; }));
  EXPECT_EQ(l->buddy(), pmtest::WidgetOf(entry));
  EXPECT_EQ(l->text(), QString("&Password:")) << "Qt underlines the mnemonic of a label with a buddy";
  ASSERT_TRUE(pmtest::WaitFor([&] { return last->text() == QString("Total"); }))
      << "with no control after it the mark is not shown: " << last->text().toStdString();
  char text[32] = {};
  // Translating the mark for Qt must not leak into what programs read back: the tilde is still
  // there.
  WinQueryWindowText(label, sizeof text, text);
  EXPECT_STREQ(text, "~Password:") << "the window keeps its own text";
}

TEST_F(WindowSystemTest, FontsByNameAndColoursAreInherited) {
  HWND child = WinCreateWindow(hwnd, WC_ENTRYFIELD, "x", WS_VISIBLE, 5, 5, 80, 20, hwnd, HWND_TOP, 3, nullptr, nullptr);
  ASSERT_NE(child, 0u);
  const char* mono = "10.Courier";
  // The length counts the closing zero: ten characters and one more make 11.
  ASSERT_TRUE(WinSetPresParam(hwnd, PP_FONTNAMESIZE, 11, mono));
  char font[64] = {};
  ULONG found = 0;
  // The child has no font of its own, so the value comes from its parent, and found receives the
  // id of the parameter that was met.
  EXPECT_GT(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof font, font, 0), 0u);
  EXPECT_STREQ(font, "10.Courier") << "the text form is kept as stored";
  EXPECT_EQ(found, PP_FONTNAMESIZE);
  // With QPF_NOINHERIT the parent is not asked, and 0 bytes means that the child itself has none.
  EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT), 0u);
  struct Case {
    const char* name;
    bool fixed;
  } cases[] = {{"10.Courier", true}, {"8.Helv", false}, {"10.System VIO", true}, {"9.WarpSans", false}};
  for (const Case& c : cases) {
    // Set on the parent and checked on the child's widget, so each case tests inheritance along
    // with the choice of the face.
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(strlen(c.name) + 1), c.name);
    QWidget* w = pmtest::WidgetOf(child);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QFontInfo(w->font()).fixedPitch(), c.fixed) << c.name;
    // The face it is drawn in is an installed one that really is fixed-pitch.
    if (c.fixed) {
      EXPECT_TRUE(QFontDatabase::isFixedPitch(QFontInfo(w->font()).family())) << c.name;
    }
    // atoi stops at the dot, so "10.Courier" gives the point size 10.
    EXPECT_EQ(w->font().pointSize(), std::atoi(c.name)) << c.name;
    // A dialog unit is a quarter of the average character width and an eighth of the height, so 4
    // by 8 units is the size of one character in that font.
    SIZEL du = WinDialogUnitsToPixels(c.name, 4, 8);
    EXPECT_GT(du.cx, 0) << c.name;
    EXPECT_GT(du.cy, 0) << c.name;
  }
  // A face installed under the name given (as the font dialog offers them) is drawn as it is.
  const QString desktop = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
  for (const QString& family : QFontDatabase::families()) {
    // The desktop's own family is passed over, because a name that was ignored could end up in
    // that face and still look right. The first other proportional family is tested and the loop
    // stops; if there is none, nothing is checked.
    if (family == desktop || QFontDatabase::isFixedPitch(family) || family.contains("Mono"))
      continue;
    const std::string name = "11." + family.toStdString();
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(name.size() + 1), name.c_str());
    EXPECT_EQ(pmtest::WidgetOf(child)->font().family(), family) << name;
    EXPECT_EQ(pmtest::WidgetOf(child)->font().pointSize(), 11);
    break;
  }
  ULONG grey = 0xCCCCCC, got = 0;
  WinSetPresParam(child, PP_BACKGROUNDCOLOR, 4, &grey);
  // A colour is stored as 4 raw bytes, and the result is the number of bytes copied. The null
  // shows that the caller need not ask which parameter was found.
  EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &got, 0), 4u);
  EXPECT_EQ(got, 0xCCCCCCu);
}

TEST_F(WindowSystemTest, DrawingHasItsOriginAtTheBottomLeft) {
  QImage img = pmtest::Grab(hwnd);
  ASSERT_FALSE(img.isNull());
  EXPECT_GE(s.paints, 1);
  // QImage counts its rows from the top, so the last row is y 0 of the window system.
  EXPECT_EQ(img.pixelColor(5, img.height() - 1), QColor(255, 0, 0)) << "y 0 is the bottom row";
  EXPECT_EQ(img.pixelColor(5, 5), QColor(0, 0, 255));
  // In an image of 200 by 120 this is column 197, row 2 from the top, which is y 117 from the
  // bottom and so inside the green box.
  EXPECT_EQ(img.pixelColor(img.width() - 3, 2), QColor(0, 255, 0)) << "the box is at the top right";
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 100);
  EXPECT_EQ(swp.cx, 200);
  EXPECT_EQ(swp.cy, 120);
}

TEST_F(WindowSystemTest, FontMetricsOfAPresentationSpace) {
  // A space taken outside WM_PAINT; it is given back with WinReleasePS, not with WinEndPaint.
  HPS ps = WinGetPS(hwnd);
  ASSERT_NE(ps, 0u);
  FONTMETRICS fm;
  ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
  EXPECT_GT(fm.lAveCharWidth, 0);
  EXPECT_GT(fm.lMaxBaselineExt, fm.lAveCharWidth);
  WinReleasePS(ps);
}

TEST_F(WindowSystemTest, PopupMenusFromATemplateSendTheirCommandToTheOwner) {
  HMODULE mod = WinModuleHandle("pmtest");
  // The template is filed under the module handle and the id 3300, and WinLoadMenu below needs
  // both to find it. Item 3310 carries a nested list, so one command lies a level deeper.
  WinRegisterMenuTemplate(mod, MENUTEMPLATE{3300, {
      {3301, "~Open", MIS_TEXT, 0, {}},
      {3302, "~Delete", MIS_TEXT, 0, {}},
      {3310, "~More", MIS_SUBMENU, 0, {{3311, "~Flag", MIS_TEXT, 0, {}}}}}});
  HWND menu = WinLoadMenu(hwnd, mod, 3300);
  ASSERT_NE(menu, 0u);
  // The TRUE asks for submenus to be searched too. The second parameter holds the mask of
  // attributes to change and then their new values, so other attributes stay as they are.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(3302, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  WinSendMsg(menu, MM_SETDEFAULTITEMID, 3301, 0);
  EXPECT_EQ(WinSendMsg(menu, MM_QUERYDEFAULTITEMID, 0, 0), 3301u);
  EXPECT_TRUE(WinPopupMenu(hwnd, hwnd, menu, 10, 10, 3301, PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD | PU_MOUSEBUTTON1));
  EXPECT_FALSE(pmtest::ChooseMenuItem(menu, 3302)) << "disabled";
  // The item sits in the submenu of 3310, so this also shows that choosing by id reaches nested
  // items.
  EXPECT_TRUE(pmtest::ChooseMenuItem(menu, 3311));
  pmtest::ProcessEvents(10);
  // Opening a menu can add WM_INITMENU entries to the record, so the commands are picked out. The
  // list must hold 3311 alone, which also proves that the disabled 3302 sent nothing.
  std::vector<MPARAM> commands;
  for (std::size_t i = 0; i < s.msgs.size(); ++i)
    if (s.msgs[i] == WM_COMMAND) commands.push_back(s.params[i]);
  EXPECT_EQ(commands, (std::vector<MPARAM>{3311}));
  EXPECT_EQ(WinLoadMenu(hwnd, mod, 9999), 0u) << "no such menu";
  WinDestroyWindow(menu);
}

TEST_F(WindowSystemTest, PopupMenuOfTheResourceModule) {
  testing_support::TempHome withModules(true);
  // The module is a separate build product, so its absence skips the test instead of failing it.
  if (!std::filesystem::exists(withModules.file("du_vodu.dll"))) GTEST_SKIP() << "resource module not built";
  HMODULE mod = 0;
  ASSERT_EQ(DosLoadModule("du_vodu.dll", &mod), 0u);
  HWND menu = WinLoadMenu(hwnd, mod, 3500);
  // Freed before the menu is used, so the loaded menu has to stand on its own without the module.
  DosFreeModule(mod);
  ASSERT_NE(menu, 0u);
  char text[64] = {};
  // The first parameter packs the item id with the buffer size, the second carries the buffer's
  // address.
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(3516, sizeof text), reinterpret_cast<MPARAM>(text));
  EXPECT_STREQ(text, "~Help");
  EXPECT_TRUE(pmtest::ChooseMenuItem(menu, 3501));
  pmtest::ProcessEvents(10);
  EXPECT_NE(std::find(s.params.begin(), s.params.end(), 3501u), s.params.end());
  WinDestroyWindow(menu);
}

// A window sets its pointer while it handles the mouse moving over it; a window that sets
// none shows the arrow.
LONG g_movePointer = 0;
// Sets the pointer named by g_movePointer and returns without calling WinDefWindowProc, so that
// default handling of the move cannot replace it. With 0 it leaves the move to the default.
MRESULT PointerSetter(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MOUSEMOVE && g_movePointer) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, g_movePointer, FALSE));
    return 1;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(WindowSystemTest, APointerSetOnAMouseMoveIsShownOverThatWindow) {
  ASSERT_TRUE(WinRegisterClass(hab, "PointerSetter", PointerSetter, 0, 0));
  const HWND bar = WinCreateWindow(hwnd, "PointerSetter", "", WS_VISIBLE, 10, 10, 4, 60, hwnd, HWND_TOP, 5, nullptr, nullptr);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(pmtest::PointerOver(bar), SPTR_ARROW) << "before the mouse came";
  // The order matters: the last case sets nothing and expects SPTR_MOVE, the pointer left by the
  // case before it.
  struct Case {
    LONG set, shown;
  } cases[] = {{SPTR_SIZEWE, SPTR_SIZEWE}, {SPTR_ARROW, SPTR_ARROW}, {SPTR_MOVE, SPTR_MOVE}, {0, SPTR_MOVE}};
  for (const Case& c : cases) {
    g_movePointer = c.set;
    ASSERT_TRUE(pmtest::MoveMouse(bar, 2, 20));
    EXPECT_EQ(pmtest::PointerOver(bar), c.shown) << "set " << c.set;
  }
  EXPECT_EQ(pmtest::PointerOver(hwnd), SPTR_ARROW) << "the window around it keeps its own";
  // The variable outlives the test, so it goes back to "set nothing".
  g_movePointer = 0;
  WinDestroyWindow(bar);
}

TEST_F(WindowSystemTest, TaskListClipboardPointerAndScreen) {
  ULONG e = WinAddSwitchEntry(hwnd, "QD [Service Desk]");
  ASSERT_NE(e, 0u);
  // Longer than a task list title may be: of its 80 characters 63 are kept.
  std::string longTitle(80, 'x');
  ULONG e2 = WinAddSwitchEntry(hwnd, longTitle.c_str());
  auto list = WinQuerySwitchList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, "QD [Service Desk]");
  EXPECT_EQ(list[1].title.size(), 63u);
  EXPECT_TRUE(WinRemoveSwitchEntry(e2));
  EXPECT_EQ(WinQuerySwitchList().size(), 1u);

  ASSERT_TRUE(WinSetClipboardText("12.34"));
  EXPECT_EQ(WinQueryClipboardText(), "12.34");

  // Set outside any mouse move, the wait pointer becomes Qt's override cursor for the whole
  // application. Setting the arrow afterwards must remove the override, not add an arrow on top.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 0);
  SWP desk;
  ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &desk));
  EXPECT_EQ(desk.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(desk.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 0);
  POINTL p;
  EXPECT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &p));
}

}  // namespace

// The help window names no place of its own: it comes up over the window the help was asked
// in, not in a corner of the screen.
TEST_F(WindowSystemTest, TheHelpWindowOpensOverTheWindowItWasAskedIn) {
  const HWND opener = WinCreateWindow(HWND_DESKTOP, "Recorder", "Asks for help", WS_VISIBLE, 500, 300, 400, 300, 0,
                                      HWND_TOP, 78, nullptr, nullptr);
  ASSERT_NE(opener, 0u);
  // The zeros are not a position or size, because neither SWP_MOVE nor SWP_SIZE is given. The call
  // raises and activates the opener, which makes it the window the help is asked in.
  WinSetWindowPos(opener, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
  pmtest::ProcessEvents(20);
  HELPINIT init{};
  init.helpWindowTitle = "Help";
  const HWND help = WinCreateHelpInstance(hab, &init);
  ASSERT_NE(help, 0u);
  WinSendMsg(help, HM_DISPLAY_HELP, 1234, HM_RESOURCEID);
  pmtest::ProcessEvents(20);
  QWidget* shown = nullptr;
  // The help text is looked up by its Qt class among the visible top-level windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits("QTextBrowser")) shown = w;
  ASSERT_NE(shown, nullptr) << "the help window is up";
  SWP at;
  WinQueryWindowPos(opener, &at);
  const int screenHeight = static_cast<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  // The opener's rectangle in the screen's coordinates (top down).
  const QRect openerRect(at.x, screenHeight - at.y - at.cy, at.cx, at.cy);
  // The rectangle above turns y around: on a screen 1080 high, a window at y 300 with height 300
  // has its top at 1080 - 300 - 300 = 480. Just the centre is tested, so the help may be larger
  // than the opener.
  EXPECT_TRUE(openerRect.contains(shown->frameGeometry().center()))
      << "help at " << shown->x() << "," << shown->y() << ", opener at " << openerRect.x() << "," << openerRect.y();
  shown->hide();
  WinDestroyHelpInstance(help);
  WinDestroyWindow(opener);
}

namespace {

// A window shown from a running dialog, or one with an owner, belongs above that window (a
// transient of it, as the window manager keeps such windows on top) and inside the screen.
TEST_F(WindowSystemTest, ADialogOpensAboveItsOwnerAndInsideTheScreen) {
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  struct Case { const char* name; LONG x, y; };
  // Positions name the lower left corner of a window of 220 by 120. At cx - 100 it sticks out 120
  // to the right, at y -60 half of it is below the screen, and at cy - 50 it reaches 70 above the
  // top.
  const Case cases[] = {{"past the right edge", cx - 100, 50}, {"below the bottom", 40, -60},
                        {"above the top", 40, cy - 50}, {"left of the screen", -30, 50}};
  QWidget* owner = pmtest::WidgetOf(hwnd)->window();
  // Asking for the id makes Qt create the native window, without which windowHandle() would be
  // null in the comparison below.
  owner->winId();
  for (const Case& c : cases) {
    // Created hidden, so that the showing below is the step that has to set the parent and move
    // the window inside.
    const HWND d = WinCreateWindow(HWND_DESKTOP, "Recorder", c.name, 0, c.x, c.y, 220, 120, hwnd, HWND_TOP, 90, nullptr, nullptr);
    ASSERT_NE(d, 0u);
    // Shown as the runtime's Activate shows a window, or plainly.
    if (c.x < 0) WinSetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
    else WinShowWindow(d, TRUE);
    pmtest::ProcessEvents(300);  // the frame the window manager reports, on a display
    QWidget* q = pmtest::WidgetOf(d)->window();
    ASSERT_NE(q->windowHandle(), nullptr) << c.name;
    EXPECT_EQ(q->windowHandle()->transientParent(), owner->windowHandle()) << c.name;
    const QRect room = q->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(q->frameGeometry())) << c.name << ": " << q->x() << "," << q->y();
    WinDestroyWindow(d);
  }
  // Inside already: it stays where it was put.
  const HWND inside = WinCreateWindow(HWND_DESKTOP, "Recorder", "inside", 0, 60, 70, 220, 120, hwnd, HWND_TOP, 91, nullptr, nullptr);
  WinShowWindow(inside, TRUE);
  SWP at;
  WinQueryWindowPos(inside, &at);
  EXPECT_EQ(at.x, 60);
  EXPECT_EQ(at.y, 70);
  WinDestroyWindow(inside);
  // Grown from its lower left corner past the top of the screen: moved down to stay on it.
  const HWND grows = WinCreateWindow(HWND_DESKTOP, "Recorder", "grows", 0, 60, cy - 200, 220, 120, hwnd, HWND_TOP, 94, nullptr, nullptr);
  WinShowWindow(grows, TRUE);
  pmtest::ProcessEvents(300);
  // With SWP_SIZE alone the lower left corner stays at cy - 200, so a height of 300 would put the
  // top 100 above the screen.
  WinSetWindowPos(grows, 0, 0, 0, 240, 300, SWP_SIZE);
  pmtest::ProcessEvents(50);
  QWidget* grown = pmtest::WidgetOf(grows)->window();
  EXPECT_EQ(grown->height(), 300);
  EXPECT_TRUE(grown->screen()->availableGeometry().contains(grown->frameGeometry())) << grown->y();
  WinDestroyWindow(grows);
  // A window without an owner, shown while a dialog runs: above that dialog, so that it is
  // neither hidden nor locked out by it.
  const HWND dialog = WinCreateWindow(HWND_DESKTOP, "Recorder", "Print", 0, 50, 50, 200, 100, hwnd, HWND_TOP, 92, nullptr, nullptr);
  HWND setup = 0;
  QWindow* setupParent = nullptr;
  // The timer fires once events are handled, which happens inside WinProcessDlg below, so the new
  // window is shown while the dialog is running.
  QTimer::singleShot(0, [&] {
    setup = WinCreateWindow(HWND_DESKTOP, "Recorder", "Setup", 0, 80, 80, 200, 100, 0, HWND_TOP, 93, nullptr, nullptr);
    WinShowWindow(setup, TRUE);
    setupParent = pmtest::WidgetOf(setup)->window()->windowHandle()->transientParent();
    // Ends the dialog. Without it WinProcessDlg would not return and the test would hang.
    WinDismissDlg(dialog, 1);
  });
  WinProcessDlg(dialog);
  // Dismissing leaves the dialog's window in existence, so its handle can still be compared here
  // and has to be destroyed afterwards.
  EXPECT_EQ(setupParent, pmtest::WidgetOf(dialog)->window()->windowHandle());
  WinDestroyWindow(setup);
  WinDestroyWindow(dialog);
}

}  // namespace
