// The result list's commands: the details of one selected hit, Remove and Clear with the
// hit count and total, the states of the commands, and the value picks that change the
// options.
#include "common/Amounts.h"
#include "platform/gui/window/guikit.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"

namespace search_test {
namespace {

// Fills the find window's result list from four known records and checks what the list's commands
// do to its lines, labels, hit count and total. Most tests select lines, send a command or control
// message, and compare the labels with texts built from the same language table and amount
// formatting as the program, so no wording is fixed here. The last test needs no hits: it picks
// values for different fields and checks which options stay available.
constexpr short kYear = 2025;

class SearchList : public SearchFixture {
 protected:
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static std::string Total(const char* amount) { return T(299) + ": " + ScaledToDollar(DollarToScaled(String(amount)), 1).str(); }
  void FourRecords() {
    food_ = Category("Home:Food", kCategoryExpense);
    std::int32_t cls = 0;
    EXPECT_EQ(ClassWrite(profile_.cache(), kCard, &cls, "Family"), 0);
    const std::int32_t first = Write({kYear, 1, 2, "Shop a", "-1000", 0, 0, 0, 0, 0, 0, 0, food_});
    AccountSet& set = Set();
    // Rec has no class or memo, so the first record is read back, completed and written again.
    _REC r = Stored(first);
    r.hClass = cls;
    RecSetText(r.szMemo, "Weekly");
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    Write({kYear, 1, 3, "Shop b", "-2000"});
    Write({kYear, 1, 4, "Shop c", "5000", 0, 0, 0, 1});
    Write({kYear, 1, 5, "Shop d", "-400"});
    ASSERT_TRUE(OpenWindow());
    SearchFor(kFieldPayee, "Shop", kYear);
    ASSERT_EQ(Lines().size(), 4u);
  }
  // Tells the dialog that the selection has changed, as the list would after a user's click.
  static void SelectChanged() { WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kResults, LN_SELECT), 0); }
  std::int32_t food_ = 0;
};

TEST_F(SearchList, OneSelectedHitShowsItsCategoryClassAndMemoAndTwoShowNone) {
  FourRecords();
  // The placeholders are expected for a hit without details, for two hits even though the first
  // has details, and for no selection. Only the empty selection also disables the commands.
  const std::string none[] = {T(110) + ": ---", T(114) + ": ---", T(293) + ": ---"};
  const struct {
    std::vector<SHORT> lines;
    std::string category, cls, memo;
    bool commands;
  } cases[] = {{{0}, T(110) + ": Home:Food", T(114) + ": Family", T(293) + ": Weekly", true},
               {{1}, none[0], none[1], none[2], true},
               {{0, 1}, none[0], none[1], none[2], true},
               {{}, none[0], none[1], none[2], false}};
  for (const auto& c : cases) {
    DLG_Repl()[kResults].DeselectAll();
    for (SHORT i : c.lines) DLG_Repl()[kResults].Select(i);
    SelectChanged();
    EXPECT_EQ(Text(kCategoryLabel), c.category) << c.lines.size();
    EXPECT_EQ(Text(kClassLabel), c.cls) << c.lines.size();
    EXPECT_EQ(Text(kMemoLabel), c.memo) << c.lines.size();
    for (USHORT id : {kCmdRemove, kCmdShred, kCmdEdit, kCmdAttributes}) EXPECT_EQ(MenuEnabled(id), c.commands) << id;
  }
}

TEST_F(SearchList, RemoveRecountsTheRemainingLines) {
  FourRecords();
  SelectLines({1, 3});
  Command(kCmdRemove);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Text(kHits), T(524) + ": 2");
  EXPECT_EQ(Text(kTotal), Total("40.00")) << "the deleted line counts too";
  SelectLines({0, 1});
  Command(kCmdRemove);
  EXPECT_EQ(Text(kHits), T(524) + ": 0");
  EXPECT_EQ(Text(kTotal), Total("0"));
  // A menu about to open sends this message, so the item states are read as a user would find
  // them.
  WinSendMsg(Dlg(), WM_INITMENU, kMenuRecords, 0);
  for (USHORT id : {kCmdReplace, kCmdRemove, kCmdClear, kCmdPrint}) EXPECT_FALSE(MenuEnabled(id)) << id;
}

TEST_F(SearchList, ClearAndCtrlWithTheRemoveButtonEmptyTheList) {
  FourRecords();
  for (bool ctrlClick : {false, true}) {
    // A search adds its hits below the lines already listed. Without this the first pass would
    // hold eight lines, the four from FourRecords and four more.
    DLG_Repl()[kResults].DeleteAll();
    SearchFor(kFieldPayee, "Shop", kYear);
    ASSERT_EQ(Lines().size(), 4u);
    if (ctrlClick) {
      pmtest::HoldKeys(KC_CTRL);
      WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kToolRemove, PBN_CLICKED), 0);
      pmtest::HoldKeys(0);
    } else {
      Command(kCmdClear);
    }
    EXPECT_TRUE(Lines().empty()) << ctrlClick;
    EXPECT_EQ(Text(kHits), T(524) + ": 0") << ctrlClick;
    // Total() does not serve here, since it formats with 1 as the last argument and the cleared
    // list's total is formatted with 0.
    EXPECT_EQ(Text(kTotal), T(299) + ": " + ScaledToDollar(Scaled(0), 0).str()) << ctrlClick;
    EXPECT_FALSE(Enabled(kToolPrint));
    EXPECT_FALSE(Enabled(kToolRemove));
  }
}

TEST_F(SearchList, TheRemoveButtonWithoutCtrlRemovesTheSelectionAndHintsAtClear) {
  FourRecords();
  SelectLines({0});
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kToolRemove, PBN_CLICKED), 0);
  EXPECT_EQ(Lines().size(), 3u);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kToolRemove, PBN_POINTEROVER), 0);
  EXPECT_EQ(Text(kHint), T(551) + " Ctrl+ " + T(597));
}

TEST_F(SearchList, PickingACodeOrClassUnchecksCaseAndExactMatchAndATransferDisablesReplace) {
  // The code and category are made before the window opens, because OpenWindow closes the profile
  // they are written through.
  Code("Rent");
  EXPECT_EQ(Category("Food", kCategoryExpense) > 0, true);
  ASSERT_TRUE(OpenWindow());
  const struct {
    short field;
    const char* item;
    bool byText, replace;
  } cases[] = {{kFieldNumber, "Rent", false, true}, {kFieldCategory, "Food -", true, true},
               {kFieldCategory, "[Visa]", true, false}};
  for (const auto& c : cases) {
    PickField(c.field);
    // The field is picked first, as it decides what the value box lists. A negative index means
    // the item is not there, and selecting it would test nothing.
    const SHORT at = DLG_Repl()[kValue].SearchItem(String(c.item), LSS_CASESENSITIVE);
    ASSERT_GE(at, 0) << c.item;
    DLG_Repl()[kValue].Select(at);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_LBSELECT), 0);
    for (USHORT id : {kCaseSensitive, kExactMatch}) {
      EXPECT_EQ(Enabled(id), c.byText) << c.item;
      // Both boxes are expected checked whenever they are enabled, and unchecked when a code
      // disables them.
      EXPECT_EQ(DLG_Repl()[id].GetCheck(), c.byText ? 1 : 0) << c.item;
    }
    EXPECT_EQ(Enabled(kReplace), c.replace) << c.item;
  }
}

}  // namespace
}  // namespace search_test
