// The foreign currencies dialog (template 3010 of this library): the suite's list of foreign
// currencies, each a number, a name and a rate, kept in "qdhub.ini" under "Currencies" and
// "CurrencyRates". Every button writes through at once; Import replaces the list by the
// currencies of "exchange.txt", each stored currency keeping its number.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "shared/profile/Profile.h"
#include "store/Exchange.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kTemplate = 3010, kListLabel = 3011, kList = 3012, kGroup = 3013, kNameLabel = 3014,
                 kName = 3015, kRateLabel = 3016, kRate = 3017, kAdd = 3018, kAdjust = 3019, kRemove = 3020,
                 kImport = 3021, kHelpButton = 3009;
constexpr ULONG kPanelDialog = 1014, kPanelList = 1015, kPanelName = 1016, kPanelRate = 1017, kPanelAdd = 1018,
                kPanelAdjust = 1019, kPanelRemove = 1020, kPanelImport = 1021;
constexpr std::int32_t kTextTitle = 233, kTextCurrencies = 239, kTextCurrency = 241, kTextExchange = 242,
                       kTextAdd = 62, kTextAdjust = 72, kTextRemove = 61, kTextClose = 70, kTextImport = 73,
                       kTextHelp = 51, kTextImportAsk = 264, kTextImportFailed = 265, kTextImportRefused = 2687,
                       kTextNotAName = 2688, kTextNotARate = 2689, kTextNoRate = 2690, kTextNamedTwice = 2691;
constexpr const char* kNamesApp = "Currencies";
constexpr const char* kRatesApp = "CurrencyRates";
constexpr const char* kRateFile = "exchange.txt";
constexpr const char* kSettings = "qdhub.ini";

const DLGTEMPLATE kDialog = {
    kTemplate, nullptr, "Foreign Currencies", 169, 73, 252, 128, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kListLabel, "Currencies", 10, 111, 74, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kList, "Text", 10, 25, 99, 85, WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kGroup, "Exchange", 114, 48, 130, 65, SS_GROUPBOX},
        {WC_STATIC, kNameLabel, "C~urrency:", 120, 94, 113, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kName, "", 122, 83, 110, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kRateLabel, "E~xchange:", 120, 70, 113, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kRate, "", 122, 60, 110, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kAdd, "~Add", 112, 30, 45, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, kAdjust, "A~djust", 158, 30, 45, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kRemove, "~Remove", 203, 30, 45, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "~Close", 8, 4, 45, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kImport, "~Import", 56, 4, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "~Help", 104, 4, 45, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW g_dialog;
std::int32_t g_help = 0;
String g_shownRate;  // the selected currency's rate as stored, shown in the rate field
std::once_flag g_registered;

HMODULE Module() { return WinModuleHandle(kDialogsLibraryName); }

void Register() { WinRegisterDlgTemplate(Module(), kDialog); }

const bool g_recorded = GuiRecordDLL([] { std::call_once(g_registered, Register); });

_WINDOW& C(USHORT id) { return *g_dialog.Control(id); }

// An open rate file with one owner.
class RateFile {
 public:
  RateFile() { FileOpen(file_, String(kRateFile), kFileRead | kFileText); }
  ~RateFile() {
    if (file_) FileClose(file_);
  }
  RateFile(const RateFile&) = delete;
  RateFile& operator=(const RateFile&) = delete;
  // The next line; false at the end. A last line without a line break still counts: a file
  // saved by an editor that leaves it off must not lose its last rate.
  bool Next(String& line) { return file_ && FileGetLine(file_, line) == kFileOk; }

 private:
  GuiFile* file_ = nullptr;
};

String Read(HINI ini, const char* app, const String& key) {
  String v[1] = {String("")};
  if (PrfGetString(ini, app, key, v, 1) != 0) return String();
  return v[0];
}

bool Write(HINI ini, const char* app, std::int32_t number, const String& value) {
  return PrfPutString(ini, app, GuiStr(number), &value, 1) == 0;
}

void ListInsert(const String& name, std::int32_t number, bool select) {
  const SHORT at = C(kList).InsertItem(name, LIT_SORTASCENDING);
  if (at < 0) return;
  C(kList).SetItemHandle(at, number);
  if (select) C(kList).Select(at);
}

void ItemButtons(bool on) {
  C(kAdjust).Enable(on);
  C(kRemove).Enable(on);
}

void LabelsSet() {
  WinSetWindowText(g_dialog.Handle(), StrFromTable(kTextTitle).c_str());
  String used("");
  C(kListLabel).SetText(TildeIt(kTextCurrencies, &used));
  C(kGroup).SetText(StrFromTable(kTextExchange));
  C(kNameLabel).SetText(TildeIt(kTextCurrency, &used) + String(":"));
  C(kRateLabel).SetText(TildeIt(kTextExchange, &used) + String(":"));
  C(kAdd).SetText(TildeIt(kTextAdd, &used));
  C(kAdjust).SetText(TildeIt(kTextAdjust, &used));
  C(kRemove).SetText(TildeIt(kTextRemove, &used));
  C(DID_CANCEL).SetText(TildeIt(kTextClose, &used));
  C(kImport).SetText(TildeIt(kTextImport, &used));
  C(kHelpButton).SetText(TildeIt(kTextHelp, &used));
}

void DLG_CurrenciesCreate() {
  g_shownRate = String("");
  WinCentreOn(GuiDesktopWindow(), &g_dialog);
  LabelsSet();
  ProfileHandle ini{String(kSettings)};
  const std::vector<String> keys = PrfKeyNames(ini.get(), kNamesApp);
  for (const String& key : keys) {
    const String name = Read(ini.get(), kNamesApp, key);
    if (!name.IsNull()) ListInsert(name, static_cast<std::int32_t>(std::atoi(key.c_str())), false);
  }
  if (!keys.empty() && !FileExists(String(kRateFile))) C(kImport).Disable();
}

SHORT SelectedItem() { return C(kList).Selection(); }

void DLG_CurrenciesLB_Select() {
  const SHORT i = SelectedItem();
  if (i < 0) {
    ItemButtons(false);
    return;
  }
  const std::int32_t number = C(kList).GetItemHandle(i);
  ProfileHandle ini{String(kSettings)};
  const String name = Read(ini.get(), kNamesApp, GuiStr(number));
  if (name.IsNull()) return;
  const String rate = Read(ini.get(), kRatesApp, GuiStr(number));
  C(kName).SetText(GuiStrTrim(name));
  g_shownRate = rate.IsNull() ? String("") : rate;
  C(kRate).SetText(g_shownRate);
  ItemButtons(true);
}

// A rate the user typed reads under the national settings; the stored one shown unchanged
// reads as the conversion reads it (typed under the settings of its day, "2,10" under a
// point): Add and Adjust take no rate that does not convert.
bool RateTaken() {
  const String text = C(kRate).GetText();
  return ExchangeRateReads(GuiStrTrim(text), !g_shownRate.IsEmpty() && text == g_shownRate);
}

void DLG_CurrenciesEF_Change() {
  const bool both = !C(kName).GetText().IsEmpty() && RateTaken();
  C(kAdd).Enable(both);
  C(kAdjust).Enable(both && SelectedItem() >= 0);
}

// The lowest number that no currency holds and no rate either: a removed currency's rate
// stays, and the accounts that kept its number must not be converted at a newcomer's rate.
std::int32_t FreeNumber(HINI ini) {
  std::int32_t n = 1;
  while (PrfGetSize(ini, kNamesApp, GuiStr(n)) != 0 || PrfGetSize(ini, kRatesApp, GuiStr(n)) != 0) ++n;
  return n;
}

void DLG_CurrenciesPB_AddClick() {
  if (!RateTaken()) return;
  ProfileHandle ini{String(kSettings)};
  const std::int32_t n = FreeNumber(ini.get());
  const String name = GuiStrTrim(C(kName).GetText());
  if (!Write(ini.get(), kNamesApp, n, name)) return;
  Write(ini.get(), kRatesApp, n, C(kRate).GetText());
  ListInsert(name, n, true);
  ItemButtons(true);
}

void DLG_CurrenciesPB_AdjustClick() {
  if (!RateTaken()) return;
  const SHORT i = SelectedItem();
  if (i < 0) return;
  const std::int32_t n = C(kList).GetItemHandle(i);
  ProfileHandle ini{String(kSettings)};
  const String name = GuiStrTrim(C(kName).GetText());
  if (!Write(ini.get(), kNamesApp, n, name)) return;
  Write(ini.get(), kRatesApp, n, C(kRate).GetText());
  C(kList).SetItemText(i, name);
  ItemButtons(true);
}

void DLG_CurrenciesPB_RemoveClick() {
  const SHORT i = SelectedItem();
  if (i < 0) return;
  ProfileHandle ini{String(kSettings)};
  if (PrfDeleteKey(ini.get(), kNamesApp, GuiStr(C(kList).GetItemHandle(i))) != 0) return;
  g_shownRate = String("");
  C(kName).SetText(String(""));
  C(kRate).SetText(String(""));
  C(kList).DeleteItem(i);
  ItemButtons(false);
}

bool Skipped(const String& line) { return GuiStrTrim(line).IsEmpty() || line.str().front() == '#'; }

// A rate of the rate file reads as a rate typed does.
bool IsRate(const std::string& text) { return ExchangeRateReads(String(text), false); }

// A name the list can show: no control characters, and not a rate (a missing line before it
// would otherwise pair every later name with the rate before it).
bool IsName(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return !text.empty() && !IsRate(text);
}

struct ImportedCurrency {
  String name, rate;
  std::int32_t number = 0;
};

// The file's currencies, or the refusal naming the line: 0 when the file reads whole.
std::int32_t RateFileRead(std::vector<ImportedCurrency>* out, std::int32_t* reason) {
  RateFile file;
  String line;
  std::int32_t number = 0, nameLine = 0;
  ImportedCurrency pending;
  while (file.Next(line)) {
    ++number;
    if (Skipped(line)) continue;
    const String text = GuiStrTrim(line);
    if (nameLine == 0) {
      if (!IsName(text.str())) {
        *reason = kTextNotAName;
        return number;
      }
      for (const ImportedCurrency& c : *out)
        if (c.name == text) {
          *reason = kTextNamedTwice;
          return number;
        }
      pending.name = text;
      nameLine = number;
      continue;
    }
    if (!IsRate(text.str())) {
      *reason = kTextNotARate;
      return number;
    }
    pending.rate = text;
    out->push_back(pending);
    nameLine = 0;
  }
  if (nameLine != 0) {
    *reason = kTextNoRate;
    return nameLine;
  }
  return 0;
}

void ImportRefused(std::int32_t line, std::int32_t reason) {
  const std::string text = StrFromTable(kTextImportRefused).str() + " " + std::to_string(line) + ": " +
                           StrFromTable(reason).str() + ".";
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// A currency already stored keeps its number, so that the accounts that hold it take its new
// rate; a new one takes a number that no currency and no rate holds. A stored currency the
// file leaves out goes as Remove takes it: its rate stays for the accounts that keep it.
void NumbersGive(HINI ini, std::vector<ImportedCurrency>& currencies, std::vector<String>* gone) {
  std::vector<std::pair<String, std::int32_t>> stored;
  std::vector<std::int32_t> taken;
  for (const String& key : PrfKeyNames(ini, kNamesApp)) {
    const std::int32_t n = static_cast<std::int32_t>(std::atoi(key.c_str()));
    stored.emplace_back(GuiStrTrim(Read(ini, kNamesApp, key)), n);
    taken.push_back(n);
  }
  for (const String& key : PrfKeyNames(ini, kRatesApp)) taken.push_back(static_cast<std::int32_t>(std::atoi(key.c_str())));
  const auto Taken = [&](std::int32_t n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  for (ImportedCurrency& c : currencies)
    for (auto& [name, n] : stored)
      if (n > 0 && name == c.name) {
        c.number = n;
        n = 0;  // one stored currency for one of the file's
        break;
      }
  std::int32_t next = 1;
  for (ImportedCurrency& c : currencies) {
    if (c.number != 0) continue;
    while (Taken(next)) ++next;
    c.number = next;
    taken.push_back(next);
  }
  for (const String& key : PrfKeyNames(ini, kNamesApp)) {
    const std::int32_t n = static_cast<std::int32_t>(std::atoi(key.c_str()));
    if (std::none_of(currencies.begin(), currencies.end(), [&](const ImportedCurrency& c) { return c.number == n; }))
      gone->push_back(key);
  }
}

void ListFill(HINI ini) {
  C(kList).DeleteAll();
  for (const String& key : PrfKeyNames(ini, kNamesApp)) {
    const String name = Read(ini, kNamesApp, key);
    if (!name.IsNull()) ListInsert(name, static_cast<std::int32_t>(std::atoi(key.c_str())), false);
  }
  ItemButtons(false);
}

void DLG_CurrenciesPB_ImportClick() {
  // The old system's marker file that spared this question has no counterpart here.
  if (C(kList).ItemCount() > 0 &&
      WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, StrFromTable(kTextImportAsk).c_str(), "Quondar", 0,
                    MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE) == MBID_NO)
    return;
  // The whole file is read before anything is stored: a file that cannot be read as names
  // and rates in turn changes nothing.
  std::vector<ImportedCurrency> currencies;
  std::int32_t reason = 0;
  if (const std::int32_t line = RateFileRead(&currencies, &reason); line != 0) {
    ImportRefused(line, reason);
    return;
  }
  ProfileHandle ini{String(kSettings)};
  // One update: a stop at any write leaves the currencies as they were.
  PrfBeginUpdate(ini.get());
  std::vector<String> gone;
  NumbersGive(ini.get(), currencies, &gone);
  bool stored = true;
  for (const String& key : gone) stored = stored && PrfDeleteKey(ini.get(), kNamesApp, key) == 0;
  for (const ImportedCurrency& c : currencies)
    stored = stored && Write(ini.get(), kNamesApp, c.number, c.name) && Write(ini.get(), kRatesApp, c.number, c.rate);
  if (!PrfEndUpdate(ini.get(), stored) || !stored) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextImportFailed).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
  }
  ListFill(ini.get());
}

void HelpShow(ULONG panel) {
  if (g_help != 0) WinSendMsg(static_cast<HWND>(g_help), HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

ULONG HelpPanel() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const std::pair<USHORT, ULONG> panels[] = {{kList, kPanelList},     {kName, kPanelName},     {kRate, kPanelRate},
                                             {kAdd, kPanelAdd},       {kAdjust, kPanelAdjust}, {kRemove, kPanelRemove},
                                             {kImport, kPanelImport}};
  for (const auto& [id, panel] : panels)
    if (focus == WinWindowFromID(g_dialog.Handle(), id)) return panel;
  return kPanelDialog;
}

MRESULT DLG_CurrenciesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_CurrenciesCreate(); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kList && code == LN_SELECT) DLG_CurrenciesLB_Select();
      if ((id == kName || id == kRate) && code == EN_CHANGE) DLG_CurrenciesEF_Change();
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kAdd: DLG_CurrenciesPB_AddClick(); return 0;
        case kAdjust: DLG_CurrenciesPB_AdjustClick(); return 0;
        case kRemove: DLG_CurrenciesPB_RemoveClick(); return 0;
        case kImport: DLG_CurrenciesPB_ImportClick(); return 0;
        case DID_CANCEL: g_dialog.Dismiss(0); return 0;
        default: return 0;
      }
    case WM_CLOSE: g_dialog.Dismiss(0); return 0;
    case WM_HELP: HelpShow(HelpPanel()); return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

short CurrenciesSet(_WINDOW* owner, std::int32_t helpInstance, String) {
  std::call_once(g_registered, Register);
  g_help = helpInstance;
  g_dialog.Set(nullptr, kTemplate, "Dialog", DLG_CurrenciesProc, Module());
  if (!g_dialog.Load(owner)) return -1;
  const LONG result = g_dialog.Process();
  g_dialog.Unload();
  return static_cast<short>(result);
}
