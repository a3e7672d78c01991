#pragma once
// The budget item dialog (template 3098): one category's twelve monthly budgets of a year,
// its frequency and weekday, with the graphed period's average and a recalled year's actuals.
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/Budgets.h"

inline constexpr USHORT kDlgBudItem = 3098;

_WINDOW& DLG_BudItem();
MRESULT BudItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void BudItemTemplateRegister();
// Colours the twelve month labels: dark red where a weekly budget falls five times.
void DLG_BudItemMonthColours(const _BUDGET* budget, short year);
