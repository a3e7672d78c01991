// The Programs dialog (template 3019) and the Language dialog (template 3020): loaded hidden
// with the welcome window, shown from it, hidden by OK, so their selections last the whole
// run. The run reads them when it gets to them.
#include <array>
#include <cstring>

#include "platform/prf/Prf.h"
#include "install/Install.h"

namespace {

// Both dialogs give their list, OK and help controls the same ids, so a control is only identified
// together with its dialog's _WINDOW. LS_MULTIPLESEL here lets several programs stay selected at
// once; the language list lacks it and holds a single choice.
const DLGTEMPLATE kProgramsDialog = {
    kProgramsTemplate, nullptr, "Programs", 0, 0, 130, 132, 0, FCF_TITLEBAR | FCF_DLGBORDER, nullptr,
    {
        {WC_LISTBOX, kChoiceList, "", 6, 24, 118, 102, LS_MULTIPLESEL | LS_NOADJUSTPOS | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_OK, "~OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kHelpButton, "~Help", 62, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};
const DLGTEMPLATE kLanguageDialog = {
    kLanguageTemplate, nullptr, "Language", 0, 0, 130, 92, 0, FCF_TITLEBAR | FCF_DLGBORDER, nullptr,
    {
        {WC_LISTBOX, kChoiceList, "", 6, 24, 118, 62, LS_NOADJUSTPOS | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_OK, "~OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kHelpButton, "~Help", 62, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// The values double as list positions, so their order must match LanguageEntries and the module
// table in LanguageModule: kGerman is 1, which is "German" in the list and qd_germa.dll among the
// modules.
enum Language : int { kFrench = 0, kGerman, kSpanish, kPortuguese, kUsEnglish, kUkEnglish };

struct CountryLanguage {
  const char* country;
  Language language;
};
// Codes are compared as whole texts, so "3" and "33" stay distinct and the order of rows does not
// matter. The size must equal the number of rows: a larger one would leave null country pointers
// for DefaultLanguage to compare.
constexpr std::array<CountryLanguage, 23> kCountries = {{
    {"61", kUkEnglish}, {"32", kFrench},    {"2", kFrench},     {"45", kUkEnglish}, {"358", kUkEnglish},
    {"33", kFrench},    {"49", kGerman},    {"972", kUkEnglish}, {"39", kUkEnglish}, {"81", kUkEnglish},
    {"82", kUkEnglish}, {"3", kSpanish},    {"31", kUkEnglish}, {"47", kUkEnglish}, {"351", kPortuguese},
    {"86", kUkEnglish}, {"34", kSpanish},   {"46", kUkEnglish}, {"41", kUkEnglish}, {"88", kUkEnglish},
    {"44", kUkEnglish}, {"1", kUsEnglish},  {"0", kUkEnglish},
}};

// Without a help instance the request is dropped silently. HM_RESOURCEID marks the panel as a
// numeric id.
void ShowHelp(ULONG panel) {
  if (Install().help != 0) WinSendMsg(Install().help, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// The language button shows the chosen language.
void LanguageButtonShow() {
  _WINDOW& list = Install().language[kChoiceList];
  const SHORT at = list.Selection();
  // With nothing selected the button keeps its former text.
  if (at != LIT_NONE) Install().main[kLanguageButton].SetText(list.GetItemText(at) + "...");
}

void LanguageCreate() {
  char country[16] = {};
  PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "iCountry", "", country, sizeof country);
  _WINDOW& dialog = Install().language;
  CentreOnDesktop(dialog.Handle());
  for (const char* entry : LanguageEntries()) dialog[kChoiceList].InsertItem(entry);
  // The entries must be in the list first, because the default is selected by position.
  dialog[kChoiceList].Select(static_cast<SHORT>(DefaultLanguage(country)));
  LanguageButtonShow();
}

// Shared by the OK button and by LN_ENTER from the list. Hiding rather than dismissing keeps the
// list, and with it the selection, alive.
void LanguageOk() {
  LanguageButtonShow();
  Install().language.Hide();
  Install().main.Activate();
}

void ProgramsCreate() {
  _WINDOW& dialog = Install().programs;
  CentreOnDesktop(dialog.Handle());
  for (const char* entry : ProgramEntries()) dialog[kChoiceList].InsertItem(entry);
  // Every program starts out selected, so the user deselects what is not wanted.
  for (SHORT i = 0; i < static_cast<SHORT>(ProgramEntries().size()); ++i) dialog[kChoiceList].Select(i);
}

}  // namespace

const std::vector<const char*>& ProgramEntries() {
  static const std::vector<const char*> entries = {"Service Desk",    "Account Book",  "Archives",       "Calculator",
                                                   "Reminder",        "Category Graphs", "QIF Converter", "Cheque Printer",
                                                   "Install",         "Migrate"};
  return entries;
}

const std::vector<const char*>& LanguageEntries() {
  static const std::vector<const char*> entries = {"French",     "German",     "Spanish",
                                                   "Portuguese", "US English", "UK English"};
  return entries;
}

// Returns a list position: "351" matches the Portuguese row and gives 3, while "55" has no row and
// gives 4, US English.
int DefaultLanguage(const std::string& country) {
  for (const CountryLanguage& c : kCountries)
    if (country == c.country) return c.language;
  return kUsEnglish;
}

const char* LanguageModule(SHORT entry) {
  static constexpr std::array<const char*, 6> kModules = {"qd_fra.dll",   "qd_germa.dll", "qd_spain.dll",
                                                          "qd_portu.dll", "qd_useng.dll", "qd_ukeng.dll"};
  // The range check covers LIT_NONE as well as positions past the end: -1 and 6 both fall back, 5
  // gives qd_ukeng.dll.
  return entry >= 0 && entry < static_cast<SHORT>(kModules.size()) ? kModules[entry] : "qd_useng.dll";
}

MRESULT ProgramsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    ShowHelp(kProgramsHelpPanel);
    return 0;
  }
  // Messages that arrive before the _WINDOW has its handle take the default path, since the cases
  // below work through that object.
  if (!Install().programs.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: ProgramsCreate(); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        Install().programs.Hide();
        Install().main.Activate();
      }
      // Commands other than OK also end here and never reach the default procedure.
      return 0;
    // The size is passed on to the children first, then the default procedure handles it too.
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

MRESULT LanguageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    ShowHelp(kLanguageHelpPanel);
    return 0;
  }
  if (!Install().language.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: LanguageCreate(); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) LanguageOk();
      return 0;
    case WM_CONTROL:
      // The low half of mp1 is the control's id, the high half its notification code. LN_ENTER
      // comes from Enter or a double click and counts as OK, but only with an entry selected.
      if (SHORT1FROMMP(mp1) == kChoiceList && SHORT2FROMMP(mp1) == LN_ENTER) {
        if (Install().language[kChoiceList].Selection() != LIT_NONE) LanguageOk();
        return 0;
      }
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ChoicesRegister() {
  WinRegisterDlgTemplate(0, kProgramsDialog);
  WinRegisterDlgTemplate(0, kLanguageDialog);
}
