// The budget windows' classes and templates: the budget window's own (3094, with its menu and
// accelerators, in dialog units with the origin at the bottom left), the icons of its
// comparison rows and, through their files, the templates of its dialogs. The layout places
// most controls (DLG_BudSize); the picture buttons and the hover line's height keep what is
// given here. Texts here are the English ones the create replaces, so the fit check sees
// what the user sees.
#include "charts/budgets/Budgets.h"
#include "charts/budgets/DeleteDialog.h"
#include "charts/budgets/ItemDialog.h"
#include "charts/budgets/ZoomWindow.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"

namespace {

using dos::MenuItem;
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
MenuItem Item(USHORT id, const char* text) { return MenuItem{id, text, MIS_TEXT, 0, {}}; }
MenuItem Sub(USHORT id, const char* text, std::vector<MenuItem> items) {
  return MenuItem{id, text, MIS_SUBMENU, 0, std::move(items)};
}

MENUTEMPLATE MenuBar() {
  return MENUTEMPLATE{kDlgBud, {
      Sub(kBudMenuBudgets, "View budgets", {
          Item(kBudCmdBudgetYear, "Budget year...\tCtrl+Y"), Item(kBudCmdDelete, "Destroy..."), kSep,
          Item(kBudCmdCalculator, "Calculator\tAlt+Shift+U"), kSep, Item(kBudCmdClose, "Close\tEsc")}),
      Sub(kBudMenuHelp, "Help", {Item(kBudCmdHelp, "Help")})}};
}

ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  a.push_back({AF_VIRTUALKEY, VK_ESC, kBudCmdClose});
  for (USHORT key : {USHORT('y'), USHORT('Y')})
    a.push_back({static_cast<USHORT>(AF_CHAR | AF_CONTROL), key, kBudCmdBudgetYear});
  for (USHORT key : {USHORT('u'), USHORT('U')})
    a.push_back({static_cast<USHORT>(AF_CHAR | AF_ALT | AF_SHIFT), key, kBudCmdCalculator});
  return ACCELTEMPLATE{kDlgBud, std::move(a)};
}

constexpr ULONG kPanel = SS_BKGNDFRAME;

// The arrows are in the window's font, as on the graphs window's own panel buttons: a
// 12-point Courier triangle needs a button taller than the panel's foot.
const DLGTEMPLATE kBudTemplate{
    kDlgBud, nullptr, "Budget", 40, 10, 320, 200, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE, "8.Helv",
    {
        {WC_STATIC, kBudLeftPanel, "", 2, 2, 106, 196, kPanel},
        {GUI_CONTAINER, kBudCategories, "", 4, 17, 102, 178, CCS_SINGLESEL | CCS_MINIRECORDCORE | WS_TABSTOP},
        {GUI_PICBUTTON, kBudNarrower, "\u25C4", 6, 4, 12, 12, WS_DISABLED | PBS_NOPOINTERFOCUS},
        {GUI_PICBUTTON, kBudWider, "\u25BA", 20, 4, 12, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kBudUpperPanel, "", 111, 102, 206, 96, kPanel},
        {WC_STATIC, kBudHoverLine, "", 118, 104, 196, 8, SS_TEXT | DT_CENTER | DT_VCENTER},
        {WC_STATIC, kBudGraphArea, "", 113, 114, 202, 82, SS_BKGNDRECT},
        {WC_STATIC, kBudLowerPanel, "", 111, 2, 206, 96, kPanel},
        {GUI_CONTAINER, kBudCompare, "", 113, 4, 202, 92, CCS_SINGLESEL | CCS_READONLY | WS_TABSTOP},
        {WC_ENTRYFIELD, kBudShown, "0", 0, 0, 20, 8, WS_HIDE},
    }};

// The comparison rows' icons: a green tick (as budgeted or better), a red cross (worse),
// and a five on a calendar leaf (a weekly budget falls five times this month).
std::string VerdictPicture(bool good) {
  WinPicture p(16, 16, true);
  if (good) {
    p.Pen(PicColour{0, 128, 0}, 2.5, PicStroke::kSolid, PicCap::kRound);
    p.Polyline({{3, 8}, {6.5, 12}, {13, 4}});
  } else {
    p.Pen(PicColour{192, 0, 0}, 2.5, PicStroke::kSolid, PicCap::kRound);
    p.Line(PicPoint{4, 4}, PicPoint{12, 12});
    p.Line(PicPoint{12, 4}, PicPoint{4, 12});
  }
  return p.Bytes();
}
std::string FiveWeeksPicture() {
  WinPicture p(16, 16, true);
  p.Pen(kPicBlack);
  p.Brush(kPicWhite);
  p.Rect(PicCells{1, 1, 14, 14});
  p.Fill(PicCells{2, 2, 12, 3}, PicColour{128, 0, 0});
  p.Pen(PicColour{128, 0, 0});
  p.Font(true, 10);
  p.Text(PicCells{2, 5, 12, 10}, "5");
  return p.Bytes();
}

}  // namespace

void BudgetClassesRegister() {
  WinRegisterClass(GuiAppInfo(), "DLG_Bud", BudProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterClass(GuiAppInfo(), "DLG_BudZoom", BudZoomProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
}

void BudgetTemplatesRegister() {
  WinRegisterIcon(0, kIconOnBudget, VerdictPicture(true));
  WinRegisterIcon(0, kIconOverBudget, VerdictPicture(false));
  WinRegisterIcon(0, kIconFiveWeeks, FiveWeeksPicture());
  WinRegisterDlgTemplate(0, kBudTemplate);
  WinRegisterMenuTemplate(0, MenuBar());
  WinRegisterAccelTemplate(0, Accelerators());
  BudDelTemplateRegister();
  BudItemTemplateRegister();
  BudZoomTemplateRegister();
}
