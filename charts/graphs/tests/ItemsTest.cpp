// The container walk below a record, the Graph items dialog as a user moves items, and the
// item graph built from the detail lines.
#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/tests/GraphsFixture.h"

namespace graphs_test {
namespace {

constexpr USHORT kItemList = 3086, kGraphList = 3088, kAll = 3090, kCounts = 3093;

// Each test starts from an open, fully built graph whose detail list has been emptied down to its
// header, so the lines it adds are the only ones the dialog and the item graph can draw on.
class Items : public GraphsFixture {
 protected:
  void SetUp() override {
    GraphsFixture::SetUp();
    Accounts({{"Bank"}});
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2024, 2)));
    // The build has to be over before the list is emptied, or its own lines could mix with those a
    // test adds.
    WaitBuilt();
    // With two digits an amount counts hundredths, so 12345 in a line becomes 123.45 in the graph.
    Graphs().NationalDigits = 2;
    C(kDetailList)->DeleteAll();
    DetailListItem(0, nullptr, kDetailHeader, kListShown);
  }
  // Adds one line of series 2. A default name adds 1000 to the item number, so with four digits
  // throughout, names sort as the numbers do: "Item 1002" comes before "Item 1010".
  static void Line(std::int32_t item, long long amount, const std::string& name = "") {
    _GRAPHLINE l;
    l.sYear = 2024, l.sMonth = 1, l.sDay = 1;
    l.szItem = name.empty() ? "Item " + std::to_string(1000 + item) : name;
    l.hItem = item;
    l.iAmount = Scaled(amount);
    l.sSeries = 2;
    DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
  }
  // Called inside a dialog action and also after Cancel, so it relies on the list controls still
  // answering once the dialog is dismissed.
  static std::vector<std::string> Texts(USHORT id) {
    std::vector<std::string> out;
    _WINDOW* l = DLG_GraphItems().Control(id);
    for (LONG i = 0, n = l->ItemCount(); i < n; ++i) out.push_back(l->GetItemText(i).str());
    return out;
  }
  static std::string Counts() { return DLG_GraphItems().Control(kCounts)->GetText().str(); }
};

TEST_F(Items, TheWalkVisitsASubtreeDepthFirstAndEndsAtItsLastDescendant) {
  const HWND cnr = Graphs().hwndContainer;
  ContainerEmpty(cnr);
  GRAPHRECORD* a = ContainerRecordAdd(cnr, nullptr, 1, 2, "A", "A", Scaled(0));
  GRAPHRECORD* a1 = ContainerRecordAdd(cnr, a, 2, 2, "A1", "A:A1", Scaled(0));
  ContainerRecordAdd(cnr, a1, 3, 2, "A1a", "A:A1:A1a", Scaled(0));
  ContainerRecordAdd(cnr, a, 4, 2, "A2", "A:A2", Scaled(0));
  GRAPHRECORD* b = ContainerRecordAdd(cnr, nullptr, 5, 2, "B", "B", Scaled(0));
  ContainerRecordAdd(cnr, nullptr, 6, 2, "C", "C", Scaled(0));
  // A has a grandchild and then a second child, so the walk must climb back up. B is a leaf with C
  // after it, and A1 has a sibling A2: neither neighbour may be visited.
  struct Case {
    GRAPHRECORD* root;
    std::vector<std::string> visited;
  } cases[] = {{a, {"A", "A1", "A1a", "A2"}}, {b, {"B"}}, {a1, {"A1", "A1a"}}};
  for (const auto& c : cases) {
    std::vector<std::string> seen{c.root->Title};
    RECORDCORE* cursor = &c.root->core;
    int steps = 0;
    // The result 0 means the cursor moved on. The step limit turns a walk that never ends into a
    // failed comparison instead of a hang.
    while (ContainerRecordNext(Frame1().Control(kContainer), &c.root->core, &cursor) == 0 && ++steps < 20)
      seen.push_back(reinterpret_cast<GRAPHRECORD*>(cursor)->Title);
    EXPECT_EQ(seen, c.visited) << c.root->Title;
  }
  RECORDCORE* cursor = &b->core;
  EXPECT_EQ(ContainerRecordNext(Frame1().Control(kContainer), &b->core, &cursor), 1) << "at the first call";
  EXPECT_EQ(cursor, &b->core) << "the cursor stays";
  ContainerEmpty(cnr);
}

TEST_F(Items, AllMovesFromTheSelectionOnUpToAHundredAndCancelKeepsTheMoves) {
  for (int i = 1; i <= 120; ++i) Line(i, 100);
  // With 120 items and room for 100, no selection moves 1001 to 1100 and leaves 1101 on. Index 4
  // is Item 1005, so 1005 to 1104 move, leaving the first four and then 1105.
  struct Case {
    const char* name;
    SHORT selected;
    std::vector<std::string> firstLeft;
  } cases[] = {{"nothing selected", LIT_NONE, {"Item 1101", "Item 1102"}},
               {"the fifth selected", 4, {"Item 1001", "Item 1002", "Item 1003", "Item 1004", "Item 1105"}}};
  for (const auto& c : cases) {
    // Cancel keeps the moves, so without this the second case would not start at "120 / 0".
    GraphItemsChoiceForget();
    bool asked = false;
    // Queued before the command is sent, because the dialog runs within that call. The flag shows
    // that it opened at all; otherwise the checks in here would be skipped unnoticed.
    pmtest::QueueDialogAction([&](HWND d) {
      asked = true;
      EXPECT_EQ(Counts(), "120 / 0") << c.name;
      if (c.selected != LIT_NONE) DLG_GraphItems().Control(kItemList)->Select(c.selected);
      pmtest::Click(d, kAll);
      pmtest::ProcessEvents(0);
      EXPECT_EQ(Counts(), "20 / 100") << c.name << ": up to 100";
      EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, kAll))) << c.name << ": the Graph list is full";
      pmtest::Click(d, DID_CANCEL);
    });
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdItems), 0);
    ASSERT_TRUE(asked) << c.name;
    const auto left = Texts(kItemList);
    ASSERT_GE(left.size(), c.firstLeft.size());
    EXPECT_EQ(std::vector<std::string>(left.begin(), left.begin() + static_cast<long>(c.firstLeft.size())), c.firstLeft)
        << c.name;
    pmtest::QueueDialogAction([&](HWND d) {
      EXPECT_EQ(Texts(kGraphList).size(), 100u) << c.name << ": Cancel kept the moves";
      pmtest::Click(d, DID_CANCEL);
    });
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdItems), 0);
  }
}

TEST_F(Items, TheItemGraphTakesTheNonZeroTotalsScaledAndClosesUp) {
  // The lines of a day run by item name: A, B, C.
  Line(1, 12345, "A Rent");
  // Two lines of one item cancel out: 500 - 500 = 0.
  Line(2, 500, "B Zero");
  Line(2, -500, "B Zero");
  Line(3, -250, "C Food");
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::Click(d, kAll);
    pmtest::ProcessEvents(0);
    pmtest::Click(d, DID_OK);
  });
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdGraph), 0);
  const GraphsState& g = Graphs();
  EXPECT_TRUE(MenuHas(kCmdGraph, MIA_CHECKED));
  EXPECT_TRUE(C(kItemGraph)->IsVisible());
  EXPECT_FALSE(C(kDetailList)->IsVisible());
  ASSERT_EQ(g.ItemGraphSetCount, 2) << "the item totalling 0 gets no bar";
  EXPECT_EQ(g.ItemGraphSets[0].description.str(), "A Rent");
  EXPECT_DOUBLE_EQ(g.ItemGraphItems[0].value, 123.45);
  EXPECT_EQ(g.ItemGraphSets[1].description.str(), "C Food") << "the others close up";
  EXPECT_DOUBLE_EQ(g.ItemGraphItems[1].value, -2.5);
  // The handle moves along with its bar: slot 1 holds item 3, since item 2 was dropped.
  EXPECT_EQ(g.ItemGraphHandles[1], 3);
}

TEST_F(Items, ManyItemsFillAHundredSetsAndNoMore) {
  // Only item 2 is zero, so from slot 1 on a slot holds its index plus 2, and slot 99 holds item
  // 101.
  for (int i = 1; i <= 300; ++i) Line(i, i == 2 ? 0 : 100);
  ItemGraphBuild();
  const GraphsState& g = Graphs();
  EXPECT_EQ(g.ItemGraphSetCount, 100);
  EXPECT_EQ(g.ItemGraphHandles[0], 1);
  EXPECT_EQ(g.ItemGraphHandles[1], 3) << "the first non-zero items in their order";
  EXPECT_EQ(g.ItemGraphHandles[99], 101);
}

// Both lines belong to series 2, so a lookup by series alone could not tell the two bars apart.
TEST_F(Items, ADoubleClickOnAnItemBarAsksForThatBarsOwnItem) {
  Line(7, 4000, "A Rent");
  Line(9, 2000, "B Food");
  ItemGraphBuild();
  C(kDetailList)->Hide();
  C(kItemGraph)->Show();
  WinShowWindow(Frame1().Handle(), TRUE);
  // The points tried below come from the window's rectangle, so it needs a real size, and pending
  // painting gets its turn before the hit test.
  WinSetWindowPos(Frame1().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  WinInvalidateRect(Frame1().Handle(), nullptr, TRUE);
  pmtest::ProcessEvents(100);
  std::vector<std::int32_t> asked;
  Hooks().statsAsked = [&](std::int32_t handle, short) { asked.push_back(handle); };
  const GraphsState& g = Graphs();
  for (int set = 0; set < 2; ++set) {
    // The middle of the set's bar: the graph's own hit test over the window's points.
    bool hit = false;
    RECTL r{};
    WinQueryWindowRect(Frame1().Handle(), &r);
    // Scans from the bottom left, where the window's origin lies, and double-clicks the first
    // point that falls in this set's bar. A bar that slips between the steps of 3 and 2 fails the
    // assertion after the loops.
    for (LONG y = 0; y < r.yTop && !hit; y += 3)
      for (LONG x = 0; x < r.xRight && !hit; x += 2) {
        SHORT s = -1, item = -1;
        if (GraphClickData(x, y, &s, &item, g.ItemGraphDesign, g.ItemGraphSets, static_cast<SHORT>(g.ItemGraphSetCount),
                           g.ItemGraphItems, 1) && s == set) {
          Frame1DoubleClick(x, y);
          hit = true;
        }
      }
    ASSERT_TRUE(hit) << set;
  }
  EXPECT_EQ(asked, (std::vector<std::int32_t>{7, 9})) << "each bar's own item, not the first of its series";
}

}  // namespace
}  // namespace graphs_test
