#pragma once
// The category editor qdheadings: one card's income and expense categories as two trees, the
// window's state that its parts share, the control ids the template and the handlers share,
// the category node, and the program's start.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/ContainerItems.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "platform/prf/Prf.h"
#include "store/Categories.h"
#include "store/InstallProfiles.h"

// Template 3000 and its controls; the Search dialog, template 3039.
inline constexpr USHORT kFrameTemplate = 3000, kFindTemplate = 3039;
enum HeadingsId : USHORT {
  kIncomeFrame = 3001, kIncomeTree = 3002, kIncomeChange = 3003, kIncomeAppend = 3004, kIncomeInsert = 3005,
  kIncomeDelete = 3006, kIncomeRefresh = 3007, kIncomeTax = 3008, kIncomePromote = 3009, kIncomeSwap = 3010,
  kIncomeDemote = 3011, kIncomePickUp = 3012, kIncomeDrop = 3013, kIncomeMerge = 3014,
  kExpenseFrame = 3015, kExpenseTree = 3016, kExpenseChange = 3017, kExpenseAppend = 3018, kExpenseInsert = 3019,
  kExpenseDelete = 3020, kExpenseRefresh = 3021, kExpenseTax = 3022, kExpensePromote = 3023, kExpenseSwap = 3024,
  kExpenseDemote = 3025, kExpensePickUp = 3026, kExpenseDrop = 3027, kExpenseMerge = 3028,
  kNameGroup = 3029, kName = 3030, kLongName = 3031, kSearchButton = 3032, kClose = 2, kHelpButton = 3034,
  kStatusGroup = 3035, kStatusList = 3036, kStatusBar = 3037, kStatusField = 3038,
  // The Search dialog
  kFindCategories = 3040, kFindResultsGroup = 3041, kFindResults = 3036, kFindCount = 3043,
  kFindCategoryGroup = 3029,
};

// The two trees: 1 income, 2 expense.
enum Side : short { kSideBoth = 0, kSideIncome = 1, kSideExpense = 2 };

// The controls of one side.
struct SideIds {
  USHORT tree, change, append, insert, del, refresh, tax, promote, swap, demote, pickUp, drop, merge;
};
const SideIds& IdsOf(short side);
short OtherSide(short side);

// One category of a tree. The first two columns are the item containers' shared beginning:
// the handle and the full path name, by which the trees sort.
inline constexpr int kNodeText = 256;
struct _CATNODE {
  RECORDCORE core;
  ULONG handle;
  char* longname;
  ULONG type;
  char* shortname;  // the restore text of a refused rename
  ULONG hParent;    // the parent category, 0 at the top (and for nodes of an expansion)
  char text[kNodeText], longText[kNodeText], shortText[kNodeText];
  ULONG icon;       // kIconBoth or kIconOne
};
static_assert(offsetof(_CATNODE, longname) == offsetof(ContainerItemHead, text));

inline constexpr ULONG kIconBoth = 1001, kIconOne = 1002, kPickPointer = 1003;

// The window's state: one process serves one card in one window.
struct HeadingsState {
  short CatsFolder = 1;
  short CatsFillSide = kSideBoth;
  Thread CatsLoader;
  _CATNODE* CatsPicked = nullptr;
  HPOINTER pickPointer = 0;  // the picked-up pointer while a pick-up is active
  HWND hwndHelp = 0;
  LONG closeWith = -1;  // a close asked while a reload ran: the result it ends with
};
HeadingsState& Cats();
void HeadingsStateReset();

// The record store's calls that a failure must be shown for; a test stands in.
struct HeadingsOutside {
  std::function<short(ProfileCache*, short, _CATEGORY*)> categoryWrite;
};
HeadingsOutside& CatsOutside();

_WINDOW& Frame1();
HWND FrameHandle();
void HeadingsRegister();  // templates, icons and the pointer
MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The nodes of a tree.
_WINDOW& TreeOf(short side);
_CATNODE* NodeQuery(short side, const _CATNODE* base, USHORT how);
_CATNODE* FirstChild(short side, const _CATNODE* n);
_CATNODE* NextSibling(short side, const _CATNODE* n);
_CATNODE* PrevSibling(short side, const _CATNODE* n);
_CATNODE* ParentOf(short side, const _CATNODE* n);
_CATNODE* FirstTop(short side);
_CATNODE* Selected(short side);
struct NodeValues {
  String text, longname;
  std::int32_t handle = 0, hParent = 0;
  short type = 0;
  ULONG icon = kIconOne;
};
_CATNODE* NodeMake(short side, const NodeValues& v);
void NodeInsert(short side, _CATNODE* node, _CATNODE* parent, bool draw);
void NodeRemove(short side, _CATNODE* node);
void NodeSetText(_CATNODE* n, const String& text);
void NodeSetLong(_CATNODE* n, const String& text);
void NodeSetShort(_CATNODE* n, const String& text);
void TreeRedraw(short side, _CATNODE* one = nullptr);
void TreeSort(short side);
void TreeClear(short side);

// The scratch profile "qdheadings.ini" and its applications.
inline constexpr const char* kScratchProfile = installprofile::kHeadings;
String TreeApp(std::int32_t parent);   // "Cats.Tree." + parent
const char* NameApp(short type);       // "Cats.I" or "Cats.E"
String Key(std::int32_t handle);
// The node values of key in a "Cats.Tree." application (parent: the parent column when the
// category has no "Cats.hParents" entry); false: no own name there.
bool NodeValuesRead(HINI scratch, const String& app, const String& key, std::int32_t parent, NodeValues* v);

// The reload of the trees, and its start: refused while one runs. A start ends a pick-up,
// whose node the reload frees.
void tCatsFill();
bool CatsReload(short side);
bool CatsBusy();  // a reload runs: no change may touch the trees
void PickUpEnd();

// The window's rules.
void NameFieldRules();
void SelectionRules(short side, _CATNODE* node);
void StatusLine(const String& line);
String SideMark(short side);

// The changes of one category.
void CatsInsert(short side);
void CatsAppend(short side);
void CatsRename(_CATNODE* node, const String& name, short side);
void CatsDelete(short side);
void CatsExpand(_CATNODE* node, short side);
// The moves.
void CatsPromote(short side);
void CatsDemote(short side);
void CatsDropUnder(short side);
void CatsSwapType(short from, short to);
void CatsMerge(short side);
void CatsPickUp(short side);
// Records, memorized items and budgets that follow a category (RecordsMove.cpp).
// Every record of oldHandle in every account given newHandle, as one change plan: true when
// all of them moved (a plan that could not be made took itself back).
bool CatsRecordsMove(std::int32_t oldHandle, std::int32_t newHandle);
// How many records of the category every account of the card holds: what a move would give
// another category, for the question before it.
long CatsRecordsCount(std::int32_t handle);
// A category's budget years as stored (each key of its budget application with its bytes),
// taken before the category changes and put under its new handle: weekly budgets stay weekly.
using CatsBudgets = std::vector<std::pair<String, std::string>>;
CatsBudgets CatsBudgetsTake(ProfileCache* cache, std::int32_t handle);
short CatsBudgetsPut(ProfileCache* cache, std::int32_t handle, const CatsBudgets& budgets);
// The note of a move of records, memorized items and split lines from `from` to `to` (and,
// with dropFrom, of the category `from` removed at the end), written inside the caller's
// update of the card profile; CatsMoveFinish carries out what is noted (at once after the
// update, and at the program's start for a move a stop cut short) and is true when nothing
// is left noted.
void CatsMoveNote(ProfileCache* cache, std::int32_t from, std::int32_t to, bool dropFrom);
bool CatsMoveFinish();
bool CatsMovePending();
// Before a command: true when no move is noted; otherwise the noted move is finished, the
// trees reloaded, and the command (whose nodes are stale now) is not run.
bool CatsMoveSettled();

// The Search dialog.
void FindOpen();
_WINDOW& DLG_Find();
MRESULT FindProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

int HeadingsMain(int argc, char** argv);
