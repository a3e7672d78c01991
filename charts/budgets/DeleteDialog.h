#pragma once
// The Delete budget dialog DLG_BudDel (template 3155): the budget window's Delete command
// binds it, sets its texts and fills its category list 3157 (category handles, and the
// accounts' transfer categories); here the dialog lists the stored budget years of the
// category the user enters and removes the year chosen, after asking.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

inline constexpr USHORT kDlgBudDel = 3155;
enum BudDelId : USHORT {
  kDelCategoryGroup = 3156, kDelCategories = 3157, kDelYearGroup = 3099, kDelYears = 3011,
  kDelDelete = 3158, kDelHelp = 3037,
};
inline constexpr ULONG kBudDelHelpPanel = 1113;

_WINDOW& DLG_BudDel();
MRESULT BudDelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void BudDelTemplateRegister();
// A budget year as the dialog names it: its digits, or text 343 for year 0 (the budget kept
// for no particular year).
String BudDelYearText(short year);
