#pragma once
// The Budget Options dialog (template 3030, window object DLG_BudOptions): the income and
// expense categories to compare, whether categories without amounts are listed, the months
// and the budget year. Modeless: the budget thread reads its controls while it runs, so it is
// unloaded only after that thread has ended.
#include "platform/pm/pmwin.h"

inline constexpr USHORT kBudIncomeLabel = 3031, kBudIncome = 3032, kBudIncomeAll = 3033, kBudIncomeNone = 3034,
                        kBudPrintIncome = 3035, kBudExpenseLabel = 3036, kBudExpense = 3037, kBudExpenseAll = 3038,
                        kBudExpenseNone = 3039, kBudPrintExpense = 3040, kBudZero = 3041, kBudFrame = 3007,
                        kBudMonthsLabel = 3042, kBudMonths = 3043, kBudYearLabel = 3044, kBudEveryYear = 3045,
                        kBudYear = 3046, kBudHelp = 3026;

MRESULT DLG_BudOptionsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// True after Cancel while a stage of the report still ran: the dialog waits hidden for the
// stage's end, and no budget is built from it.
bool BudgetOptionsCancelled();
// Registers template 3030 and enters the dialog and the budget thread in the run's tables.
void BudgetOptionsRegister();
