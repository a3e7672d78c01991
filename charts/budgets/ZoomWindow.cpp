// The budget zoom window.
#include "charts/budgets/ZoomWindow.h"

_WINDOW& DLG_BudZoom() {
  static _WINDOW w;
  return w;
}
MRESULT BudZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return GuiDefFrameProc(hwnd, msg, mp1, mp2); }
void BudZoomTemplateRegister() {}
void BudgetZoomShow(short, short) {}
