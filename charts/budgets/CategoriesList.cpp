// The categories list of the budget window.
#include "charts/budgets/CategoriesList.h"

#include "charts/budgets/Budgets.h"

void BudgetCategoriesFill() {}
MRESULT DLG_BudCategoryDraw(HPS, ULONG, BUDCATRECORD*, const RECTL&) { return 0; }
void DLG_BudCategoryShow(LONG, SHORT) {}
void DLG_BudItemOpen(LONG) {}
