// The foreign currency dialog (3123): converts the selected line's amount from another
// currency at a rate the user confirms or types; the rate used is kept for the next time.
#include "common/WinPos.h"
#include "posting/entry/Entry.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/Frame.h"

namespace {

constexpr USHORT kCurrencyTemplate = 3123;
constexpr USHORT kPrompt = 3124, kCurrencies = 3125, kRateLabel = 3126, kRate = 3127, kCurrencyHelp = 3076;
constexpr const char* kCurrenciesApp = "Currencies";
constexpr const char* kLastUsedApp = "Vantrope";
constexpr const char* kLastUsedKey = "sLastCurrencyUsed";

const DLGTEMPLATE kCurrencyDialog = {
    kCurrencyTemplate, nullptr, "Foreign Currency", 0, 0, 169, 142, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    nullptr,
    {
        {WC_STATIC, kPrompt, "Select the currency to use to convert to the domestic amount.", 6, 114, 157, 22,
         SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK},
        {WC_LISTBOX, kCurrencies, "", 6, 44, 157, 68, WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kRateLabel, "E~xchange rate:", 6, 28, 76, 8, SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC},
        {WC_ENTRYFIELD, kRate, "", 86, 28, 75, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_OK, "OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 60, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kCurrencyHelp, "Help", 114, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

_WINDOW g_currency;

void Label(HWND dlg, USHORT id, std::int32_t text, String* used, const char* tail = "") {
  WinSetDlgItemText(dlg, id, (TildeIt(text, used) + String(tail)).c_str());
}

String RateText(HWND dlg) { return String(WinQueryWindowString(WinWindowFromID(dlg, kRate))); }

// The rate the chosen currency showed, as stored: kept as it was typed, maybe under other
// national settings than today's ("2,10" under a point).
String g_shownRate;

// OK wants a currency to store the rate under and a rate that converts: a rate typed reads
// under the national settings, the stored one shown unchanged as the conversion reads it.
// Anything else would be kept in the rates table and turn every later conversion of that
// currency into nothing.
bool RateIsValid(const String& typed) {
  const String text = GuiStrTrim(typed);
  return ExchangeRateReads(text, !g_shownRate.IsEmpty() && text == GuiStrTrim(g_shownRate));
}

void UpdateOk(HWND dlg) {
  const bool chosen = g_currency.Control(kCurrencies)->Selection() >= 0;
  WinEnableControl(dlg, DID_OK, chosen && RateIsValid(RateText(dlg)) ? TRUE : FALSE);
}

void FillCurrencies(HWND dlg) {
  ProfileHandle cache;
  _ACCOUNT account;
  account.hAccount = Entry().hAccount;
  const short r = AccountRead(cache.cache(), Entry().hFolder, &account);
  cache.Close();
  if (r != 0) {
    errorlog("DLG_Currency.Create : AccountRead = " + GuiStr(r));
    return;
  }
  ProfileHandle ini{kSettingsProfile};
  if (!ini) return;
  _WINDOW* list = g_currency.Control(kCurrencies);
  for (const String& key : PrfKeyNames(ini.get(), kCurrenciesApp)) {
    String name;
    if (PrfGetString(ini.get(), kCurrenciesApp, key, &name, 1) != 0) continue;
    const LONG number = static_cast<LONG>(GuiVal(key).ToLong());
    if (number == account.sCurrency) continue;
    const SHORT i = list->InsertItem(name, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, static_cast<ULONG>(number));
  }
  ini.Close();
  (void)dlg;
}

void CurrencyChosen(HWND dlg) {
  _WINDOW* list = g_currency.Control(kCurrencies);
  const SHORT s = list->Selection();
  if (s < 0) return;
  const auto h = static_cast<LONG>(list->GetItemHandle(s));
  g_shownRate = String(h <= 0 ? kDefaultRate : "");
  if (h > 0) {
    if (ProfileHandle ini{kSettingsProfile}; ini) {
      String rate;
      if (PrfGetString(ini.get(), kCurrencyRatesApp, GuiStr(h), &rate, 1) == 0 && !rate.IsNull()) g_shownRate = rate;
    }
  }
  WinSetDlgItemText(dlg, kRate, g_shownRate.c_str());
  UpdateOk(dlg);
}

MRESULT DLG_CurrencyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: {
      WinSetWindowText(hwnd, EntryText(233).c_str());
      WinSetDlgItemText(hwnd, kPrompt, EntryText(234).c_str());
      String used("");
      Label(hwnd, DID_OK, 50, &used);
      Label(hwnd, DID_CANCEL, 52, &used);
      Label(hwnd, kCurrencyHelp, 51, &used);
      Label(hwnd, kRateLabel, 235, &used, ":");
      WinSendDlgItemMsg(hwnd, kRate, EM_SETTEXTLIMIT, 32, 0);
      FillCurrencies(hwnd);
      return 0;
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kCurrencies && SHORT2FROMMP(mp1) == LN_SELECT) CurrencyChosen(hwnd);
      else if (SHORT1FROMMP(mp1) == kRate && SHORT2FROMMP(mp1) == EN_CHANGE) UpdateOk(hwnd);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          // Enter in the rate field reaches here even while OK is disabled.
          if (WinIsWindowEnabled(WinWindowFromID(hwnd, DID_OK))) g_currency.Dismiss(1);
          return 0;
        case DID_CANCEL: g_currency.Dismiss(0); return 0;
        default: break;
      }
      if (SHORT1FROMMP(mp1) != kCurrencyHelp) return 0;
      [[fallthrough]];
    case WM_HELP: {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      ULONG panel = 1061;
      if (focus == WinWindowFromID(hwnd, kCurrencies)) panel = 1063;
      else if (focus == WinWindowFromID(hwnd, kRate)) panel = 1064;
      if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
      return 0;
    }
    case WM_CLOSE: g_currency.Dismiss(0); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void CurrencyRegister(HMODULE module) { WinRegisterDlgTemplate(module, kCurrencyDialog); }

void Frame1PB_ForeignClick() {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  g_shownRate = String("");
  g_currency.Set(nullptr, kCurrencyTemplate, "Dialog", DLG_CurrencyProc, WinModuleHandle(kPostingLibraryName));
  if (!g_currency.Load(&Entry().wTransMain)) return;
  GuiSetFont(&g_currency, GuiGetFont(&Entry().wTransMain));
  WinCentreOn(EntryDlg(), g_currency.Handle());
  ProfileHandle ini{kSettingsProfile};
  std::int16_t last = 0;
  unsigned char bytes[2] = {0, 0};
  if (ini && PrfGetStruct(ini.get(), kLastUsedApp, kLastUsedKey, bytes, 2, 1) == 0)
    last = static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
  if (last > 0) {
    _WINDOW* list = g_currency.Control(kCurrencies);
    for (LONG i = 0; i < list->ItemCount(); ++i)
      if (static_cast<LONG>(list->GetItemHandle(i)) == last) {
        WinSendDlgItemMsg(g_currency.Handle(), kCurrencies, LM_SELECTITEM, i, TRUE);
        break;
      }
  }
  if (g_currency.Process() != 1) {
    g_currency.Unload();
    return;
  }
  const String rate = GuiStrTrim(RateText(g_currency.Handle()));
  _WINDOW* list = g_currency.Control(kCurrencies);
  const SHORT s = list->Selection();
  const LONG c = s >= 0 ? static_cast<LONG>(list->GetItemHandle(s)) : -1;
  g_currency.Unload();
  // OK needs both a currency and a valid rate; nothing unusable reaches the rates table.
  if (c < 0 || !RateIsValid(rate)) {
    return;
  }
  if (ini) {
    const unsigned char out[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF)};
    PrfPutStruct(ini.get(), kLastUsedApp, kLastUsedKey, out, 2, 1);
    PrfPutString(ini.get(), kCurrencyRatesApp, GuiStr(c), &rate, 1);
  }
  // A line converted before is converted again from its amount before that conversion, as
  // long as its amount is still the one the conversion gave.
  const String current = LineAmountText(line);
  Scaled amount = GuiVal(current);
  if (String(line->foreignTo) == current && !String(line->foreignFrom).IsEmpty())
    amount = GuiVal(String(line->foreignFrom));
  const String from = amount.Text();
  ExchangeForeign(&amount, rate, 1);
  SetLineAmount(line, amount);
  SetFixed(line->foreignFrom, sizeof line->foreignFrom, from);
  SetFixed(line->foreignTo, sizeof line->foreignTo, LineAmountText(line));
  RedrawList();
}
