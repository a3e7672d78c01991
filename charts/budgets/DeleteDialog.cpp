// The Delete budget dialog.
#include "charts/budgets/DeleteDialog.h"

_WINDOW& DLG_BudDel() {
  static _WINDOW w;
  return w;
}
MRESULT BudDelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return GuiDefFrameProc(hwnd, msg, mp1, mp2); }
void BudDelTemplateRegister() {}
