/*
 * Keeps payee addresses in the shared profile and lets the user edit one in a modal dialog.
 * AddressRead and AddressStore move the lines between the profile and an AddressLines array;
 * AddressDialogRun carries that array into the fields and back without touching the profile. The
 * two click handlers join these steps for the main window, taking the name from the queue or from
 * the list of names. One static window serves each run, and AddressRegister has to register its
 * template before the first.
 */
#include "cheques/shared/AddressBook.h"

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLine.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextTitle = 735, kTextLine = 736, kTextSave = 737, kTextAddress = 722, kTextCheque = 570,
                       kTextPayee = 290, kTextOK = 50, kTextCancel = 52, kTextHelp = 51;
constexpr ULONG kHelpAddress = 1290;
constexpr SHORT kLineLimit = 75;

// Labels and fields alternate in the template, so line n's ids lie 2n above the first: n 2 gives
// label 3059 and field 3060.
USHORT LineField(int n) { return static_cast<USHORT>(kAddressLine1 + 2 * n); }  // n 0 to 4
USHORT LineLabel(int n) { return static_cast<USHORT>(kAddressLine1Label + 2 * n); }
String LineKey(int n) { return String("Line") + GuiStr(n + 1); }

const DLGTEMPLATE kTemplate = {
    kAddressTemplate, nullptr, "Cheque Address", 0, 0, 232, 140, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "8.Helv",
    {
        {WC_STATIC, kAddressCheque, "", 6, 126, 220, 8, SS_TEXT},
        {WC_STATIC, kAddressPayee, "", 6, 116, 220, 8, SS_TEXT},
        {WC_STATIC, kAddressGroup, "Address", 4, 36, 224, 76, SS_GROUPBOX},
        {WC_STATIC, 3055, "Line ~1:", 10, 94, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, 3056, "", 58, 94, 162, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, 3057, "Line ~2:", 10, 82, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, 3058, "", 58, 82, 162, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, 3059, "Line ~3:", 10, 70, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, 3060, "", 58, 70, 162, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, 3061, "Line ~4:", 10, 58, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, 3062, "", 58, 58, 162, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, 3063, "Line ~5:", 10, 46, 44, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, 3064, "", 58, 46, 162, 8, ES_MARGIN | WS_TABSTOP},
        {WC_BUTTON, kAddressSave, "~Save address", 6, 22, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_OK, "~OK", 6, 4, 46, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 56, 4, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kAddressHelp, "~Help", 182, 4, 46, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return AddressDialog()[id]; }

void AddressCreate() {
  AddressDialog().SetText(StrFromTable(kTextTitle));
  Item(kAddressGroup).SetText(StrFromTable(kTextAddress));
  for (int n = 0; n < kAddressLines; ++n) {
    Item(LineLabel(n)).SetText(StrFromTable(kTextLine) + " ~" + GuiStr(n + 1) + ":");
    Item(LineField(n)).SetLimit(kLineLimit);
  }
  String used("");
  Item(DID_OK).SetText(TildeIt(kTextOK, &used));
  Item(DID_CANCEL).SetText(TildeIt(kTextCancel, &used));
  Item(kAddressHelp).SetText(TildeIt(kTextHelp, &used));
  Item(kAddressSave).SetText(TildeIt(kTextSave, &used));
}

// The save box can be ticked only while line 1 holds text.
void LineOneChanged() { Item(kAddressSave).Enable(!Item(kAddressLine1).GetText().IsEmpty()); }

MRESULT AddressProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: AddressCreate(); return 0;
    case WM_HELP:
      WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(kHelpAddress), HM_RESOURCEID);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kAddressLine1 && SHORT2FROMMP(mp1) == EN_CHANGE) LineOneChanged();
      return 0;
    // The Dismiss value becomes the result of Process in AddressDialogRun: 1 makes it read the
    // fields, while 0, also used on closing the window, leaves the caller's lines as they were.
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) AddressDialog().Dismiss(1);
      if (SHORT1FROMMP(mp1) == DID_CANCEL) AddressDialog().Dismiss(0);
      return 0;
    case WM_CLOSE: AddressDialog().Dismiss(0); return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

String AddressApp(const String& name) { return String("Addr.") + name; }

AddressLines AddressRead(HINI hub, const String& name) {
  AddressLines lines;
  for (int n = 0; n < kAddressLines; ++n) {
    String text;
    // Only a read that returns 0 and yields a non-null text counts as found; anything else becomes
    // the empty text, so callers can use each entry without a null test.
    lines[n] = PrfGetString(hub, AddressApp(name), LineKey(n), &text, 1) == 0 && !text.IsNull() ? text : String("");
  }
  return lines;
}

std::vector<String> AddressLookup(HINI hub, const String& payee) {
  std::vector<String> found;
  for (const String& line : AddressRead(hub, GuiStrTrim(payee)))
    if (!line.IsEmpty()) found.push_back(line);
  return found;
}

// The name is used here as it is, while AddressLookup trims the payee, so a name stored with outer
// blanks would not be found again; AddressCreateClick and ChequeAddressClick trim it first.
void AddressStore(HINI hub, const String& name, const AddressLines& lines) {
  for (int n = 0; n < kAddressLines; ++n) {
    const String line = GuiStrTrim(lines[n]);
    if (!line.IsEmpty()) PrfPutString(hub, AddressApp(name), LineKey(n), &line, 1);
  }
  PrfPutString(hub, kAddressNamesApp, name, &name, 1);
}

_WINDOW& AddressDialog() {
  static _WINDOW window;
  return window;
}

void AddressRegister() { WinRegisterDlgTemplate(0, kTemplate); }

LONG AddressDialogRun(_WINDOW* owner, const String& chequeNumber, const String& name, AddressLines* lines,
                      bool saveBox, bool* save) {
  _WINDOW& d = AddressDialog();
  d.Set(nullptr, kAddressTemplate, "Dialog", AddressProc);
  // A dialog that fails to load reports 0 like Cancel, and lines and *save keep what the caller
  // put there.
  if (!d.Load(owner)) return 0;
  WinCentreOn(0, d.Handle());
  Item(kAddressCheque).SetText(StrFromTable(kTextCheque) + ": " + chequeNumber);
  Item(kAddressPayee).SetText(StrFromTable(kTextPayee) + ": " + name);
  Item(kAddressSave).SetCheck(1);
  Item(kAddressSave).Show(saveBox);
  for (int n = 0; n < kAddressLines; ++n) Item(LineField(n)).SetText((*lines)[n]);
  LineOneChanged();
  const LONG result = d.Process();
  if (result == 1) {
    // The fields are read while the dialog is still loaded; Unload comes after.
    for (int n = 0; n < kAddressLines; ++n) (*lines)[n] = Item(LineField(n)).GetText();
    *save = Item(kAddressSave).GetCheck() != 0 && Item(kAddressSave).IsEnabled();
  }
  d.Unload();
  return result;
}

namespace {

// Null when there is no main window or the id is 0, which callers must test before use.
_WINDOW* MainItem(USHORT id) {
  _WINDOW* main = ChequeState().windows.main;
  return main && id ? main->Control(id) : nullptr;
}

// The address dialog for the name; on OK its non-empty lines and the name are stored.
bool AddressEdit(const String& number, const String& name) {
  ProfileHandle hub(kSharedProfile);
  AddressLines lines = AddressRead(hub.get(), name);
  bool save = false;
  // The save box is hidden here, because OK alone decides that the address is stored; save is
  // passed only as a required target and not looked at.
  if (AddressDialogRun(ChequeState().windows.main, number, name, &lines, false, &save) != 1) return false;
  AddressStore(hub.get(), name, lines);
  return true;
}

}  // namespace

void AddressCreateClick() {
  const ChequeWindows& w = ChequeState().windows;
  _WINDOW* queue = MainItem(w.ids.queued);
  _WINDOW* list = MainItem(w.ids.designs);
  if (!queue || !list) return;
  const SHORT at = queue->Selection();
  if (at < 0) return;
  _QUEUELINE q;
  QueueLineSplit(queue->GetItemText(at), &q);
  if (QueueLineIsUnreadable(q)) return;  // its payee's place holds the message, not a name
  const String name = GuiStrTrim(q.szPayee);
  if (!AddressEdit(q.szCheque, name)) return;
  // A name already in the list ends the handler, so editing the same payee twice adds no second
  // entry.
  for (SHORT i = 0, n = list->ItemCount(); i < n; ++i)
    if (list->GetItemText(i) == name) return;
  list->InsertItem(name, LIT_SORTASCENDING);
}

void AddressEditClick() {
  _WINDOW* list = MainItem(ChequeState().windows.ids.designs);
  const SHORT at = list ? list->Selection() : SHORT(-1);
  if (at < 0) return;
  // No cheque belongs to a listed name, so dashes take the place of its number in the dialog.
  AddressEdit("---", list->GetItemText(at));
}
