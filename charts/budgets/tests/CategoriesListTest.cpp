// The budget window's categories list as a person sees it: the five summary rows and the two
// category trees with every child under its own parent, the category record map, the
// amounts and colours of the rows as drawn, what showing a row does, and the item dialog a
// category row opens.
#include <set>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "charts/budgets/CategoriesList.h"
#include "charts/budgets/tests/BudgetsFixture.h"
#include "charts/graphs/Container.h"
#include "common/Amounts.h"
#include "platform/testing/TemplateFit.h"

namespace budgets_test {
namespace {

// Rows of 3095 in the container's order: text, depth and the hCat / hRec of the parent row.
struct Row {
  std::string text;
  int depth = 0;
  // Category rows carry an hRec of 1 or more and their own hCat. Summary rows carry 0 or a
  // negative hRec with hCat 0, so a row is told apart by both fields together.
  LONG hRec = 0, hCat = 0;
  LONG parentHRec = 1, parentHCat = 0;  // parentHRec 1: a top-level row
  // The number that BudCategoryRef gives for the record and BudCategoryRow turns back into it. It
  // stays usable after the vector of rows is gone.
  LONG ref = 0;
};

// Shared by the list tests here and, through ItemOpen, by the item dialog tests. Deriving a
// fixture from it reuses the helpers without running the list tests a second time.
class CategoriesList : public BudgetsFixture {
 protected:
  // Categories with two children of one name under different parents, a top-level expense,
  // an income, and a month of transactions on each leaf.
  void CardWithCategories() {
    // The account must exist first, because its handle is needed both for writing transactions and
    // for the transfer category checked later.
    const auto n = Accounts({{"Bank"}});
    salary_ = Category("Salary", kCategoryIncome);
    // A colon path makes the parent as well as the leaf, but only the leaf's handle comes back.
    // Tests that need Household, Car or Boat ask Parent() for it.
    food_ = Category("Household:Food", kCategoryExpense);
    carFuel_ = Category("Car:Fuel", kCategoryExpense);
    boatFuel_ = Category("Boat:Fuel", kCategoryExpense);
    gifts_ = Category("Gifts", kCategoryExpense);
    bank_ = n[0];
  // Amounts are in cents. Over both months the expenses add up to 125.50 + 40.00 + 60.00 + 25.00 =
  // 250.50, the figure the expense root's comparison shows below, while Salary alone makes up the
  // 2,500.00 of income.
  Write(n[0], {{2024, 1, 2, "250000", "Employer", salary_},
                 {2024, 1, 3, "-12550", "Grocer", food_},
                 {2024, 1, 4, "-4000", "Garage", carFuel_},
                 {2024, 2, 4, "-6000", "Marina", boatFuel_},
                 {2024, 2, 9, "-2500", "Shop", gifts_}});
    // The build comes last so that it counts the transactions just written. The two months from
    // January 2024 take in both the January and the February entries.
    Built(1, 2024, 2);
  }
  // Reads the stored category from the card instead of the list, so the expected parent does not
  // depend on the rows being tested.
  std::int32_t Parent(std::int32_t hCat) {
    ProfileHandle card;
    _CATEGORY c;
    c.hCat = hCat;
    short deleted = 0;
    EXPECT_EQ(CategoryRead(card.cache(), kCard, &c, 0, &deleted), 0);
    return c.hParent;
  }

  static HWND Cnr() { return BudHwnd(kBudCategories); }
  // A null result ends every walk built on this. The order may be left out when asking for a
  // parent, where it plays no part.
  static RECORDCORE* Query(const RECORDCORE* base, USHORT what, USHORT order = 0) {
    return reinterpret_cast<RECORDCORE*>(
        WinSendMsg(Cnr(), CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(what, order)));
  }
  // Takes a fresh copy of the whole tree on each call, children included, whether or not their
  // parents are expanded.
  static std::vector<Row> Rows() {
    std::vector<Row> out;
    for (RECORDCORE* r = Query(nullptr, CMA_FIRST, CMA_ITEMORDER); r; r = Query(r, CMA_NEXT, CMA_ITEMORDER)) {
      const auto* row = reinterpret_cast<const BUDCATRECORD*>(r);
      // Only the first four fields are set here, in declaration order. parentHRec keeps its 1
      // until a parent is found, and since no root has that value with hCat 0, a top-level row
      // cannot pass for a child of a root.
      Row x{r->pszTree ? r->pszTree : "", 0, row->hRec, row->hCat};
      x.ref = BudCategoryRef(r);
      // Depth is the number of ancestors: 0 for a summary row, 1 for Household under the expense
      // root, 2 for Food under Household.
      for (RECORDCORE* p = Query(r, CMA_PARENT); p; p = Query(p, CMA_PARENT)) ++x.depth;
      if (const auto* p = reinterpret_cast<const BUDCATRECORD*>(Query(r, CMA_PARENT))) {
        x.parentHRec = p->hRec;
        x.parentHCat = p->hCat;
      }
      out.push_back(x);
    }
    return out;
  }
  // The result points into the vector passed in, or is null when the category has no row. Calls
  // such as RowOf(Rows(), x)->ref work because the temporary vector lives to the end of the full
  // expression; keeping the pointer from such a call would leave it dangling.
  static const Row* RowOf(const std::vector<Row>& rows, LONG hCat) {
    for (const Row& r : rows)
      if (r.hCat == hCat && r.hRec >= 1) return &r;
    return nullptr;
  }
  // Needs hCat 0 as well as the hRec, and returns 0, which names no row, when the summary is
  // absent.
  static LONG SummaryRef(LONG hRec) {
    for (const Row& r : Rows())
      if (r.hRec == hRec && r.hCat == 0) return r.ref;
    return 0;
  }
  // The ref must name an existing row, as the looked-up record is dereferenced at once. Pending
  // events are run afterwards so that whatever the selection change posts is done before the test
  // goes on.
  static void Select(LONG ref, bool on = true) {
    WinSendMsg(Cnr(), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&BudCategoryRow(ref)->core),
               MPFROM2SHORT(on, CRA_SELECTED));
    pmtest::ProcessEvents(0);
  }
  // Columns count from 0, by stepping from the first field: column 2 is the third one. Running
  // past the last column gives an empty string, not a failure.
  static std::string CompareTitle(int column) {
    const HWND compare = BudHwnd(kBudCompare);
    auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(compare, CM_QUERYDETAILFIELDINFO, 0, static_cast<MPARAM>(CMA_FIRST)));
    for (int i = 0; f && i < column; ++i)
      f = reinterpret_cast<FIELDINFO*>(WinSendMsg(compare, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f),
                                                  static_cast<MPARAM>(CMA_NEXT)));
    return f && f->pTitleData ? f->pTitleData : "";
  }
  // The control holds the handle of the row shown as text: a category's hCat, or a summary's hRec
  // such as -1.
  static std::string Shown() { return B(kBudShown)->GetText().str(); }

  // A window bound to the zoom window's object, to see the categories list unload it.
  static void ZoomOpen() {
    // Lets a loop call this on every round: a window that the previous case left open is kept, and
    // one that was unloaded is loaded anew.
    if (DLG_BudZoom().Handle()) return;
    constexpr USHORT kStandIn = 3990;
    // An empty frame under its own id is enough, since only the presence of the window handle is
    // tested. It has to be registered before Load looks the id up.
    WinRegisterDlgTemplate(0, DLGTEMPLATE{kStandIn, nullptr, "", 0, 0, 60, 40, 0, FCF_TITLEBAR, nullptr, {}});
    DLG_BudZoom().Set(nullptr, kStandIn, "Dialog", GuiDefFrameProc);
    // The budget window is passed as the parent, so OpenBudgets must have run. A failed ASSERT
    // leaves only this helper, which is why the caller checks the handle again.
    ASSERT_TRUE(DLG_BudZoom().Load(&DLG_Bud()));
    ASSERT_NE(DLG_BudZoom().Handle(), 0u);
  }

  // An account handle, not a category. Added to kTransferCategoryBase it gives the hCat of the
  // transfer category [Bank].
  short bank_ = 0;
  std::int32_t salary_ = 0, food_ = 0, carFuel_ = 0, boatFuel_ = 0, gifts_ = 0;
};

TEST_F(CategoriesList, FiveSummaryRowsThenEveryCategoryUnderItsOwnParentsRow) {
  CardWithCategories();
  OpenBudgets();
  const std::vector<Row> rows = Rows();
  // Kept in container order, so the comparison below checks the sequence of the summaries as well
  // as their texts.
  std::vector<std::pair<std::string, LONG>> top;
  for (const Row& r : rows)
    if (r.depth == 0) top.emplace_back(r.text, r.hRec);
  const std::string in = T(146), out = T(147), budget = T(287), actual = T(288);
  EXPECT_EQ(top, (std::vector<std::pair<std::string, LONG>>{{in, 0}, {out, -1},
                                                              {budget + " (" + in + " / " + out + ")", -2},
                                                              {actual + " - " + budget, -3},
                                                              {actual + " (" + in + " / " + out + ")", -4}}));
  for (const Row& r : rows) {
    if (r.depth == 0) {
      EXPECT_EQ(r.hCat, 0) << r.text;
    }
  }
  const std::int32_t household = Parent(food_), car = Parent(carFuel_), boat = Parent(boatFuel_);
  // parentHCat decides which check runs. With 0 the parent must be the summary row named by
  // parentHRec; otherwise the parent must be the category with that handle, and the 1 in
  // parentHRec only stands for a category row.
  struct Case {
    const char* name;
    std::int32_t hCat;
    std::string text;
    LONG parentHRec, parentHCat;
  } cases[] = {
      {"an income category under the income root", salary_, "Salary", kSumIncome, 0},
      {"a top-level expense under the expense root", household, "Household", kSumExpense, 0},
      {"a top-level expense without children", gifts_, "Gifts", kSumExpense, 0},
      {"a transfer category, of neither type, under the expense root", kTransferCategoryBase + bank_, "[Bank]",
       kSumExpense, 0},
      {"a child under its parent", food_, "Food", 1, household},
      {"the car's Fuel under Car", carFuel_, "Fuel", 1, car},
      {"the boat's Fuel under Boat", boatFuel_, "Fuel", 1, boat},
  };
  for (const Case& c : cases) {
    const Row* r = RowOf(rows, c.hCat);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->text, c.text) << c.name;
    if (c.parentHCat == 0) {
      EXPECT_EQ(r->parentHRec, c.parentHRec) << c.name;
      EXPECT_EQ(r->parentHCat, 0) << c.name;
    } else {
      // The parent's own hRec depends on the graphs window's records, so it is only required to be
      // a category's. Its hCat is what tells Car from Boat above the two rows that both read Fuel.
      EXPECT_GE(r->parentHRec, 1) << c.name;
      EXPECT_EQ(r->parentHCat, c.parentHCat) << c.name;
    }
    // Follows hRec back into the graphs window. A row whose text and parent were right but whose
    // hRec led to another record would show that record's total and colour.
    const GRAPHRECORD* g = BudGraphRecord(r->hRec);
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_EQ(static_cast<std::int32_t>(g->handle), c.hCat) << c.name << ": hRec is the graphs window's record";
  }
  EXPECT_EQ(WinSendMsg(Cnr(), CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), static_cast<MPARAM>(CRA_SELECTED)),
            static_cast<MRESULT>(0))
      << "no row is selected after the fill";
}

TEST_F(CategoriesList, TheMapIsRewrittenWithEachCategorysRow) {
  CardWithCategories();
  {
    // Plants an entry for a handle that has no row, written low byte first as row 7. It must be
    // gone after the window has filled its list.
    const char stale[4] = {7, 0, 0, 0};
    PrfPutStruct(Graphs().hIniGraphs, kCategoryMapApp, "424242", stale, 4, 1);
  }
  OpenBudgets();
  const std::vector<Row> rows = Rows();
  // Sets are compared because neither side promises an order of the keys; a missing or an extra
  // key still shows up as a difference.
  std::set<std::string> keys;
  for (const String& k : PrfKeyNames(Graphs().hIniGraphs, kCategoryMapApp)) keys.insert(k.str());
  std::set<std::string> expected;
  for (const Row& r : rows)
    if (r.hRec >= 1) expected.insert(std::to_string(r.hCat));
  EXPECT_EQ(keys, expected) << "one key per category row, the stale key gone";
  for (const Row& r : rows) {
    if (r.hRec < 1) continue;
    char stored[4] = {};
    ASSERT_EQ(PrfGetStruct(Graphs().hIniGraphs, kCategoryMapApp, GuiStr(r.hCat), stored, 4, 1), 0) << r.text;
    // Each byte passes through unsigned char, since a plain char of 0x80 or more may be negative
    // and would spread its sign over the higher bytes. Stored bytes 2C 01 00 00 give 0x2C + (0x01
    // << 8) = 300.
    const LONG ref = static_cast<LONG>(static_cast<unsigned char>(stored[0]) | static_cast<unsigned char>(stored[1]) << 8 |
                                       static_cast<unsigned char>(stored[2]) << 16 |
                                       static_cast<unsigned char>(stored[3]) << 24);
    EXPECT_EQ(ref, r.ref) << r.text << ": 4 bytes, low byte first";
    EXPECT_EQ(BudCategoryMapRead(r.hCat), r.ref) << r.text;
    // The round trip from handle to map to row must end at the same handle, because the item
    // dialog is opened through this path too.
    ASSERT_NE(BudCategoryRow(ref), nullptr) << r.text;
    EXPECT_EQ(BudCategoryRow(ref)->hCat, r.hCat) << r.text;
  }
}

TEST_F(CategoriesList, WithoutCategoryRecordsOnlyTheSummariesAndNoMap) {
  CardWithCategories();
  // The list takes its categories from the records of the graphs container, so emptying that
  // container after the build leaves only the five summaries.
  ContainerEmpty(Graphs().hwndContainer);
  // A key left from before must go even though there is no category to write in its place.
  PrfPutStruct(Graphs().hIniGraphs, kCategoryMapApp, "17", "abcd", 4, 1);
  OpenBudgets();
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  for (const Row& r : rows) EXPECT_EQ(r.depth, 0) << r.text;
  EXPECT_TRUE(PrfKeyNames(Graphs().hIniGraphs, kCategoryMapApp).empty());
  EXPECT_EQ(BudCategoryRef(nullptr), 0);
  // With five rows in the list, 6 is the first number past the end and 0 is the value for no
  // record. Both give null, so callers can tell a missing row by the pointer.
  EXPECT_EQ(BudCategoryRow(6), nullptr);
  EXPECT_EQ(BudCategoryRow(0), nullptr);
}

TEST_F(CategoriesList, SummaryAmountsAreWorkedOutFromTheMonthsGraphed) {
  Accounts({{"Bank"}});
  Built(1, 2024, 2);
  OpenBudgets();
  GraphsState& g = Graphs();
  // The figures are replaced after the window is open, because BudCategoryAmount works them out
  // from this state at each call. The first index is 0 for income and 1 for expense; in the
  // second, 0 is the total and the months start at 1.
  g.GraphMonthCount = 2;
  g.ActualAmounts[0] = {};
  g.ActualAmounts[1] = {};
  g.BudgetAmounts[0] = {};
  g.BudgetAmounts[1] = {};
  // The total in slot 0 is set to match the months, 1,000.00 + 2,000.00 = 3,000.00. Actual
  // expenses are negative, while budgeted expenses further down are positive.
  g.ActualAmounts[0][0] = Scaled(300000), g.ActualAmounts[0][1] = Scaled(100000), g.ActualAmounts[0][2] = Scaled(200000);
  g.ActualAmounts[1][0] = Scaled(-24000), g.ActualAmounts[1][1] = Scaled(-12000), g.ActualAmounts[1][2] = Scaled(-12000);
  // Slot 0 of the budgets stays at zero, so the expected 1,800.00 of budgeted income can only come
  // from adding the months, 900.00 + 900.00.
  g.BudgetAmounts[0][1] = Scaled(90000), g.BudgetAmounts[0][2] = Scaled(90000);
  g.BudgetAmounts[1][1] = Scaled(10000), g.BudgetAmounts[1][2] = Scaled(10000);
  // A month beyond the graphed ones counts nowhere.
  g.ActualAmounts[0][3] = Scaled(777700), g.BudgetAmounts[0][3] = Scaled(555500), g.BudgetAmounts[1][3] = Scaled(1);
  struct Case {
    LONG hRec;
    const char* dot;    // "." decimals
    const char* comma;  // "," decimals, "." thousands
  } cases[] = {
      {kSumIncome, "3,000.00", "3.000,00"},   // actual income
      {kSumExpense, "240.00", "240,00"},      // actual expense without its minus
      {kSumBudgets, "1,600.00", "1.600,00"},  // 1800.00 - 200.00
      // (1000 - 900) + (2000 - 900) = 1200, less (120 - 100) + (120 - 100) = 40
      {kSumVariance, "1,160.00", "1.160,00"},
      {kSumActuals, "2,760.00", "2.760,00"},  // income plus expense, signed
  };
  // The comma settings come second and stay in force, which is why the signed amounts checked
  // after this loop are written with a decimal comma.
  for (bool comma : {false, true}) {
    if (comma) common_test::SetNationalAll(".", ",", 2);
    for (const Case& c : cases) {
      // A bare record with only hRec set is enough, as a summary's amount depends on no other
      // field and needs no row in the container.
      BUDCATRECORD row{};
      row.hRec = c.hRec;
      EXPECT_EQ(BudCategoryAmount(row).str(), comma ? c.comma : c.dot) << "row " << c.hRec;
    }
  }
  // The signed rows keep their minus; the two roots never show one.
  g.ActualAmounts[0][0] = Scaled(1000);
  g.BudgetAmounts[0][1] = g.BudgetAmounts[0][2] = Scaled(0);
  // Budgets now come to 0 - (500.00 + 500.00) = -1.000,00. The actuals come to 10,00 - 240,00 =
  // -230,00 although the income months still hold 1,000.00 and 2,000.00, so they are read from
  // slot 0 and not added up.
  g.BudgetAmounts[1][1] = g.BudgetAmounts[1][2] = Scaled(50000);
  const struct {
    LONG hRec;
    const char* shown;
  } signs[] = {{kSumIncome, "10,00"}, {kSumExpense, "240,00"}, {kSumBudgets, "-1.000,00"}, {kSumActuals, "-230,00"}};
  for (const auto& c : signs) {
    BUDCATRECORD row{};
    row.hRec = c.hRec;
    EXPECT_EQ(BudCategoryAmount(row).str(), c.shown) << "row " << c.hRec;
  }
}

TEST_F(CategoriesList, ACategoryRowShowsItsTotalAsTheBuildWroteItAndItsTypesColour) {
  CardWithCategories();
  OpenBudgets();
  const std::vector<Row> rows = Rows();
  // Unlike the expense root, a category row keeps the minus of its total. Colours are written as
  // 0xRRGGBB, so 0x008000 is green and 0x800000 is red.
  struct Case {
    std::int32_t hCat;
    const char* amount;
    LONG colour;
  } cases[] = {{salary_, "2,500.00", 0x008000}, {food_, "-125.50", 0x800000}, {boatFuel_, "-60.00", 0x800000}};
  for (const Case& c : cases) {
    const Row* r = RowOf(rows, c.hCat);
    ASSERT_NE(r, nullptr) << c.hCat;
    EXPECT_EQ(BudCategoryAmount(*BudCategoryRow(r->ref)).str(), c.amount) << r->text;
    EXPECT_EQ(BudCategoryColour(*BudCategoryRow(r->ref)), c.colour) << r->text;
  }
  const struct {
    LONG hRec;
    LONG colour;
  } summaries[] = {{kSumIncome, 0x008000}, {kSumExpense, 0x800000}, {kSumBudgets, 0}, {kSumVariance, 0}, {kSumActuals, 0}};
  for (const auto& c : summaries) EXPECT_EQ(BudCategoryColour(*BudCategoryRow(SummaryRef(c.hRec))), c.colour) << c.hRec;
  // A record of neither type (as a transfer's) is black.
  GRAPHRECORD* g = BudGraphRecord(RowOf(rows, gifts_)->hRec);
  // Changes the graphs window's record under a list that is already filled. The colour must follow
  // at once, since it is looked up through hRec and not kept in the row.
  g->Kind = 3;
  EXPECT_EQ(BudCategoryColour(*BudCategoryRow(RowOf(rows, gifts_)->ref)), 0x000000);
  g->Kind = 2;
}

// Counts pixels of one colour in the picture band of a row.
int PixelsOf(const QImage& picture, const QRect& band, QColor colour) {
  int n = 0;
  // The band is clipped to the picture because asking for a pixel outside it is invalid. QRect's
  // bottom and right are inclusive, hence <=, and only exact matches count, so blended edges of
  // letters are left out.
  for (int y = std::max(0, band.top()); y <= band.bottom() && y < picture.height(); ++y)
    for (int x = std::max(0, band.left()); x <= band.right() && x < picture.width(); ++x)
      if (picture.pixelColor(x, y) == colour) ++n;
  return n;
}

TEST_F(CategoriesList, RowsAreDrawnInTheirColoursWithTheAmountAtTheRightEnd) {
  CardWithCategories();
  OpenBudgets();
  WinShowWindow(DLG_Bud().Handle(), TRUE);
  // The window gets a fixed size and time to lay itself out before anything is measured; the width
  // and height read below are used for every band.
  WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  pmtest::ProcessEvents(50);
  const HWND cnr = Cnr();
  const LONG width = B(kBudCategories)->GetProperty(kPropWidth);
  const LONG height = B(kBudCategories)->GetProperty(kPropHeight);
  // Turns a record's rectangle, measured from the bottom, into picture rows counted from the top.
  // In a container 300 high, yTop 290 and yBottom 270 become rows 10 to 29, which is 20 rows. The
  // band runs on to the container's right edge, because the amount is drawn there.
  const auto bandOf = [&](LONG ref) {
    QUERYRECORDRECT q;
    q.pRecord = &BudCategoryRow(ref)->core;
    RECTL r{};
    WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&r), reinterpret_cast<MPARAM>(&q));
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(width - 1, height - r.yBottom - 1));  // top-left origin
  };
  const LONG income = SummaryRef(kSumIncome);
  WinSendMsg(cnr, CM_EXPANDTREE, reinterpret_cast<MPARAM>(&BudCategoryRow(SummaryRef(kSumExpense))->core), 0);
  // Gifts lies directly under the expense root, so expanding that one row brings it into view.
  // Household:Food would need its parent expanded as well.
  const LONG food = RowOf(Rows(), gifts_)->ref;  // an expense category in sight
  Select(food);
  const QImage picture = pmtest::Grab(cnr);
  ASSERT_FALSE(picture.isNull());
  testing_support::SavePicture(cnr, "budget-categories");
  const QRect incomeBand = bandOf(income), foodBand = bandOf(food);
  ASSERT_GT(incomeBand.height(), 4);
  // Only the right half of the band, so that the green of the row's name at the left cannot stand
  // in for that of the amount.
  const QRect incomeRight(QPoint(width / 2, incomeBand.top()), incomeBand.bottomRight());
  EXPECT_GT(PixelsOf(picture, incomeBand, QColor(0x00, 0x80, 0x00)), 0) << "income root in dark green";
  EXPECT_GT(PixelsOf(picture, incomeRight, QColor(0x00, 0x80, 0x00)), 0) << "its amount at the right end";
  EXPECT_GT(PixelsOf(picture, bandOf(SummaryRef(kSumExpense)), QColor(0x80, 0x00, 0x00)), 0) << "expense root in dark red";
  EXPECT_GT(PixelsOf(picture, bandOf(SummaryRef(kSumVariance)), QColor(0, 0, 0)), 0) << "a summary in black";
  // More grey pixels than the band is wide means more than a single line of them, so a mere frame
  // or underline one pixel high would not pass.
  EXPECT_GT(PixelsOf(picture, foodBand, QColor(0x80, 0x80, 0x80)), foodBand.width()) << "the selected row on grey";
  EXPECT_GT(PixelsOf(picture, foodBand, QColor(0xFF, 0xFF, 0xFF)), 0) << "in white";
  EXPECT_EQ(PixelsOf(picture, foodBand, QColor(0x80, 0x00, 0x00)), 0) << "not in its own colour while selected";
  Select(food, false);
  // The first picture does not follow later changes, so a new one is taken once the row is
  // unselected.
  const QImage after = pmtest::Grab(cnr);
  EXPECT_GT(PixelsOf(after, foodBand, QColor(0x80, 0x00, 0x00)), 0) << "unselected: its expense colour again";
  EXPECT_EQ(PixelsOf(after, foodBand, QColor(0x80, 0x80, 0x80)), 0);
  // The cursored row carries a dotted black frame along its band.
  const LONG variance = SummaryRef(kSumVariance);
  const QRect varianceBand = bandOf(variance);
  const QRect topLine = varianceBand.adjusted(0, -2, 0, 2);  // the frame, wherever the band's edge falls
  // The summary's own text is black too, so the frame is judged by how many black pixels it adds
  // to this count.
  const int plain = PixelsOf(after, topLine, QColor(0, 0, 0));
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&BudCategoryRow(variance)->core),
             MPFROM2SHORT(TRUE, CRA_CURSORED));
  pmtest::ProcessEvents(0);
  ASSERT_NE(BudCategoryRow(variance)->core.flRecordAttr & CRA_CURSORED, 0u);
  const QImage cursored = pmtest::Grab(cnr);
  // A dotted line blackens about every second pixel. For a band 400 wide, two such lines add about
  // 400 black pixels, and more than 200 are asked for, which leaves room for dots hidden by the
  // edges.
  EXPECT_GT(PixelsOf(cursored, topLine, QColor(0, 0, 0)), plain + topLine.width() / 2) << "dotted, top and bottom";
  // The answer 0 leaves the icon part to the container's own drawing.
  EXPECT_EQ(DLG_BudCategoryDraw(0, CMA_ICON, BudCategoryRow(food), RECTL{}), static_cast<MRESULT>(0))
      << "only the text part is drawn here";
}

TEST_F(CategoriesList, ShowingARowTitlesTheComparisonAndRecordsItsHandle) {
  CardWithCategories();
  OpenBudgets();
  EXPECT_EQ(Shown(), "0") << "nothing shown yet";
  const std::string in = T(146), out = T(147), budget = T(287), actual = T(288);
  // Income comes after the other summaries because its shown value, 0, is also what the control
  // holds at the start. In this place the 0 has to be written over -4, and the plain titles have
  // to replace the split ones.
  struct Case {
    LONG ref;
    std::string shown, first, second;
  } cases[] = {
      {SummaryRef(kSumExpense), "-1", actual, budget},
      {SummaryRef(kSumBudgets), "-2", budget + " (" + in + ")", budget + " (" + out + ")"},
      {SummaryRef(kSumVariance), "-3", actual + " - " + budget + " (" + in + ")", actual + " - " + budget + " (" + out + ")"},
      {SummaryRef(kSumActuals), "-4", actual + " (" + in + ")", actual + " (" + out + ")"},
      {SummaryRef(kSumIncome), "0", actual, budget},
      {RowOf(Rows(), carFuel_)->ref, std::to_string(carFuel_), actual, budget},
  };
  for (const Case& c : cases) {
    DLG_BudCategoryShow(c.ref, 0);
    EXPECT_EQ(Shown(), c.shown);
    // Columns 2 and 3 hold the two amounts compared. For the combined summaries they stand for
    // income and expense instead of actual and budget, so both titles change with the row.
    EXPECT_EQ(CompareTitle(2), c.first) << c.shown;
    EXPECT_EQ(CompareTitle(3), c.second) << c.shown;
  }
  // -1 takes the selected row; with none selected, and for record 0, nothing changes.
  DLG_BudCategoryShow(-1, 0);
  DLG_BudCategoryShow(0, 0);
  // The handle from the last case is still there, which shows that neither call above wrote
  // anything.
  EXPECT_EQ(Shown(), std::to_string(carFuel_));
  Select(SummaryRef(kSumBudgets));
  DLG_BudCategoryShow(-1, 0);
  EXPECT_EQ(Shown(), "-2");
  EXPECT_EQ(CompareTitle(2), budget + " (" + in + ")");
}

// What the comparison container shows, row by row: month, first and second amounts.
std::vector<std::vector<std::string>> Comparison() {
  std::vector<std::vector<std::string>> out;
  // Looked up in the open budget window at each call, so the rows are those of whatever was shown
  // last.
  const HWND compare = WinWindowFromID(DLG_Bud().Handle(), kBudCompare);
  for (auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(compare, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, 0))); r;
       r = reinterpret_cast<RECORDCORE*>(WinSendMsg(compare, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r),
                                                   MPFROM2SHORT(CMA_NEXT, 0)))) {
    const auto* row = reinterpret_cast<const BUDROWRECORD*>(r);
    out.push_back({row->month, row->first, row->second});
  }
  return out;
}

TEST_F(CategoriesList, ADoubleClickOnARowSelectsItAndShowsItsComparison) {
  CardWithCategories();
  // A budget kept for no particular year, 100.00 in every month, and the only one on the card. It
  // therefore makes up the whole budget of the expense root as well.
  BudgetOfYear(food_, 0, Every(10000));
  BudgetTotalsLoad();  // written after the build
  OpenBudgets();
  WinShowWindow(DLG_Bud().Handle(), TRUE);
  WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
  WinSendMsg(Cnr(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(&BudCategoryRow(SummaryRef(kSumExpense))->core), 0);
  const LONG food = RowOf(Rows(), food_)->ref;
  // Food lies two levels down. Household has to be expanded after the expense root, or Food's row
  // would have no place on screen to click.
  WinSendMsg(Cnr(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(Query(&BudCategoryRow(food)->core, CMA_PARENT)), 0);
  pmtest::ProcessEvents(50);
  const auto doubleClick = [&](LONG ref) {
    QUERYRECORDRECT q;
    q.pRecord = &BudCategoryRow(ref)->core;
    RECTL r{};
    WinSendMsg(Cnr(), CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&r), reinterpret_cast<MPARAM>(&q));
    // The point lies just inside the left edge at half the row's height. Message and record
    // rectangle both measure from the bottom, so the y value needs no turning over as it does for
    // a picture.
    WinSendMsg(Cnr(), WM_BUTTON1DBLCLK,
               MPFROM2SHORT(static_cast<SHORT>(r.xLeft + 4), static_cast<SHORT>((r.yBottom + r.yTop) / 2)), 0);
    pmtest::ProcessEvents(0);
  };
  doubleClick(food);
  EXPECT_NE(BudCategoryRow(food)->core.flRecordAttr & CRA_SELECTED, 0u);
  EXPECT_EQ(Shown(), std::to_string(food_));
  // January has the 125.50 from the grocer and February nothing, against 100.00 budgeted in each;
  // the closing row adds both months.
  EXPECT_EQ(Comparison(), (std::vector<std::vector<std::string>>{{T(22) + " 2024", "125.50", "100.00"},
                                                                 {T(23) + " 2024", "0.00", "100.00"},
                                                                 {T(299), "125.50", "200.00"}}));
  EXPECT_EQ(Budgets().BudgetChart.design.title.str(), T(287) + " - Food");
  doubleClick(SummaryRef(kSumExpense));
  EXPECT_EQ(Shown(), "-1");
  EXPECT_EQ(Budgets().BudgetChart.design.title.str(), T(287) + " - " + T(147));
  EXPECT_EQ(Comparison().back(), (std::vector<std::string>{T(299), "250.50", "200.00"})) << "the expense root";
}

TEST_F(CategoriesList, ShowingAnyRowButTheVarianceUnloadsTheZoomWindow) {
  CardWithCategories();
  OpenBudgets();
  // An hRec of 1 stands for a category row in general and is replaced by Food's row below. The
  // variance comes first, so the income case then has to unload the very window the variance left
  // open.
  struct Case {
    LONG hRec;
    bool stays;
  } cases[] = {{kSumVariance, true}, {kSumIncome, false}, {kSumExpense, false},
               {kSumBudgets, false}, {kSumActuals, false}, {1, false}};
  for (const Case& c : cases) {
    ZoomOpen();
    ASSERT_NE(DLG_BudZoom().Handle(), 0u);
    const LONG ref = c.hRec >= 1 ? RowOf(Rows(), food_)->ref : SummaryRef(c.hRec);
    DLG_BudCategoryShow(ref, 0);
    EXPECT_EQ(DLG_BudZoom().Handle() != 0, c.stays) << "row " << c.hRec;
  }
}

TEST_F(CategoriesList, PicturesOfTheListUnderEnglishAndGermanSettings) {
  CardWithCategories();
  for (bool german : {false, true}) {
    const std::string lang = german ? "de" : "en";
    if (german) {
      // A category's total is text written by the graph build, so new national settings alone
      // would leave -125.50 in the list. The frame is unloaded, the state cleared and the graphs
      // built again under the German settings.
      Frame1().Unload();
      common_test::SetNationalAll(".", ",", 2, ".", "1");
      Graphs() = GraphsState{};
      Built(1, 2024, 2);
    }
    OpenBudgets();
    WinShowWindow(DLG_Bud().Handle(), TRUE);
    WinSetWindowPos(DLG_Bud().Handle(), 0, 0, 0, 900, 600, SWP_SIZE);
    for (LONG hRec : {kSumIncome, kSumExpense})
      WinSendMsg(Cnr(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(&BudCategoryRow(SummaryRef(hRec))->core), 0);
    const LONG food = RowOf(Rows(), food_)->ref;
    WinSendMsg(Cnr(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(Query(&BudCategoryRow(food)->core, CMA_PARENT)), 0);
    Select(food);
    DLG_BudCategoryShow(food, 0);
    pmtest::ProcessEvents(100);
    // Checks both sources of an amount: the category's comes from the build's text, the summary's
    // is formatted when asked for.
    EXPECT_EQ(BudCategoryAmount(*BudCategoryRow(food)).str(), german ? "-125,50" : "-125.50");
    EXPECT_EQ(BudCategoryAmount(*BudCategoryRow(SummaryRef(kSumIncome))).str(), german ? "2.500,00" : "2,500.00");
    const auto misfits = testing_support::WhatDoesNotFit(DLG_Bud().Handle(), lang);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(DLG_Bud().Handle(), "budgets-categories-" + lang);
    testing_support::PauseForALook();
    // Closed at the end of each round, because the next one unloads the graphs window that this
    // window was loaded over.
    DLG_Bud().Unload();
  }
}

}  // namespace
}  // namespace budgets_test

namespace budgets_test {
namespace {

// The item dialog a category row opens or refills.
class ItemOpen : public CategoriesList {
 protected:
  static _WINDOW& I(USHORT id) { return DLG_BudItem()[id]; }
  static std::string Text(USHORT id) { return I(id).GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(DLG_BudItem().Handle(), id)) != FALSE; }
  static std::vector<std::string> Months() {
    std::vector<std::string> out;
    // The twelve month fields have every second id: 3116 is January, 3118 February, and so on to
    // 3138 for December.
    for (USHORT id = 3116; id <= 3138; id += 2) out.push_back(Text(id));
    return out;
  }
  // The total the graph build wrote for a category's record, as its row shows it.
  static void TotalSet(GRAPHRECORD* r, const std::string& text) {
    // The string is assigned first because that may move its buffer; the pointer is then taken
    // from where the text ends up. In the other order Amount could point at freed memory.
    r->texts->amount = text;
    r->Amount = r->texts->amount.data();
  }
  LONG RefOf(std::int32_t hCat) { return RowOf(Rows(), hCat)->ref; }
};

TEST_F(ItemOpen, ACategoryRowFillsTheDialogFromItsRecordAndItsBudget) {
  CardWithCategories();
  // Every month differs, so a field filled from a neighbouring month would show, and December
  // checks that a negative amount keeps its sign. The last two values make it a weekly budget on
  // weekday 5.
  BudgetOfYear(food_, 0, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, -1200}, 1, 5);
  OpenBudgets();
  DLG_BudItemOpen(RefOf(food_));
  ASSERT_NE(DLG_BudItem().Handle(), 0u);
  EXPECT_TRUE(DLG_BudItem().IsVisible());
  EXPECT_EQ(DLG_BudItem().GetText().str(), T(287) + " - Household:Food") << "the full name";
  EXPECT_EQ(Text(3106), T(288) + " (1/2024 - 2/2024)");
  EXPECT_EQ(Text(3109), T(288) + "...");
  EXPECT_EQ(Text(3107), "62.75") << "125.50 over two months, to the cent (once 63.00, whole units)";
  EXPECT_TRUE(Enabled(3107));
  EXPECT_TRUE(Enabled(3108));
  EXPECT_EQ(Text(3097), std::to_string(food_));
  EXPECT_EQ(I(3033).GetCheck(), 1) << "budget year 0: None ticked";
  EXPECT_FALSE(Enabled(3025));
  EXPECT_EQ(Months(), (std::vector<std::string>{"10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00", "80.00",
                                                "90.00", "100.00", "110.00", "-12.00"}));
  EXPECT_EQ(I(3102).GetCheck(), 1) << "weekly";
  EXPECT_EQ(I(3105).GetCheck(), 0);
  EXPECT_EQ(I(3104).Selection(), 5) << "on Friday";
  EXPECT_EQ(Text(3104), T(39));
  EXPECT_TRUE(Enabled(3104));
  EXPECT_TRUE(Enabled(3103));
}

TEST_F(ItemOpen, TheAverageIsOfTheAbsoluteTotalAndOffWithoutATotalOrMonths) {
  CardWithCategories();
  OpenBudgets();
  // The cases change this record's total text directly. The dialog takes the total from that text,
  // thousands separators included, so no new transactions or builds are needed.
  GRAPHRECORD* r = BudGraphRecord(RowOf(Rows(), food_)->hRec);
  struct Case {
    const char* total;
    short months;
    const char* average;  // nullptr: disabled
    std::string caption;
  } cases[] = {
      // The average keeps its cents (these once expected whole units, 100.00 and 101.00).
      {"-1,200.00", 12, "100.00", ""}, {"100.50", 1, "100.50", ""}, {"-100.51", 1, "100.51", ""},
      {"-85.40", 13, "6.57", ""},  {"0.05", 2, "0.03", ""},  // half a cent away from zero
      {"0.00", 2, nullptr, ""},
      {"-250.00", 0, nullptr, T(288)},  // nothing graphed: no period, no division
  };
  for (const Case& c : cases) {
    TotalSet(r, c.total);
    // This count is the divisor of the average. With 0 the average must be switched off before any
    // division, and the caption loses its period.
    Graphs().GraphMonthCount = c.months;
    DLG_BudItemOpen(RefOf(food_));
    ASSERT_NE(DLG_BudItem().Handle(), 0u) << c.total;
    EXPECT_EQ(Enabled(3107), c.average != nullptr) << c.total << " over " << c.months;
    EXPECT_EQ(Enabled(3108), c.average != nullptr) << c.total << " over " << c.months;
    // The field's text is checked only while it is enabled; what a disabled field still holds is
    // left open. An empty caption likewise means that the caption is not checked.
    if (c.average) {
      EXPECT_EQ(Text(3107), c.average) << c.total << " over " << c.months;
    }
    if (!c.caption.empty()) {
      EXPECT_EQ(Text(3106), c.caption) << c.total << " over " << c.months;
    }
  }
}

TEST_F(ItemOpen, TheOpenDialogIsRefilledForTheYearAndTheBudgetStored) {
  CardWithCategories();
  // Stored after the build and with no reload of the totals: the dialog reads the budget itself
  // from the card. Weekday 3 is there to be ignored, since the budget is not weekly.
  BudgetOfYear(carFuel_, 2024, Every(4000), 0, 3);
  OpenBudgets();
  DLG_BudItemOpen(RefOf(food_));
  const HWND first = DLG_BudItem().Handle();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Months(), std::vector<std::string>(12, "0.00")) << "no budget stored: the cleared record";
  EXPECT_EQ(I(3105).GetCheck(), 1) << "monthly";
  // The budget was stored for 2024, so that year has to be the chosen one before the dialog is
  // refilled, and the year field then shows it in place of the None tick.
  Graphs().BudgetYear = 2024;
  DLG_BudItemOpen(RefOf(carFuel_));
  EXPECT_EQ(DLG_BudItem().Handle(), first) << "the same dialog, refilled";
  EXPECT_EQ(DLG_BudItem().GetText().str(), T(287) + " - Car:Fuel");
  EXPECT_EQ(I(3033).GetCheck(), 0);
  EXPECT_TRUE(Enabled(3025));
  EXPECT_EQ(GuiSpinValue(&I(3025)), 2024);
  EXPECT_EQ(Months(), std::vector<std::string>(12, "40.00"));
  EXPECT_EQ(I(3105).GetCheck(), 1);
  EXPECT_EQ(I(3102).GetCheck(), 0);
  EXPECT_EQ(I(3104).Selection(), 6) << "a monthly budget shows Saturday, whatever weekday it holds";
  EXPECT_FALSE(Enabled(3104));
  EXPECT_FALSE(Enabled(3103));
}

TEST_F(ItemOpen, ASummaryRowOrNoSelectionOpensNothing) {
  CardWithCategories();
  OpenBudgets();
  // Each summary is tried twice, by its ref and then as the selected row through -1, because the
  // two ways find the record differently.
  for (LONG hRec : {kSumIncome, kSumExpense, kSumBudgets, kSumVariance, kSumActuals}) {
    DLG_BudItemOpen(SummaryRef(hRec));
    EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "row " << hRec;
    Select(SummaryRef(hRec));
    DLG_BudItemOpen(-1);
    EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "row " << hRec << " selected";
  }
  // Only the last summary of the loop is unselected, which is enough as long as the list holds a
  // single selection at a time.
  Select(SummaryRef(kSumActuals), false);
  DLG_BudItemOpen(0);
  EXPECT_EQ(DLG_BudItem().Handle(), 0u) << "nothing selected";
  Select(RefOf(gifts_));
  DLG_BudItemOpen(-1);
  ASSERT_NE(DLG_BudItem().Handle(), 0u) << "the selected category";
  EXPECT_EQ(Text(3097), std::to_string(gifts_));
}

TEST_F(ItemOpen, TheMapLeadsFromAHandleToItsOwnRow) {
  CardWithCategories();
  OpenBudgets();
  // Both Fuel rows carry the same text, so only the handle can tell them apart. A map filled by
  // name would open the wrong one of the two.
  DLG_BudItemOpen(BudCategoryMapRead(boatFuel_));  // as the zoom window opens a category
  ASSERT_NE(DLG_BudItem().Handle(), 0u);
  EXPECT_EQ(DLG_BudItem().GetText().str(), T(287) + " - Boat:Fuel") << "the boat's Fuel, not the car's";
}

}  // namespace
}  // namespace budgets_test
