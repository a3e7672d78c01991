#pragma once
// The rows of the budget window's categories container 3095, as the item dialog's and the
// zoom window's tests reach them: by summary code or category handle, selected as a click
// selects them.
#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"

namespace budgets_test {

inline HWND CategoriesContainer() { return WinWindowFromID(DLG_Bud().Handle(), kBudCategories); }

// Every row in item order (parents before their children).
inline std::vector<BUDCATRECORD*> CategoryRows() {
  std::vector<BUDCATRECORD*> rows;
  const HWND cnr = CategoriesContainer();
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  while (r && r != reinterpret_cast<RECORDCORE*>(-1)) {
    rows.push_back(reinterpret_cast<BUDCATRECORD*>(r));
    r = reinterpret_cast<RECORDCORE*>(
        WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
  }
  return rows;
}

// The row of a summary (0 to -4) or of a category handle; nullptr when there is none.
inline BUDCATRECORD* CategoryRow(std::int32_t summaryOrCategory, bool category) {
  for (BUDCATRECORD* r : CategoryRows())
    if (category ? r->hCat == summaryOrCategory : (r->hCat == 0 && r->hRec == summaryOrCategory)) return r;
  return nullptr;
}

// Selects the row alone, as a click does.
inline void CategorySelect(BUDCATRECORD* row) {
  const HWND cnr = CategoriesContainer();
  for (BUDCATRECORD* r : CategoryRows())
    WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core), MPFROM2SHORT(r == row, CRA_SELECTED));
}

}  // namespace budgets_test
