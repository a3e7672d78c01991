#pragma once
// The budget zoom window (template 3151, class "DLG_BudZoom"): one graphed month of one
// series opened from its bar of the variance summary: the series' categories that had
// transactions in the month with their actual amount, budget and difference, one row for the
// budget of the series' other categories, and a total row whose budget is the series' budget
// of the month. Modeless, owned by the budget window, reused: a later show refills it.
#include <cstdint>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmwin.h"

enum BudZoomId : USHORT {
  kDlgBudZoom = 3151,
  kZoomGroup = 3152, kZoomRows = 3002, kZoomClose = DID_CANCEL, kZoomHelp = 3037,
  kZoomSeries = 3153,  // hidden entry fields: the series and the month index of the last fill
  kZoomIndex = 3154,
};
inline constexpr const char* kZoomPosName = "BudgetItemZoom";
inline constexpr std::int32_t kHelpBudgetZoom = 1067;
inline constexpr std::int32_t kZoomTextName = 110;

// A row of container 3002: the category handle (0 in the remainder and total rows), its
// name, the actual amount and the budget (both without sign) and the difference (signed).
struct ZOOMRECORD {
  RECORDCORE core;
  LONG hCat;
  char* Name;
  char* Actual;
  char* Budget;
  char* Difference;
};

_WINDOW& DLG_BudZoom();
MRESULT BudZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void BudZoomTemplateRegister();
// Opens the zoom window of month index (0-based) of series (0 income, 1 expense), or refills
// it. A series other than 0 and 1 or an index outside the 13 months opens nothing.
void BudgetZoomShow(short series, short index);
void DLG_BudZoomCreate();
void DLG_BudZoomSize();
void DLG_BudZoomClose();
// Enter (or a double click) on a row: the item dialog of its category, found through the
// category record map of the budget window's categories list.
void DLG_BudZoomCN_Enter(const ZOOMRECORD* row);
