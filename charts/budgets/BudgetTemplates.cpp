// The budget windows' classes and templates: the budget window's own (3094, with its menu and
// accelerators) and, through their files, those of its dialogs.
#include "charts/budgets/Budgets.h"
#include "charts/budgets/DeleteDialog.h"
#include "charts/budgets/ItemDialog.h"
#include "charts/budgets/ZoomWindow.h"
#include "platform/gui/window/guikit.h"

void BudgetClassesRegister() {
  WinRegisterClass(GuiAppInfo(), "DLG_Bud", BudProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterClass(GuiAppInfo(), "DLG_BudZoom", BudZoomProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
}

void BudgetTemplatesRegister() {
  BudDelTemplateRegister();
  BudItemTemplateRegister();
  BudZoomTemplateRegister();
}
