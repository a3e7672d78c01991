// DLG_Currency, the Currency dialog (template 3047): the currency the accounts an import
// creates are given; Currencies... opens the suite's foreign-currencies dialog.
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/core/Scaled.h"
#include "store/LanguageText.h"

namespace {

// Turns the picked list row into a handle: filling the list stores each currency's key as its
// row's handle, OK dismisses the dialog with the handle of the selected row, and CurrencyChoose
// passes it to its caller. The domestic row gives 0; cancelling, closing or a failed load gives
// -1. One static window object serves every call.
enum CurrencyId : USHORT { kCurrencyTemplate = 3047, kCurrencyList = 3023, kCurrencies = 3048, kCurrencyHelp = 3022 };
enum CurrencyText : std::int32_t { kTextOk = 50, kTextHelpButton = 51, kTextCancelButton = 52, kTextCurrencies = 239 };
constexpr ULONG kCurrencyHelpPanel = 1312;

// OK starts disabled and waits for the list's LN_SELECT.
const DLGTEMPLATE kTemplate = {
    kCurrencyTemplate, nullptr, "Currency", 0, 0, 170, 110, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_LISTBOX, kCurrencyList, "", 4, 24, 162, 82, WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 4, 4, 36, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 42, 4, 38, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kCurrencies, "Currencies...", 82, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kCurrencyHelp, "Help", 134, 4, 32, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Dlg() {
  static _WINDOW w;
  return w;
}

// The currencies of "qdhub.ini" sorted, the domestic one first and selected; none at all
// leaves the list empty.
void CurrencyListFill() {
  _WINDOW& list = Dlg()[kCurrencyList];
  list.DeleteAll();
  ProfileHandle hub(String("qdhub.ini"));
  const std::vector<String> keys = PrfKeyNames(hub.get(), String("Currencies"));
  if (keys.empty()) return;
  for (const String& key : keys) {
    String name[1];
    // A key whose name cannot be read, or is null, gets no row.
    if (PrfGetString(hub.get(), String("Currencies"), key, name, 1) != 0 || name[0].IsNull()) continue;
    // The sorted insert returns the index where the row landed, and the handle must go to that
    // row: key "12" gives its row handle 12.
    const SHORT at = list.InsertItem(name[0], LIT_SORTASCENDING);
    if (at >= 0) list.SetItemHandle(at, static_cast<LONG>(GuiVal(key).ToInt64()));
  }
  // Added after the loop at index 0, so the sorted inserts cannot place a name above it.
  list.InsertItem(StrFromTable(kTextDomestic), 0);
  list.SetItemHandle(0, 0);
  list.Select(0);
}

void DLG_CurrencyCreate() {
  Dlg().SetText(StrFromTable(kTextCurrency));
  WinCentreOn(&Frame(), &Dlg());
  String used("");
  Dlg()[DID_OK].SetText(TildeIt(kTextOk, &used));
  Dlg()[kCurrencyHelp].SetText(TildeIt(kTextHelpButton, &used));
  Dlg()[DID_CANCEL].SetText(TildeIt(kTextCancelButton, &used));
  Dlg()[kCurrencies].SetText(TildeIt(kTextCurrencies, &used) + String("..."));
  CurrencyListFill();
}

void DLG_CurrencyPB_OKClick() {
  _WINDOW& list = Dlg()[kCurrencyList];
  const SHORT at = list.Selection();
  // OK stays enabled once a row was selected, so a refill that empties the list can still lead
  // here; the dialog then stays open.
  if (at < 0) return;
  Frame()[kCurrencyName].SetText(list.GetItemText(at));
  Dlg().Dismiss(list.GetItemHandle(at));
}

MRESULT DLG_CurrencyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_CurrencyCreate(); return 0;
    case WM_HELP:
      if (Convert().hwndHelp) WinSendMsg(Convert().hwndHelp, HM_DISPLAY_HELP, kCurrencyHelpPanel, HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_CurrencyPB_OKClick(); return 0;
        case DID_CANCEL: Dlg().Dismiss(-1); return 0;
        case kCurrencies:
          // The list is rebuilt from the profile afterwards, which drops the user's selection and
          // puts it back on the domestic row.
          CurrenciesSet(&Dlg(), static_cast<std::int32_t>(Convert().hwndHelp), GuiGetFont(&Dlg()));
          CurrencyListFill();
          return 0;
        default: return 0;
      }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kCurrencyList && SHORT2FROMMP(mp1) == LN_SELECT) Dlg()[DID_OK].Enable();
      // LN_ENTER on a row does the same as OK.
      if (SHORT1FROMMP(mp1) == kCurrencyList && SHORT2FROMMP(mp1) == LN_ENTER) DLG_CurrencyPB_OKClick();
      return 0;
    case WM_CLOSE: Dlg().Dismiss(-1); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void CurrencyRegister() { WinRegisterDlgTemplate(0, kTemplate); }

short CurrencyChoose() {
  Dlg().Set(nullptr, kCurrencyTemplate, "Dialog", DLG_CurrencyProc);
  if (!Dlg().Load(&Frame())) return -1;
  // The result is taken before the dialog is unloaded.
  const LONG chosen = Dlg().Process();
  Dlg().Unload();
  return static_cast<short>(chosen);
}
