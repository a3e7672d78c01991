#pragma once
// The graphs program qdcharts: one window (template 3000, client class "Frame1") that graphs
// the monthly income and expense of the accounts of a card that the user picks, grouped by
// code, description, category or class. Its state is program-wide: the window's handlers,
// the set-up thread, the build thread and the budget windows share it.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/gui/graph/Graph.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/InstallProfiles.h"

// ---- Window and control ids (template, menu and accelerator table 3000) ----------------
enum GraphsId : USHORT {
  kFrame1 = 3000,
  kStatusStrip = 3001, kContainer = 3002, kLeftPanel = 3003, kGauge = 3004, kUpperPanel = 3005,
  kMonthGraph = 3006, kUpperLabel = 3007, kLowerPanel = 3008, kItemGraph = 3009, kItemLabel = 3010,
  kDetailList = 3011, kListTitle = 3012, kHiddenLines = 3013, kSummarizedLines = 3014,
  kZoomedLines = 3015, kUpperToggle = 3016, kPanelNarrow = 3017, kPanelWiden = 3018,
};
enum GraphsCommand : USHORT {
  kMenuGraph = 2000, kCmdCodes = 2001, kCmdDescription = 2002, kCmdCategories = 2003,
  kCmdClasses = 2004, kCmdBudgets = 2005, kCmdSummary = 2006, kCmdAccounts = 2007,
  kCmdCategoryEditor = 2008, kCmdClose = 2009, kMenuItem = 2010, kCmdHide = 2011, kCmdZoom = 2012,
  kCmdGraph = 2013, kCmdItems = 2014, kCmdRefresh = 2015, kMenuSummarize = 2016,
  kCmdSummarizeNone = 2017, kCmdSummarizeFirst = 2018, kCmdSummarizeLast = 2030,
  kMenuHelp = 2031, kCmdHelp = 2032,
};
// The Accounts dialog (template 3019).
enum AccountsDialogId : USHORT {
  kDlgAccounts = 3019,
  kAccGroup = 3020, kAccList = 3011, kAccSelectAll = 3021, kAccClearAll = 3022, kAccFromGroup = 3023,
  kAccMonth = 3024, kAccYear = 3025, kAccMonthsLabel = 3026, kAccMonths = 3027, kAccShowGroup = 3028,
  kAccSplits = 3029, kAccSplitSum = 3030, kAccLinking = 3031, kAccBudgetGroup = 3032,
  kAccNone = 3033, kAccBudgetYear = 3034, kAccHelp = 3037, kAccTypes = 3038,
};
enum AccountsDialogResult : LONG { kAccountsCancelled = 0, kAccountsChosen = 2 };
inline constexpr USHORT kDlgGraphItems = 3084;

// Texts of the language module the program shows by number.
enum GraphsText : std::int32_t {
  kTextDesk = 19, kTextMonthFirst = 22, kTextHelpTitle = 49, kTextOk = 50, kTextHelp = 51,
  kTextCancel = 52, kTextEditorTitle = 57, kTextClose = 70, kTextSelectAll = 74, kTextClearAll = 75,
  kTextRefresh = 76, kTextBudgets = 127, kTextSplitSum = 137, kTextDate = 138, kTextCodes = 141,
  kTextClasses = 148, kTextCategories = 149, kTextMonths = 170, kTextFromMonths = 172,
  kTextAccount = 191, kTextSummary = 281, kTextUnnamed = 283, kTextCode = 291, kTextDescription = 292,
  kTextAccounts = 302, kTextNone = 343, kTextSummarize = 348, kTextAmount = 372, kTextBudgetYear = 383,
  kTextGraphs = 458, kTextItemColumn = 564, kTextGraph = 580, kTextShow = 609, kTextZoom = 694,
  kTextHide = 704, kTextItem = 716, kTextTransactions = 796, kTextLinking = 814, kTextSplits = 884,
  kTextNotBuilt = 9401,
};

// Groupings (`LastOption`).
enum Grouping : short { kGroupCodes = 0, kGroupDescription = 1, kGroupCategories = 2, kGroupClasses = 3 };

inline constexpr const char* kGraphsProfile = installprofile::kGraphs;
inline constexpr const char* kPosName = "Graphs";

struct GraphMonth {
  short month = 0;  // 1 to 12
  short year = 0;
};

// "GraphAccounts" record, 38 bytes, key the account number as decimal text:
// name as listed, blank-padded (33) | 0 (1) | account (2) | account type (2)
struct GraphAccountRecord {
  static constexpr std::int16_t kSize = 38;
  static constexpr int kName = 0, kNameWidth = 33, kZero = 33, kAccount = 34, kType = 36;
  String name;
  short account = 0;
  short type = 0;
  void encode(char (&out)[kSize]) const;
  static GraphAccountRecord decode(const char (&in)[kSize]);
};

// "GraphOptions"/"InitDate", 4 bytes: first month (2) | its year (2)
struct InitDateRecord {
  static constexpr std::int16_t kSize = 4;
  short month = 0, year = 0;
  void encode(char (&out)[kSize]) const;
  static InitDateRecord decode(const char (&in)[kSize]);
};

// ---- Program state ---------------------------------------------------------------------
struct GraphsState {
  short hFolder = 0, hAccount = 0, BudgetMode = 0;
  HINI hIniGraphs = 0;
  HWND hwndHelp = 0;
  short LastOption = 1;
  short NationalDigits = 2;
  std::array<GraphMonth, 13> GraphMonths{};
  short GraphMonthCount = 13;
  short BudgetYear = 0;
  short SummarizeMonth = 0, SummarizeYear = 0;
  short OptSplits = 1, OptUseSplitSum = 1, OptLinking = 1;
  std::array<std::array<Scaled, 14>, 2> ActualAmounts{}, BudgetAmounts{};
  std::array<std::array<std::int32_t, 14>, 2> ActualCounts{};
  std::array<short, 5> DetailColWidth{};
  // On a line of its own: the window's thread asks it while the build writes the figures
  // and widths beside it, line by line.
  alignas(64) Thread GraphThread;
  alignas(64) GraphDesign MonthGraphDesign;
  GraphDataSet MonthGraphSets[2];
  GraphDataItem MonthGraphItems[2 * 13];
  std::int32_t MonthGraphSetCount = 2, MonthGraphItemCount = 13;
  GraphDesign ItemGraphDesign;
  GraphDataSet ItemGraphSets[100];
  GraphDataItem ItemGraphItems[100];
  std::int32_t ItemGraphSetCount = 100, ItemGraphItemCount = 1;
  std::array<short, 100> ItemGraphCodes{};
  std::array<std::int32_t, 100> ItemGraphHandles{};  // each set's own item, for its statistics
  std::array<FIELDINFO*, 7> GraphFields{};
  HWND hwndContainer = 0;
  short KeepPanelSizes = 0, PanelShift = 0, UpperGraphHidden = 0, GraphsOnlyPaint = 0;
  std::int32_t ListCharWidth = 0;
};
GraphsState& Graphs();
// Set by a close while a build runs: the build ends at its next record.
std::atomic<bool>& BuildStopAsked();
_WINDOW& Frame1();
_WINDOW& DLG_Accounts();

// The set-up thread's work (column descriptors, national digits, the graph designs) is
// done: the build waits for it, so the first build never depends on thread timing.
class SetupGate {
 public:
  void Open();
  void Close();  // a new start
  void Wait();
  bool IsOpen();

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = false;
};
SetupGate& GraphsSetupDone();

// What the tests put between the program's steps (nothing in the program).
struct GraphsHooks {
  std::function<void()> inSetup;  // on the set-up thread, before its work
  std::function<void()> inBuild;  // on the build thread, before it walks the accounts
  std::function<void()> recordAdded;  // on the build thread, after each walked record (and its split lines) counted
  std::size_t readBatch = 0;  // the records the walk's reader hands over at a time (0: the build's own)
  std::function<void(std::int32_t handle, short kind)> statsAsked;  // what the statistics were asked for
  std::function<void(HWND menu)> popupShown;  // the Summarize popup over the graphs, as shown
};
GraphsHooks& Hooks();

// ---- Program and window ----------------------------------------------------------------
int GraphsMain(int argc, char** argv);
void GraphsClassesRegister();
void GraphsTemplatesRegister();
MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void Frame1Create();
void tGraphsSetup();
void Frame1ThreadEnded(Thread ended);
short Frame1Close();
void Frame1Destroy();
String GraphsText(std::int32_t n);
// Title text 458, or 458 " - " and the grouping's name for a grouping 0 to 3.
String GraphsTitle(short grouping);
std::int32_t GroupingText(short grouping);  // 0 for a value outside 0 to 3

// ---- Painting and layout ---------------------------------------------------------------
void Frame1Paint(HWND hwnd);
void Frame1Layout();
void Frame1MouseMove(LONG x, LONG y);
void Frame1DoubleClick(LONG x, LONG y);
void GraphDesignsInit();
// From the lines of the shown list; after a build from the sums it kept of them (used only
// while the list holds those lines and no other).
void MonthGraphRefresh(const class MonthFigures* built = nullptr);
MRESULT DetailListMeasure(HWND list);
MRESULT DetailListDraw(OWNERITEM* item);
// The statistics of an item (handle 0: a month of the graph); kind 1 income, 2 expense.
void CategoryStatsLoad(const String& name, std::int32_t handle, short kind, short month, short year, short fromList);

// ---- Commands and menus ----------------------------------------------------------------
void GraphsCommandRun(USHORT id);
void GroupingCommand(short grouping);
void AccountsCommand();
void RefreshCommand();
void BudgetsCommand();
void CategoriesCommand();
void SummaryCommand();
void GraphCommand();
void ItemsCommand();
void GraphMenuInit();
void ItemMenuInit();
void Frame1Button2Up(LONG x);
void UpperGraphToggleClick();
void PanelNarrowClick();
void PanelWidenClick();
void PicButtonHover(USHORT id);
// "796 : 5/1997 - 5/1998" (or with text 281) for the months graphed.
String PeriodText(std::int32_t textNumber);
// Shows that a part of the program is not in this release (the budget windows, ...).
void NotBuiltYet(const String& what);

// ---- The build -------------------------------------------------------------------------
// Frame1's own message: a piece of the build's window work run on the window's thread in one
// call (mp1 a const std::function<void()>*), rather than one call across threads a step.
inline constexpr ULONG UM_BUILD_WORK = WM_USER + 0x300;
// Starts the build thread owned by Frame1 unless one runs; false when one runs.
bool GraphBuildStart();
void tGraphData();
// Asks a running build to stop and waits for its end (the window's close).
void GraphBuildStop();

// ---- Graph window utilities ------------------------------------------------------------
// Repaints at once: 1 the month graph, 2 the item graph, 3 both.
void GraphsRepaint(short mask);
// One step of a pre-order walk of root's subtree: 0 with *cursor moved on, 1 at its end (the
// cursor as it was). Visit root, then the cursor after every 0.
short ContainerRecordNext(_WINDOW* container, RECORDCORE* root, RECORDCORE** cursor);
MRESULT ContainerSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void ContainerSubclass(HWND container);
// An item's statistics from the container (nothing without a record).
void ContainerEnter(struct GRAPHRECORD* record);
// A total as the graphs show it: divided by 10, 100 or 1000 for 1, 2 or 3 national digits.
Scaled GraphValue(const Scaled& total);
// A graph's value (a bar's, as GraphValue made it) as the pointer's hint names it: in the
// national form with its sign, exact to the smallest unit (12,345.67; 12.345,67 under ","),
// never cut to the six digits a double's text form keeps.
String GraphValueText(double value);

// The gauge 3004 told a figure only when it changed and at most every 40 ms: each figure
// repaints the gauge and the list beneath it at once, which cost more than the work between.
// Its first figure and its last (Done) are always told.
class GaugePace {
 public:
  explicit GaugePace(HWND gauge, LONG first = 0);
  void Show(LONG percent);
  void Done(LONG percent);

 private:
  HWND gauge_;
  LONG shown_;
  std::int64_t last_;  // steady clock ticks of the last figure told
};

// ---- Moving detail lines --------------------------------------------------------------
// While the item graph is hidden the detail list is on show: held from redrawing during a
// move of lines (hold true) and drawn once after it.
class ListRedrawHold {
 public:
  explicit ListRedrawHold(bool hold) : list_(hold ? WinWindowFromID(Frame1().Handle(), kDetailList) : 0) {
    if (list_) WinEnableWindowUpdate(list_, FALSE);
  }
  ~ListRedrawHold() {
    if (list_) WinEnableWindowUpdate(list_, TRUE);
  }
  ListRedrawHold(const ListRedrawHold&) = delete;
  ListRedrawHold& operator=(const ListRedrawHold&) = delete;

 private:
  HWND list_;
};
bool ItemGraphShown();
// The item graph from the lines now shown; without chosen items the Graph items dialog asks
// first: false when it is cancelled (the graph stays as it was).
bool ItemGraphRebuilt();

// ---- Item container, hide and zoom ----------------------------------------------------
// Hide/Show and Zoom/Unzoom of the selected record and every record below it.
void HideCommand();
void ZoomCommand();
struct GRAPHRECORD* ContainerSelected();  // the first selected record (nullptr: none)
bool ItemMenuEnabled();                    // the Item submenu: no build runs, the container holds records
void ContainerNotify(USHORT code, MPARAM mp2);  // enter and context menu of the container
void ContainerContextMenu(struct GRAPHRECORD* record);
HWND ItemPopupMenu();                      // the context menu shown last (0: none)
void ItemPopupDestroy();                   // with the window
// Owner drawing of a record's text part (1: drawn); the first with the request's item.
MRESULT ContainerOwnerDraw(MPARAM mp2);
MRESULT ContainerDrawItem(HPS ps, LONG part, struct GRAPHRECORD* record, FIELDINFO* column, LONG x, LONG y,
                          LONG width, LONG height);
void ItemIconsRegister();

// ---- Graph items -----------------------------------------------------------------------
_WINDOW& DLG_GraphItems();
MRESULT DLG_GraphItemsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void GraphItemsTemplateRegister();
void GraphItemsFill();
void ItemGraphBuild();
void GraphItemsChoiceForget();                     // a new build
void GraphItemsChoiceDrop(std::int32_t handle);    // a hidden item

// ---- Statistics, summary and summarize months -----------------------------------------
_WINDOW& DLG_Stats();
MRESULT DLG_StatsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void StatsTemplateRegister();
void DLG_StatsFamilyClick();
void DLG_StatsSingleClick();
MRESULT DLG_SummaryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void SummaryTemplateRegister();
// -1 every month again, 0 to 12 the month at that position of the graphed months.
void SummarizeSelect(short index);
// A popup loaded from the window's menu template shows the Summarize items as the menu bar does.
void SummarizeMenuCopy(HWND popup);
void SummarizePopupDestroy();  // the popup over the graphs, with the window

// ---- Accounts dialog -------------------------------------------------------------------
MRESULT DLG_AccountsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void DLG_AccountsCreate();
