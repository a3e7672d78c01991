// The book window: its menu texts, the custom messages it takes, the page-change rule, the
// close rules with registered child windows, and the place it keeps.
#include <QFontMetrics>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <QWidget>

#include "balances/Balances.h"
#include "common/WinPos.h"
#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"

namespace ledger_test {
namespace {

class BookWindow : public BookFixture {
 protected:
  // Loads the window without showing it, so no records are read into a page. Without years the
  // account stays empty.
  void Open(std::vector<short> years = {}) {
    MakeCard();
    MakeAccount();
    for (short y : years) Write(y, 5, 5, "100");
    ASSERT_TRUE(OpenBook());
  }
  // The buffer starts zeroed, so an id for which no text is copied gives an empty string. The scan
  // over all ids below relies on that.
  static std::string MenuText(USHORT id) {
    char t[128] = {};
    WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof t), reinterpret_cast<MPARAM>(t));
    return t;
  }
  static bool Enabled(USHORT id) {
    // The query returns only the bits asked for, so 0 means that the disabled bit is not set.
    return WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
  }
};

TEST_F(BookWindow, MenuItemsTakeTheirTextsWithMnemonicsUniqueInEachMenu) {
  Open();
  // The tilde stands before the mnemonic letter. Import OFX holds the I, so Import QIF has to take
  // a later letter, the t.
  const struct {
    USHORT id;
    std::string text;
  } cases[] = {
      {kMenuHelp, "~Help"},
      {kMenuBook, "~Book"},
      {kMenuRecords, "~Records"},
      {kCmdSearch, "Search...\tCtrl+S"},  // every letter taken by the items labelled before it
      {kCmdImportOFX, "~Import OFX...\tCtrl+O"},
      {kCmdImportQIF, "Impor~t QIF...\tCtrl+Q"},
      {kCmdClose, "~Close\tF3"},
      {kCmdJanuary, "~January\tAlt+1"},
      {2014, "~December\tAlt+="},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuText(c.id), c.text) << c.id;
  // Within one menu no two items share a mnemonic.
  for (std::vector<USHORT> menu : {std::vector<USHORT>{kMenuHelp, kMenuBook, kMenuRecords, kMenuUtilities, kMenuWindow},
                                   {2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016}}) {
    // A new set for each menu, because the same letter may serve again in another menu.
    std::set<char> letters;
    for (USHORT id : menu) {
      const std::string t = MenuText(id);
      const auto at = t.find('~');
      ASSERT_NE(at, std::string::npos) << t;
      // Compared in lower case, since a mnemonic is matched without regard to case; insert reports
      // false for a letter already taken.
      EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(t[at + 1]))).second) << t;
    }
  }
  // Every key named beside an item is spelt as the keyboard's: "Ctrl+A", never "Ctr+A".
  EXPECT_EQ(MenuText(2040).substr(MenuText(2040).find('\t')), "\tCtrl+A") << "Attributes";
  // Goes through the ids instead of a list, so an item added later in this range is checked as
  // well.
  for (USHORT id = 1; id < 10000; ++id) {
    const std::string t = MenuText(id);
    const auto tab = t.find('\t');
    if (tab == std::string::npos) continue;
    std::string key = t.substr(tab + 1);
    // Modifiers are stripped once each and in this order: "Ctrl+Shift+F5" leaves "F5", while
    // "Shift+Ctrl+X" leaves "Ctrl+X" and fails, as does a misspelt "Ctr+A".
    for (const char* modifier : {"Ctrl+", "Alt+", "Shift+"})
      if (key.rfind(modifier, 0) == 0) key = key.substr(std::strlen(modifier));
    const bool function = key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]));
    const std::set<std::string> named = {"Del", "Ins", "Enter", "Home", "End", "PgUp", "PgDn"};
    EXPECT_TRUE(key.size() == 1 || function || named.count(key))
        << id << ": " << t;
  }
  EXPECT_FALSE(Enabled(kCmdDomestic)) << "an account in the domestic currency";
  for (auto [id, text] : {std::pair{kHeadCategory, 110}, {kHeadClass, 114}, {kHeadMemo, 293}})
    EXPECT_EQ(Frame.Control(id)->GetText(), StrFromTable(text));
}

TEST_F(BookWindow, EveryCaptionFitsItsControl) {
  Open();
  // Depends on the ids of the captioned controls lying between these two; ids without a widget are
  // skipped. Each text is measured in its control's own font.
  for (USHORT id = kTwoRows; id <= kToggleVoided; ++id) {
    QWidget* w = pmtest::WidgetOf(WinWindowFromID(Frame.Handle(), id));
    if (!w) continue;
    const std::string text = Frame.Control(id)->GetText().str();
    EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(text)), w->width()) << id << " " << text;
  }
}

TEST_F(BookWindow, ChildRegistrationsFillAndEmptyTheirSlots) {
  Open();
  // Made-up handles are enough here, as the test only compares what the slots hold.
  const HWND a = 0x7001, b = 0x7002;
  // The low half of mp1 is the kind of child and the high half its state, 1 to register and 0 to
  // withdraw; mp2 carries the window.
  auto send = [](short kind, short state, HWND w) {
    return WinSendMsg(Frame.Handle(), UM_CHILD_REGISTER, MPFROM2SHORT(kind, state), w);
  };
  EXPECT_EQ(send(2, 1, a), 0u);
  EXPECT_EQ(send(3, 1, b), 0u);
  EXPECT_EQ(hwndFind, a);
  EXPECT_EQ(hwndYearArchives, b);
  // Disabled first, so that finding the item enabled afterwards proves the registration did it.
  MenuItemSetEnabled(kCmdArchives, false);
  EXPECT_EQ(send(3, 1, b), 0u);
  EXPECT_TRUE(Enabled(kCmdArchives)) << "the registration enables the Archives item";
  send(3, 0, 0);
  EXPECT_EQ(hwndYearArchives, 0u);
  EXPECT_EQ(hwndFind, a) << "another kind's slot keeps its window";
  send(7, 1, b);
  EXPECT_EQ(hwndReconcile, 0u) << "an unknown kind changes nothing";
}

TEST_F(BookWindow, AMovedRecordOfAnotherAccountOrWithoutOldYearChangesNothing) {
  // Both records lie in the current year, so they share the page that is on show first.
  const short y = static_cast<short>(GuiYear(GuiNow()));
  MakeCard();
  MakeAccount();
  const std::int32_t h = Write(y, 2, 2, "100");
  Write(y, 3, 3, "200");
  ASSERT_TRUE(OpenBook());
  ShowAndLoad();
  const HWND list = ListOnShow();
  // The cases run one after another on the same list, so the one that does remove a line must come
  // last.
  const struct {
    short account, year;
    std::size_t left;
  } cases[] = {{static_cast<short>(account_ + 1), y, 2}, {account_, 0, 2}, {account_, y, 1}};
  for (const auto& c : cases) {
    WinSendMsg(Frame.Handle(), UM_RECORD_MOVED, MPFROM2SHORT(c.account, c.year), static_cast<MPARAM>(h));
    EXPECT_EQ(Lines(list).size(), c.left) << c.account << " " << c.year;
  }
}

TEST_F(BookWindow, APageChangeIsRefusedWhileALoadIsRequested) {
  Open();
  // The book refuses a page change by setting ulPageIdNew to 0 in this structure, which it gets by
  // pointer.
  PAGESELECTNOTIFY n{hwndNotebook, 1, 2};
  MRESULT r = 0;
  bLoadRequested = 1;
  // The handler is called directly, so the rule is tested without the notebook turning a page.
  FramePreDispatch(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kNotebookId, BKN_PAGESELECTEDPENDING), reinterpret_cast<MPARAM>(&n), &r);
  EXPECT_EQ(n.ulPageIdNew, 0u);
  bLoadRequested = 0;
  // The refusal has overwritten the field, so the wanted page is put back before the second try.
  n.ulPageIdNew = 2;
  FramePreDispatch(Frame.Handle(), WM_CONTROL, MPFROM2SHORT(kNotebookId, BKN_PAGESELECTEDPENDING), reinterpret_cast<MPARAM>(&n), &r);
  EXPECT_EQ(n.ulPageIdNew, 2u) << "without an editor the change goes ahead";
}

TEST_F(BookWindow, ACloseWaitsForARegisteredChildAndStoresEachPagesOrder) {
  Open({1998, 1999, 2001});
  ASSERT_EQ(Tabs().size(), 3u);
  HINI ini = PrfOpen(kSettingsProfile);
  // A key is planted under this name so that its removal at the close can be seen.
  const String tmp = AccountApplication(kCard, account_, ".TmpCleared");
  const String one[1] = {"x"};
  PrfPutString(ini, tmp, "1", one, 1);
  PrfClose(ini);
  _WINDOW other;
  // The close check looks at whether the registered window still exists, so a real window is
  // needed here and not a made-up handle.
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3999, nullptr, "Reconcile", 0, 0, 80, 40, 0, FCF_TITLEBAR, nullptr, {}});
  other.Set(nullptr, 3999, "Frame", GuiDefFrameProc);
  ASSERT_TRUE(other.Load());
  WinSendMsg(Frame.Handle(), UM_CHILD_REGISTER, MPFROM2SHORT(1, 1), other.Handle());
  EXPECT_EQ(FrameCloseCheck(), 0) << "reconcile is open";
  EXPECT_EQ(bCloseWhenIdle, 0) << "a child, not a thread, refused the close";
  // The child goes without withdrawing its registration, so its slot still holds the old handle
  // and the check must notice by itself that the window is gone.
  other.Unload();
  EXPECT_NE(FrameCloseCheck(), 0) << "a registered window that is gone no longer holds the book";
  ini = PrfOpen(kSettingsProfile);
  EXPECT_TRUE(PrfGetKeys(ini, tmp).IsNull()) << "reconcile's marks are dropped";
  const String keys = PrfGetKeys(ini, AccountApplication(kCard, account_, ".LedgerOps"));
  // One key for each page's year, separated by tabs and in the order of the pages.
  EXPECT_EQ(keys.str(), "2001\t1999\t1998");
  PrfClose(ini);
}

TEST_F(BookWindow, PlacementComesFromTheStoredPositionAndAMoveStoresIt) {
  MakeCard();
  MakeAccount();
  ASSERT_TRUE(OpenBook());
  SWP now;
  WinQueryWindowPos(Frame.Handle(), &now);
  // The default width depends on the screen: 600 if it is narrower than 800, otherwise 700.
  const LONG expectWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) < 800 ? 600 : 700;
  EXPECT_EQ(now.cx, expectWidth) << "nothing stored: the default width";
  WinSetWindowPos(Frame.Handle(), 0, 40, 30, 620, 410, SWP_MOVE | SWP_SIZE);
  FramePositionSave();
  Frame.Unload();
  HINI ini = PrfOpen(kSettingsProfile);
  // Sixteen bytes for the four fields of four bytes each that PrfGetStruct is told to read.
  std::array<std::byte, 16> raw{};
  ASSERT_EQ(PrfGetStruct(ini, AccountApplication(kCard, account_, ".settings"), "Pos", raw.data(), 4, 4), 0);
  PrfClose(ini);
  const auto pos = WinPosValue::decode(raw);
  ASSERT_TRUE(pos);
  EXPECT_EQ(pos->width, 620);
  EXPECT_EQ(pos->height, 410);
  // Clears what the book holds in memory, so the size found after the second opening must come
  // from the profile.
  BookStateReset();
  ASSERT_TRUE(OpenBook());
  WinQueryWindowPos(Frame.Handle(), &now);
  EXPECT_EQ(now.cx, 620);
  EXPECT_EQ(now.cy, 410);
}

TEST_F(BookWindow, SmallMessagesPauseTheTimerSetTheStatusAndIgnoreMissingColours) {
  Open();
  _WINDOW* timer = Frame.Control(kTimer);
  EXPECT_TRUE(timer->IsEnabled());
  WinSendMsg(Frame.Handle(), UM_TIMER_ENABLE, 0, 0);
  EXPECT_FALSE(timer->IsEnabled());
  WinSendMsg(Frame.Handle(), UM_TIMER_ENABLE, 1, 0);
  EXPECT_TRUE(timer->IsEnabled());
  WinSendMsg(Frame.Handle(), UM_STATUS_TEXT, 1, 0);
  // The message field is a child of the status bar and not of the frame, hence the two lookups.
  const HWND field = WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage);
  EXPECT_EQ(WinQueryWindowString(field), StrFromTable(896).str());
  // This account has no colours stored. The planted value would be lost if the message fell back
  // to the defaults.
  LedgerColoursInUse[0] = 0x123456;
  WinSendMsg(Frame.Handle(), UM_COLOURS_CHANGED, 0, 0);
  EXPECT_EQ(LedgerColoursInUse[0], 0x123456) << "no stored colours: the ledger keeps its own";
}

}  // namespace
}  // namespace ledger_test
