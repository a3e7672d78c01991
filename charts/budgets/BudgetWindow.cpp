// The budget window: its procedure, creation and commands.
#include "charts/budgets/Budgets.h"

BudgetsState& Budgets() {
  static BudgetsState state;
  return state;
}
_WINDOW& DLG_Bud() {
  static _WINDOW w;
  return w;
}

void BudgetWindowRun() {}
MRESULT BudProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return GuiDefFrameProc(hwnd, msg, mp1, mp2); }
void DLG_BudCreate() {}
void DLG_BudSize() {}
void DLG_BudPaint(HPS) {}
void DLG_BudMouseMove(SHORT, SHORT) {}
void DLG_BudGraphDblClk(SHORT, SHORT) {}
short DLG_BudSavePos() { return 1; }
void DLG_BudMenuBudgetYear() {}
void DLG_BudMenuDelete() {}
void DLG_BudMenuCalculator() {}
void DLG_BudMenuClose() {}
void DLG_BudPanelWider() {}
void DLG_BudPanelNarrower() {}
void DLG_BudHelpShow(std::int32_t) {}
