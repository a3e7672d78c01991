// The categories container's rows: the five summary rows, the category rows copied from the
// graphs window's item container with each child under its own parent's row, the row
// references, and the category record map the zoom window reads.
#include "charts/budgets/CategoriesList.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/budgets/Budgets.h"
#include "charts/graphs/Container.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

namespace {

// What the rows point at: their texts, and the graphs window's records behind category rows.
// Rebuilt at each fill; the container frees the records themselves with its window.
struct RowTables {
  std::vector<BUDCATRECORD*> rows;      // reference r is rows[r - 1]
  std::deque<std::string> texts;        // a deque: the rows keep pointers into its strings
  std::vector<GRAPHRECORD*> graphRecords;  // hRec n is graphRecords[n - 1]
  std::unordered_map<const GRAPHRECORD*, LONG> numbers;  // and back
};
RowTables& Tables() {
  static RowTables tables;
  return tables;
}

HWND CategoriesWindow() { return WinWindowFromID(DLG_Bud().Handle(), kBudCategories); }

RECORDCORE* Query(HWND container, const RECORDCORE* base, USHORT what, USHORT order = 0) {
  return reinterpret_cast<RECORDCORE*>(WinSendMsg(container, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base),
                                                  MPFROM2SHORT(what, order)));
}

String SummaryText(std::int32_t handle) {
  const String in = StrFromTable(kBudTextIncome), out = StrFromTable(kBudTextExpense);
  const String budget = StrFromTable(kBudTextBudget), actual = StrFromTable(kBudTextActual);
  switch (handle) {
    case kSumIncome: return in;
    case kSumExpense: return out;
    case kSumBudgets: return budget + " (" + in + " / " + out + ")";
    case kSumVariance: return actual + " - " + budget;
    default: return actual + " (" + in + " / " + out + ")";
  }
}

// A new row as the last child of parent (nullptr: the top level).
BUDCATRECORD* RowAdd(HWND container, BUDCATRECORD* parent, const String& text, LONG hRec, LONG hCat) {
  auto* r = reinterpret_cast<BUDCATRECORD*>(
      WinSendMsg(container, CM_ALLOCRECORD, sizeof(BUDCATRECORD) - sizeof(RECORDCORE), 1));
  if (!r) return nullptr;
  RowTables& t = Tables();
  t.texts.push_back(text.str());
  char* shown = t.texts.back().data();
  r->core.pszIcon = r->core.pszText = r->core.pszName = r->core.pszTree = shown;
  r->hRec = hRec;
  r->hCat = hCat;
  t.rows.push_back(r);
  r->core.hRecord = static_cast<ULONG>(t.rows.size());
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
  ri.pRecordParent = parent ? &parent->core : nullptr;
  ri.fInvalidateRecord = FALSE;
  WinSendMsg(container, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
  return r;
}

LONG GraphRecordNumber(const GRAPHRECORD* record) {
  const auto found = Tables().numbers.find(record);
  return found == Tables().numbers.end() ? 0 : found->second;
}

// The row of the graphs record's parent: the first row, in the container's order, whose text
// is the parent's and whose hRec is the parent itself. Two categories of one name under
// different parents thus each find their own parent's row.
BUDCATRECORD* ParentRow(HWND container, GRAPHRECORD* parent) {
  const LONG wanted = GraphRecordNumber(parent);
  const std::string text = parent->Title ? parent->Title : "";
  for (RECORDCORE* r = Query(container, nullptr, CMA_FIRST, CMA_ITEMORDER); r;
       r = Query(container, r, CMA_NEXT, CMA_ITEMORDER)) {
    auto* row = reinterpret_cast<BUDCATRECORD*>(r);
    if (row->core.pszTree && text == row->core.pszTree && row->hRec == wanted) return row;
  }
  return nullptr;
}

void MapWrite(std::int32_t hCat, const BUDCATRECORD* row) {
  char value[CategoryMapEntry::kSize];
  CategoryMapEntry{static_cast<std::int32_t>(row->core.hRecord)}.encode(value);
  PrfPutStruct(Graphs().hIniGraphs, kCategoryMapApp, GuiStr(hCat), value, CategoryMapEntry::kSize, 1);
}

// One record of the graphs window's container as a row: under its parent's row, or, at the
// graphs window's top level, under the income root for an income category and the expense
// root for any other.
void CategoryRowAdd(HWND container, HWND graphs, GRAPHRECORD* record, BUDCATRECORD* incomeRoot,
                    BUDCATRECORD* expenseRoot) {
  RowTables& t = Tables();
  t.graphRecords.push_back(record);
  const auto hRec = static_cast<LONG>(t.graphRecords.size());
  t.numbers[record] = hRec;
  const auto hCat = static_cast<std::int32_t>(record->handle);
  auto* parent = reinterpret_cast<GRAPHRECORD*>(Query(graphs, &record->core, CMA_PARENT));
  BUDCATRECORD* parentRow = nullptr;
  if (parent) parentRow = ParentRow(container, parent);
  else parentRow = record->Kind == 1 ? incomeRoot : expenseRoot;
  if (BUDCATRECORD* row = RowAdd(container, parentRow, String(record->Title ? record->Title : ""), hRec, hCat))
    MapWrite(hCat, row);
}

}  // namespace

void CategoryMapEntry::encode(char (&out)[kSize]) const { PutLong(out, row); }
CategoryMapEntry CategoryMapEntry::decode(const char (&in)[kSize]) { return CategoryMapEntry{GetLong(in)}; }

LONG BudCategoryMapRead(std::int32_t hCat) {
  char value[CategoryMapEntry::kSize] = {};
  if (PrfGetStruct(Graphs().hIniGraphs, kCategoryMapApp, GuiStr(hCat), value, CategoryMapEntry::kSize, 1) != 0)
    return 0;
  return CategoryMapEntry::decode(value).row;
}

LONG BudCategoryRef(const RECORDCORE* record) {
  if (!record) return 0;
  const auto& rows = Tables().rows;
  const ULONG ref = record->hRecord;
  return ref >= 1 && ref <= rows.size() && &rows[ref - 1]->core == record ? static_cast<LONG>(ref) : 0;
}

BUDCATRECORD* BudCategoryRow(LONG ref) {
  const auto& rows = Tables().rows;
  return ref >= 1 && static_cast<std::size_t>(ref) <= rows.size() ? rows[static_cast<std::size_t>(ref) - 1] : nullptr;
}

GRAPHRECORD* BudGraphRecord(LONG hRec) {
  const auto& all = Tables().graphRecords;
  return hRec >= 1 && static_cast<std::size_t>(hRec) <= all.size() ? all[static_cast<std::size_t>(hRec) - 1] : nullptr;
}

void BudgetCategoriesFill() {
  Tables() = RowTables{};
  const HWND container = CategoriesWindow();
  BUDCATRECORD* incomeRoot = nullptr;
  BUDCATRECORD* expenseRoot = nullptr;
  for (std::int32_t handle : {kSumIncome, kSumExpense, kSumBudgets, kSumVariance, kSumActuals}) {
    BUDCATRECORD* row = RowAdd(container, nullptr, SummaryText(handle), handle, 0);
    if (handle == kSumIncome) incomeRoot = row;
    if (handle == kSumExpense) expenseRoot = row;
  }
  PrfDeleteApp(Graphs().hIniGraphs, kCategoryMapApp);
  _WINDOW* items = Frame1().Control(kContainer);
  const HWND graphs = items ? items->Handle() : 0;
  for (RECORDCORE* top = graphs ? Query(graphs, nullptr, CMA_FIRST) : nullptr; top; top = Query(graphs, top, CMA_NEXT)) {
    RECORDCORE* cursor = top;
    do CategoryRowAdd(container, graphs, reinterpret_cast<GRAPHRECORD*>(cursor), incomeRoot, expenseRoot);
    while (ContainerRecordNext(items, top, &cursor) == 0);
  }
  WinSendMsg(container, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
}
