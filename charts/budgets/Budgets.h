#pragma once
// The budget window of the graphs program (template, menu and accelerator table 3094): the
// card's categories on the left, and for the row shown the graphed months' actual amounts
// beside their budgets, as rows of a comparison container and as a three-set bar graph. It
// runs modally over the graphs window and works on what that window's last build left in
// Graphs(); the categories list, the item dialog, the zoom window and the Delete budget
// dialog are its neighbours in this folder.
#include <cstdint>
#include <functional>
#include <string>

#include "charts/graphs/Graphs.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/gui/graph/Graph.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "store/Budgets.h"

// ---- Window and control ids --------------------------------------------------------------
enum BudgetWindowId : USHORT {
  kDlgBud = 3094,
  kBudCompare = 3002,      // comparison container, detail view
  kBudLeftPanel = 3003,    // static frame under the categories container
  kBudUpperPanel = 3005,   // hover line and graph
  kBudHoverLine = 3007,
  kBudLowerPanel = 3008,   // under the comparison container
  kBudNarrower = 3017,     // picture buttons: ◄ narrows, ► widens the left panel
  kBudWider = 3018,
  kBudCategories = 3095,   // categories container, tree view
  kBudGraphArea = 3096,    // where BudgetChart is drawn
  kBudShown = 3097,        // hidden entry field: the handle shown, as decimal text
};
enum BudgetWindowCommand : USHORT {
  kBudMenuBudgets = 2033, kBudCmdBudgetYear = 2034, kBudCmdDelete = 2035, kBudCmdCalculator = 2036,
  kBudCmdClose = 2009, kBudMenuHelp = 2037, kBudCmdHelp = 2031,
};

// The five summaries of a card, named by the handles the categories list and the comparison use.
enum BudgetSummary : std::int32_t {
  kSumIncome = 0, kSumExpense = -1, kSumBudgets = -2, kSumVariance = -3, kSumActuals = -4,
};
// Budget series: 0 income, 1 expense (a category of type t is series t - 1).
enum BudgetSeries : short { kSeriesIncome = 0, kSeriesExpense = 1 };

// Texts of the language module the budget windows show by number.
enum BudgetText : std::int32_t {
  kBudTextMonthNames = 21,  // + month 1 to 12
  kBudTextMonth = 42, kBudTextHelp = 51, kBudTextDelete = 63, kBudTextClose = 70,
  kBudTextBudgets = 127, kBudTextIncome = 146, kBudTextExpense = 147, kBudTextCategories = 149,
  kBudTextBudget = 287, kBudTextActual = 288, kBudTextDifference = 289, kBudTextOther = 295,
  kBudTextTotal = 299, kBudTextNone = 343, kBudTextAmount = 372, kBudTextBudgetYear = 383,
  kBudTextCalculator = 456, kBudTextWindow = 620,
};

// Icons of the comparison rows.
inline constexpr ULONG kIconOnBudget = 1005;   // as budgeted or better
inline constexpr ULONG kIconOverBudget = 1006; // worse than budgeted
inline constexpr ULONG kIconFiveWeeks = 1007;  // a weekly budget falls five times this month

inline constexpr std::int32_t kHelpBudgetWindow = 1228;
inline constexpr const char* kBudgetPosName = "BudgetGraphs";
inline constexpr const char* kCategoryMapApp = "DLG_BudContainer1";

// The budget graph: a design, three data sets (0 the first compared amount, 1 the second,
// 2 the difference) and 13 items each, item i belonging to graphed month i.
struct BudgetGraph {
  static constexpr SHORT kSets = 3, kItems = 13;
  GraphDesign design;
  GraphDataSet sets[kSets];
  GraphDataItem items[kSets * kItems];
  GraphDataItem& item(int set, int i) { return items[set * kItems + i]; }
};

// A row of the comparison container 3002: the five-week marker, the month (or the total
// label), the two compared amounts, the difference and the verdict. The texts are the
// record's own; the icon ids stand beside their pictures so the rows can be read back.
struct BudgetRowTexts {
  std::string month, first, second, difference;
};
struct BUDROWRECORD {
  RECORDCORE core;
  HPOINTER marker;
  char* month;
  char* first;
  char* second;
  char* difference;
  HPOINTER verdict;
  BudgetRowTexts* texts;  // not a column
  ULONG markerId;         // 0 or kIconFiveWeeks
  ULONG verdictId;        // kIconOnBudget or kIconOverBudget
};

// ---- Window state, kept for the whole run of the program ----------------------------------
struct BudgetsState {
  short PanelSteps = 0;    // 10-unit steps the left panel was widened, less those narrowed
  short PanelSizing = 0;   // set while a picture-button step lays the window out
  short ChartDrawing = 0;  // set while BudgetChartRedraw draws the graph outside a paint
  HWND hwndCategories = 0;
  PFNWP CategoriesOldProc = nullptr;
  BudgetGraph BudgetChart;
  // The picture buttons show flat until the pointer comes over one (3017, 3018).
  short NarrowerRaised = 0, WiderRaised = 0;
};
BudgetsState& Budgets();
// What the tests put between the window's steps (nothing in the program).
struct BudgetHooks {
  std::function<void(short series, short index)> zoomAsked;  // before the zoom window opens
};
BudgetHooks& BudgetTestHooks();
_WINDOW& DLG_Bud();

// ---- The window ----------------------------------------------------------------------------
void BudgetTemplatesRegister();   // template 3094 with its menu and accelerators
void BudgetClassesRegister();     // the classes "DLG_Bud" and "DLG_BudZoom"
// Runs the budget window modally over the graphs window (its Budgets command).
void BudgetWindowRun();
// True while BudgetWindowRun's modal loop runs: a dialog of the budget window then runs its own
// loop over it, or the modal budget window would keep its clicks and keys.
bool BudgetWindowRunning();
MRESULT BudProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void DLG_BudCreate();
void DLG_BudSize();
void DLG_BudPaint(HPS hps);
void DLG_BudMouseMove(SHORT x, SHORT y);
void DLG_BudGraphDblClk(SHORT x, SHORT y);
short DLG_BudSavePos();
void DLG_BudMenuBudgetYear();
void DLG_BudMenuDelete();
void DLG_BudMenuCalculator();
void DLG_BudMenuClose();
void DLG_BudPanelWider();
void DLG_BudPanelNarrower();
void DLG_BudActivate();
// The pointer came over picture button id: it shows raised until the pointer leaves it.
void DLG_BudPB_Hover(USHORT id);
// The picture buttons' owner drawing: flat (no bevel) unless raised, never a focus outline.
MRESULT DLG_BudPB_Draw(OWNERITEM* item);
// Sends the graphs program's help instance the request for the budget window's panel.
void DLG_BudHelpShow(std::int32_t panel);

// ---- The comparison container ------------------------------------------------------------
// Its six columns (made once, at the window's create).
void BudgetRowsColumnsMake(HWND container);
// Removes and frees every row.
void BudgetRowsEmpty(HWND container);
// A new row at the end; marker and verdict are icon ids (0: none).
BUDROWRECORD* BudgetRowAdd(HWND container, const BudgetRowTexts& texts, ULONG marker, ULONG verdict);

// ---- Budget against actual -----------------------------------------------------------------
// Fills the comparison container and the graph for a category (handle 1 or more, type 1
// income, 2 expense) or a summary (handle 0 to -4, type ignored); redraws the graph.
void BudgetActualShow(std::int32_t handle, short type);
// Recomputes BudgetAmounts from the stored budgets of BudgetYear.
void BudgetTotalsLoad();
void BudgetChartRedraw();
MRESULT BudgetCategoriesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The graph title naming a handle's display ("Budget - Income", ...); a category by its name.
String BudgetChartTitle(std::int32_t handle, const String& categoryName);
// A month's budget: the stored monthly amount, 5/4 of it rounded to whole units for a weekly
// budget in a month holding five of its weekday (*fiveWeeks then true).
Scaled BudgetMonthAmount(const Scaled& stored, short frequency, short weekday, short month, short year,
                         bool* fiveWeeks = nullptr);
// Adds a budget's months of the graphed window to BudgetAmounts[series] (0 income, 1 expense).
void BudgetMonthsAdd(const _BUDGET& budget, short series, const InitDateRecord& first);
// The graphed month i (0-based) from the stored first month ("GraphOptions"/"InitDate").
GraphMonth BudgetMonthAt(const InitDateRecord& first, int i);
// "GraphOptions"/"InitDate" through hIniGraphs; month and year 0 when it cannot be read.
InitDateRecord BudgetInitDate();
// A Scaled amount as the budget graph draws it (the graphs' national scale), as a double.
double BudgetGraphValue(const Scaled& amount);
