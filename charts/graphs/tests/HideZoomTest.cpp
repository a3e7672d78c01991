// Hide and Zoom over a categories build with a parent category: which lists hold each item's
// lines after every step, the records' icons and states, the figures computed again from
// the lines, the Graph list's choice, the context menu, the enter notification and the
// drawing of the records.
#include <functional>
#include <map>
#include <set>

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QImage>

#include "charts/graphs/Container.h"
#include "charts/graphs/tests/GraphsFixture.h"
#include "platform/pm/pmgpi.h"
#include "platform/testing/ChartTexts.h"
#include "platform/testing/TemplateFit.h"

namespace graphs_test {
namespace {

// Both are controls of the Graph items dialog: the list of chosen items and the button that
// WithEveryItemChosen clicks by its number, 3090.
constexpr USHORT kGraphList = 3088, kAll = 3090;
using Names = std::set<std::string>;

// What the month graph and the figures behind it hold, to compare exactly.
struct Figures {
  // Amounts are kept as their text, in row order, so a comparison fails on any difference in the
  // printed figure or in how many figures there are.
  std::vector<std::string> amounts;
  std::vector<std::int32_t> counts;
  // Compared with plain == and no tolerance: after an undone hide or zoom the bars must have the
  // very values of the build, not merely close ones.
  std::vector<double> months;
  bool operator==(const Figures&) const = default;
};

// Hide and Zoom are toggles, so the tests send the same command twice to go there and back. The
// fixture builds January and February 2024 once per test and keeps the line count and the figures
// as the state that every round trip must restore.
class HideZoom : public GraphsFixture {
 protected:
  void SetUp() override {
    GraphsFixture::SetUp();
    const auto n = Accounts({{"Bank"}});
    household_ = Category("Household", kCategoryExpense);
    const std::int32_t food = Category("Household:Food", kCategoryExpense);
    const std::int32_t rent = Category("Household:Rent", kCategoryExpense);
    const std::int32_t pay = Category("Salary", kCategoryIncome);
    // Cents, with all dates inside the two months of the build. Income comes to 2 x 250000 =
    // 500000; expenses come to 2 x 90000 + 12550 + 23075 + 1234 + 5000 = 221859. Household has an
    // entry of its own besides its two children, so hiding or zooming it concerns three items.
    Write(n[0], {{2024, 1, 1, "250000", "Employer", pay},
                 {2024, 2, 1, "250000", "Employer", pay},
                 {2024, 1, 3, "-90000", "Landlord", rent},
                 {2024, 2, 3, "-90000", "Landlord", rent},
                 {2024, 1, 6, "-12550", "Grocer", food},
                 {2024, 2, 7, "-23075", "Grocer", food},
                 {2024, 2, 9, "-1234", "Kiosk", food},
                 {2024, 1, 10, "-5000", "Hardware", household_}});
    // The grouping has to be in the profile before Open, because the window's first build takes it
    // from there; the handle is closed before the window reads it.
    ProfileHandle ini{String(kGraphsProfile)};
    const short categories = kGroupCategories;
    PrfPutStruct(ini.get(), "Graphs", "LastOption", &categories, 2, 1);
    ini.Close();
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2024, 2)));
    WaitBuilt();
    // Lines leaves the header out, so the eight entries written give exactly eight lines. If this
    // fails, no later count in the tests would mean anything, hence the fatal check.
    lines_ = static_cast<int>(Lines().size());
    ASSERT_EQ(lines_, 8);
    built_ = Now();
  }

  // The walk ends on 0, no further record, or on -1, the container's error value. It has to give
  // child records too, since Food and Rent are looked up through it. The casts between a record
  // and its core rely on the core lying at the start of GRAPHRECORD.
  static std::vector<GRAPHRECORD*> Records() {
    std::vector<GRAPHRECORD*> out;
    const HWND cnr = Graphs().hwndContainer;
    for (MRESULT r = WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)); r && r != MRESULT(-1);
         r = WinSendMsg(cnr, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))
      out.push_back(reinterpret_cast<GRAPHRECORD*>(r));
    return out;
  }
  // A title that is not found fails the test without stopping it and gives nullptr. Select checks
  // for that; the tests that read straight through the result rely on the title being one of the
  // four categories.
  static GRAPHRECORD* Record(const std::string& title) {
    for (GRAPHRECORD* r : Records())
      if (title == r->Title) return r;
    ADD_FAILURE() << "no record " << title;
    return nullptr;
  }
  // Only sets the selection on the one record and clears nothing itself; a test that needs no
  // selection at all has to take it away record by record.
  static void Select(const std::string& title) {
    if (GRAPHRECORD* r = Record(title))
      WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core),
                 MPFROM2SHORT(TRUE, CRA_SELECTED));
  }
  // Sent, not posted: the command has been handled when this returns, so the lists and figures can
  // be read at once. A dialog that the command opens must therefore have its answer queued
  // beforehand.
  static void Command(USHORT id) { WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(id), 0); }
  static void On(USHORT id, const std::string& title) {
    Select(title);
    Command(id);
  }
  // The items whose lines a list holds, by their records' titles.
  static Names In(USHORT list) {
    // Lines carry only the item's handle, so titles are found through the records. A line whose
    // handle belongs to no record puts an empty name into the set and makes the comparison fail.
    // Being a set, the result says nothing of lost or doubled lines; LinesEverywhere covers that.
    std::map<std::int32_t, std::string> titles;
    for (GRAPHRECORD* r : Records()) titles[static_cast<std::int32_t>(r->handle)] = r->Title;
    Names out;
    for (const _GRAPHLINE& l : Lines(list)) out.insert(titles[l.hItem]);
    return out;
  }
  // The list of lines set aside by a Summarize month is not counted here; a test that chooses a
  // month adds it itself.
  int LinesEverywhere() const {
    return static_cast<int>(Lines().size() + Lines(kHiddenLines).size() + Lines(kZoomedLines).size());
  }
  static Figures Now() {
    const GraphsState& g = Graphs();
    Figures f;
    for (const auto& row : g.ActualAmounts)
      for (const Scaled& a : row) f.amounts.push_back(a.Text().str());
    for (const auto& row : g.ActualCounts) f.counts.insert(f.counts.end(), row.begin(), row.end());
    for (const GraphDataItem& item : g.MonthGraphItems) f.months.push_back(item.value);
    return f;
  }
  // The window gets the message that an opening menu sends before the mark is read, so that it can
  // set the mark for the record selected now; without it the mark of an earlier selection could be
  // read.
  static bool Checked(USHORT id) {
    WinSendMsg(Frame1().Handle(), WM_INITMENU, static_cast<MPARAM>(kMenuItem), 0);
    return MenuHas(id, MIA_CHECKED);
  }
  // Fills the dialog's list from the present state without opening the dialog, so the choice can
  // be checked after a hide. Texts are trimmed to compare names alone.
  static std::vector<std::string> GraphListAfterFill() {
    GraphItemsFill();
    std::vector<std::string> out;
    _WINDOW* l = DLG_GraphItems().Control(kGraphList);
    for (LONG i = 0, n = l->ItemCount(); i < n; ++i) out.push_back(GuiStrTrim(l->GetItemText(i)).str());
    return out;
  }

  std::int32_t household_ = 0;
  int lines_ = 0;
  Figures built_;
};

TEST_F(HideZoom, TheBuildLeavesEveryItemShownAndUnzoomedUnderItsParent) {
  for (GRAPHRECORD* r : Records()) {
    EXPECT_EQ(r->Shown, 1u) << r->Title;
    EXPECT_EQ(r->Zoomed, 0u) << r->Title;
    EXPECT_EQ(r->core.hptrIcon, ItemIcon(kIconShown)) << r->Title;
  }
  // Without this the icon comparisons above would also hold if no picture had been loaded and both
  // sides were 0.
  EXPECT_NE(ItemIcon(kIconShown), 0u) << "the program's own pictures";
  const auto parent = [](const char* title) {
    return reinterpret_cast<GRAPHRECORD*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD,
                                                     reinterpret_cast<MPARAM>(&Record(title)->core),
                                                     MPFROM2SHORT(CMA_PARENT, 0)));
  };
  EXPECT_EQ(parent("Food"), Record("Household"));
  EXPECT_EQ(parent("Rent"), Record("Household"));
}

TEST_F(HideZoom, HidingAParentHidesItsSubtreeAndShowingReturnsTheFiguresExactly) {
  WithEveryItemChosen(kCmdItems);
  // Food is hidden first so that the subtree is mixed when its parent is hidden. If each item were
  // merely flipped, Food would come back here; instead all of them take the parent's new state.
  On(kCmdHide, "Food");  // one shown before, one hidden before: the parent decides for both
  On(kCmdHide, "Household");
  for (const char* title : {"Household", "Food", "Rent"}) {
    EXPECT_EQ(Record(title)->core.hptrIcon, ItemIcon(kIconHidden)) << title;
    EXPECT_EQ(Record(title)->Shown, 0u) << title;
  }
  EXPECT_EQ(Record("Salary")->core.hptrIcon, ItemIcon(kIconShown));
  EXPECT_EQ(In(kDetailList), Names{"Salary"});
  EXPECT_EQ(In(kHiddenLines), (Names{"Household", "Food", "Rent"}));
  EXPECT_EQ(LinesEverywhere(), lines_);
  EXPECT_TRUE(Checked(kCmdHide));
  EXPECT_EQ(GraphListAfterFill(), std::vector<std::string>{"Salary"}) << "the hidden items left the item graph's choice";
  const GraphsState& g = Graphs();
  // Row 0 is income and row 1 expense; column 0 covers both months, as the 500000 below is the
  // January and the February salary together.
  EXPECT_EQ(g.ActualAmounts[1][0], Scaled(0)) << "no expense counts";
  EXPECT_EQ(g.ActualCounts[1][0], 0);
  EXPECT_EQ(g.ActualAmounts[0][0], Scaled(500000));

  // Showing the parent also shows Food, which had been hidden on its own before: the earlier
  // separate state is not remembered.
  On(kCmdHide, "Household");
  for (const char* title : {"Household", "Food", "Rent"}) {
    EXPECT_EQ(Record(title)->core.hptrIcon, ItemIcon(kIconShown)) << title;
    EXPECT_EQ(Record(title)->Shown, 1u) << title;
  }
  EXPECT_TRUE(Lines(kHiddenLines).empty());
  EXPECT_EQ(static_cast<int>(Lines().size()), lines_);
  EXPECT_FALSE(Checked(kCmdHide));
  EXPECT_TRUE(Now() == built_) << "the month figures are those of the build again";
}

// Each step names the command and the record, then what the three lists hold after it.
struct Step {
  USHORT command;
  const char* title;
  // The detail list, the hidden list and the list of lines set aside by a zoom. The three sets
  // never share an item in these steps and together name all four, so each step accounts for every
  // item.
  Names shown, hidden, parked;
};

// All cases run one after another on the same window, so each has to end with nothing hidden or
// zoomed, or the next would start from a wrong state. The checks after the steps make sure of
// that.
TEST_F(HideZoom, ZoomsComeAndGoAndTheLastUnzoomBringsEveryLineBack) {
  const Names all{"Salary", "Rent", "Food", "Household"};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"zoom A then B, unzoom A, unzoom B",
       {{kCmdZoom, "Food", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdZoom, "Salary", {"Food", "Salary"}, {}, {"Rent", "Household"}},
        {kCmdZoom, "Food", {"Salary"}, {}, {"Food", "Rent", "Household"}},
        {kCmdZoom, "Salary", all, {}, {}}}},
      {"a parent over a zoomed child zooms the others of its subtree",
       {{kCmdZoom, "Food", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdZoom, "Household", {"Food", "Rent", "Household"}, {}, {"Salary"}},
        {kCmdZoom, "Household", all, {}, {}}}},
      {"a hidden item stays hidden while zooms come and go",
       {{kCmdHide, "Rent", {"Salary", "Food", "Household"}, {"Rent"}, {}},
        {kCmdZoom, "Food", {"Food"}, {"Rent"}, {"Salary", "Household"}},
        {kCmdZoom, "Food", {"Salary", "Food", "Household"}, {"Rent"}, {}},
        {kCmdHide, "Rent", all, {}, {}}}},
      // Hidden during a zoom: its lines leave 3015 too, so the unzoom does not show them.
      {"hidden while another item is zoomed",
       {{kCmdZoom, "Food", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdHide, "Salary", {"Food"}, {"Salary"}, {"Rent", "Household"}},
        {kCmdZoom, "Food", {"Food", "Rent", "Household"}, {"Salary"}, {}},
        {kCmdHide, "Salary", all, {}, {}}}},
      // Shown during a zoom: its lines wait in 3015, so the last unzoom still brings all back.
      {"shown again while another item is zoomed",
       {{kCmdHide, "Salary", {"Rent", "Food", "Household"}, {"Salary"}, {}},
        {kCmdZoom, "Food", {"Food"}, {"Salary"}, {"Rent", "Household"}},
        {kCmdHide, "Salary", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdZoom, "Food", all, {}, {}}}},
      {"a zoomed item hidden and shown comes back zoomed",
       {{kCmdZoom, "Food", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdHide, "Food", {}, {"Food"}, {"Salary", "Rent", "Household"}},
        {kCmdHide, "Food", {"Food"}, {}, {"Salary", "Rent", "Household"}},
        {kCmdZoom, "Food", all, {}, {}}}},
  };
  for (const Case& c : cases) {
    int k = 0;
    for (const Step& s : c.steps) {
      On(s.command, s.title);
      const std::string at = std::string(c.name) + ", step " + std::to_string(++k);
      EXPECT_EQ(In(kDetailList), s.shown) << at;
      EXPECT_EQ(In(kHiddenLines), s.hidden) << at;
      EXPECT_EQ(In(kZoomedLines), s.parked) << at;
      EXPECT_EQ(LinesEverywhere(), lines_) << at << ": no line lost or doubled";
      // While something is parked, every line that counts must carry the mark 1. With nothing
      // parked the mark is compared with itself, so nothing is asked of it.
      for (const _GRAPHLINE& l : Lines())
        EXPECT_EQ(l.ZoomMark, s.parked.empty() ? l.ZoomMark : 1) << at << ": the lines that count are marked";
    }
    // The way back matters as much as the steps: the lines must have returned, the figures must
    // match the build exactly, and each record must have lost its zoom state and icon.
    EXPECT_TRUE(Lines(kZoomedLines).empty()) << c.name;
    EXPECT_TRUE(Now() == built_) << c.name << ": the figures of the build again";
    for (GRAPHRECORD* r : Records()) {
      EXPECT_EQ(r->Zoomed, 0u) << c.name << ": " << r->Title;
      EXPECT_EQ(r->core.hptrIcon, ItemIcon(kIconShown)) << c.name << ": " << r->Title;
    }
  }
}

TEST_F(HideZoom, AZoomedRecordShowsItsStateInIconAndMenu) {
  On(kCmdZoom, "Household");
  for (const char* title : {"Household", "Food", "Rent"}) {
    EXPECT_EQ(Record(title)->core.hptrIcon, ItemIcon(kIconZoomed)) << title;
    EXPECT_EQ(Record(title)->Zoomed, 1u) << title;
  }
  EXPECT_TRUE(Checked(kCmdZoom));
  Select("Salary");
  EXPECT_FALSE(Checked(kCmdZoom));
  EXPECT_EQ(Graphs().ActualAmounts[0][0], Scaled(0)) << "the zoom's figures: no income";
  // The zoomed subtree is all of the expenses: 180000 rent, 36859 food and 5000 of Household's own
  // make 221859, negative as money going out.
  EXPECT_EQ(Graphs().ActualAmounts[1][0], Scaled(-221859));
}

TEST_F(HideZoom, NothingMovesWithoutASelectionOrWhileTheItemMenuIsOff) {
  struct Case {
    const char* name;
    bool select;
    bool menuOff;
  } cases[] = {{"no record selected", false, false}, {"the Item submenu disabled", true, true}};
  for (const Case& c : cases) {
    // Every record is deselected first, so that the first case really has no selection and the
    // second has only Food.
    for (GRAPHRECORD* r : Records())
      WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core),
                 MPFROM2SHORT(FALSE, CRA_SELECTED));
    if (c.select) Select("Food");
    // The second parameter names the attribute to change and its new value, so the first case
    // explicitly enables the submenu and the second disables it.
    WinSendMsg(Menu(), MM_SETITEMATTR, MPFROM2SHORT(kMenuItem, TRUE), MPFROM2SHORT(MIA_DISABLED, c.menuOff ? MIA_DISABLED : 0));
    for (USHORT id : {kCmdHide, kCmdZoom}) {
      Command(id);
      EXPECT_EQ(static_cast<int>(Lines().size()), lines_) << c.name << ", " << id;
      EXPECT_EQ(Record("Food")->Shown, 1u) << c.name;
      EXPECT_EQ(Record("Food")->Zoomed, 0u) << c.name;
    }
    // The container reports a null record when the pointer is over empty space; with the submenu
    // disabled even a real record must bring up no menu.
    WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_CONTEXTMENU),
               reinterpret_cast<MPARAM>(c.select ? &Record("Food")->core : nullptr));
    EXPECT_EQ(ItemPopupMenu(), 0u) << c.name << ": no context menu";
  }
}

// January chosen in the Summarize menu: February's lines set aside in 3014.
void JanuaryAlone() {
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdSummarizeFirst), 0);
  // A fatal check in a helper leaves only the helper; the calling test goes on with its own
  // checks.
  ASSERT_EQ(Graphs().SummarizeMonth, 1);
}

TEST_F(HideZoom, ShowingWhileAMonthIsChosenKeepsTheOtherMonthsSetAside) {
  // Food is hidden before the month is chosen, so its three lines, one of January and two of
  // February, are all in the hidden list when it is shown again. They then have to part: the
  // January line into the detail list, the other two to the lines set aside.
  On(kCmdHide, "Food");
  JanuaryAlone();
  On(kCmdHide, "Food");
  std::vector<short> months;
  for (const _GRAPHLINE& l : Lines()) months.push_back(l.sMonth);
  // Four elements of value 1, the January lines of Salary, Rent, Food and Household. The other
  // four lines are February's; Household has none there and so is not among the names below.
  EXPECT_EQ(months, std::vector<short>(4, 1)) << "only January counts";
  EXPECT_EQ(In(kSummarizedLines), (Names{"Salary", "Rent", "Food"})) << "Food's February lines wait with the others";
  EXPECT_EQ(LinesEverywhere() + static_cast<int>(Lines(kSummarizedLines).size()), lines_);
}

TEST_F(HideZoom, AZoomFirstReturnsTheLinesOfASummarizeMonth) {
  JanuaryAlone();
  ASSERT_FALSE(Lines(kSummarizedLines).empty());
  On(kCmdZoom, "Food");
  EXPECT_TRUE(Lines(kSummarizedLines).empty());
  EXPECT_EQ(Graphs().SummarizeMonth, 0);
  // Food's entries of 6 January, 7 February and 9 February: had the month stayed chosen, only the
  // first would be here.
  EXPECT_EQ(Lines().size(), 3u) << "every month of Food";
  On(kCmdZoom, "Food");
  EXPECT_EQ(static_cast<int>(Lines().size()), lines_);
}

TEST_F(HideZoom, WithTheItemGraphShownAndNothingChosenTheGraphItemsDialogAsksFirst) {
  struct Case {
    USHORT command;
    USHORT answer;
    bool rebuilt;
  } cases[] = {{kCmdHide, DID_CANCEL, false}, {kCmdZoom, DID_CANCEL, false}, {kCmdHide, DID_OK, true}};
  for (const Case& c : cases) {
    // Brings up the item graph with nothing chosen for it: the dialog's list, the remembered
    // choice and the drawn set count are all cleared, since any one left from the previous case
    // could keep the dialog from being needed.
    WinShowWindow(WinWindowFromID(Frame1().Handle(), kDetailList), FALSE);
    WinShowWindow(WinWindowFromID(Frame1().Handle(), kItemGraph), TRUE);
    DLG_GraphItems().Control(kGraphList)->DeleteAll();
    GraphItemsChoiceForget();
    Graphs().ItemGraphSetCount = 0;
    bool asked = false;
    pmtest::QueueDialogAction([&](HWND d) {
      asked = true;
      if (c.answer == DID_OK) pmtest::Click(d, kAll);
      pmtest::ProcessEvents(0);
      pmtest::Click(d, c.answer);
    });
    On(c.command, "Rent");
    EXPECT_TRUE(asked) << c.command;
    EXPECT_EQ(Graphs().ItemGraphSetCount > 0, c.rebuilt) << c.command << ": the item graph only after OK";
    // Back, the dialog cancelled when it asks again (nothing chosen) and not asked after OK.
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
    On(c.command, "Rent");
    // The queue shows whether the dialog came up again. After Cancel nothing is chosen, so the
    // second command asks and uses up the answer, leaving 0; after OK a choice exists, nobody
    // asks, and the one answer is still queued.
    EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, c.rebuilt ? 1u : 0u) << c.command;
  }
}

TEST_F(HideZoom, TheContextMenuSelectsTheRecordAndOffersItsState) {
  On(kCmdHide, "Rent");
  // Another record is selected beforehand, so the checks below can tell whether the menu goes by
  // the record under the pointer or by the old selection: Salary is shown, Rent hidden.
  Select("Salary");
  WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_CONTEXTMENU),
             reinterpret_cast<MPARAM>(&Record("Rent")->core));
  const HWND popup = ItemPopupMenu();
  ASSERT_NE(popup, 0u);
  EXPECT_EQ(ContainerSelected(), Record("Rent")) << "the record under the pointer is selected";
  const auto has = [&](USHORT id, USHORT attr) {
    return (SHORT1FROMMP(WinSendMsg(popup, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
  };
  EXPECT_FALSE(has(kMenuItem, MIA_DISABLED));
  EXPECT_TRUE(has(kCmdHide, MIA_CHECKED)) << "Rent is hidden";
  EXPECT_FALSE(has(kCmdZoom, MIA_CHECKED));
  // The popup is compared with the menu bar rather than with fixed values, so both have to offer
  // the same marks, disabled items and texts, including the month names of the Summarize items.
  EXPECT_EQ(has(kCmdGraph, MIA_CHECKED), MenuHas(kCmdGraph, MIA_CHECKED));
  EXPECT_EQ(has(kCmdItems, MIA_DISABLED), MenuHas(kCmdItems, MIA_DISABLED));
  char text[128] = {};
  WinSendMsg(popup, MM_QUERYITEMTEXT, MPFROM2SHORT(kCmdItems, sizeof text), reinterpret_cast<MPARAM>(text));
  EXPECT_EQ(std::string(text), MenuText(kCmdItems));
  for (USHORT id = kCmdSummarizeNone; id <= kCmdSummarizeLast; ++id) {
    WinSendMsg(popup, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), reinterpret_cast<MPARAM>(text));
    EXPECT_EQ(std::string(text), MenuText(id)) << id;
    EXPECT_EQ(has(id, MIA_DISABLED), MenuHas(id, MIA_DISABLED)) << id;
  }
  ASSERT_TRUE(pmtest::ChooseMenuItem(popup, kCmdHide));
  pmtest::ProcessEvents(0);
  EXPECT_EQ(Record("Rent")->Shown, 1u) << "the popup's Hide shows it again";
  WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_CONTEXTMENU), 0);
  EXPECT_EQ(ItemPopupMenu(), 0u) << "over empty space no menu";
}

TEST_F(HideZoom, EnterOpensTheStatisticsOfTheRecordOrTheSelectedOne) {
  std::vector<std::pair<std::int32_t, short>> asked;
  Hooks().statsAsked = [&](std::int32_t handle, short kind) { asked.emplace_back(handle, kind); };
  Graphs().SummarizeMonth = 2, Graphs().SummarizeYear = 2024;
  Select("Salary");
  // A double click names its record; the Enter key here comes with none, and then the selected
  // record, Salary, counts. The selection is deliberately another record than the clicked one, so
  // the two paths give different handles.
  NOTIFYRECORDENTER byClick{Graphs().hwndContainer, FALSE, &Record("Rent")->core};
  NOTIFYRECORDENTER byKey{Graphs().hwndContainer, TRUE, nullptr};
  for (NOTIFYRECORDENTER* e : {&byClick, &byKey})
    WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_ENTER), reinterpret_cast<MPARAM>(e));
  const auto of = [](const char* title) {
    return std::pair<std::int32_t, short>(static_cast<std::int32_t>(Record(title)->handle), static_cast<short>(Record(title)->Kind));
  };
  EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, short>>{of("Rent"), of("Salary")}));
  EXPECT_EQ(of("Salary").second, kCategoryIncome);
}

TEST_F(HideZoom, TheDrawingTakesOnlyTheTextPartOutsideTheDetailsView) {
  const HPS ps = WinGetPS(Graphs().hwndContainer);
  GRAPHRECORD* food = Record("Food");
  struct Case {
    const char* name;
    LONG part;
    GRAPHRECORD* record;
    bool details;
    // 1 tells the container that the part has been drawn; 0 leaves the drawing to the container.
    MRESULT drawn;
  } cases[] = {{"the text part", static_cast<LONG>(CMA_TEXT), food, false, 1},
               {"the icon part", static_cast<LONG>(CMA_ICON), food, false, 0},
               {"no record", static_cast<LONG>(CMA_TEXT), nullptr, false, 0},
               {"the details view", static_cast<LONG>(CMA_TEXT), food, true, 0}};
  for (const Case& c : cases) {
    CNRINFO info;
    // The view is set anew for each case, so no case depends on the one before. Only the window
    // attributes are taken from the record, as the message names just that field.
    info.flWindowAttr = (c.details ? CV_DETAIL : CV_TREE | CV_ICON) | CA_OWNERDRAW;
    WinSendMsg(Graphs().hwndContainer, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
    EXPECT_EQ(ContainerDrawItem(ps, c.part, c.record, nullptr, 20, 0, 100, 16), c.drawn) << c.name;
  }
  WinReleasePS(ps);
}

// A name longer than the room before its amount is cut with "..." at a whole character, so
// that it never runs into the amount; one that fits is drawn whole.
TEST_F(HideZoom, ANameIsCutBeforeItsAmount) {
  const HPS ps = WinGetPS(Graphs().hwndContainer);
  const auto width = [ps](const std::string& t) { return GpiQueryTextWidth(ps, static_cast<LONG>(t.size()), t.c_str()); };
  // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
  // the "e" of "ere" would become part of it. The two special letters take two bytes each in
  // UTF-8.
  const std::string name = "Household:Gr\xC3\xB6\xC3\x9F" "ere Anschaffungen";
  const LONG whole = width(name);
  // The exact width still fits, one unit less does not. The last room is too narrow even for the
  // dots, so only an empty text can meet the width check there.
  const struct { LONG room; bool cut; } cases[] = {{whole, false}, {whole - 1, true}, {whole / 2, true}, {width("...") - 1, true}};
  for (const auto& c : cases) {
    const std::string shown = ItemLabelFitted(ps, name, c.room);
    EXPECT_LE(width(shown), c.room) << c.room;
    if (!c.cut) {
      EXPECT_EQ(shown, name);
      continue;
    }
    if (shown.empty()) continue;
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << c.room;
    EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << "a beginning of the name";
    // In UTF-8 the first byte of a longer character has both top bits set. A cut after \xC3 would
    // leave such a byte before the dots; a plain letter gives 0x40 or 0x00 here and a following
    // byte 0x80.
    EXPECT_NE(static_cast<unsigned char>(shown[shown.size() - 4]) & 0xC0, 0xC0) << "no character cut in two";
  }
  EXPECT_EQ(ItemLabelFitted(ps, name, 0), "");
  WinReleasePS(ps);
}

TEST_F(HideZoom, RecordsAreWrittenInTheirSeriesColoursAndTheSelectedOneWhiteOnGrey) {
  WinShowWindow(Frame1().Handle(), TRUE);
  WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  // Food and Rent are drawn only when Household is open. Rent becomes the selected record, which
  // leaves Food and Household to show the expense colour and Salary the income colour.
  for (GRAPHRECORD* r : Records()) WinSendMsg(Graphs().hwndContainer, CM_EXPANDTREE, reinterpret_cast<MPARAM>(&r->core), 0);
  Select("Rent");
  pmtest::ProcessEvents(100);
  const QImage picture = pmtest::Grab(Graphs().hwndContainer);
  ASSERT_FALSE(picture.isNull());
  // Text is smoothed: its pixels lie near its colour (the icons' bars are brighter).
  struct Case {
    const char* name;
    std::function<bool(const QColor&)> is;
  } cases[] = {
      {"income in green", [](const QColor& c) { return c.green() >= 100 && c.green() <= 140 && c.red() < 60 && c.blue() < 60; }},
      {"expense in dark red", [](const QColor& c) { return c.red() >= 100 && c.red() <= 150 && c.green() < 50 && c.blue() < 50; }},
  };
  for (const Case& c : cases) {
    int found = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) found += c.is(picture.pixelColor(x, y));
    EXPECT_GT(found, 10) << c.name;
  }
  // The selected record's band: rows mostly grey, with light text in them.
  int bandRows = 0, light = 0;
  for (int y = 0; y < picture.height(); ++y) {
    int grey = 0, bright = 0;
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      grey += c == QColor(0x80, 0x80, 0x80);
      bright += c.red() > 200 && c.green() > 200 && c.blue() > 200;
    }
    // Bright pixels count only in rows that are more than half exactly the selection grey;
    // otherwise a light background elsewhere would pass for white text.
    if (grey > picture.width() / 2) ++bandRows, light += bright;
  }
  EXPECT_GE(bandRows, 10) << "the selected record on grey";
  EXPECT_GT(light, 20) << "written in white";
}

// The month graph drawn after each step of a hide, a zoom, a month and back again: one axis
// each way with the series on both, and each month's label drawn once, not over an earlier
// drawing's.
TEST_F(HideZoom, EveryRedrawOfTheMonthGraphLeavesOneSetOfAxes) {
  WinShowWindow(Frame1().Handle(), TRUE);
  WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  pmtest::ProcessEvents(100);
  // The steps undo one another, ending with nothing hidden, zoomed or summarized. January stays in
  // the graph throughout, so its label can be expected after each step.
  const std::function<void()> steps[] = {
      [] { On(kCmdHide, "Rent"); }, [] { On(kCmdZoom, "Household"); }, [] { JanuaryAlone(); },
      [] { Command(kCmdSummarizeNone); }, [] { On(kCmdZoom, "Household"); }, [] { On(kCmdHide, "Rent"); }};
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    steps[n]();
    pmtest::ProcessEvents(100);
    // Looked up again after each step, so that no pointer from before a redraw is used.
    auto* v = pmtest::WidgetOf(Frame1().Control(kMonthGraph)->Handle())->findChild<QChartView*>();
    ASSERT_NE(v, nullptr) << "step " << n;
    QChart* c = v->chart();
    ASSERT_EQ(c->axes(Qt::Horizontal).size(), 1) << "step " << n;
    ASSERT_EQ(c->axes(Qt::Vertical).size(), 1) << "step " << n;
    ASSERT_EQ(c->series().size(), 1) << "step " << n;
    const auto attached = c->series()[0]->attachedAxes();
    EXPECT_EQ(attached.size(), 2) << "step " << n;
    EXPECT_TRUE(attached.contains(c->axes(Qt::Horizontal)[0])) << "step " << n;
    EXPECT_TRUE(attached.contains(c->axes(Qt::Vertical)[0])) << "step " << n;
    const auto texts = testing_support::ChartTextsShown(*v);
    // Each text must be shown exactly once: 0 would mean that a label is missing, 2 that an
    // earlier drawing still lies under the new one.
    for (const char* label : {"Jan", "Amount", "0"})
      EXPECT_EQ(testing_support::TimesShown(texts, label), 1) << "step " << n << ": " << label;
  }
}

TEST_F(HideZoom, PicturesOfTheZoomedAndHiddenWindowAndTheContextMenu) {
  for (bool german : {false, true}) {
    if (german) {
      // The first window goes before the national settings change and the state is reset, so that
      // the second one starts fresh and builds its texts and amounts under the new settings.
      Frame1().Unload();
      common_test::SetNationalAll(".", ",", 2, ".", "1");
      Graphs() = GraphsState{};
      ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2024, 2)));
      WaitBuilt();
    }
    const std::string lang = german ? "de" : "en";
    WinShowWindow(Frame1().Handle(), TRUE);
    WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
    On(kCmdHide, "Rent");
    On(kCmdZoom, "Household");
    Select("Food");
    pmtest::ProcessEvents(100);
    const auto misfits = testing_support::WhatDoesNotFit(Frame1().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(Frame1().Handle(), "graphs-zoomed-" + lang);
    WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_CONTEXTMENU),
               reinterpret_cast<MPARAM>(&Record("Rent")->core));
    ASSERT_NE(ItemPopupMenu(), 0u);
    pmtest::ProcessEvents(100);
    testing_support::SavePicture(ItemPopupMenu(), "graphs-item-menu-" + lang);
    testing_support::PauseForALook();
    // Removes the popup through the empty-space notification, after the pause in which it can be
    // looked at and before the next round unloads the window.
    WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kContainer, CN_CONTEXTMENU), 0);
  }
}

}  // namespace
}  // namespace graphs_test
