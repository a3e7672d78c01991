#pragma once
// The budget zoom window (template 3151, class "DLG_BudZoom"): one graphed month of one
// series, its categories' actual amounts beside their budgets.
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

inline constexpr USHORT kDlgBudZoom = 3151;

_WINDOW& DLG_BudZoom();
MRESULT BudZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void BudZoomTemplateRegister();
// Opens the zoom window of month index (0-based) of series (0 income, 1 expense), or refills it.
void BudgetZoomShow(short series, short index);
