// DLG_BudDel, the Delete budget dialog (template 3155). Its state is its two lists and the
// Delete button: Enter on a category lists that category's years; a selected year enables
// Delete; Delete asks, and removes the budget of the category and the year selected at that
// moment, exactly as the question names them.
#include "charts/budgets/DeleteDialog.h"

#include "charts/budgets/Budgets.h"
#include "shared/profile/Profile.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"

namespace {

enum BudDelText : std::int32_t { kTextCategory = 110, kTextDeleteQuestion = 225 };

// Texts as the budget window sets them, so that the fit check measures what is shown.
const DLGTEMPLATE kTemplate{
    kDlgBudDel, nullptr, "View budgets", 0, 0, 212, 140, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kDelCategoryGroup, "Categories", 4, 22, 136, 114, SS_GROUPBOX},
        {WC_LISTBOX, kDelCategories, "", 9, 26, 126, 101, LS_HORZSCROLL | WS_GROUP | WS_TABSTOP},
        {WC_STATIC, kDelYearGroup, "Budget year", 144, 22, 64, 114, SS_GROUPBOX},
        {WC_LISTBOX, kDelYears, "", 149, 26, 54, 101, WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kDelDelete, "Destroy", 4, 4, 48, 14, BS_PUSHBUTTON | WS_DISABLED | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Close", 54, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kDelHelp, "Help", 104, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

_WINDOW& Ctl(USHORT id) { return DLG_BudDel()[id]; }

void DLG_BudDelHelp() {
  if (Graphs().hwndHelp) WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, kBudDelHelpPanel, HM_RESOURCEID);
}

// A plain selection lists nothing: only Enter or a double click does, so that moving
// through the categories does not read every one's budgets.
void DLG_BudDelCategoryEnter() {
  const SHORT at = Ctl(kDelCategories).Selection();
  if (at < 0) return;
  const std::int32_t hCat = Ctl(kDelCategories).GetItemHandle(at);
  _WINDOW& years = Ctl(kDelYears);
  years.DeleteAll();
  ProfileHandle card;
  _BUDGET budget;
  short started = 0;
  String keys;
  while (BudgetsList(card.cache(), Graphs().hFolder, hCat, &budget, &started, &keys) == 0) {
    const SHORT i = years.InsertItem(BudDelYearText(budget.sYear));
    if (i >= 0) years.SetItemHandle(i, budget.sYear);
  }
}

void DLG_BudDelYearSelect() { Ctl(kDelDelete).Enable(Ctl(kDelYears).Selection() >= 0); }

bool DeleteConfirmed(const String& category, short year) {
  const String question = StrFromTable(kTextDeleteQuestion) + "\n\n" + StrFromTable(kTextCategory) + ": " +
                          category + "\n" + StrFromTable(kBudTextBudgetYear) + ": " + BudDelYearText(year);
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), question.c_str(), "Quondar", 0,
                       MB_YESNO | MB_WARNING | MB_MOVEABLE) == MBID_YES;
}

// The category is the one selected now, which after a plain click may not be the one whose
// years are listed: the question names both, so the user sees what goes.
void DLG_BudDelDelete() {
  _WINDOW& categories = Ctl(kDelCategories);
  _WINDOW& years = Ctl(kDelYears);
  const SHORT category = categories.Selection(), year = years.Selection();
  if (category < 0 || year < 0) return;
  const std::int32_t hCat = categories.GetItemHandle(category);
  const short sYear = static_cast<short>(years.GetItemHandle(year));
  if (!DeleteConfirmed(categories.GetItemText(category), sYear)) return;
  ProfileHandle card;
  if (BudgetDelete(card.cache(), Graphs().hFolder, hCat, sYear) == 0) {
    years.DeleteItem(year);
    // The list would move the selection on to a neighbour, which the next Delete would then
    // take although nobody chose it: a year is deleted only when chosen.
    years.DeselectAll();
  }
  card.Close();
  if (years.Selection() < 0) Ctl(kDelDelete).Disable();
}

void DLG_BudDelControl(USHORT id, USHORT code) {
  if (id == kDelCategories && code == LN_ENTER) DLG_BudDelCategoryEnter();
  if (id == kDelYears && code == LN_SELECT) DLG_BudDelYearSelect();
  if (id == kDelYears && code == LN_ENTER) DLG_BudDelDelete();
}

}  // namespace

_WINDOW& DLG_BudDel() {
  static _WINDOW w;
  return w;
}

String BudDelYearText(short year) { return year == 0 ? StrFromTable(kBudTextNone) : GuiStr(year); }

void BudDelTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT BudDelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: DLG_BudDelHelp(); return 0;
    case GUI_QUERY_WINDOW: return reinterpret_cast<MRESULT>(&DLG_BudDel());
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kDelDelete) DLG_BudDelDelete();
      if (SHORT1FROMMP(mp1) == DID_CANCEL) DLG_BudDel().Dismiss(0);
      return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(msg)) break;
      DLG_BudDelControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* swp = reinterpret_cast<const SWP*>(mp1);
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
      break;
    }
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
