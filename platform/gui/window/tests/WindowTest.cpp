// The window binding driven as a user would: dialogs from templates in dialog units, button
// clicks as commands, list items with handles, owner drawing, worker threads, menus,
// accelerators, timers, message boxes answered by the test, and the nesting guard.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"

namespace {

// Templates are registered under this module handle and the windows are bound with it in Set, so
// both sides must go on using the same name here.
HMODULE Mod() { return WinModuleHandle("windowtest"); }

// kDlg names three resources at once: the dialog template, its menu and its accelerator table.
// Later tests register further templates at kDlg + 1 and kDlg + 2, so 101 and 102 must stay free.
constexpr USHORT kDlg = 100, kEntry = 3002, kList = 200, kDrawList = 201, kCombo = 210;
constexpr USHORT kCheck = 220, kTri = 221, kRadio1 = 222, kRadio2 = 223, kTimer = 230;

// Record of what the window procedures were told, read by the tests afterwards. The start values
// mean "nothing heard": threadEnded 0 is no thread event, and exitCode starts at 0xFFFF so that a
// real exit code of 0 can be told from none.
struct Log {
  std::vector<USHORT> commands;
  std::vector<USHORT> commandSources;
  std::vector<std::pair<USHORT, USHORT>> controls;  // id, code
  std::vector<USHORT> initMenus;
  std::vector<std::pair<LONG, ULONG>> draws;        // item, handle
  // DlgProc counts WM_TIMER in timers and GUI_TIMER in guiTimers. LayoutProc borrows timers for
  // its GUI_SIZE count, so a test that uses that procedure must not start a WM_TIMER timer as
  // well.
  int timers = 0, guiTimers = 0, created = 0;
  ULONG threadEnded = 0, exitCode = 0xFFFF;
  // Used by NestProc alone: the level running now, the deepest level reached, and the entries
  // GuiEventLoop turned down.
  int depth = 0, maxDepth = 0, refused = 0;
};
// Global because a window procedure is a plain function with no place for a test's own pointer.
// SetUp replaces it whole, so no test sees another's entries.
Log g;

// Positions and sizes are in dialog units from the bottom left. WS_GROUP on "One" opens a group
// that "Two" joins by lacking the flag, which is what makes the pair exclusive. The GUITIMER
// control starts disabled, so GUI_TIMER stays silent until a test enables it.
void RegisterTemplates() {
  WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{kDlg, nullptr, "Test dialog", 10, 10, 200, 120, 0,
      FCF_TITLEBAR | FCF_SYSMENU, "10.Helv", {
      {WC_BUTTON, DID_OK, "~OK", 10, 8, 40, 14, BS_PUSHBUTTON | BS_DEFAULT},
      {WC_BUTTON, DID_CANCEL, "Cancel", 60, 8, 40, 14, BS_PUSHBUTTON},
      {WC_ENTRYFIELD, kEntry, "", 10, 100, 80, 10, ES_MARGIN},
      {WC_LISTBOX, kList, "", 10, 30, 80, 60, LS_EXTENDEDSEL},
      {WC_LISTBOX, kDrawList, "", 100, 30, 80, 60, LS_OWNERDRAW},
      {WC_COMBOBOX, kCombo, "", 100, 95, 80, 20, CBS_DROPDOWNLIST},
      {WC_BUTTON, kCheck, "Check", 120, 8, 30, 10, BS_AUTOCHECKBOX},
      {WC_BUTTON, kTri, "Tri", 150, 8, 30, 10, BS_AUTO3STATE},
      {WC_BUTTON, kRadio1, "One", 120, 18, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
      {WC_BUTTON, kRadio2, "Two", 150, 18, 30, 10, BS_AUTORADIOBUTTON},
      {"GUITIMER", kTimer, "", 0, 0, 0, 0, WS_HIDE | WS_DISABLED, nullptr, 50},
  }});
  // The File submenu holds three items, the separator included; the menu test adds one and expects
  // a count of 4. Quit starts disabled so that enabling it can be tested, and Help is a command on
  // the bar itself, without a submenu.
  WinRegisterMenuTemplate(Mod(), MENUTEMPLATE{kDlg, {
      {2000, "~File", MIS_SUBMENU, 0, {
          {2001, "~Save\tCtrl+S", MIS_TEXT, 0, {}},
          {0, "", MIS_SEPARATOR, 0, {}},
          {2002, "~Quit", MIS_TEXT, MIA_DISABLED, {}}}},
      {2011, "~Help", MIS_TEXT, 0, {}}}});
  // Both letter cases are listed so that Ctrl+S gives 2001 whether the character arrives as "s" or
  // "S". The commands are the menu's own ids, so a key and a menu choice differ just in the source
  // that DlgProc logs.
  WinRegisterAccelTemplate(Mod(), ACCELTEMPLATE{kDlg, {
      {AF_CHAR | AF_CONTROL, 's', 2001}, {AF_CHAR | AF_CONTROL, 'S', 2001}, {AF_VIRTUALKEY, VK_F3, 2011}}});
}

// Shared procedure of nearly all the dialogs here: it logs what arrives in g and leaves the rest
// to GuiDefFrameProc. It dismisses with a different result for each way out, 7 for OK, 0 for
// Cancel and 3 for a thread's end, so the value of Process() tells which one closed the dialog.
MRESULT DlgProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE:
      ++g.created;
      return 0;
    case WM_COMMAND:
      g.commands.push_back(SHORT1FROMMP(mp1));
      g.commandSources.push_back(SHORT1FROMMP(mp2));
      if (SHORT1FROMMP(mp1) == DID_OK) WinDismissDlg(h, 7);
      if (SHORT1FROMMP(mp1) == DID_CANCEL) WinDismissDlg(h, 0);
      return 0;
    case WM_CONTROL:
      // The low half of mp1 is the control's id and the high half its notification code, the order
      // in which the tests build their pairs for the search.
      g.controls.emplace_back(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return 0;
    case WM_INITMENU:
      g.initMenus.push_back(SHORT1FROMMP(mp1));
      return 0;
    case WM_TIMER:
      ++g.timers;
      return 0;
    case GUI_TIMER:
      if (SHORT1FROMMP(mp1) == kTimer) ++g.guiTimers;
      return 0;
    case GUI_THREAD_ENDED:
      // mp1 carries the thread and mp2 its exit code. Both are stored before the dismissal below,
      // because the test reads them as soon as Process() returns.
      g.threadEnded = Thread::FromMP(mp1).Id();
      g.exitCode = static_cast<ULONG>(mp2);
      WinDismissDlg(h, 3);
      return 0;
    case WM_MEASUREITEM:
      // Item height in pixels for the owner-drawn list. The drawing test counts red rows against
      // it, so a change here changes the expected 38 to 42 as well.
      if (SHORT1FROMMP(mp1) == kDrawList) return 20;
      return 0;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kDrawList) {
        auto* oi = reinterpret_cast<OWNERITEM*>(mp2);
        g.draws.emplace_back(oi->idItem, oi->hItem);
        // Puts the presentation space into RGB mode. Without it the 0xFF0000 below would be taken
        // as an index into the colour table instead of as red.
        GpiCreateLogColorTable(oi->hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(oi->hps, &oi->rclItem, 0xFF0000);
        // Clearing both states tells the list that the highlighting is dealt with, so it does not
        // invert the item over the red fill. TRUE then reports the item as drawn; FALSE, as
        // returned for other controls, leaves the drawing to the list.
        oi->fsState = oi->fsStateOld = 0;
        return TRUE;
      }
      return FALSE;
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

// Gives each test an empty log, a started window runtime in test mode and the registered
// templates. The home directory is a member, so it exists before SetUp runs and the files a test
// writes or reads lie under it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Log{};
    GuiInitWindows();
    pmtest::EnableTestMode();
    RegisterTemplates();
  }
  testing_support::TempHome home;
};

// The expected pixels are worked out here from the font's metrics rather than written as
// constants, so the test holds on machines with different system fonts.
TEST_F(WindowTest, DialogOpensAtItsDialogUnitSizeAndAClickIsACommand) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  EXPECT_EQ(g.created, 1) << "the create event runs inside Load";
  // A dialog unit is a quarter of the font's average letter width and an eighth of its
  // height, unrounded until a rectangle is placed.
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // The template asks for "10.Helv"; the 10 points here must match it or the computed units are
  // off.
  f.setPointSize(10);
  const QFontMetricsF fm(f);
  // The string has 52 letters, so the division by 52 gives the average width and the one by 4 the
  // unit. With an average of 8 pixels and a height of 16, both units are 2 pixels and the 200 by
  // 120 dialog measures 400 by 240.
  const double ux = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 / 4.0;
  const double uy = fm.height() / 8.0;
  const auto px = [](double v) { return static_cast<LONG>(std::lround(v)); };
  EXPECT_EQ(d.GetProperty(kPropWidth), px(200 * ux));
  EXPECT_EQ(d.GetProperty(kPropHeight), px(120 * uy));
  // Children are placed from the bottom left of the client area.
  _WINDOW& ok = d[DID_OK];
  EXPECT_EQ(ok.GetProperty(kPropX), px(10 * ux));
  EXPECT_EQ(ok.GetProperty(kPropY), px(8 * uy));
  // The button spans units 10 to 50. With a unit of 1.635 pixels the edges fall at 16.35 and
  // 81.75, rounded to 16 and 82, a width of 66; rounding the size itself, 40 units or 65.4 pixels,
  // would give 65.
  EXPECT_EQ(ok.GetProperty(kPropWidth), px(50 * ux) - px(10 * ux)) << "edges are rounded, not sizes";

  // Process() does not return until the dialog is dismissed, so the click has to be queued before
  // the call.
  pmtest::QueueDialogAction([](HWND dlg) { pmtest::Click(dlg, DID_OK); });
  EXPECT_EQ(d.Process(), 7);
  ASSERT_EQ(g.commands.size(), 1u);
  EXPECT_EQ(g.commands[0], DID_OK);
  EXPECT_EQ(g.commandSources[0], CMDSRC_PUSHBUTTON);
  d.Unload();
  EXPECT_EQ(d.Handle(), 0u) << "handle 0 is the existence test";
}

// Load reports the missing template by returning false and writes the id to the log, which is
// looked up in the test's own home. GuiMainWindowError then points the user to that log in a
// message box.
TEST_F(WindowTest, MissingTemplateFailsTheLoadAndIsLoggedToGuideDbg) {
  _WINDOW d;
  d.Set(nullptr, 4242, "Dialog", DlgProc, Mod());
  EXPECT_FALSE(d.Load());
  EXPECT_NE(testing_support::ReadFileBytes(home.file("GUIDE.DBG")).find("4242"), std::string::npos);
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  GuiMainWindowError();
  auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The application main window could not be loaded.  See GUIDE.DBG for details.");
  EXPECT_EQ(boxes[0].title, "Guidelines runtime error");
}

// One loaded dialog serves three runs, since a dismissal ends Process() but does not destroy the
// window. The same template is then loaded as "Frame" to show that the Esc handling belongs to the
// dialog kind and not to the template.
TEST_F(WindowTest, EscapeAndEnterInADialog) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  pmtest::QueueDialogAction([](HWND dlg) { pmtest::SendKey(dlg, kEntry, VK_ESC); });
  EXPECT_EQ(d.Process(), 0) << "Esc gives the cancel command";
  pmtest::QueueDialogAction([](HWND dlg) { pmtest::SendKey(dlg, kEntry, VK_NEWLINE); });
  EXPECT_EQ(d.Process(), 7) << "Enter presses the default button";
  // Closing from the title bar is a close request, which a dialog turns into Cancel.
  pmtest::QueueDialogAction([](HWND dlg) { pmtest::WidgetOf(dlg)->close(); });
  EXPECT_EQ(d.Process(), 0);
  EXPECT_NE(d.Handle(), 0u) << "the window stays until it is unloaded";
  d.Unload();
  // A frame has no dialog keys: Esc gives no command there.
  _WINDOW f;
  f.Set(nullptr, kDlg, "Frame", DlgProc, Mod());
  ASSERT_TRUE(f.Load());
  WinShowWindow(f.Handle(), TRUE);
  // Drops the commands logged by the three dialog runs, which would otherwise fail the check for
  // an empty list.
  g.commands.clear();
  pmtest::SendKey(f.Handle(), kEntry, VK_ESC);
  // A command could arrive late through the queue, so events are run for a while before its
  // absence is checked.
  pmtest::ProcessEvents(20);
  EXPECT_TRUE(g.commands.empty());
  f.Unload();
}

// A handle has to stay with its text while later inserts and deletions shift the indexes, and the
// selection has to shift with its item.
TEST_F(WindowTest, SortedInsertsKeepTheirHandlesThroughSelection) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  _WINDOW& l = d[kList];
  struct { const char* text; LONG handle; } items[] = {{"pear", 10}, {"Apple", 20}, {"fig", 30}, {"banana", 40}};
  // InsertItem returns the index the text was sorted to, which is valid for SetItemHandle until
  // the next insert. "pear" goes to 0, "Apple" to 0, "fig" to 1 and "banana" to 1, which leaves
  // pear at 3 with its handle 10 intact.
  for (auto& it : items) l.SetItemHandle(l.InsertItem(it.text, LIT_SORTASCENDING), it.handle);
  const char* order[] = {"Apple", "banana", "fig", "pear"};
  const LONG handles[] = {20, 40, 30, 10};
  ASSERT_EQ(l.ItemCount(), 4);
  for (SHORT i = 0; i < 4; ++i) {
    EXPECT_EQ(l.GetItemText(i), String(order[i])) << "item " << i;
    EXPECT_EQ(l.GetItemHandle(i), handles[i]) << "item " << i;
  }
  ASSERT_TRUE(pmtest::ClickItem(d.Handle(), kList, 2));
  EXPECT_EQ(l.Selection(), 2);
  EXPECT_EQ(l.GetItemHandle(l.Selection()), 30);
  EXPECT_NE(std::find(g.controls.begin(), g.controls.end(), std::make_pair(kList, LN_SELECT)), g.controls.end());
  // An insert before the selection moves it with its item.
  EXPECT_EQ(l.InsertItem("cherry", LIT_SORTASCENDING), 2);
  EXPECT_EQ(l.Selection(), 3);
  EXPECT_EQ(l.GetItemHandle(l.Selection()), 30);
  // Extended selection: walk every selected item.
  l.Select(0);
  std::vector<SHORT> walked;
  // LIT_FIRST gives the first selected index, and passing an index gives the next selected one
  // after it, until LIT_NONE.
  for (LONG s = l.Selection(LIT_FIRST); s != LIT_NONE; s = l.Selection(s)) walked.push_back(s);
  EXPECT_EQ(walked, (std::vector<SHORT>{0, 3}));
  // The prefix search ignores case unless LSS_CASESENSITIVE is given, so "BAN" finds "banana" at
  // 1. "err" occurs inside "cherry" at 2.
  EXPECT_EQ(l.SearchItem("BAN", LSS_PREFIX), 1);
  EXPECT_EQ(l.SearchItem("err", LSS_SUBSTRING), 2);
  EXPECT_EQ(l.SearchItem("kiwi", LSS_PREFIX), LIT_NONE);
  // DeleteItem returns the number of items left, 4 of 5. With "Apple" gone, "fig" drops from index
  // 3 to 2.
  EXPECT_EQ(l.DeleteItem(0), 4);
  EXPECT_EQ(l.GetItemHandle(2), 30);
  d.Unload();
}

// A walk over a selection ends on every window: one that is not a list, or one gone, answers
// the query with 0, which would otherwise name the first item again and again.
TEST_F(WindowTest, AWalkOverTheSelectionEndsWhereNoListAnswers) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  // The cap of 5 lies above the three items of the list, so a walk that repeats itself stops there
  // with a size the checks reject instead of hanging the test.
  const auto walk = [](_WINDOW& w) {
    std::vector<LONG> walked;
    for (LONG s = w.Selection(LIT_FIRST); s != LIT_NONE && walked.size() < 5; s = w.Selection(s)) walked.push_back(s);
    return walked;
  };
  _WINDOW& l = d[kList];
  for (const char* t : {"a", "b", "c"}) l.InsertItem(t);
  l.Select(0);
  l.Select(2);
  EXPECT_EQ(walk(l), (std::vector<LONG>{0, 2})) << "a list walks its chosen items";
  // Up to one entry is accepted, because an answer of 0 may be taken once as item 0. What matters
  // is that the second query ends the walk.
  EXPECT_LE(walk(d[kCheck]).size(), 1u) << "a check box is no list";
  d.Unload();
  EXPECT_LE(walk(d[kList]).size(), 1u) << "a list whose dialog is gone";
}

// Every window of the program has its own serial, never given again: a handle number kept
// for later tells by it whether it still names the window it was found for.
TEST_F(WindowTest, EveryWindowHasASerialOfItsOwnUntilItGoes) {
  _WINDOW a, b;
  a.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  b.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(a.Load());
  ASSERT_TRUE(b.Load());
  // The handles are kept as plain numbers before the unload, since the bindings no longer give
  // them once the windows are gone.
  const HWND ha = a.Handle(), hb = b.Handle(), hl = a[kList].Handle();
  const std::uint64_t sa = WinWindowSerial(ha), sb = WinWindowSerial(hb), sl = WinWindowSerial(hl);
  EXPECT_NE(sa, 0u);
  EXPECT_NE(sb, 0u);
  EXPECT_NE(sl, 0u);
  EXPECT_NE(sa, sb);
  EXPECT_NE(sa, sl);
  EXPECT_EQ(WinWindowSerial(ha), sa) << "asked again, the same";
  a.Unload();
  EXPECT_EQ(WinWindowSerial(ha), 0u) << "a window gone";
  EXPECT_EQ(WinWindowSerial(hl), 0u) << "its controls gone with it";
  EXPECT_EQ(WinWindowSerial(0), 0u);
  ASSERT_TRUE(a.Load());
  // Compared with the larger of both earlier serials, so that it shows a value above all those
  // read from the dialogs, not just one different from the window's own last serial.
  EXPECT_GT(WinWindowSerial(a.Handle()), std::max(sa, sb)) << "a later window, a later serial";
  EXPECT_NE(a[kList].Handle(), 0u);
  EXPECT_GT(WinWindowSerial(a[kList].Handle()), sl) << "the control found again is the new one";
  a.Unload();
  b.Unload();
}

// A control's window found once and then replaced under the same parent and id (the binding,
// the parent's number and the id all alike) is found afresh: the binding never hands out the
// window gone, nor a window of that number given out since.
TEST_F(WindowTest, AControlMadeAgainUnderItsParentIsFoundAfresh) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  _WINDOW& l = d[kList];
  const HWND parent = d.Handle();
  HWND was = l.Handle();
  ASSERT_NE(was, 0u);
  for (int round = 0; round < 3; ++round) {
    // Gives the old list an item, so that the count of 0 after the replacement proves that the new
    // window answers.
    l.InsertItem("old");
    ASSERT_EQ(l.Handle(), was) << round << ": kept while it lives";
    ASSERT_TRUE(WinDestroyWindow(was));
    // Same parent, owner and id as the list just destroyed: nothing but the window itself tells
    // the two apart.
    const HWND made = WinCreateWindow(parent, WC_LISTBOX, "", WS_VISIBLE, 10, 30, 80, 60, parent, HWND_TOP, kList,
                                      nullptr, nullptr);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(l.Handle(), made) << round << ": the new list, not the one gone";
    EXPECT_EQ(l.ItemCount(), 0) << round;
    was = made;
  }
  d.Unload();
}

// Past 32,767 items the binding's indexes and counts stay whole: the item at 32,767 and the
// one at 32,768 are read, selected, found, removed and counted as any other.
TEST_F(WindowTest, ListIndexesAndCountsPassTheSixteenBitEdge) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  _WINDOW& l = d[kList];
  // The last index is 32769, so the indexes tried below, 32766 to 32769, lie on both sides of
  // 32767, the largest value a signed 16-bit number holds.
  constexpr LONG kItems = 32770;
  std::vector<std::string> texts;
  std::vector<ULONG> handles;
  for (LONG i = 0; i < kItems; ++i) {
    texts.push_back("item " + std::to_string(i));
    handles.push_back(static_cast<ULONG>(100000 + i));
  }
  // Filled in a second pass once texts is complete. While texts still grows it may move its
  // strings, and pointers taken from c_str() earlier would dangle.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  LBOXINFO info;
  // LIT_END appends the block in the order given, so item i has the text "item i" and the handle
  // 100000 + i. The arrays belong to the test and must live until the send returns.
  info.lItemIndex = LIT_END;
  info.ulItemCount = static_cast<ULONG>(kItems);
  info.pulHandle = handles.data();
  WinSendMsg(l.Handle(), LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(pointers.data()));
  ASSERT_EQ(l.ItemCount(), kItems);
  for (LONG i : {32766, 32767, 32768, 32769}) {
    EXPECT_EQ(l.GetItemText(i).str(), "item " + std::to_string(i)) << i;
    EXPECT_EQ(l.GetItemHandle(i), 100000 + i) << i;
    // The list allows several selected items, so the previous one must be cleared or Selection()
    // would still give the lower index.
    l.DeselectAll();
    l.Select(i);
    EXPECT_EQ(l.Selection(), i) << i;
    EXPECT_EQ(l.GetProperty(kPropSelection), i) << i;
    EXPECT_EQ(l.Selection(i), LIT_NONE) << "none after " << i;
    EXPECT_EQ(l.SearchItem(String("item " + std::to_string(i)), LSS_CASESENSITIVE), i) << i;
  }
  l.SetItemText(32768, String("moved"));
  EXPECT_EQ(l.GetItemText(32768).str(), "moved");
  l.SetItemHandle(32768, 7);
  EXPECT_EQ(l.GetItemHandle(32768), 7);
  // Removing one of 32770 items leaves 32769, and "item 32769" moves down to index 32768. The
  // append that follows therefore gets index 32769, equal to the count before it.
  EXPECT_EQ(l.DeleteItem(32768), kItems - 1) << "items left";
  EXPECT_EQ(l.GetItemText(32768).str(), "item 32769");
  EXPECT_EQ(l.InsertItem(String("end")), kItems - 1) << "appended at the end";
  EXPECT_EQ(l.ItemCount(), kItems);
}

TEST_F(WindowTest, OwnerDrawnListDrawsThroughTheDrawHandler) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  _WINDOW& l = d[kDrawList];
  // The handles 100 and 101 come back in the hItem of each draw request, which shows that the
  // handler is told the handle as well as the index.
  for (LONG i = 0; i < 2; ++i) l.SetItemHandle(l.InsertItem(i == 0 ? "first" : "second"), 100 + i);
  // Grabbing the image makes the list paint, and that sends the draw requests to DlgProc. An item
  // may be asked for more than once, so the log is put into a set before it is searched.
  QImage img = pmtest::Grab(d.Handle());
  ASSERT_FALSE(img.isNull());
  std::set<std::pair<LONG, ULONG>> seen(g.draws.begin(), g.draws.end());
  EXPECT_TRUE(seen.count({0, 100}));
  EXPECT_TRUE(seen.count({1, 101}));
  // The handler's red fill is what the list shows, in items 20 pixels high.
  HWND list = d[kDrawList].Handle();
  POINTL p{10, 0};
  SWP swp;
  WinQueryWindowPos(list, &swp);
  QImage li = pmtest::Grab(list);
  ASSERT_FALSE(li.isNull());
  int found = 0;
  // Counts the red pixels in the column at the middle of the list. Two items of 20 pixels make 40,
  // and the bounds below allow 2 either way.
  for (int y = 0; y < li.height(); ++y)
    if (li.pixelColor(li.width() / 2, y) == QColor(255, 0, 0)) ++found;
  EXPECT_GE(found, 38) << "two items of 20 pixels drawn red";
  EXPECT_LE(found, 42);
  (void)p;
  pmtest::SaveGrab(d.Handle(), home.file("owner-drawn.png").string());
  d.Unload();
}

// A window that fills its background through the runtime, then draws a frame in RGB grey
// and white, as the card password dialog does.
MRESULT FrameAfterFillProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
  RECTL upd;
  HPS hps = WinBeginPaint(h, 0, &upd);
  GuiFillBackground(h, hps);
  RECTL r;
  WinQueryWindowRect(h, &r);
  // The rectangle's right and top edges lie one past the last pixel, so 5 is taken off there
  // against 4 added at the left and bottom. In the 120 by 80 window the box runs from (4, 4) to
  // (115, 75), 4 pixels clear on each side.
  POINTL a{r.xLeft + 4, r.yBottom + 4}, b{r.xRight - 5, r.yTop - 5};
  GpiSetColor(hps, 0x808080);
  GpiMove(hps, &a);
  GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
  POINTL c{r.xLeft + 6, r.yBottom + 6}, d{r.xRight - 7, r.yTop - 7};
  GpiSetColor(hps, 0xFFFFFF);
  GpiMove(hps, &c);
  GpiBox(hps, DRO_OUTLINE, &d, 0, 0);
  WinEndPaint(hps);
  return 0;
}

TEST_F(WindowTest, DrawingAfterTheBackgroundFillIsInRgbColours) {
  ASSERT_TRUE(WinRegisterClass(GuiAppInfo(), "FrameAfterFill", FrameAfterFillProc, 0, 0));
  HWND w = WinCreateWindow(HWND_DESKTOP, "FrameAfterFill", "Frame", WS_VISIBLE, 10, 10, 120, 80, 0, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(w, 0u);
  const QImage img = pmtest::Grab(w);
  ASSERT_FALSE(img.isNull());
  // At half height a row crosses the vertical sides of the boxes and stays clear of their
  // horizontal ones, so x = 4 hits the grey line and x = 6 the white one.
  EXPECT_EQ(img.pixelColor(4, img.height() / 2), QColor(0x80, 0x80, 0x80)) << "the grey line, not black";
  EXPECT_EQ(img.pixelColor(6, img.height() / 2), QColor(0xFF, 0xFF, 0xFF)) << "the white line";
  WinDestroyWindow(w);
}

TEST_F(WindowTest, WorkerThreadSetsTextThroughTheWindowAndItsEndReachesTheOwner) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  static _WINDOW* dlg;
  dlg = &d;
  // Holds whether the text the worker read back equals the text it had set; the result is checked
  // on the test's thread after the dialog has ended.
  static std::atomic<bool> onGui{true};
  Thread t = GuiCreateThread([] {
    dlg->Control(kEntry)->SetText("from the worker");
    String back = dlg->Control(kEntry)->GetText();
    onGui = back == String("from the worker");
    // Ends the worker at this point with 42, which reaches the owner as mp2 of GUI_THREAD_ENDED.
    Thread::Exit(42);
  }, 0, &d);
  ASSERT_FALSE(t.IsNull());
  EXPECT_EQ(d.Process(), 3) << "the thread-ended event dismissed the dialog";
  EXPECT_EQ(d[kEntry].GetText(), String("from the worker"));
  EXPECT_TRUE(onGui.load());
  EXPECT_EQ(g.threadEnded, t.Id());
  EXPECT_EQ(g.exitCode, 42u);
  d.Unload();
}

TEST_F(WindowTest, ThreadWithoutOwnerEndsSilentlyAndReturnGivesZero) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  std::atomic<bool> ran{false};
  Thread silent = GuiCreateThread([&] { ran = true; }, 0, GuiNullWindow());
  // Waits for the thread to be over and not just for its flag, then runs events for a while, so an
  // end message sent by mistake would have had time to arrive.
  ASSERT_TRUE(pmtest::WaitFor([&] { return ran.load() && !silent.IsRunning(); }));
  pmtest::ProcessEvents(50);
  EXPECT_EQ(g.threadEnded, 0u) << "a null owner hears nothing";
  // The function returns without Thread::Exit. The log held 0xFFFF until now, so the 0 found below
  // was delivered by the event.
  Thread t = GuiCreateThread([] {}, 0, &d);
  EXPECT_EQ(d.Process(), 3);
  EXPECT_EQ(g.threadEnded, t.Id());
  EXPECT_EQ(g.exitCode, 0u);
  d.Unload();
}

// A wake has to be remembered by a thread that is not asleep yet. The future holds the worker back
// until Wake has been called, which makes the order certain instead of a matter of timing.
TEST_F(WindowTest, AWakeBeforeTheSleepIsNotLost) {
  std::promise<void> go;
  std::shared_future<void> started = go.get_future().share();
  std::atomic<bool> done{false};
  Thread t = GuiCreateThread([started, &done] {
    started.wait();
    Thread::Sleep();  // the wake came first: this returns at once
    done = true;
  }, 0, nullptr);
  t.Wake();
  go.set_value();
  EXPECT_TRUE(pmtest::WaitFor([&] { return done.load(); }, 3000));
  // And a sleep that comes first is ended by the wake.
  std::atomic<bool> slept{false}, woke{false};
  Thread u = GuiCreateThread([&] {
    slept = true;
    Thread::Sleep();
    woke = true;
  }, 0, nullptr);
  ASSERT_TRUE(pmtest::WaitFor([&] { return slept.load(); }));
  // Leaves time for a sleep that returns too early to show itself before woke is checked; slept is
  // set just before the call to Sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(woke.load());
  u.Wake();
  EXPECT_TRUE(pmtest::WaitFor([&] { return woke.load(); }, 3000));
}

TEST_F(WindowTest, MessageBoxAnsweredByTheTest) {
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  ULONG r = WinMessageBox(HWND_DESKTOP, 0, "Delete the line?", "Quondar", 5015, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
  EXPECT_EQ(r, MBID_NO);
  // From a worker thread the box runs on the GUI thread and the worker waits for it.
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  std::atomic<ULONG> fromWorker{0};
  // fromWorker starts at 0 and a button's id is not 0, so a change means the box was answered.
  // WaitFor also runs the GUI thread's events, which the worker's box needs in order to be served.
  GuiCreateThread([&] { fromWorker = WinMessageBox(HWND_DESKTOP, 0, "Go on?", "Quondar", 5016, MB_YESNO); }, 0, nullptr);
  EXPECT_TRUE(pmtest::WaitFor([&] { return fromWorker.load() != 0; }));
  EXPECT_EQ(fromWorker.load(), MBID_YES);
  // Unanswered in test mode: the default button (here the second).
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Sure?", "Quondar", 5017, MB_YESNO | MB_DEFBUTTON2), MBID_NO);
  auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Delete the line?");
  EXPECT_EQ(boxes[0].title, "Quondar");
  EXPECT_EQ(boxes[0].id, 5015u);
  EXPECT_EQ(boxes[0].answer, MBID_NO);
  EXPECT_EQ(boxes[1].id, 5016u);
}

// Raises the same notification from inside its own handler to climb through the levels. Five
// entries succeed; at the sixth GuiEventLoop returns false, so that call counts a refusal and
// falls back to GuiDefFrameProc, and the recursion unwinds.
MRESULT NestProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 999) {
    // A message number enters a level and 0 leaves one. A refused entry took no level, so this
    // branch returns without the leaving call; making it would drop a level that belongs to an
    // outer handler.
    if (!GuiEventLoop(msg)) {
      ++g.refused;
      return GuiDefFrameProc(h, msg, mp1, mp2);
    }
    ++g.depth;
    g.maxDepth = std::max(g.maxDepth, g.depth);
    WinSendMsg(h, WM_CONTROL, MPFROM2SHORT(999, 1), 0);  // a handler that raises the next
    --g.depth;
    GuiEventLoop(0);
    return 0;
  }
  return DlgProc(h, msg, mp1, mp2);
}

TEST_F(WindowTest, EventHandlersNestAtMostFiveDeep) {
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(GuiEventLoop(WM_CONTROL)) << "level " << i + 1;
  EXPECT_FALSE(GuiEventLoop(WM_CONTROL)) << "a sixth level is refused";
  GuiEventLoop(0);
  EXPECT_TRUE(GuiEventLoop(WM_CONTROL)) << "leaving a level makes room";
  // Five entries, one leave and one more entry stand at level 5, so five leaves bring the depth
  // back to 0. The dialog below needs all five levels free.
  for (int i = 0; i < 5; ++i) GuiEventLoop(0);
  EXPECT_EQ(GuiEventDepth(), 0);

  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", NestProc, Mod());
  ASSERT_TRUE(d.Load());
  WinSendMsg(d.Handle(), WM_CONTROL, MPFROM2SHORT(999, 1), 0);
  EXPECT_EQ(g.maxDepth, 5);
  EXPECT_EQ(g.refused, 1);
  EXPECT_EQ(GuiEventDepth(), 0);
  d.Unload();
}

TEST_F(WindowTest, MenuCommandsInitMenuAttributesAndAccelerators) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Frame", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  HWND menu = WinWindowFromID(d.Handle(), FID_MENU);
  ASSERT_NE(menu, 0u);
  EXPECT_TRUE(pmtest::ChooseMenuItem(d.Handle(), 2001));
  pmtest::ProcessEvents(20);
  ASSERT_EQ(g.commands, (std::vector<USHORT>{2001}));
  EXPECT_EQ(g.commandSources[0], CMDSRC_MENU);
  // Opening the File submenu on the way to item 2001 raises WM_INITMENU with the submenu's own id.
  EXPECT_EQ(g.initMenus, (std::vector<USHORT>{2000}));
  // A disabled item gives no command until it is enabled.
  EXPECT_FALSE(pmtest::ChooseMenuItem(d.Handle(), 2002));
  // TRUE in the high half makes the query look into submenus as well; item 2002 is not on the bar
  // itself.
  EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(2002, TRUE), MIA_DISABLED), MIA_DISABLED);
  // The low half of mp2 is the mask of attributes to change and the high half their new value, so
  // MIA_DISABLED with 0 clears that one attribute and enables the item.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(2002, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  EXPECT_TRUE(pmtest::ChooseMenuItem(d.Handle(), 2002));
  WinSendMsg(menu, MM_SETITEMTEXT, 2001, reinterpret_cast<MPARAM>("Sa~ve all\tCtrl+S"));
  char buf[64];
  // The high half of mp1 gives the size of the buffer, which limits what is copied into it.
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(2001, sizeof buf), reinterpret_cast<MPARAM>(buf));
  EXPECT_STREQ(buf, "Sa~ve all\tCtrl+S");
  // Items added and removed at run time.
  MENUITEM mi;
  mi.id = 900;
  HWND file = 0;
  MENUITEM q;
  // Item 2000 is on the bar, so no search into submenus is needed. The query fills in the
  // submenu's window, where the new item has to be inserted.
  ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(2000, FALSE), reinterpret_cast<MPARAM>(&q)));
  file = q.hwndSubMenu;
  WinSendMsg(file, MM_INSERTITEM, reinterpret_cast<MPARAM>(&mi), reinterpret_cast<MPARAM>("Recent"));
  EXPECT_EQ(WinSendMsg(file, MM_QUERYITEMCOUNT, 0, 0), 4u);
  EXPECT_TRUE(pmtest::ChooseMenuItem(d.Handle(), 900));
  WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(900, TRUE), 0);
  EXPECT_FALSE(pmtest::ChooseMenuItem(d.Handle(), 900));
  pmtest::ProcessEvents(20);
  // The choices of 2001, 2002 and 900 are in the log by now; both vectors are cleared together so
  // that their indexes still match.
  g.commands.clear();
  g.commandSources.clear();
  // Ctrl+S and F3 from the accelerator table of the same id.
  pmtest::SendChar(d.Handle(), kEntry, 's', KC_CTRL);
  pmtest::SendKey(d.Handle(), kEntry, VK_F3);
  pmtest::ProcessEvents(20);
  ASSERT_EQ(g.commands, (std::vector<USHORT>{2001, 2011}));
  EXPECT_EQ(g.commandSources[0], CMDSRC_ACCELERATOR);
  d.Unload();
}

TEST_F(WindowTest, TimersTickUntilStopped) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinStartTimer(0, d.Handle(), 1, 20);
  EXPECT_TRUE(pmtest::WaitFor([] { return g.timers >= 2; }, 3000));
  WinStopTimer(0, d.Handle(), 1);
  // Lets a tick that was under way when the timer stopped arrive before the count is taken;
  // otherwise it could be mistaken for one after the stop.
  pmtest::ProcessEvents(30);
  int n = g.timers;
  pmtest::ProcessEvents(80);
  EXPECT_EQ(g.timers, n) << "no ticks after the stop";
  // The runtime's timer control starts disabled here; enabling it starts its ticks.
  EXPECT_EQ(g.guiTimers, 0);
  d[kTimer].Enable(true);
  EXPECT_TRUE(pmtest::WaitFor([] { return g.guiTimers >= 2; }, 3000));
  d[kTimer].Enable(false);
  pmtest::ProcessEvents(120);
  n = g.guiTimers;
  pmtest::ProcessEvents(120);
  EXPECT_EQ(g.guiTimers, n);
  d.Unload();
}

TEST_F(WindowTest, ButtonsAndEntryFieldsAsTheOwnerSeesThem) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  HWND h = d.Handle();
  // Three-state boxes cycle 0, 1, 2 when clicked; the owner hears BN_CLICKED each time.
  EXPECT_EQ(d[kTri].GetCheck(), 0);
  const SHORT cycle[] = {1, 2, 0};
  for (SHORT expect : cycle) {
    pmtest::Click(h, kTri);
    EXPECT_EQ(d[kTri].GetCheck(), expect);
  }
  // Counted before SetCheck is called, so the three notices stem from the three clicks.
  EXPECT_EQ(std::count(g.controls.begin(), g.controls.end(), std::make_pair(kTri, BN_CLICKED)), 3);
  d[kTri].SetCheck(2);
  EXPECT_EQ(d[kTri].GetCheck(), 2);
  // Automatic radio buttons of one group are exclusive.
  pmtest::Click(h, kRadio1);
  pmtest::Click(h, kRadio2);
  EXPECT_EQ(d[kRadio1].GetCheck(), 0);
  EXPECT_EQ(d[kRadio2].GetCheck(), 1);
  // Entry field: limit in bytes (never cutting a character), change and focus notices.
  _WINDOW& e = d[kEntry];
  // Of the seven letters typed, five fit. The é typed next is refused whole, since the field is
  // full.
  e.SetLimit(5);
  pmtest::TypeText(h, kEntry, "abcdefg");
  EXPECT_EQ(e.GetText(), String("abcde"));
  pmtest::TypeText(h, kEntry, "\xC3\xA9");  // a two-byte character at the limit is refused
  EXPECT_EQ(e.GetText(), String("abcde"));
  // Byte 5 of the text is the first half of the second é, so cutting at the limit would split it.
  // The field keeps the 4 bytes of "abé" instead.
  e.SetText("ab\xC3\xA9\xC3\xA9");  // "abéé": 6 bytes
  EXPECT_EQ(e.GetText(), String("ab\xC3\xA9"));
  EXPECT_NE(std::find(g.controls.begin(), g.controls.end(), std::make_pair(kEntry, EN_CHANGE)), g.controls.end());
  EXPECT_NE(std::find(g.controls.begin(), g.controls.end(), std::make_pair(kEntry, EN_SETFOCUS)), g.controls.end());
  e.SetText("hello");
  e.SetSelection(1, 3);
  EXPECT_EQ(e.GetProperty(kPropSelStart), 1);
  EXPECT_EQ(e.GetProperty(kPropSelEnd), 3);
  e.SetProperty(kPropReadOnly, 1);
  pmtest::TypeText(h, kEntry, "x");
  EXPECT_EQ(e.GetText(), String("hello"));
  // A disabled button gives no command.
  d[DID_CANCEL].Disable();
  pmtest::Click(h, DID_CANCEL);
  pmtest::ProcessEvents(20);
  EXPECT_TRUE(std::find(g.commands.begin(), g.commands.end(), DID_CANCEL) == g.commands.end());
  d.Unload();
}

TEST_F(WindowTest, ComboBoxItemsHandlesAndSelection) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  _WINDOW& c = d[kCombo];
  // Sorted as they go in, the items end as Car, Food, Rent, each with its own handle. Index 1 is
  // therefore "Food" with handle 3.
  for (auto [t, h] : std::vector<std::pair<const char*, LONG>>{{"Rent", 7}, {"Food", 3}, {"Car", 9}})
    c.SetItemHandle(c.InsertItem(t, LIT_SORTASCENDING), h);
  EXPECT_EQ(c.Selection(), LIT_NONE) << "filling selects nothing";
  EXPECT_EQ(c.GetItemText(0), String("Car"));
  c.Select(1);
  EXPECT_EQ(c.GetText(), String("Food"));
  EXPECT_EQ(c.GetItemHandle(c.Selection()), 3);
  // A selection made by the program through Select is announced to the owner as well; nothing was
  // clicked here.
  EXPECT_NE(std::find(g.controls.begin(), g.controls.end(), std::make_pair(kCombo, CBN_LBSELECT)), g.controls.end());
  d.Unload();
}

TEST_F(WindowTest, PositionsUseTheBottomLeftOriginAndSurviveAResize) {
  _WINDOW d;
  d.Set(nullptr, kDlg, "Frame", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  _WINDOW& ok = d[DID_OK];
  ok.SetProperty(kPropY, 3);
  EXPECT_EQ(ok.GetProperty(kPropY), 3);
  LONG before = ok.GetProperty(kPropY);
  SWP swp;
  WinQueryWindowPos(d.Handle(), &swp);
  // SWP_SIZE alone applies the size and ignores the position, so the zeros do not move the window.
  // The change in height is what would show in the button's y if it were measured from the top.
  WinSetWindowPos(d.Handle(), 0, 0, 0, swp.cx + 40, swp.cy + 60, SWP_SIZE);
  pmtest::ProcessEvents(10);
  EXPECT_EQ(ok.GetProperty(kPropY), before) << "children keep their distance from the bottom";
  RECTL r = d.GetClientRect();
  EXPECT_EQ(r.xRight, swp.cx + 40);
  // The desktop's size is the screen's, for centring windows on it.
  EXPECT_EQ(GuiDesktopWindow()->GetProperty(kPropWidth), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(GuiDesktopWindow()->GetProperty(kPropHeight), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_EQ(GuiDesktopWindow()->GetProperty(kPropX), 0);
  EXPECT_EQ(GuiNullWindow()->Handle(), 0u);
  d.Unload();
}

// The worker creates, runs and unloads the dialog itself, while the queued typing and click are
// carried out in the dialog. The test's thread has to keep running events in WaitFor, or the
// worker would wait for ever.
TEST_F(WindowTest, ADialogThatAWorkerRunsRunsOnTheGuiThreadWhileTheWorkerWaits) {
  static std::atomic<LONG> result{-100};
  static std::atomic<bool> textOk{false};
  pmtest::QueueDialogAction([](HWND dlg) {
    pmtest::TypeText(dlg, kEntry, "typed");
    pmtest::Click(dlg, DID_OK);
  });
  GuiCreateThread([] {
    _WINDOW d;
    d.Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
    // A failed load leaves result at -100, so the test fails by its time limit.
    if (!d.Load()) return;
    d[kEntry].SetLimit(20);
    LONG r = d.Process();
    // Read between Process() and Unload(), while the dismissed dialog and its entry field still
    // exist.
    textOk = d[kEntry].GetText() == String("typed");
    d.Unload();
    result = r;  // last: the test reads the others once it sees this
  }, 0, nullptr);
  ASSERT_TRUE(pmtest::WaitFor([] { return result.load() != -100; }, 5000));
  EXPECT_EQ(result.load(), 7);
  EXPECT_TRUE(textOk.load());
  EXPECT_EQ(g.created, 1);
}

// Procedure of the two layout children. The dialog uses DlgProc, which does not count GUI_SIZE, so
// the count below comes from the children alone.
MRESULT LayoutProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == GUI_SIZE) {
    ++g.timers;  // counts the layout messages the children receive
    return 0;
  }
  return DlgProc(h, msg, mp1, mp2);
}

TEST_F(WindowTest, BindingQueriesBroadcastsAndScrollBars) {
  WinRegisterClass(0, "LayoutChild", LayoutProc, 0, 0);
  WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{kDlg + 1, nullptr, "Layout", 0, 0, 150, 100, 0, FCF_TITLEBAR, nullptr, {
      {"LayoutChild", 1, "", 5, 5, 20, 20, 0},
      {"LayoutChild", 2, "", 30, 5, 20, 20, 0},
      {WC_SCROLLBAR, 3030, "", 120, 5, 10, 80, SBS_VERT},
      {WC_MLE, 3040, "", 5, 40, 100, 40, MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP}}});
  _WINDOW d;
  d.Set(nullptr, kDlg + 1, "Dialog", DlgProc, Mod());
  ASSERT_TRUE(d.Load());
  // The window hands back the address of the binding it was loaded through, so code that has just
  // a handle can get to its _WINDOW.
  EXPECT_EQ(reinterpret_cast<_WINDOW*>(WinSendMsg(d.Handle(), GUI_QUERY_WINDOW, 0, 0)), &d);
  GuiBroadcastMsg(d.Handle(), GUI_SIZE, 0, 0);
  EXPECT_EQ(g.timers, 2) << "both layout children heard it";
  HWND sb = d[3030].Handle();
  // mp1 is the position and mp2 the range, here 2 within 0 to 5; the range comes back packed with
  // its lower end in the low half.
  WinSendMsg(sb, SBM_SETSCROLLBAR, 2, MPFROM2SHORT(0, 5));
  EXPECT_EQ(WinSendMsg(sb, SBM_QUERYPOS, 0, 0), 2u);
  EXPECT_EQ(WinSendMsg(sb, SBM_QUERYRANGE, 0, 0), MAKELONG(0, 5));
  EXPECT_EQ(d[3030].GetProperty(kPropValue), 2);
  _WINDOW& mle = d[3040];
  mle.SetText("line one\nline two");
  EXPECT_EQ(mle.GetText(), String("line one\nline two"));
  // A limit below the text keeps the text and refuses more typing.
  mle.SetLimit(17);
  pmtest::TypeText(d.Handle(), 3040, "xyz");
  EXPECT_EQ(mle.GetText(), String("line one\nline two"));
  d.Unload();
}

// A dialog whose OK opens a second dialog of the same template inside its handler: the
// loops nest, and each returns its own result.
_WINDOW* g_inner = nullptr;
std::vector<LONG> g_results;
// On OK it queues the Cancel for the inner dialog first, since Invoke returns when that dialog has
// ended. Its result is stored before the outer dialog is dismissed with 5, so 0 and 5 show that
// neither loop took the other's result.
MRESULT OuterProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    pmtest::QueueDialogAction([](HWND inner) { pmtest::Click(inner, DID_CANCEL); });
    g_inner->Set(nullptr, kDlg, "Dialog", DlgProc, Mod());
    g_results.push_back(g_inner->Invoke(GuiNullWindow()));
    WinDismissDlg(h, 5);
    return 0;
  }
  return DlgProc(h, msg, mp1, mp2);
}

TEST_F(WindowTest, ModalLoopsNest) {
  _WINDOW outer, inner;
  g_inner = &inner;
  g_results.clear();
  outer.Set(nullptr, kDlg, "Dialog", OuterProc, Mod());
  ASSERT_TRUE(outer.Load());
  pmtest::QueueDialogAction([](HWND dlg) { pmtest::Click(dlg, DID_OK); });
  EXPECT_EQ(outer.Process(), 5);
  EXPECT_EQ(g_results, (std::vector<LONG>{0})) << "the inner dialog ended with Cancel first";
  // Invoke unloads the window it loaded, so there is no Unload for the inner dialog, unlike the
  // outer one.
  EXPECT_EQ(inner.Handle(), 0u);
  outer.Unload();
}

// Adds the loss of focus to the log and then passes the message on to DlgProc, which logs
// WM_CONTROL too. A loss can thus appear twice, so look for its presence and do not count it.
MRESULT FocusProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == EN_KILLFOCUS) g.controls.emplace_back(SHORT1FROMMP(mp1), EN_KILLFOCUS);
  return DlgProc(h, msg, mp1, mp2);
}
HWND g_focusOther = 0;
PFNWP g_entryProc = nullptr;
// Notes the other window when the field gains the focus, which the low half of mp2 tells; mp1 is
// then the window that lost it. Messages go on to the procedure that was replaced, or the field
// would stop working.
MRESULT EntrySubclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_FOCUSCHANGE && SHORT1FROMMP(mp2)) g_focusOther = static_cast<HWND>(mp1);
  return g_entryProc(h, msg, mp1, mp2);
}

TEST_F(WindowTest, FocusChangesNameTheOtherWindow) {
  WinRegisterDlgTemplate(Mod(), DLGTEMPLATE{kDlg + 2, nullptr, "Focus", 0, 0, 150, 60, 0, FCF_TITLEBAR, nullptr, {
      {WC_ENTRYFIELD, 1, "", 5, 40, 60, 10, ES_MARGIN | WS_TABSTOP},
      {WC_ENTRYFIELD, 2, "", 5, 20, 60, 10, ES_MARGIN | WS_TABSTOP}}});
  _WINDOW d;
  d.Set(nullptr, kDlg + 2, "Dialog", FocusProc, Mod());
  ASSERT_TRUE(d.Load());
  WinShowWindow(d.Handle(), TRUE);
  // The old procedure must be in g_entryProc before the field gets its next message, because
  // EntrySubclass calls through it without a check.
  g_entryProc = WinSubclassWindow(d[2].Handle(), EntrySubclass);
  d[1].GiveFocus();
  pmtest::ProcessEvents(10);
  d[2].GiveFocus();
  pmtest::ProcessEvents(10);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), d[2].Handle());
  EXPECT_EQ(g_focusOther, d[1].Handle()) << "the field that lost the focus";
  EXPECT_NE(std::find(g.controls.begin(), g.controls.end(), std::make_pair(USHORT(1), EN_KILLFOCUS)), g.controls.end());
  // A Tab posted to the dialog moves the focus on, as a typed one does.
  d[1].GiveFocus();
  // A key message by hand: mp1 holds the flags and a repeat count of 1, and the high half of mp2
  // holds the virtual key. Being posted, it takes effect when ProcessEvents runs.
  WinPostMsg(d.Handle(), WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_TAB));
  pmtest::ProcessEvents(10);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), d[2].Handle());
  // An End posted to a field moves its cursor to the end.
  d[2].SetText("abcdef");
  // Puts the cursor at the start, so that the 6 found afterwards, the length of "abcdef", can come
  // from the End key alone.
  d[2].SetSelection(0, 0);
  WinPostMsg(d[2].Handle(), WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_END));
  pmtest::ProcessEvents(10);
  EXPECT_EQ(d[2].GetProperty(kPropSelStart), 6);
  d.Unload();
}

TEST_F(WindowTest, RuntimeErrorBoxAndIconsFromFiles) {
  pmtest::QueueMessageBoxAnswer(MBID_OK);
  GuiRuntimeError("Stack overflow");
  auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Runtime Error");
  EXPECT_EQ(boxes[0].text, "Stack overflow");
  // An icon file named with the stored data's "\" separators.
  std::filesystem::create_directories(home.file("Icons"));
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(QColor(0, 128, 0));
  // Written with the format named outright and then renamed, so the .ico file holds PNG data.
  ASSERT_TRUE(icon.save(QString::fromStdString(home.file("Icons/7.ico.png").string()), "PNG"));
  std::filesystem::rename(home.file("Icons/7.ico.png"), home.file("Icons/7.ico"));
  // The name is relative and is found under the test's home. The separator has to be turned into
  // the platform's own for the file to be found.
  HPOINTER p = WinLoadFileIcon("Icons\\7.ico", FALSE);
  EXPECT_NE(p, 0u);
  EXPECT_EQ(WinLoadFileIcon("Icons\\missing.ico", FALSE), 0u);
  EXPECT_TRUE(WinFreeFileIcon(p));
}

// Runs without the fixture, so it starts the window runtime itself before GuiExitApp.
TEST(Runtime, CommandLineLibrariesAndExitCode) {
  char a0[] = "qdledger", a1[] = "12", a2[] = "3";
  char* argv[] = {a0, a1, a2, nullptr};
  GuiSaveCmdLine(3, argv);
  EXPECT_EQ(GuiCmdLineCnt(), 3) << "the program name counts";
  EXPECT_EQ(GuiCmdLineArg(1), String("12"));
  EXPECT_TRUE(GuiCmdLineArg(3).IsNull()) << "index == count gives the null String";
  // Static so that the lambdas below can reach it without a capture.
  static std::vector<int> order;
  order.clear();
  // A start function and an end function are recorded as a pair and run later by GuiInitDLLs and
  // GuiExitDLLs. The second library has no end function and is passed over, which is why a single
  // -1 follows 1 and 2.
  GuiRecordDLL([] { order.push_back(1); }, [] { order.push_back(-1); });
  GuiRecordDLL([] { order.push_back(2); }, nullptr);
  GuiInitDLLs();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  GuiExitDLLs();
  EXPECT_EQ(order, (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(GuiExitCode(), 0);
  GuiInitWindows();
  // Returns to its caller and records the code, so the test can go on and read it.
  GuiExitApp(4);
  EXPECT_EQ(GuiExitCode(), 4);
}

}  // namespace
