#pragma once
// The Delete budget dialog (template 3155): a card's categories and accounts, the budget years
// of the one chosen, and Delete for the year chosen.
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

inline constexpr USHORT kDlgBudDel = 3155;

_WINDOW& DLG_BudDel();
MRESULT BudDelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void BudDelTemplateRegister();
