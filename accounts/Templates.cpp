// The templates of the account editor: the frame, its four notebook pages and the long
// description dialog, in dialog units with the origin at the bottom left.
#include "accounts/Accounts.h"
#include "platform/gui/window/guikit.h"

namespace {

// Describes the editor's windows as constant tables and hands them to the platform's registry
// under module 0. The editor's start then loads each one by its id, so registration has to come
// before the first load. Only fixed geometry and starting texts live here: labels, lists, the
// notebook and the stored values are put in at run time. The style sets below are shared between
// the tables, so a change to one reaches every control that uses it.
constexpr ULONG kField = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
// DT_MNEMONIC turns the tilde in a label into the underlined letter: "~Name:" is shown as "Name:"
// with N as its key.
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kIconButton = WS_TABSTOP;
constexpr ULONG kIconButtonNoFocus = PBS_NOPOINTERFOCUS | WS_TABSTOP;  // a click leaves the focus in its field
// Two-state buttons stay down after a click, which is how the chosen type remains visible.
constexpr ULONG kTypeButton = PBS_TWOSTATE | WS_TABSTOP;
constexpr ULONG kWrapped = SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;

// The notebook is missing from this table because the start creates it at run time, leaving a
// strip at the bottom for Help. BS_HELP makes the button send WM_HELP instead of WM_COMMAND, and
// BS_NOPOINTERFOCUS leaves the focus on the control the user wants help about.
const DLGTEMPLATE kFrame{
    kMainFrame, nullptr, "Account Management", 0, 0, 252, 228, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON, "8.Helv",
    {
        {WC_BUTTON, kHelpButton, "Help", 102, 3, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

// Rows are 14 units apart and fields 8 high, which leaves room for the start to make the fields as
// tall as their font, downwards from a fixed top edge. That step names its fields one by one, so a
// new entry field has to be added there too. The 13-unit picture buttons begin 3 units below their
// field to be centred on it: 105 beside 108. The minimum balance starts disabled because it
// depends on the second rate.
const DLGTEMPLATE kBasic{
    kBasicPage, nullptr, "", 0, 0, 200, 162, 0, 0, "8.Helv",
    {
        {WC_STATIC, kBasicGroup, "Basic account data", 4, 4, 192, 154, SS_GROUPBOX},
        {WC_STATIC, kCardLabel, "Portfolio:", 10, 136, 58, 8, kLabel},
        {WC_ENTRYFIELD, kCardName, "", 72, 136, 116, 8, ES_MARGIN | ES_READONLY},
        {WC_STATIC, kNameLabel, "~Name:", 10, 122, 58, 8, kLabel},
        {WC_ENTRYFIELD, kName, "", 72, 122, 116, 8, kField | WS_GROUP},
        {WC_STATIC, kDescLabel, "~Description:", 10, 108, 58, 8, kLabel},
        {WC_ENTRYFIELD, kDescription, "", 72, 108, 98, 8, kField},
        {GUI_PICBUTTON, kLongDescButton, "", 174, 105, 14, 13, kIconButtonNoFocus, nullptr, kIconDescription},
        {WC_STATIC, kDateLabel, "Date (138)", 10, 94, 58, 8, kLabel},
        {WC_ENTRYFIELD, kDate, "", 72, 94, 56, 8, kField},
        {GUI_PICBUTTON, kDateButton, "", 132, 91, 14, 13, kIconButtonNoFocus, nullptr, kIconCalendar},
        {WC_STATIC, kStartLabel, "~Starting:", 10, 80, 58, 8, kLabel},
        {WC_ENTRYFIELD, kStartBalance, "", 72, 80, 80, 8, kField},
        {GUI_PICBUTTON, kCalcButton, "", 156, 77, 14, 13, kIconButton, nullptr, kIconCalculator},
        {WC_STATIC, kRate1Label, "Interest rate 1 (890)", 10, 64, 90, 8, kLabel},
        {WC_STATIC, kRate1Point, ".", 102, 64, 8, 8, SS_TEXT | DT_CENTER | DT_VCENTER},
        {WC_ENTRYFIELD, kRate1, "", 112, 64, 50, 8, kField},
        {WC_STATIC, kLowerGroup, "", 8, 8, 184, 50, SS_GROUPBOX},
        {WC_STATIC, kRate2Label, "Interest rate 2 (890)", 12, 36, 88, 8, kLabel},
        {WC_STATIC, kRate2Point, ".", 102, 36, 8, 8, SS_TEXT | DT_CENTER | DT_VCENTER},
        {WC_ENTRYFIELD, kRate2, "", 112, 36, 50, 8, kField},
        {WC_STATIC, kMinLabel, "Minimum balance required ():", 12, 18, 110, 8, kLabel},
        {WC_ENTRYFIELD, kMinBalance, "", 124, 18, 62, 8, kField | WS_DISABLED},
    }};

// Two columns of three buttons, 28 units from row to row with 24-unit buttons. Investment comes
// last because it can be hidden, and the other five then keep their places without a gap between
// them. The empty text below is filled according to the type.
const DLGTEMPLATE kType{
    kTypePage, nullptr, "", 0, 0, 202, 145, 0, 0, "8.Helv",
    {
        {WC_STATIC, kTypeGroup, "Type", 4, 40, 194, 101, SS_GROUPBOX},
        {GUI_PICBUTTON, kBank, "Bank", 12, 106, 86, 24, kTypeButton | WS_GROUP, nullptr, kIconBank},
        {GUI_PICBUTTON, kCreditCard, "Credit card", 12, 78, 86, 24, kTypeButton, nullptr, kIconCreditCard},
        {GUI_PICBUTTON, kCash, "Cash", 12, 50, 86, 24, kTypeButton, nullptr, kIconCash},
        {GUI_PICBUTTON, kAsset, "Asset", 104, 106, 86, 24, kTypeButton, nullptr, kIconAsset},
        {GUI_PICBUTTON, kLiability, "Liability", 104, 78, 86, 24, kTypeButton, nullptr, kIconLiability},
        {GUI_PICBUTTON, kInvestment, "Investment", 104, 50, 86, 24, kTypeButton, nullptr, kIconInvestment},
        {WC_STATIC, kTypeText, "", 6, 4, 190, 32, kWrapped},
    }};

// WS_GROUP on the first radio button alone puts both in one group, which is what lets the
// automatic style clear one when the other is chosen.
const DLGTEMPLATE kLimit{
    kLimitPage, nullptr, "", 0, 0, 202, 145, 0, 0, "8.Helv",
    {
        {WC_STATIC, kLimitGroup, "Credit card limit", 4, 72, 194, 69, SS_GROUPBOX},
        {WC_STATIC, kLimitLabel, "Credit ~limit:", 10, 118, 62, 8, kLabel},
        {WC_ENTRYFIELD, kCreditLimit, "", 76, 118, 80, 8, kField | WS_GROUP},
        {WC_STATIC, kLimitText, "", 10, 78, 182, 34, kWrapped},
        {WC_STATIC, kChequeGroup, "Cheque numbering (150)", 4, 8, 194, 58, SS_GROUPBOX},
        {WC_BUTTON, kByCard, "ATM Card (151)", 12, 38, 178, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kByAccount, "Account (191)", 12, 22, 178, 10, BS_AUTORADIOBUTTON},
    }};

// The list is empty here and filled at run time; each item's handle carries the currency number,
// so its position means nothing to the stored account.
const DLGTEMPLATE kCurrency{
    kCurrencyPage, nullptr, "", 0, 0, 202, 145, 0, 0, "8.Helv",
    {
        {WC_STATIC, kCurrencyGroup, "Currency", 4, 40, 194, 101, SS_GROUPBOX},
        {WC_LISTBOX, kCurrencyList, "", 10, 66, 182, 64, WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kCurrenciesButton, "C~urrencies...", 10, 46, 80, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kCurrencyText, "", 6, 4, 190, 32, kWrapped},
    }};

// The Help button may reuse the frame's id, since a control id needs to be unique only within its
// own window.
const DLGTEMPLATE kDescriptionTemplate{
    kDescDialog, nullptr, "", 0, 0, 194, 94, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_MLE, kLongDescription, "", 6, 26, 182, 62, MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kDescClose, "Close", 40, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kHelpButton, "Help", 104, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

}  // namespace

void AccountsTemplatesRegister() {
  // A new template must be added to this list or its window cannot be loaded by id. Pointers are
  // used because a braced list of objects would copy every template with its controls.
  for (const DLGTEMPLATE* t : {&kFrame, &kBasic, &kType, &kLimit, &kCurrency, &kDescriptionTemplate})
    WinRegisterDlgTemplate(0, *t);
}
