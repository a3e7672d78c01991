#pragma once
// The categories container 3095 of the budget window: five summary rows and, under an income
// and an expense root, the categories of the graphs window's last build; and the category
// record map "DLG_BudContainer1" through which the zoom window finds a category's row.
#include <cstdint>

#include "platform/pm/pmrich.h"
#include "platform/pm/pmwin.h"

// A row of 3095: hRec is a summary's handle (0 to -4) or the graphs window's record of the
// category; hCat the category handle (0 for a summary).
struct BUDCATRECORD {
  RECORDCORE core;
  LONG hRec;
  LONG hCat;
};

// Fills 3095 and writes the category record map (the last steps of the window's create).
void BudgetCategoriesFill();
// Draws the text part of a row (WM_DRAWITEM from 3095); 1 drawn, 0 left to the container.
MRESULT DLG_BudCategoryDraw(HPS hps, ULONG part, BUDCATRECORD* record, const RECTL& rect);
// Shows a row (-1: the first selected one); the flag is not used.
void DLG_BudCategoryShow(LONG record, SHORT flag);
// Opens or refills the budget item dialog for a category row (below 1: the first selected).
void DLG_BudItemOpen(LONG record);
