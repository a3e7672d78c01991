// The budget item dialog.
#include "charts/budgets/ItemDialog.h"

_WINDOW& DLG_BudItem() {
  static _WINDOW w;
  return w;
}
MRESULT BudItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return GuiDefFrameProc(hwnd, msg, mp1, mp2); }
void BudItemTemplateRegister() {}
void DLG_BudItemMonthColours(const _BUDGET*, short) {}
