// The tool bar's buttons and their hints, the hints of the ledger area's picture buttons and
// their owner-draw answer, the Window menu's list of the suite's other windows, and the font
// and colours commands.
#include <QApplication>
#include <QEnterEvent>
#include <QWidget>
#include <thread>

#include "balances/Balances.h"
#include "balances/Colours.h"
#include "ledger/tests/BookFixture.h"
#include "ledger/Companions.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/ChildProcess.h"
#include "posting/Posting.h"
#include "store/RecordRead.h"
#include "store/LanguageText.h"

namespace ledger_test {
namespace {

// Works the open book through its tool bar, picture buttons and menus, and checks the status bar,
// the stored records, the settings profile or the state of other windows. Book builds an account
// with records in two years and loads it; most tests start there and then send messages to Frame
// or click a button. Dialogs opened on the way are answered by actions queued beforehand or by a
// replaced function. The book's state is global, so SetUp and TearDown save and restore the font
// hook, and background threads must end before the fixture goes.
class Tools : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    fontDialog_ = BookFontSelect;
  }
  void TearDown() override {
    // A test may have put its own function here; left in place, it would answer the font command
    // in later tests instead of the dialog.
    BookFontSelect = fontDialog_;
    // The loader, the journal pass and the worker all use the book, so the three threads must be
    // gone before the base class takes it down.
    pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && ThreadIt.IsNull(); }, 20000);
    BookFixture::TearDown();
  }
  void Book() {
    MakeCard();
    MakeAccount();
    h_[0] = Write(2024, 5, 1, "-1000", "Shop");
    h_[1] = Write(2024, 5, 2, "-2000", "Bakery");
    // A record from another year gives the notebook its second page, which the font tests rely on.
    Write(2023, 5, 2, "-3000", "Old year");
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
  }
  static HWND ToolBar() { return WinWindowFromID(Frame.Handle(), kToolBar); }
  static std::string Status() {
    char t[256] = {};
    // The message field is a child of the status bar, which is a child of the frame, so two
    // lookups are needed. The zeroed buffer yields an empty string if no text is copied.
    WinQueryWindowText(WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage), sizeof t, t);
    return t;
  }
  // The pointer comes over a button, as the picture button tells its owner.
  static void PointerOver(HWND button) {
    QWidget* w = pmtest::WidgetOf(button);
    ASSERT_NE(w, nullptr);
    // Qt wants the point relative to the widget, to its window and to the screen. sendEvent
    // delivers at once, so the hint can be read as soon as this helper returns.
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
  }
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  std::int32_t h_[2] = {};
  short (*fontDialog_)(_WINDOW*, String*, const String&, std::int32_t) = nullptr;
};

TEST_F(Tools, EveryToolBarButtonShowsItsHintAndKeepsItAfterThePointerLeaves) {
  Book();
  // The expected hints come from the language table, so they follow the language in use. The first
  // two end in two dots and the others in three.
  const std::vector<std::pair<USHORT, std::string>> hints = {
      {3008, T(485) + ".."}, {3009, T(557) + ".."}, {3010, T(885) + "..."}, {3011, T(440) + "..."},
      {3012, T(865) + "..."}, {3013, T(450) + "..."}, {3014, T(513) + "..."}, {3015, T(268) + "..."},
      {3016, T(458) + "..."}, {3017, T(914) + "..."}, {3018, T(456) + "..."}, {3019, T(897) + "..."}};
  for (const auto& [id, hint] : hints) {
    const HWND b = WinWindowFromID(ToolBar(), id);
    WinEnableWindow(b, TRUE);  // Shred and Set flag wait for a selection
    PointerOver(b);
    EXPECT_EQ(Status(), hint) << id;
  }
  // With empty language texts both sides of the comparison above could be bare dots and still
  // agree; this check rules that out for three of the texts.
  EXPECT_EQ(T(485).empty() || T(865).empty() || T(513).empty(), false) << "the texts are in the language module";
}

TEST_F(Tools, TheLedgerAreasButtonsShowTheirHintsAndTheTogglesNone) {
  Book();
  // A sort heading's hint is this prefix plus the column's name; the number heading joins two
  // names with a slash.
  const std::string sort = T(564) + ": ";
  const std::vector<std::pair<USHORT, std::string>> hints = {
      {kTwoRows, T(453)}, {kHeadDate, sort + T(138)}, {kHeadNumber, sort + T(139) + "/" + T(291)},
      {kHeadPayee, sort + T(106)}, {kHeadCategory, sort + T(110)}, {kHeadClass, sort + T(114)},
      {kHeadMemo, sort + T(115)}, {kDateChange, T(138) + "..."}};
  for (const auto& [id, hint] : hints) {
    PointerOver(WinWindowFromID(Frame.Handle(), id));
    EXPECT_EQ(Status(), hint) << id;
  }
  // These buttons must leave the status text alone, so it still shows the date button's hint, the
  // last one set by the loop above. The order of the two loops matters.
  for (USHORT id : {kHeadDeposits, kHeadPayments, kHeadBalance, kToggleTax, kToggleDeleted, kToggleCleared, kToggleVoided}) {
    PointerOver(WinWindowFromID(Frame.Handle(), id));
    EXPECT_EQ(Status(), hints.back().second) << id << " has no hint: the last one stays";
  }
}

TEST_F(Tools, ThePictureButtonsNeverDrawAFocusFrame) {
  Book();
  // The loop assumes that the ids from kTwoRows to kToggleVoided are consecutive and that each
  // belongs to a picture button.
  for (USHORT id = kTwoRows; id <= kToggleVoided; ++id) {
    const HWND b = WinWindowFromID(Frame.Handle(), id);
    HPS hps = WinGetPS(b);
    for (LONG phase : {PBD_BACKGROUND, PBD_IMAGE, PBD_TEXT, PBD_FOCUSFRAME}) {
      OWNERITEM item;
      item.hwnd = b;
      item.hps = hps;
      item.idItem = phase;
      // A non-zero answer to WM_DRAWITEM says that the owner has dealt with the item. The frame
      // claims just the focus phase, so the button draws no focus frame but still does its
      // background, image and text.
      EXPECT_EQ(WinSendMsg(Frame.Handle(), WM_DRAWITEM, id, reinterpret_cast<MPARAM>(&item)), phase == PBD_FOCUSFRAME ? 1u : 0u)
          << id << " phase " << phase;
    }
    WinReleasePS(hps);
  }
  EXPECT_FALSE(pmtest::Grab(WinWindowFromID(Frame.Handle(), kHeadDate)).isNull());
}

TEST_F(Tools, ShredAndSetFlagButtonsFollowTheSelectionAndGiveTheirCommands) {
  std::filesystem::create_directory(home_.file("Icons"));
  // The flag's number comes from the file name, and the content plays no part here. The file has
  // to exist before the chooser lists the flags.
  testing_support::WriteFileBytes(home_.file("Icons/12.ico"), "x");
  Book();
  const HWND list = ListOnShow();
  // LIT_NONE clears the whole selection. After the status update both buttons must be disabled,
  // which gives the click below a known starting point.
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  LedgerSelectionStatus(-1);
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(ToolBar(), 3009)));
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(ToolBar(), 3010)));
  ASSERT_TRUE(pmtest::ClickItem(WinQueryWindow(list, QW_PARENT), WinQueryWindowUShort(list, QWS_ID), 0));
  // The buttons need not be enabled by the time the click returns, so the change is waited for, up
  // to 3 seconds.
  ASSERT_TRUE(pmtest::WaitFor([] { return WinIsWindowEnabled(WinWindowFromID(ToolBar(), 3009)) != 0; }, 3000));
  EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(ToolBar(), 3010)));
  // The record's handle is kept rather than the line, so that the same record can be read from the
  // store after each command.
  const std::int32_t selected = LineOf(list, 0)->lhRec;

  // Shred marks the unmarked line deleted.
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3009));
  _REC r;
  r.hAccount = account_;
  r.lhRec = selected;
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  // The file and its cache stay open for the second read after the flag is chosen, and both are
  // closed at the end of the test.
  ASSERT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account_), 0);
  ASSERT_EQ(RecordRead(file, &info, kCard, &r), 0);
  EXPECT_EQ(r.bDeleted, 1);

  // Set flag opens the flag chooser; its choice flags the selected line.
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3010));
  const HWND chooser = BalancesZoomWindow();
  ASSERT_NE(chooser, 0u);
  // The chooser lists every installed flag; pick the one the test installed by its number.
  const HWND flags = WinWindowFromID(chooser, 3036);
  const auto count = static_cast<LONG>(WinSendMsg(flags, LM_QUERYITEMCOUNT, 0, 0));
  // -1 means not found. Each item's handle holds its flag number, so the search gives the list
  // position of flag 12, which need not be 12.
  LONG twelve = -1;
  for (LONG i = 0; i < count && twelve < 0; ++i)
    if (static_cast<LONG>(WinSendMsg(flags, LM_QUERYITEMHANDLE, static_cast<MPARAM>(i), 0)) == 12) twelve = i;
  ASSERT_GE(twelve, 0) << "flag 12 is offered";
  WinSendMsg(flags, LM_SELECTITEM, static_cast<MPARAM>(twelve), TRUE);
  WinSendMsg(chooser, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  ASSERT_TRUE(pmtest::WaitFor([] { return BalancesZoomWindow() == 0; }, 3000));
  // A fresh record keeps values from the earlier read from satisfying the check on the flag.
  r = _REC();
  r.hAccount = account_;
  r.lhRec = selected;
  ASSERT_EQ(RecordRead(file, &info, kCard, &r), 0);
  EXPECT_EQ(r.sFlag, 12);
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(cache));
}

TEST_F(Tools, CreateButtonOpensTheEditorForANewTransaction) {
  Book();
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3008));
  EXPECT_NE(GetHWND(String("QD [") + StrFromTable(102) + "]"), 0u) << "the transaction editor is open";
  short card = 0, account = 0;
  // The editor must have been opened for this book's card and account; both start at 0 so that a
  // call that sets nothing is noticed.
  TransInvokedBy(&card, &account);
  EXPECT_EQ(card, kCard);
  EXPECT_EQ(account, account_);
  // The close is posted, so it takes effect only while events are processed, which the next
  // statement allows for.
  WinPostMsg(GetHWND(String("QD [") + StrFromTable(102) + "]"), WM_CLOSE, 0, 0);
  pmtest::ProcessEvents(300);
}

TEST_F(Tools, CreateButtonWithCtrlDownEditsTheSelectedLines) {
  Book();
  const HWND list = ListOnShow();
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
  WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(1), static_cast<MPARAM>(TRUE));
  const std::int32_t selected = LineOf(list, 1)->lhRec;
  pmtest::HoldKeys(KC_CTRL);
  const bool clicked = pmtest::Click(ToolBar(), 3008);
  // Ctrl is released before the result is asserted: a failed ASSERT leaves the test at once, and
  // the key would stay held for later tests.
  pmtest::HoldKeys(0);
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(pmtest::WaitFor([] { return TransEditorWindow() != 0; }, 5000));
  const HWND cnr = WinWindowFromID(TransEditorWindow(), 3034);
  // The first record in item order stands for the first selected line. Its hRecord is the number
  // under which CNGetData finds the transaction.
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  ASSERT_NE(r, nullptr) << "the selected record is in the editor";
  _REC rec;
  CNGetData(static_cast<std::int32_t>(r->hRecord), &rec);
  EXPECT_EQ(rec.lhRec, selected);
  WinDestroyWindow(TransEditorWindow());
}

// ---- The Window menu ----

std::vector<std::pair<USHORT, std::string>> WindowItems() {
  const HWND bar = WinWindowFromID(Frame.Handle(), FID_MENU);
  MENUITEM mi;
  // TRUE makes the query search submenus too; the answer fills mi, whose hwndSubMenu is then read
  // item by item.
  WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kMenuWindow, TRUE), reinterpret_cast<MPARAM>(&mi));
  std::vector<std::pair<USHORT, std::string>> out;
  const SHORT n = static_cast<SHORT>(WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0));
  for (SHORT i = 0; i < n; ++i) {
    const USHORT id = static_cast<USHORT>(WinSendMsg(mi.hwndSubMenu, MM_ITEMIDFROMPOSITION, static_cast<MPARAM>(i), 0));
    char t[128] = {};
    WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof t), reinterpret_cast<MPARAM>(t));
    // Items with id 0 are dropped, so the sizes compared in the tests count just the items that
    // have a command.
    if (id != 0) out.emplace_back(id, t);
  }
  return out;
}

TEST_F(Tools, TheWindowMenuListsTheOtherSuiteWindowsFrom900WithoutTheBooksOwn) {
  Book();
  // The list of windows is built when the menu is about to open, so this message must come before
  // each fresh reading of the items.
  WinSendMsg(Frame.Handle(), WM_INITMENU, MPFROM2SHORT(kMenuWindow, 0), 0);
  auto items = WindowItems();
  ASSERT_EQ(items.size(), 2u) << "with only this book open: Colours and Font alone";
  EXPECT_EQ(items[0].first, 2069);
  EXPECT_EQ(items[1].first, 2070);

  // A suite window whose title begins as the calculator's, a program that is not the suite's,
  // and the calculator, each a real program.
  const std::string dir = QD_LEDGER_COMPANIONS;
  // Compares whole titles, since "QD [Calculator]" is also the beginning of the tape window's
  // title. Gives 0 when no such window is listed, which the waits below use both for opening and
  // for closing.
  auto exactly = [](const char* title) -> HWND {
    for (const SWITCHENTRY& e : WinQuerySwitchList())
      if (e.title == title) return e.hwnd;
    return 0;
  };
  testing_support::ChildProcess other(dir + "/qdcharts", {"--window", "QD [Calculator] tape"});
  // Each window must be listed before the next program starts; this fixes their order and with it
  // the ids 900 and 901 expected below.
  ASSERT_TRUE(pmtest::WaitFor([&] { return exactly("QD [Calculator] tape") != 0; }, 20000));
  testing_support::ChildProcess stranger(dir + "/qdcharts", {"--window", "Not of the suite"});
  ASSERT_TRUE(pmtest::WaitFor([&] { return exactly("Not of the suite") != 0; }, 20000));
  testing_support::ChildProcess calc(dir + "/qdcharts", {"--window", "QD [Calculator]"});
  ASSERT_TRUE(pmtest::WaitFor([&] { return exactly("QD [Calculator]") != 0; }, 20000));
  WinSendMsg(Frame.Handle(), WM_INITMENU, MPFROM2SHORT(kMenuWindow, 0), 0);
  items = WindowItems();
  // Two fixed items plus two suite windows make 4. The stranger, started between them, takes
  // neither an entry nor a number.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2], (std::pair<USHORT, std::string>{900, "QD [Calculator] tape"}));
  EXPECT_EQ(items[3], (std::pair<USHORT, std::string>{901, "QD [Calculator]"}));
  EXPECT_EQ(Frame.GetText().str(), "QD [Household] [Current]") << "this book's own title, left out";
  WinSendMsg(Frame.Handle(), WM_INITMENU, MPFROM2SHORT(kMenuWindow, 0), 0);
  EXPECT_EQ(WindowItems().size(), 4u) << "rebuilt, not added to";

  // A pick brings that very window forward, not one whose title begins the same.
  const HWND calcWindow = exactly("QD [Calculator]");
  WinSendMsg(calcWindow, WM_USER + 0x54, 0, 0);
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(901, 0), 0);
  // The calculator runs in a process of its own, so its answer is polled for instead of being read
  // once.
  EXPECT_TRUE(pmtest::WaitFor([&] { return WinSendMsg(calcWindow, WM_USER + 0x55, 0, 0) == 1; }, 10000));

  // A listed window closed before the pick: nothing happens.
  const HWND otherWindow = exactly("QD [Calculator] tape");
  WinPostMsg(otherWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(other.wait(), 0);
  ASSERT_TRUE(pmtest::WaitFor([&] { return exactly("QD [Calculator] tape") == 0; }, 10000));
  // The menu has not been rebuilt since the tape window closed, so 900 still stands for that
  // window.
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(900, 0), 0);
  // The windows must be asked to close before the waits below, which otherwise would have no
  // reason to end.
  for (const char* t : {"Not of the suite", "QD [Calculator]"}) WinPostMsg(exactly(t), WM_CLOSE, 0, 0);
  EXPECT_EQ(stranger.wait(), 0);
  EXPECT_EQ(calc.wait(), 0);
}

TEST_F(Tools, ABookWhoseTitleTheTaskListCutsLeavesItselfOut) {
  MakeCard("Household accounts of the family");  // 32 bytes each: the title is 72
  MakeAccount("Everyday current account at bank");
  Sum();
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  // The title is "QD [", the card, "] [", the account and "]": 4 + 32 + 3 + 32 + 1 = 72 bytes. The
  // assertion makes sure that it really is too long for the task list.
  ASSERT_GT(Frame.GetText().Length(), 63u);
  WinSendMsg(Frame.Handle(), WM_INITMENU, MPFROM2SHORT(kMenuWindow, 0), 0);
  // A plain comparison of the full title with the cut one would find them different and list the
  // book itself as a third item.
  EXPECT_EQ(WindowItems().size(), 2u) << "its own entry, cut by the task list, is not another window";
}

// ---- Font and colours ----

std::vector<std::string> PageFonts() {
  std::vector<std::string> out;
  for (const PageOnShow& p : LedgerPages()) {
    char f[257] = {};
    // The size passed is one less than the buffer, which starts zeroed, so the text is terminated
    // even at full length.
    WinQueryPresParam(ListOf(p.page), PP_FONTNAMESIZE, 0, nullptr, sizeof f - 1, f, 0);
    out.emplace_back(f);
  }
  return out;
}
String StoredFont(short account) {
  HINI ini = PrfOpen(kSettingsProfile);
  // The string stays empty when the profile holds no font for the account, which is how the test
  // sees that nothing was written.
  String font[1] = {String()};
  PrfGetString(ini, AccountApplication(1, account, ".settings"), "Font", font, 1);
  PrfClose(ini);
  return font[0];
}

// BookFontSelect is a plain function pointer and cannot carry a test's own data, so the test
// passes the answer in and gets the call count back through these globals.
String g_chosen;
short g_choice = 0;
int g_asked = 0;
// Stands in for the font dialog. A g_choice of 0 means accepted and hands back g_chosen; any other
// value is returned as a cancel with the font untouched. The caller must pass the current font as
// the starting value.
short ChooseFont(_WINDOW*, String* font, const String& current, std::int32_t) {
  ++g_asked;
  EXPECT_EQ(*font, current);
  if (g_choice == 0) *font = g_chosen;
  return g_choice;
}

TEST_F(Tools, AChosenFontIsKeptForTheAccountAndSetOnEveryPage) {
  Book();
  ASSERT_EQ(LedgerPages().size(), 2u);
  ASSERT_EQ(LedgerFont, String("8.Helv"));
  const LONG before = LedgerLayout.cyLine;
  BookFontSelect = ChooseFont;
  g_chosen = "14.Helv";
  g_choice = 0;
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2070, 0), 0);
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(LedgerFont, String("14.Helv"));
  EXPECT_EQ(StoredFont(account_), String("14.Helv"));
  EXPECT_EQ(PageFonts(), (std::vector<std::string>{"14.Helv", "14.Helv"}));
  EXPECT_GT(LedgerLayout.cyLine, before) << "the lines are taller";
  EXPECT_EQ(GuiGetFont(&Frame), String("14.Helv"));

  // The same font again, or a cancel: nothing is written.
  HINI ini = PrfOpen(kSettingsProfile);
  // With the account's settings deleted, any later write would show up as a stored font.
  PrfDeleteApp(ini, AccountApplication(kCard, account_, ".settings"));
  PrfClose(ini);
  // g_choice is still 0 and g_chosen still "14.Helv", so this is the case of accepting the font
  // already in use. The next command is the cancel.
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2070, 0), 0);
  g_choice = 1;
  g_chosen = "10.Courier";
  WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2070, 0), 0);
  // One call for the change, one for the same font and one for the cancel: the command asks each
  // time, even when nothing is stored.
  EXPECT_EQ(g_asked, 3);
  EXPECT_TRUE(StoredFont(account_).IsNull() || StoredFont(account_).IsEmpty());
  EXPECT_EQ(LedgerFont, String("14.Helv"));
  EXPECT_EQ(PageFonts(), (std::vector<std::string>{"14.Helv", "14.Helv"}));
}

TEST_F(Tools, TheFontChosenInTheFontDialogIsKeptAndShown) {
  Book();
  const HWND bar = WinWindowFromID(Frame.Handle(), FID_MENU);
  EXPECT_FALSE(static_cast<USHORT>(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(2070, TRUE), static_cast<MPARAM>(MIA_DISABLED))) & MIA_DISABLED);
  // The action is queued before the menu item is chosen, because the dialog needs it once it is
  // up. The sizes are searched after the face is picked, so that they are the ones listed for
  // Helv.
  pmtest::QueueDialogAction([](HWND dlg) {
    const HWND faces = WinWindowFromID(dlg, 3002);
    const LONG n = static_cast<LONG>(WinSendMsg(faces, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i)
      if (WinQueryLboxItemString(faces, i) == "Helv") pmtest::ClickItem(dlg, 3002, static_cast<int>(i), true);
    const HWND sizes = WinWindowFromID(dlg, 3004);
    const LONG m = static_cast<LONG>(WinSendMsg(sizes, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < m; ++i)
      if (WinQueryLboxItemString(sizes, i) == "12") pmtest::ClickItem(dlg, 3004, static_cast<int>(i));
    pmtest::Click(dlg, DID_OK);
  });
  ASSERT_TRUE(pmtest::ChooseMenuItem(Frame.Handle(), 2070));
  ASSERT_TRUE(pmtest::WaitFor([] { return LedgerFont != String("8.Helv"); }, 5000));
  // The stored form is the size, a dot and the face, so size 12 and face Helv give "12.Helv".
  EXPECT_EQ(LedgerFont, String("12.Helv"));
  EXPECT_EQ(StoredFont(account_), String("12.Helv"));
  EXPECT_EQ(PageFonts(), (std::vector<std::string>{"12.Helv", "12.Helv"}));
}

TEST_F(Tools, ColoursFromTheToolBarAreSavedByTheDialogAndTakenByTheBook) {
  Book();
  // The colour in memory is made to differ from the stored one, so the equality below holds only
  // if the book reads its colours again.
  LedgerColoursInUse[0] = 0x123456;  // not what is stored
  pmtest::QueueDialogAction([](HWND dialog) { pmtest::Click(dialog, DID_CANCEL); });
  ASSERT_TRUE(pmtest::Click(ToolBar(), 3017));
  pmtest::ProcessEvents(100);
  EXPECT_EQ(LedgerColoursInUse, LedgerColoursRead(kCard, account_));
  HINI ini = PrfOpen(kSettingsProfile);
  ULONG size = 0;
  // The dialog was left by Cancel, and still an entry of non-zero size must be in the profile.
  EXPECT_TRUE(PrfQueryProfileSize(ini, AccountApplication(kCard, account_, ".colours").c_str(), kColoursKey, &size));
  PrfClose(ini);
  EXPECT_GT(size, 0u);
}

}  // namespace
}  // namespace ledger_test

namespace ledger_test {
namespace {

// A picture of the book with its tool bar and a hint, in build/tests/pictures (QD_LOOK_DE:
// under German national settings); QD_LOOK_MS keeps it up for a look on a real display.
TEST_F(Tools, APictureOfTheBookWithItsToolBar) {
  Book();
  // Puts a hint in the status bar, so that the picture shows one.
  PointerOver(WinWindowFromID(ToolBar(), 3011));
  const std::string dir = std::string(QD_TEST_DIR) + "/pictures";
  std::filesystem::create_directories(dir);
  // Only the presence of QD_LOOK_DE counts here, not its value; it picks the file name, so the two
  // pictures do not overwrite each other.
  const std::string name = std::getenv("QD_LOOK_DE") ? "ledger-toolbar-de.png" : "ledger-toolbar-en.png";
  EXPECT_TRUE(pmtest::SaveGrab(Frame.Handle(), dir + "/" + name));
  if (const char* look = std::getenv("QD_LOOK_MS")) {
    // Two other suite windows for the Window menu to list.
    const std::string programs = QD_LEDGER_COMPANIONS;
    testing_support::ChildProcess desk(programs + "/qdcharts", {"--window", "QD [Service Desk]"});
    testing_support::ChildProcess other(programs + "/qdcharts", {"--window", "QD [Household] [Savings]"});
    // The variable's text gives the time to keep the window up; atoi turns text that is not a
    // number into 0.
    pmtest::ProcessEvents(std::atoi(look));
    // Both windows are told to close before the waits, so that the two programs can end.
    for (const char* t : {"QD [Service Desk]", "QD [Household] [Savings]"}) WinPostMsg(GetHWND(t), WM_CLOSE, 0, 0);
    desk.wait();
    other.wait();
  }
}

}  // namespace
}  // namespace ledger_test
