// DLG_QIFDate, the QIF Date Format dialog (template 3041): in which order the parts of a
// file's dates are read.
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "store/LanguageText.h"

namespace {

// Offers the four date orders as radio buttons and keeps the choice in the program-wide
// QIFDateOrder as an index from 0 to 3. Creation checks the button of the current index, and OK
// stores the position of the checked one. Cancelling or closing dismisses with the order already
// stored, so the caller gets the order in force without having to tell the cases apart.
enum DateFormatId : USHORT {
  kDateTemplate = 3041, kDateFrame = 3042, kMonthDayYear = 3043, kDayMonthYear = 3044, kYearMonthDay = 3045,
  kYearDayMonth = 3046, kDateHelp = 3022,
};
enum DateFormatText : std::int32_t { kTextOk = 50, kTextHelpButton = 51, kTextCancelButton = 52 };
constexpr ULONG kDateHelpPanel = 5000;
// The position of a button is its order value: 0 is month-day-year, 3 is year-day-month. Moving an
// entry would change what QIFDateOrder means.
constexpr USHORT kOrderButtons[] = {kMonthDayYear, kDayMonthYear, kYearMonthDay, kYearDayMonth};

// The radio labels stay the template's: texts 41 to 43 of the language module hold other
// words ("Whole year") than the day, month and year the labels need.
const DLGTEMPLATE kTemplate = {
    kDateTemplate, nullptr, "QIF Date Format", 0, 0, 140, 96, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kDateFrame, "", 4, 24, 132, 68, SS_GROUPBOX},
        {WC_BUTTON, kMonthDayYear, "Month-Day-Year", 12, 72, 116, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kDayMonthYear, "Day-Month-Year", 12, 58, 116, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kYearMonthDay, "Year-Month-Day", 12, 44, 116, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kYearDayMonth, "Year-Day-Month", 12, 30, 116, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 48, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kDateHelp, "Help", 96, 4, 40, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Dlg() {
  static _WINDOW w;
  return w;
}

void DLG_QIFDateCreate() {
  Dlg().SetText(StrFromTable(kTextDateFormat));
  WinCentreOn(&Frame(), &Dlg());
  String used("");
  // Matched to kOrderButtons by index, so both lists must keep the same order.
  const char* labels[] = {"Month-Day-Year", "Day-Month-Year", "Year-Month-Day", "Year-Day-Month"};
  for (int i = 0; i < 4; ++i) Dlg()[kOrderButtons[i]].SetText(TildeText(String(labels[i]), &used));
  Dlg()[DID_OK].SetText(TildeIt(kTextOk, &used));
  Dlg()[DID_CANCEL].SetText(TildeIt(kTextCancelButton, &used));
  Dlg()[kDateHelp].SetText(TildeIt(kTextHelpButton, &used));
  const short order = Convert().QIFDateOrder;
  // An order outside 0 to 3, such as 7, checks the first button; the stored value changes only on
  // OK.
  Dlg()[kOrderButtons[order >= 0 && order <= 3 ? order : 0]].SetCheck(1);
}

void DLG_QIFDatePB_OKClick() {
  // With no button checked, the stored order stays as it was.
  for (short i = 0; i < 4; ++i)
    if (Dlg()[kOrderButtons[i]].GetCheck() == 1) Convert().QIFDateOrder = i;
  Dlg().Dismiss(Convert().QIFDateOrder);
}

MRESULT DLG_QIFDateProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_QIFDateCreate(); return 0;
    case WM_HELP:
      if (Convert().hwndHelp) WinSendMsg(Convert().hwndHelp, HM_DISPLAY_HELP, kDateHelpPanel, HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) DLG_QIFDatePB_OKClick();
      else if (SHORT1FROMMP(mp1) == DID_CANCEL) Dlg().Dismiss(Convert().QIFDateOrder);
      return 0;
    case WM_CLOSE: Dlg().Dismiss(Convert().QIFDateOrder); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void DateFormatRegister() { WinRegisterDlgTemplate(0, kTemplate); }

short DateFormatChoose() {
  Dlg().Set(nullptr, kDateTemplate, "Dialog", DLG_QIFDateProc);
  // A dialog that cannot be loaded leaves the order unchanged, as a cancel does.
  if (!Dlg().Load(&Frame())) return Convert().QIFDateOrder;
  const LONG order = Dlg().Process();
  Dlg().Unload();
  return order >= 0 && order <= 3 ? static_cast<short>(order) : Convert().QIFDateOrder;
}
