// The trees as the editor shows them: the reload's scratch entries and nodes, the rules of
// the buttons, and the changes of one category.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "headings/tests/Fixture.h"

namespace headings_test {
namespace {

// Checks what the editor's two trees show against the store behind them: loading, button states,
// and inserting or renaming a category. The tests fill the store first and open the window
// afterwards, because opening it loads the trees. From then on they act as a user would, selecting
// a node, typing a name and sending a command, and then look at nodes, status lines, message boxes
// and the stored category. A reload replaces the nodes, so node pointers are fetched again with
// Find after a command.
class HeadingsTree : public HeadingsFixture {};

TEST_F(HeadingsTree, TheReloadRecordsPathsParentsAndBothTypesAndSortsEachLevelByteWise) {
  const std::int32_t fuel = Category("Car:Fuel", kCategoryExpense);
  const std::int32_t incomeCar = Category("Car", kCategoryIncome);
  Category("car", kCategoryExpense);
  Category("Books", kCategoryExpense);
  Category("Car:Alarm", kCategoryExpense);
  OpenWindow();
  _CATNODE* car = Find(kSideExpense, "Car");
  ASSERT_NE(car, nullptr);
  // Car was made as a level of Car:Fuel, so its handle is taken from the node rather than from a
  // Category call.
  const std::string carKey = std::to_string(car->handle);
  // The scratch entries are grouped by the parent's handle and keyed by the child's. Cats.Tree
  // holds the last level of the name, Cats.Longname the full path.
  EXPECT_EQ(Scratch("Cats.Tree." + carKey, std::to_string(fuel)), "Fuel");
  EXPECT_EQ(Scratch("Cats.Longname", std::to_string(fuel)), "Car:Fuel");
  // Parent 0 marks a category of the top level.
  EXPECT_EQ(ScratchLong("Cats.hParents", carKey), 0);
  _CATNODE* income = Find(kSideIncome, "Car");
  ASSERT_NE(income, nullptr);
  EXPECT_EQ(income->handle, static_cast<ULONG>(incomeCar));
  // Car exists as expense and as income under two handles, and both nodes show that with
  // kIconBoth. Books has one type and gets kIconOne.
  EXPECT_EQ(car->icon, kIconBoth);
  EXPECT_EQ(income->icon, kIconBoth);
  EXPECT_EQ(Find(kSideExpense, "Books")->icon, kIconOne);
  EXPECT_NE(car->core.hptrMiniIcon, 0u);
  std::vector<std::string> top, below;
  for (_CATNODE* n = FirstTop(kSideExpense); n; n = NextSibling(kSideExpense, n)) top.push_back(n->longname);
  for (_CATNODE* n = FirstChild(kSideExpense, car); n; n = NextSibling(kSideExpense, n)) below.push_back(n->longname);
  // Byte order puts capitals before small letters, so Car comes before car, and the two are
  // separate categories.
  EXPECT_EQ(top, (std::vector<std::string>{"Books", "Car", "car"}));
  EXPECT_EQ(below, (std::vector<std::string>{"Car:Alarm", "Car:Fuel"}));
}

TEST_F(HeadingsTree, ButtonsFollowTheSelectedNodesPlace) {
  Category("Car:Fuel", kCategoryExpense);
  Category("Car:Tyres", kCategoryExpense);
  Category("Books", kCategoryExpense);
  OpenWindow();
  const SideIds& s = IdsOf(kSideExpense);
  const struct {
    const char* node;
    // Car has sub-categories, which rules out all five commands. Books is a leaf of the top level,
    // so there is no level to promote it to. Car:Fuel and Car:Tyres differ in one point: Tyres has
    // a sibling before it, and only Tyres can be demoted.
    bool del, swap, pickUp, promote, demote;
  } cases[] = {{"Car", false, false, false, false, false}, {"Books", true, true, true, false, false},
               {"Car:Fuel", true, true, true, true, false}, {"Car:Tyres", true, true, true, true, true}};
  for (const auto& c : cases) {
    Select(kSideExpense, Find(kSideExpense, c.node));
    EXPECT_EQ(On(s.del), c.del) << c.node;
    EXPECT_EQ(On(s.swap), c.swap) << c.node;
    EXPECT_EQ(On(s.pickUp), c.pickUp) << c.node;
    EXPECT_EQ(On(s.promote), c.promote) << c.node;
    EXPECT_EQ(On(s.demote), c.demote) << c.node;
  }
  // The last case left an expense node selected, while the income tree has no selection. Change
  // needs a name and a node of its side; Append is content with a name.
  SetName("Gifts");
  EXPECT_TRUE(On(kExpenseChange));
  EXPECT_FALSE(On(kIncomeChange)) << "no income node selected";
  EXPECT_TRUE(On(kIncomeAppend));
  // A name of blanks counts as no name.
  SetName("  ");
  for (USHORT id : {kIncomeChange, kExpenseChange, kIncomeTax, kExpenseTax, kIncomeAppend, kIncomeInsert})
    EXPECT_FALSE(On(id)) << id;
}

// Insert puts the typed name below the selected node: Car and Fuel give Car:Fuel. A name with a
// colon brings a level that has no node yet, here Petrol, and that takes a reload.
TEST_F(HeadingsTree, InsertWritesThePathAddsANodeAndAPathOfLevelsReloads) {
  const std::int32_t car = Category("Car", kCategoryIncome);
  OpenWindow();
  Select(kSideIncome, Find(kSideIncome, "Car"));
  SetName("Fuel");
  Command(kIncomeInsert);
  _CATEGORY c;
  c.szCat = "Car:Fuel";
  c.sCatType = kCategoryIncome;
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &c), 0);
  EXPECT_EQ(StatusLines().back(), T(58) + " + : Car:Fuel");
  _CATNODE* fuel = Find(kSideIncome, "Car:Fuel");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(ParentOf(kSideIncome, fuel)->handle, static_cast<ULONG>(car));
  EXPECT_STREQ(fuel->text, "Fuel");

  // Car is looked up and selected again, so the second Insert starts from Car and not from the
  // node just added.
  Select(kSideIncome, Find(kSideIncome, "Car"));
  SetName("Petrol:Unleaded");
  Command(kIncomeInsert);
  EXPECT_EQ(StatusLines().back(), T(58) + " + : Car:Petrol:Unleaded");
  ASSERT_NE(Find(kSideIncome, "Car:Petrol"), nullptr) << "the reload made the new level";
  EXPECT_STREQ(Find(kSideIncome, "Car:Petrol")->text, "Petrol");

  pmtest::ClearMessageBoxes();
  // A name opening with a bracket is turned down with a message box.
  SetName("[Visa");
  Command(kIncomeAppend);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, T(189));
}

TEST_F(HeadingsTree, EnterOpensTheWholeSubtreeAndShowsTheNamesAndTaxFlag) {
  _CATEGORY deep;
  deep.szCat = "Car:Fuel:Diesel:Winter";
  deep.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryWrite(profile_.cache(), kCard, &deep), 0);
  _CATEGORY car;
  car.szCat = "Car";
  car.sCatType = kCategoryExpense;
  // Car came into being as a level of the deep path. It is read back first so that the write with
  // the tax flag carries the handle of the stored category.
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &car), 0);
  car.bTax = 1;
  ASSERT_EQ(CategoryWrite(profile_.cache(), kCard, &car), 0);
  OpenWindow();
  _CATNODE* node = Find(kSideExpense, "Car");
  // The notification is built by hand as the container would send it. It is sent, not posted, so
  // the editor has handled it when the call returns.
  NOTIFYRECORDENTER enter;
  enter.hwndCnr = WinWindowFromID(FrameHandle(), kExpenseTree);
  enter.pRecord = &node->core;
  WinSendMsg(FrameHandle(), WM_CONTROL, MPFROM2SHORT(kExpenseTree, CN_ENTER), reinterpret_cast<MPARAM>(&enter));
  // The test itself expands nothing, so finding the fourth level shows that Enter opened the
  // levels between.
  ASSERT_NE(Find(kSideExpense, "Car:Fuel:Diesel:Winter"), nullptr);
  EXPECT_EQ(Frame1()[kName].GetText().str(), "Car");
  EXPECT_EQ(Frame1()[kLongName].GetText().str(), "Car");
  EXPECT_EQ(Frame1()[kExpenseTax].GetCheck(), 1);
}

// The sub-categories of a renamed category carry its new name: an Insert below one of them
// writes below the new path, never the old one again.
TEST_F(HeadingsTree, RenamingAParentGivesItsChildrenTheNewPath) {
  Category("Car:Fuel", kCategoryExpense);
  OpenWindow();
  Select(kSideExpense, Find(kSideExpense, "Car"));
  SetName("Auto");
  Command(kExpenseChange);
  EXPECT_EQ(StatusLines().back(), T(60) + " - : Car -> Auto");
  // Find compares full paths, so this succeeds only if the child's node was given the new path
  // along with its parent.
  _CATNODE* fuel = Find(kSideExpense, "Auto:Fuel");
  ASSERT_NE(fuel, nullptr);
  Select(kSideExpense, fuel);
  SetName("Diesel");
  Command(kExpenseInsert);
  // A stale path in the child's node would make the Insert write Car:Fuel:Diesel, and Car would
  // come back as its upper level. Hence both lookups: Car must be missing and Auto:Fuel:Diesel
  // must be there.
  _CATEGORY old;
  old.szCat = "Car";
  old.sCatType = kCategoryExpense;
  EXPECT_NE(CategoryGetFromName(profile_.cache(), kCard, &old), 0) << "Car is not made again";
  _CATEGORY diesel;
  diesel.szCat = "Auto:Fuel:Diesel";
  diesel.sCatType = kCategoryExpense;
  EXPECT_EQ(CategoryGetFromName(profile_.cache(), kCard, &diesel), 0);
}

// Change shows the new name in the tree at once, the node in its sorted place, as the tree's
// own editing does; it once kept the old name until Refresh.
TEST_F(HeadingsTree, ChangeShowsTheNewNameInTheTreeAtOnce) {
  const struct {
    const char* from;
    const char* to;
    const char* side;
  } cases[] = {{"Home", "Housing", "expense"}, {"Bonus", "Award", "income"}};
  Category("Food", kCategoryExpense);
  Category("Home", kCategoryExpense);
  Category("Bonus", kCategoryIncome);
  Category("Salary", kCategoryIncome);
  OpenWindow();
  for (const auto& c : cases) {
    const short side = std::string(c.side) == "income" ? kSideIncome : kSideExpense;
    Select(side, Find(side, c.from));
    SetName(c.to);
    Command(IdsOf(side).change);
    _CATNODE* node = Find(side, c.to);
    ASSERT_NE(node, nullptr) << c.to;
    // The node's own text and the pszTree string that the container draws in tree view are checked
    // separately, as either could keep the old name.
    EXPECT_STREQ(node->text, c.to) << "the tree shows the new name";
    EXPECT_STREQ(node->core.pszTree, c.to);
    EXPECT_EQ(Find(side, c.from), nullptr) << c.from;
    std::vector<std::string> order;
    for (_CATNODE* n = FirstTop(side); n; n = NextSibling(side, n)) order.push_back(n->text);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.side << ": sorted again";
  }
}

// A name that another category of the side has at that place already is refused: two
// categories of one path could not both be found by it.
TEST_F(HeadingsTree, ARenameOntoAPathThatIsThereIsRefused) {
  const std::int32_t food = Category("Food", kCategoryExpense), home = Category("Home", kCategoryExpense);
  Category("Salary", kCategoryIncome);
  OpenWindow();
  Select(kSideExpense, Find(kSideExpense, "Home"));
  SetName("Food");
  Command(kExpenseChange);
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, T(9530) + ": Food");
  _CATEGORY c;
  c.szCat = "Food";
  c.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &c), 0);
  // Finding the path is not enough, since a second Food would be found too; the handle tells which
  // category answered.
  EXPECT_EQ(c.hCat, food) << "Food is still the one it was";
  c.szCat = "Home";
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &c), 0) << "Home keeps its name";
  EXPECT_EQ(c.hCat, home);
  EXPECT_NE(Find(kSideExpense, "Home"), nullptr);
  // The same name in the other tree, or the category's own name, is no clash.
  pmtest::ClearMessageBoxes();
  // Home is still the selected node. Salary exists only as income, so the rename goes through, and
  // the lookup below, still of type expense, must give Home's handle: a rename keeps the handle,
  // and with it whatever refers to it.
  SetName("Salary");
  Command(kExpenseChange);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  c.szCat = "Salary";
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &c), 0);
  EXPECT_EQ(c.hCat, home);
}

// A reload frees the nodes of its trees: while one runs no change touches them, and its
// start ends a pick-up, whose node it frees.
TEST_F(HeadingsTree, ChangesWaitForTheReloadAndAReloadEndsAPickUp) {
  Category("Books", kCategoryExpense);
  Category("Car", kCategoryExpense);
  OpenWindow();
  Select(kSideExpense, Find(kSideExpense, "Books"));
  Command(kExpensePickUp);
  EXPECT_TRUE(On(kExpenseDrop));
  // The pick-up is confirmed first, so that the null after Refresh proves the reload ended it.
  ASSERT_NE(Cats().CatsPicked, nullptr);
  Command(kExpenseRefresh);
  EXPECT_EQ(Cats().CatsPicked, nullptr);
  EXPECT_FALSE(On(kExpenseDrop));
  EXPECT_FALSE(On(kExpenseMerge));

  // A reload that stays running while the changes are tried.
  std::atomic<bool> release{false};
  // This thread stands in for the loader: the editor sees a reload running until release is set.
  Cats().CatsLoader = GuiCreateThread([&release] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }, 0, &Frame1());
  Select(kSideExpense, Find(kSideExpense, "Books"));
  SetName("Gifts");
  // A command that acts writes a status line, so an unchanged count shows that none of those sent
  // below did anything.
  const auto before = StatusLines().size();
  for (USHORT id : {kExpenseAppend, kExpenseInsert, kExpenseChange, kExpenseDelete, kExpensePromote, kExpenseSwap,
                    kExpensePickUp})
    WinSendMsg(FrameHandle(), WM_COMMAND, id, 0);
  EXPECT_EQ(StatusLines().size(), before);
  EXPECT_EQ(Cats().CatsPicked, nullptr);
  // The thread has to be let go before the wait, which would otherwise not see it end. It also
  // refers to the local release, so it must finish before the test returns.
  release = true;
  WaitForReload();
  _CATEGORY gifts;
  gifts.szCat = "Gifts";
  gifts.sCatType = kCategoryExpense;
  EXPECT_NE(CategoryGetFromName(profile_.cache(), kCard, &gifts), 0);
}

}  // namespace
}  // namespace headings_test
