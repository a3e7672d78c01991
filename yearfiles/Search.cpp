// The archive search dialog (template 3020): a field, a search text, Case sensitive and Exact
// match; OK fills the viewer with the matching records, Undo with every record again. The
// settings are kept in "qdhub.ini", application "ArchiveSearch".
#include <mutex>
#include <string>

#include "common/CommonWindows.h"
#include "common/PickList.h"
#include "common/WinPos.h"
#include "platform/gui/window/TextCase.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/Viewer.h"
#include "yearfiles/YearFiles.h"

namespace {

// Runs a modal dialog whose controls are themselves the search settings: ArchiveSearchCurrent
// reads them afresh on each call, and no copy is kept between calls. OK stores them in the profile
// and calls ArchiveListFill(1), which asks ArchiveSearchCurrent again and passes lines to
// ArchiveLineMatches. The fill therefore has to run before the dialog is dismissed. Undo fills
// with 0 and saves nothing; Cancel leaves the list as it stands. ArchiveSearchRegister has to
// supply the template before ArchiveSearchRun uses it.
constexpr const char* kSettingsFile = "qdhub.ini";
constexpr const char* kApp = "ArchiveSearch";
constexpr ULONG kPickPicture = 1002;
constexpr std::int32_t kTextArchives = 237, kTextSearch = 452, kTextField = 541;
// The positions here are the SearchField values, the number stored under "SearchField" and the
// index into kFieldTexts and kKinds. Reordering one without the others mislabels the buttons or
// changes what a saved setting means.
constexpr USHORT kFields[] = {kSearchCheque, kSearchCode, kSearchPayee, kSearchCategory, kSearchClass, kSearchMemo};
constexpr std::int32_t kFieldTexts[] = {570, 291, 292, 110, 114, 115};
constexpr ULONG kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// Positions count from the bottom edge, so Cheque at 124 is the topmost radio button. WS_GROUP on
// Cheque opens the radio group and on Case sensitive ends it. OK and the pick button start
// disabled and are enabled as the text and the field allow.
const DLGTEMPLATE kTemplate = {
    kSearchTemplate, nullptr, "Search", 0, 0, 232, 150, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kSearchGroup, "Field", 6, 62, 110, 82, SS_GROUPBOX},
        {WC_BUTTON, kSearchCheque, "C~heque", 12, 124, 98, 10, kRadio | WS_GROUP},
        {WC_BUTTON, kSearchCode, "C~ode", 12, 113, 98, 10, kRadio},
        {WC_BUTTON, kSearchPayee, "~Description", 12, 102, 98, 10, kRadio},
        {WC_BUTTON, kSearchCategory, "C~ategory", 12, 91, 98, 10, kRadio},
        {WC_BUTTON, kSearchClass, "C~lass", 12, 80, 98, 10, kRadio},
        {WC_BUTTON, kSearchMemo, "~Memorandum", 12, 69, 98, 10, kRadio},
        {WC_BUTTON, kSearchCase, "Case ~sensitive", 124, 124, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSearchExact, "~Exact match", 124, 112, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_STATIC, kSearchLabel, "Sea~rch:", 8, 48, 100, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kSearchText, "", 10, 36, 186, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {GUI_PICBUTTON, kSearchPick, "", 202, 33, 22, 14, PBS_NOPOINTERFOCUS | WS_DISABLED, nullptr, kPickPicture},
        {WC_BUTTON, DID_OK, "~OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 60, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSearchHelp, "~Help", 114, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
        {WC_BUTTON, kSearchUndo, "~Undo", 168, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// A list with a pointing hand: the picture of the button that picks the text from a list.
void PickPictureRegister() {
  WinPicture p(20, 20, true);
  const PicColour ink{40, 40, 60}, paper{255, 255, 250};
  p.Pen(ink, 1.2);
  p.Brush(paper);
  p.Rect(PicRect{3.5, 3.5, 13, 13});
  for (double y : {7.0, 10.0, 13.0}) p.Line(PicPoint{6, y}, PicPoint{14, y});
  // The template's pick button refers to its picture by this same id.
  WinRegisterIcon(0, kPickPicture, p.Bytes());
}

HWND Dlg() { return DLG_ArcSearch().Handle(); }
_WINDOW& C(USHORT id) { return *DLG_ArcSearch().Control(id); }

// With no button checked the answer is 0, the cheque field, so callers can use the result as an
// index without a test.
short SelectedField() {
  for (short i = 0; i < 6; ++i)
    if (C(kFields[i]).GetCheck()) return i;
  return 0;
}

// Code, Description, Category and Class have a list to pick from.
bool HasList(short field) { return field >= 1 && field <= 4; }

// One string is handed through all the TildeIt calls, so that what earlier labels used is known to
// later ones; a fresh string for each label would lose that.
void LabelsSet() {
  WinSetWindowText(Dlg(), (StrFromTable(kTextArchives) + String(" - ") + StrFromTable(kTextSearch)).c_str());
  C(kSearchGroup).SetText(StrFromTable(kTextField));
  String used("");
  for (int i = 0; i < 6; ++i) C(kFields[i]).SetText(TildeIt(kFieldTexts[i], &used));
  C(kSearchLabel).SetText(TildeIt(kTextSearch, &used) + String(":"));
  const std::pair<USHORT, std::int32_t> marked[] = {{kSearchCase, 560}, {kSearchExact, 561}, {DID_OK, 50},
                                                    {DID_CANCEL, 52},   {kSearchHelp, 51},   {kSearchUndo, 65}};
  for (const auto& [id, text] : marked) C(id).SetText(TildeIt(text, &used));
}

// Each key is read on its own, and one that is missing leaves its control as it was.
void SettingsRead() {
  ProfileHandle ini{String(kSettingsFile)};
  String text[1] = {String("")};
  if (PrfGetString(ini.get(), kApp, "SearchString", text, 1) == 0) C(kSearchText).SetText(text[0]);
  std::int16_t v = 0;
  // A stored field outside 0 to 5 is ignored, which keeps the button checked beforehand. With 3,
  // Category alone is checked and the pick button is enabled, since HasList(3) is true.
  if (PrfGetStruct(ini.get(), kApp, "SearchField", &v, 2, 1) == 0 && v >= 0 && v <= 5) {
    for (short i = 0; i < 6; ++i) C(kFields[i]).SetCheck(i == v ? 1 : 0);
    C(kSearchPick).Enable(HasList(v));
  }
  if (PrfGetStruct(ini.get(), kApp, "SearchCase", &v, 2, 1) == 0) C(kSearchCase).SetCheck(v);
  if (PrfGetStruct(ini.get(), kApp, "SearchExact", &v, 2, 1) == 0) C(kSearchExact).SetCheck(v);
}

void DLG_ArcSearchCreate() {
  LabelsSet();
  // This default has to come before SettingsRead, which replaces it when a valid field is stored;
  // otherwise a field is still selected.
  C(kSearchCheque).SetCheck(1);
  WinCentreOn(&ViewerWindow(), &DLG_ArcSearch());
  SettingsRead();
}

void DLG_ArcSearchPB_PickClick() {
  // List kinds by field position, for example 7 for Description (2). The zeros belong to fields
  // without a list and are never passed on, because HasList returns first.
  static constexpr std::int16_t kKinds[] = {0, 0, 7, 3, 6, 0};
  const short field = SelectedField();
  if (!HasList(field)) return;
  std::int32_t handle = 0;
  String name("");
  if (ListList(YearFiles().card, kKinds[field], &handle, &name, GuiGetFont(&DLG_ArcSearch())) == 0 && handle > 0)
    C(kSearchText).SetText(name);
}

void DLG_ArcSearchPB_OKClick() {
  // The trimmed text is what gets stored, upper-cased when case does not count; in that case the
  // entry is given the same text.
  const ArchiveSearchSettings s = ArchiveSearchCurrent();
  if (!s.caseSensitive) C(kSearchText).SetText(s.text);
  {
    // The inner block ends the profile handle's life before the list is filled.
    ProfileHandle ini{String(kSettingsFile)};
    PrfPutString(ini.get(), kApp, "SearchString", &s.text, 1);
    const std::int16_t values[] = {SelectedField(), static_cast<std::int16_t>(s.caseSensitive ? 1 : 0),
                                   static_cast<std::int16_t>(s.exact ? 1 : 0)};
    const char* keys[] = {"SearchField", "SearchCase", "SearchExact"};
    for (int i = 0; i < 3; ++i) PrfPutStruct(ini.get(), kApp, keys[i], &values[i], 2, 1);
  }
  ArchiveListFill(1);
  DLG_ArcSearch().Dismiss(1);
}

ULONG HelpPanel() {
  // The panel follows the control with the focus. The Help button does not take the focus on a
  // mouse click, so the control the user was working in still decides.
  const USHORT id = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
  // The range test relies on the six field ids being consecutive.
  if (id >= kSearchCheque && id <= kSearchMemo) return 1333;
  switch (id) {
    case kSearchText: return 1334;
    case kSearchPick: return 1326;
    case kSearchCase: return 1335;
    case kSearchExact: return 1337;
    case kSearchUndo: return 1336;
    default: return 1327;
  }
}

void Control(USHORT id, USHORT code) {
  // OK follows the entry's content on each change, so an emptied entry disables it again.
  if (id == kSearchText && code == EN_CHANGE) C(DID_OK).Enable(!C(kSearchText).GetText().IsEmpty());
  if (id == kSearchText && code == EN_SETFOCUS) C(kSearchText).SetSelection(0, 32);
  // The same rule as HasList, expressed in ids: the first and last fields have no list.
  if (id >= kSearchCheque && id <= kSearchMemo && (code == BN_CLICKED || code == BN_DBLCLICKED))
    C(kSearchPick).Enable(id != kSearchCheque && id != kSearchMemo);
}

}  // namespace

_WINDOW& DLG_ArcSearch() {
  static _WINDOW window;
  return window;
}

ArchiveSearchSettings ArchiveSearchCurrent() {
  ArchiveSearchSettings s;
  // Without an open dialog there are no controls to read, so the defaults are returned: empty
  // text, cheque field, neither option set.
  if (!Dlg()) return s;
  s.caseSensitive = C(kSearchCase).GetCheck() != 0;
  s.exact = C(kSearchExact).GetCheck() != 0;
  s.field = static_cast<SearchField>(SelectedField());
  s.text = GuiStrTrim(C(kSearchText).GetText());
  if (!s.caseSensitive) s.text = GuiStrUpperText(s.text);
  return s;
}

bool ArchiveLineMatches(const ArchiveLine& line, const ArchiveSearchSettings& s) {
  // Indexed by SearchField; Cheque and Code both look in szNumber and differ only in how they
  // compare.
  const String* fields[] = {&line.szNumber, &line.szNumber,   &line.szPayee,
                            &line.szCategory, &line.szClass, &line.szMemo};
  const String& field = *fields[static_cast<int>(s.field)];
  // Only the line's field is upper-cased here; s.text must already be, as ArchiveSearchCurrent
  // delivers it. "RENT" thus finds "Rent June" when case does not count.
  const std::string value = (s.caseSensitive ? field : GuiStrUpperText(field)).str();
  // A cheque search compares the whole number even without Exact: "12" does not match "123", while
  // a Code search for "12" does. An empty text matches only empty fields here, but every field in
  // the substring search below.
  if (s.field == SearchField::kCheque || s.exact) return value == s.text.str();
  return value.find(s.text.str()) != std::string::npos;
}

MRESULT DLG_ArcSearchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Messages that arrive before the window object has its handle go to the default procedure,
  // since C() needs loaded controls.
  if (!Dlg()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DLG_ArcSearchCreate(); return 0;
    case WM_CONTROL: Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSearchPick: DLG_ArcSearchPB_PickClick(); return 0;
        case DID_OK: DLG_ArcSearchPB_OKClick(); return 0;
        case kSearchUndo:
          ArchiveListFill(0);
          DLG_ArcSearch().Dismiss(1);
          return 0;
        case DID_CANCEL: DLG_ArcSearch().Dismiss(-1); return 0;
        // Other commands end here and do not reach the default procedure.
        default: return 0;
      }
    case WM_CLOSE: DLG_ArcSearch().Dismiss(-1); return 0;
    case WM_HELP:
      if (YearFiles().hwndHelp) WinSendMsg(YearFiles().hwndHelp, HM_DISPLAY_HELP, HelpPanel(), HM_RESOURCEID);
      return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

void ArchiveSearchRun() {
  DLG_ArcSearch().Set(nullptr, kSearchTemplate, "Dialog", DLG_ArcSearchProc);
  // Modal: control returns once one of the handlers has dismissed the dialog.
  DLG_ArcSearch().Invoke(&ViewerWindow());
}

void ArchiveSearchRegister() {
  PickPictureRegister();
  WinRegisterDlgTemplate(0, kTemplate);
}
