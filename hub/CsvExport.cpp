// Export CSV: the transactions of one account written to a comma-separated file the user
// names, with a choice of columns and of split lines. A small modal dialog runs the export
// and stays open to show how many lines went out.
#include <cstdio>
#include <filesystem>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Sound.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/CategoryMoves.h"
#include "store/CodesClasses.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace {

// The column check boxes have consecutive numbers from kDate to kDate + 6, and kOmitSplits, 3064,
// is kDate + 7. The loops below count on this, so a new box in between must keep the run unbroken.
constexpr USHORT kCsvDialog = 3055, kGroup = 3056, kDate = 3057, kOmitSplits = 3064, kHelpButton = 3047,
                 kCountLabel = 3065, kCount = 3066, kProgress = 3067;
constexpr std::int32_t kTextExport = 817, kTextWorking = 656, kTextExported = 751,
                       kTextNoAccount = 650, kTextReplace = 811, kTextFileTitle = 821, kTextNotCreated = 822,
                       kTextTitle = 2;

// Vertical positions count upwards from the bottom edge, so Date at 124 is the topmost box. The
// texts here are placeholders that CsvDlgCreate replaces.
const DLGTEMPLATE kCsvTemplate{kCsvDialog, nullptr, "Export CSV", 0, 0, 196, 150, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr, {
    {WC_STATIC, kGroup, "Export", 6, 40, 120, 106, SS_GROUPBOX},
    {WC_BUTTON, kDate, "~Date", 14, 124, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, kDate + 1, "~Number", 14, 113, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kDate + 2, "~Payee", 14, 102, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kDate + 3, "~Category", 14, 91, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kDate + 4, "C~lass", 14, 80, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kDate + 5, "~Memorandum", 14, 69, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kDate + 6, "~Amount", 14, 58, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, kOmitSplits, "~Omit splits", 14, 45, 106, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {WC_BUTTON, DID_OK, "~Export...", 132, 130, 58, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, DID_CANCEL, "Cancel", 132, 112, 58, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, kHelpButton, "Help", 132, 94, 58, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    {WC_STATIC, kCountLabel, "Exported:", 6, 24, 60, 8, SS_TEXT | DT_VCENTER},
    {WC_SPINBUTTON, kCount, "", 70, 22, 70, 12, SPBS_NUMERICONLY | SPBS_READONLY | SPBS_MASTER | SPBS_JUSTRIGHT},
    {WC_STATIC, kProgress, "", 6, 6, 184, 8, SS_TEXT},
}};

// The object is made on the first call and lives until the program ends, so all the functions here
// reach the same dialog.
_WINDOW& DLG_Csv() {
  static _WINDOW dialog;
  return dialog;
}
HWND Dlg() { return DLG_Csv().Handle(); }

// The length is passed along, so a field that fills its whole array without a closing zero is
// still read within its bounds.
String Trimmed(const char* field, std::size_t size) { return GuiStrTrim(String(std::string(field, size))); }

// Runs on GUI_CREATE, when the controls exist. The one string used goes through all the TildeIt
// calls, so they share what has been gathered in it so far.
void CsvDlgCreate() {
  const HWND d = Dlg();
  WinCentreOn(FrameHandle(), d);
  GuiSetFont(&DLG_Csv(), DeskFont());
  WinSetWindowText(d, (Text(kTextExport) + String(" CSV")).c_str());
  WinSetDlgItemText(d, kGroup, (Text(kTextExport) + String("...")).c_str());
  String used("");
  // The order follows the control numbers: entry 0 labels kDate, and entry 7 labels kDate + 7,
  // which is kOmitSplits.
  static constexpr std::int32_t kColumns[] = {138, 139, 290, 110, 114, 115, 372, 562};
  for (USHORT i = 0; i < 8; ++i) {
    WinSetDlgItemText(d, kDate + i, TildeIt(kColumns[i], &used).c_str());
    // Omit splits starts ticked like the seven columns, so an export with untouched boxes has all
    // columns and no split parts.
    WinCheckButton(d, kDate + i, 1);
  }
  WinSetDlgItemText(d, DID_OK, (TildeIt(kTextExport, &used) + String("...")).c_str());
  WinSetDlgItemText(d, DID_CANCEL, TildeIt(52, &used).c_str());
  WinSetDlgItemText(d, kHelpButton, TildeIt(51, &used).c_str());
  WinSetDlgItemText(d, kCountLabel, (Text(kTextExported) + String(":")).c_str());
  WinSetDlgItemText(d, kProgress, "");
  // The limits come before the value, because a spin button holds values within its range. The
  // upper one is the largest LONG, the type of the count shown here.
  WinSendDlgItemMsg(d, kCount, SPBM_SETLIMITS, 2147483647, 0);
  WinSendDlgItemMsg(d, kCount, SPBM_SETCURRENTVALUE, 0, 0);
}

// The lookups of one export share one profile cache, closed at its end.
struct Lookups {
  // CsvExport fills this struct by position, card number first and then an empty cache, so the
  // order of the two fields matters.
  short card;
  ProfileHandle cache;
  // A failed read and a deleted code both give an empty text, so the column stays in place and the
  // export goes on.
  String Code(std::int32_t handle) {
    String name;
    short deleted = 0;
    if (CodeRead(cache.cache(), card, handle, &name, &deleted) != 0 || deleted) return String("");
    return name;
  }
  // The handle goes into the record as the key, and the read fills in the rest. Zero means no
  // category and is answered without a read.
  String Category(std::int32_t handle) {
    _CATEGORY c;
    c.hCat = handle;
    short deleted = 0;
    if (handle == 0 || CategoryRead(cache.cache(), card, &c, 1, &deleted) != 0 || deleted) return String("");
    return GuiStrTrim(c.szCat);
  }
  String Class(std::int32_t handle) {
    String name;
    short deleted = 0;
    if (handle <= 0 || ClassRead(cache.cache(), card, handle, &name, &deleted) != 0 || deleted) return String("");
    return GuiStrTrim(name);
  }
};

// The order of the pushes is the order of the columns in the file, and columns[i] belongs to the
// box kDate + i. Unticked columns are left out altogether and not written as empty fields.
std::string RecordLine(const _REC& r, const bool columns[7], bool split, Lookups* lookups) {
  std::vector<String> values;
  if (columns[0]) values.push_back(DateFormat(r.sYear, r.sMonth, r.sDay));
  // A code takes precedence over a cheque number. With hCode 0 and lCheq 105 the field is 105;
  // with both 0 it is empty, not 0.
  if (columns[1]) {
    if (r.hCode > 0) values.push_back(lookups->Code(r.hCode));
    else values.push_back(r.lCheq != 0 ? GuiStr(r.lCheq) : String(""));
  }
  if (columns[2]) values.push_back(Trimmed(r.szPayee, sizeof r.szPayee));
  if (columns[3]) values.push_back(lookups->Category(r.hCat));
  if (columns[4]) values.push_back(lookups->Class(r.hClass));
  if (columns[5]) values.push_back(Trimmed(r.szMemo, sizeof r.szMemo));
  if (columns[6]) values.push_back(ScaledToDollar(RecAmount(r), kAmountSigned));
  // This last field is written whatever the boxes say, 1 for a split part and 0 for a whole
  // transaction. With no column ticked a line is just "0".
  values.push_back(String(split ? "1" : "0"));
  return CsvLine(values);
}

// Everything that can stop the export is asked or opened before the file is created, because
// opening it for writing empties a file that is already there.
void CsvExport() {
  const HWND d = Dlg();
  _CARDITEM* card = SelectedCard();
  _ACCOUNTITEM* line = CommandAccount();
  if (!line) {
    ErrorBox(Text(kTextNoAccount));
    return;
  }
  const auto cardNumber = static_cast<short>(card ? card->hFolder : line->hFolder);
  const auto account = static_cast<short>(line->hAccount);
  const String path = GuiFileDialog(&Frame(), Text(kTextFileTitle) + String("..."), String("*.CSV"), GuiFileMode::SaveAs);
  if (path.IsNull() || path.IsEmpty()) return;
  // Any answer but Yes returns with the existing file untouched.
  if (FileExists(path) &&
      WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), Text(kTextReplace).c_str(), "Quondar", 0,
                    MB_YESNO | MB_QUERY | MB_MOVEABLE) != MBID_YES)
    return;
  CategoryMoveFinish(cardNumber);  // a category's move a stopped program left, before any is written out
  AccountSet set(cardNumber, account);
  if (!set.IsOpen()) return;
  bool columns[7];
  // The boxes are read once, so all lines have the same columns. The loop ends at 6, short of
  // kOmitSplits.
  for (USHORT i = 0; i < 7; ++i) columns[i] = WinQueryButtonCheckstate(d, kDate + i) != 0;
  // The box says omit while the variable says include, hence the comparison with zero.
  const bool splits = WinQueryButtonCheckstate(d, kOmitSplits) == 0;
  // The user's path is used as given; binary, so that every line ends in exactly CR LF.
  std::FILE* out = std::fopen(std::filesystem::path(path.str()).c_str(), "wb");
  if (!out) {
    set.Close();
    ErrorBox(Text(kTextNotCreated));
    return;
  }
  WinSetDlgItemText(d, kProgress, (Text(kTextWorking) + String(": ") + Text(kTextTitle) + String("...")).c_str());
  // Both buttons stay disabled until the last lines of this function. A return added in between
  // would leave the dialog without a working Export or Cancel.
  WinEnableControl(d, DID_OK, FALSE);
  WinEnableControl(d, DID_CANCEL, FALSE);
  Lookups lookups{cardNumber, {}};
  LONG count = 0;
  bool failed = false;
  auto write = [&](const _REC& r, bool split) {
    const std::string text = RecordLine(r, columns, split, &lookups) + "\r\n";
    // A short write sets failed, which ends both loops at their next test.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) failed = true;
    // The count is of lines, not transactions: one with two split parts adds 3 when splits are
    // included.
    WinSendDlgItemMsg(d, kCount, SPBM_SETCURRENTVALUE, ++count, 0);
  };
  _REC rec;
  rec.hAccount = account;
  short started = 0;
  while (!failed && RecordsListFwd(set.file(), set.info(), cardNumber, &rec, &started) == 0) {
    // Records with a parent are passed over, since split parts are written by the inner loop
    // directly beneath their transaction. Without this test they could come out twice.
    if (rec.bDeleted || rec.hPost != 0 || rec.lhParent > 0) continue;
    write(rec, false);
    if (rec.bSplit == 0 || !splits) continue;
    // Each parent gets a fresh record and start flag, so its listing begins anew and the position
    // of the outer one is not disturbed.
    _REC part;
    part.hAccount = account;
    short partStarted = 0;
    while (!failed && RecordListSplits(set.file(), set.info(), cardNumber, rec.lhRec, &part, &partStarted) == 0) write(part, true);
  }
  // Output is buffered, so a full disk may show up only when the rest is flushed here. The result
  // must be tested before success is signalled.
  if (std::fclose(out) != 0) failed = true;
  set.Close();
  if (failed) {
    ErrorBox(Text(kTextNotCreated));
  } else {
    GuiSound(1100, 75);
    GuiSound(1200, 50);
  }
  WinSetDlgItemText(d, kProgress, "");
  String used("");
  // The returned texts are dropped. The calls are repeated to fill used with the choices made for
  // the boxes and Export, before the Cancel button gets its new text.
  for (std::int32_t t : {138, 139, 290, 110, 114, 115, 372, 562, kTextExport}) TildeIt(t, &used);
  WinSetDlgItemText(d, DID_CANCEL, TildeIt(70, &used).c_str());
  WinEnableControl(d, DID_OK, TRUE);
  WinEnableControl(d, DID_CANCEL, TRUE);
  // Comes after the button is enabled again, so that the focus lands on a control that can take
  // it.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(d, DID_CANCEL));
}

// DID_OK runs the export and leaves the dialog open for another, while DID_CANCEL dismisses it.
// Commands are answered here and not passed to the default procedure.
MRESULT CsvDlgProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1255, HM_RESOURCEID);
      return 0;
    case GUI_CREATE:
      CsvDlgCreate();
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) CsvExport();
      else if (SHORT1FROMMP(mp1) == DID_CANCEL) DLG_Csv().Dismiss(0);
      return 0;
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

}  // namespace

// Fields are quoted whether they need it or not, so commas inside them do no harm, and an inner
// quote is doubled: 5" pipe becomes "5"" pipe".
std::string CsvField(const String& value) {
  std::string out = "\"";
  for (char c : value.str()) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// An empty line can stand for "no field yet" because CsvField returns at least two quotes. An
// empty first value followed by a thus gives "","a". The line end is left to the caller.
std::string CsvLine(const std::vector<String>& values) {
  std::string line;
  for (const String& v : values) {
    if (!line.empty()) line += ',';
    line += CsvField(v);
  }
  return line;
}

void CsvDialogRegister() { WinRegisterDlgTemplate(0, kCsvTemplate); }

// The number given to Set is that of the template, so CsvDialogRegister has to run before this.
void CsvExportShow() {
  DLG_Csv().Set(nullptr, kCsvDialog, "Dialog", CsvDlgProc);
  DLG_Csv().Invoke(&Frame());
}
