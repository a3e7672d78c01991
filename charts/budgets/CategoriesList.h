#pragma once
// The categories container 3095 of the budget window: five summary rows and, under an income
// and an expense root, the categories of the graphs window's last build; and the category
// record map "DLG_BudContainer1" through which the zoom window finds a category's row.
//
// Rows are named by a row reference, a number of 1 or more that stays valid while the budget
// window exists (a record's address does not fit the map's 4 bytes). The references are what
// DLG_BudCategoryShow and DLG_BudItemOpen take and what the map holds; BudCategoryRef turns a
// record a container notification carries into its reference.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmwin.h"

struct GRAPHRECORD;

// A row of 3095: hRec is a summary's handle (0 to -4) or, for a category, the number (1 or
// more) of its record in the graphs window's item container (BudGraphRecord); hCat the
// category handle (0 for a summary). The row's own reference is in core.hRecord.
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

// The reference of a row of 3095 (0 for nullptr or a record that is not one of its rows).
LONG BudCategoryRef(const RECORDCORE* record);
// The row of a reference; nullptr when there is none.
BUDCATRECORD* BudCategoryRow(LONG ref);
// The graphs window's record of a category row's hRec; nullptr for a summary or an unknown number.
GRAPHRECORD* BudGraphRecord(LONG hRec);

// The amount at a row's right end, as the row shows it.
String BudCategoryAmount(const BUDCATRECORD& row);
// The row's text colour (RGB) when it is not selected.
LONG BudCategoryColour(const BUDCATRECORD& row);

// "DLG_BudContainer1" value, 4 bytes: row reference (4)
struct CategoryMapEntry {
  static constexpr std::int16_t kSize = 4;
  std::int32_t row = 0;
  void encode(char (&out)[kSize]) const;
  static CategoryMapEntry decode(const char (&in)[kSize]);
};
// The row reference the map holds for a category handle; 0 when there is none.
LONG BudCategoryMapRead(std::int32_t hCat);
