// The archive print dialog (template 3034) and its print thread: the lines the viewer lists,
// filtered or not, as a paged report in the list's font, with font attributes that mark
// uncleared, deleted and voided records.
#include <algorithm>
#include <string>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "print/Print.h"
#include "reports/PrintHandlers.h"
#include "store/LanguageText.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/Viewer.h"
#include "yearfiles/YearFiles.h"

// Prints the lines of the viewer's list from a print thread while a dialog shows the progress. The
// dialog opens the printer when it is created, and its Print button hands tPrintArchive to the
// shared print code. The thread parses each list item's text back into an ArchiveLine, picks its
// font and lets a PageWriter place it on the page grid. Closing during a run only raises
// bPrintAbort, which the thread polls before each record; GUI_THREAD_ENDED then clears ThreadPrint
// and enables the buttons again.
Thread ThreadPrint;
std::atomic<short> bPrintAbort{0};

namespace {

constexpr std::int32_t kTextPrint = 377, kTextSetup = 342, kTextCancel = 52, kTextPrinting = 276, kTextWait = 527,
                       kTextArchives = 237, kTextPage = 298;
// In the order of PageWriter's col_: the first three print with kLeft, the last two with kRight.
constexpr std::int32_t kHeadings[] = {138, 291, 292, 372, 297};
constexpr short kLeft = 0, kRight = 2;

// The English captions are replaced from the language table in DLG_ArcPrintCreate.
const DLGTEMPLATE kTemplate = {
    kPrintTemplate, nullptr, "Print", 0, 0, 200, 70, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kPrintGroup, "", 6, 28, 188, 36, SS_GROUPBOX},
        {WC_STATIC, kPrintStatus, "", 12, 38, 176, 10, SS_TEXT | DT_CENTER},
        {WC_BUTTON, DID_OK, "~Print", 6, 6, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kPrintSetup, "Printer ~setup...", 66, 6, 70, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 140, 6, 54, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

HWND Dlg() { return DLG_ArcPrint().Handle(); }

void Status(const String& text) { WinSetDlgItemText(Dlg(), kPrintStatus, text.c_str()); }
void Buttons(bool on) {
  WinEnableControl(Dlg(), DID_OK, on);
  WinEnableControl(Dlg(), kPrintSetup, on);
}

// One page after another: the row the next record goes to, the title lines of page 1, the
// page label and the headings of every later page.
class PageWriter {
 public:
  PageWriter(short cols, short rows) : cols_(cols), rows_(rows) {
    for (std::int32_t n : kHeadings) headings_.push_back(StrFromTable(n));
    ArchiveMetricsData& m = ArchiveMetrics();
    m.sNumberWidth = std::max<short>(m.sNumberWidth, 4);
    m.sPayeeWidth = std::max<short>(m.sPayeeWidth, 11);
    m.sAmountWidth = std::max<short>(m.sAmountWidth, 6);
    // With 80 columns and a number width of 4 this gives 1, 16, 24, 55 and 79. The minimum widths
    // above go into the metrics shared with the viewer, so they stay raised after the print.
    col_ = {1, 16, static_cast<short>(m.sNumberWidth + 20), static_cast<short>(cols - 25), static_cast<short>(cols - 1)};
  }
  void FirstPage() {
    PageStatus();
    Centred(1, String("Quondar"));
    Centred(2, StrFromTable(kTextArchives) + String(" - ") + GuiStr(YearFiles().year));
    Headings(4);
    row_ = 6;
  }
  // A record starts only on a row where it and a lower line fit.
  void MakeRoom() {
    // With 60 rows a record may start on row 58 and use 58 and 59; from row 59 on it goes to a new
    // page. The test reserves the lower line even for a record that turns out to have none.
    if (row_ + 2 <= rows_) return;
    ++page_;
    ArchivePrinter().newPage();
    PageStatus();
    ArchivePrinter().printColRow(static_cast<short>(cols_ - 1), 1, StrFromTable(kTextPage) + String(" ") + GuiStr(page_),
                                 kRight);
    Headings(3);
    row_ = 5;
  }
  void Record(const ArchiveLine& l);

 private:
  void PageStatus() {
    Status(StrFromTable(kTextPrinting) + String("..") + GuiStr(page_) + String(". ") + StrFromTable(kTextWait));
  }
  void Centred(short row, const String& text) {
    // A text of 10 characters on 80 columns starts at 35.
    ArchivePrinter().printColRow(static_cast<short>(cols_ / 2 - text.Length() / 2), row, text, kLeft);
  }
  void Headings(short row) {
    for (int i = 0; i < 5; ++i) ArchivePrinter().printColRow(col_[i], row, headings_[i], i < 3 ? kLeft : kRight);
  }
  void At(short col, const String& text, short align) {
    // Blank fields send nothing to the printer.
    if (!GuiStrTrim(text).IsEmpty()) ArchivePrinter().printColRow(col, row_, text, align);
  }
  short cols_, rows_, row_ = 6;
  std::int32_t page_ = 1;
  std::vector<String> headings_;
  std::vector<short> col_;
};

void PageWriter::Record(const ArchiveLine& l) {
  const String date = GuiStrTrim(l.szDate);
  if (!date.IsEmpty()) {
    // The star takes the column before the date, so dates with and without it line up.
    if (l.hPost > 0) ArchivePrinter().printColRow(static_cast<short>(col_[0] - 1), row_, String("*") + date, kLeft);
    else At(col_[0], date, kLeft);
  }
  At(col_[1], GuiStrTrim(l.szNumber), kLeft);
  // Cut to the shared payee width, which the constructor has raised to at least 11.
  At(col_[2], GuiStrTrim(GuiStrLeft(l.szPayee, ArchiveMetrics().sPayeeWidth)), kLeft);
  At(col_[3], GuiStrTrim(l.szAmount), kRight);
  At(col_[4], GuiStrTrim(l.szBalance), kRight);
  // The lower line whenever the record has a category, a class or a memo: a category alone is
  // the usual case and must not be dropped.
  const String category = GuiStrTrim(l.szCategory), cls = GuiStrTrim(l.szClass), memo = GuiStrTrim(l.szMemo);
  if (!category.IsEmpty() || !cls.IsEmpty() || !memo.IsEmpty()) {
    ++row_;
    // Category "Food" with class "Trip" prints as "Food/Trip"; a class without a category prints
    // as "/Trip".
    At(static_cast<short>(col_[0] + 10), cls.IsEmpty() ? category : category + String("/") + cls, kLeft);
    At(static_cast<short>(cols_ - 30), memo, kRight);
  }
  ++row_;
}

// The font of a record: italic while not cleared, struck when deleted, underscored when voided.
String RecordFont(const String& base, const ArchiveLine& l) {
  String font = base;
  // The field is cleared + 2 x tax, so 0 and 2 are the two uncleared values.
  if (l.sClearedTax == 0 || l.sClearedTax == 2) font = font + String(".Italics");
  // A record both deleted and voided has the value 3 and gets neither attribute.
  if (l.sDeletedVoid == 1) font = font + String(".Strikeout");
  if (l.sDeletedVoid == 2) font = font + String(".Underscore");
  return font;
}

// False while the thread runs: the dialog must stay until the thread has ended, and this call only
// asks it to stop.
bool DLG_ArcPrintClose() {
  if (!ThreadPrint.IsNull() && ThreadPrint.IsRunning()) {
    bPrintAbort = 1;
    return false;
  }
  // The Print button's state doubles as the sign that the printer is open: DLG_ArcPrintCreate
  // disables it when opening fails, and then there is nothing to close.
  if (WinIsWindowEnabled(WinWindowFromID(Dlg(), DID_OK))) Print_ClosePrinter();
  return true;
}

PrintDialogParts Parts() { return {&DLG_ArcPrint(), &ThreadPrint, &bPrintAbort, tPrintArchive, DLG_ArcPrintClose}; }

void DLG_ArcPrintCreate() {
  WinSetWindowText(Dlg(), StrFromTable(kTextPrint).c_str());
  String used("");
  WinSetDlgItemText(Dlg(), DID_OK, TildeIt(kTextPrint, &used).c_str());
  WinSetDlgItemText(Dlg(), kPrintSetup, (TildeIt(kTextSetup, &used) + String("...")).c_str());
  WinSetDlgItemText(Dlg(), DID_CANCEL, TildeIt(kTextCancel, &used).c_str());
  WinCentreOn(&ViewerWindow(), &DLG_ArcPrint());
  if (Print_OpenPrinter("qdhub.ini", "ArchiveShow", "cb", "pDriverData") == 0) Buttons(false);
  // The frame names the printer the job goes to.
  Print_ShowSelectedPrinter(Dlg(), kPrintGroup, kPrintStatus);
}

}  // namespace

_WINDOW& DLG_ArcPrint() {
  static _WINDOW window;
  return window;
}

ArchivePrinterCalls ArchivePrinterFunctions() {
  return {Print_BeginJob, Print_SetFont,     Print_ResetFont, Print_GetColsRows,
          Print_PrintColRow, Print_NewPage, Print_AbortJob, Print_EndJob};
}

ArchivePrinterCalls& ArchivePrinter() {
  // Handed out by reference, so a replaced entry takes effect in tPrintArchive and PageWriter
  // alike.
  static ArchivePrinterCalls calls = ArchivePrinterFunctions();
  return calls;
}

void tPrintArchive() {
  const HWND list = WinWindowFromID(ViewerWindow().Handle(), kViewerList);
  const String base = GuiGetFont(ViewerWindow().Control(kViewerList));
  ArchivePrinterCalls& p = ArchivePrinter();
  // No job has begun here, so the buttons are still untouched and there is nothing to abort.
  if (p.beginJob("Report", "QD Archives", "COP=1", 8, 0) == 0) return;
  Buttons(false);
  p.setFont(base);
  short cols = 0, rows = 0;
  // Read once under the base font; the layout keeps these values when records switch to other
  // fonts.
  p.getColsRows(&cols, &rows);
  PageWriter pages(cols, rows);
  pages.FirstPage();
  String font = base;
  const LONG count = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < count; ++i) {
    // An aborted job ends here without endJob; pages begun so far are left to abortJob.
    if (bPrintAbort.load() == 1) {
      Status(String(""));
      p.abortJob();
      return;
    }
    pages.MakeRoom();
    // Fresh for each item: a text without a tab leaves it at its defaults, and it then prints as
    // an empty row instead of repeating the previous record.
    ArchiveLine line;
    ArchiveLineParse(String(WinQueryLboxItemString(list, i)), &line);
    // Neighbouring records with the same look share one setFont call.
    if (const String wanted = RecordFont(base, line); wanted != font) {
      font = wanted;
      p.setFont(font);
    }
    pages.Record(line);
  }
  Status(String(""));
  p.resetFont();
  p.endJob();
}

MRESULT DLG_ArcPrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Until the window has its handle, Dlg() is null and the cases below would address no dialog.
  if (!Dlg()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DLG_ArcPrintCreate(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: PrintStartClick(Parts()); return 0;
        case kPrintSetup:
          PrintSetupClick();
          Print_ShowSelectedPrinter(hwnd, kPrintGroup, kPrintStatus);  // the setup may have chosen another
          return 0;
        case DID_CANCEL: PrintCancelClick(Parts()); return 0;
        default: return 0;
      }
    case WM_CLOSE:
      if (DLG_ArcPrintClose()) DLG_ArcPrint().Dismiss(0);
      return 0;
    case GUI_THREAD_ENDED:
      // Emptied so that the next close finds no thread and may dismiss the dialog.
      ThreadPrint = Thread();
      Buttons(true);
      return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

void ArchivePrintRun() {
  // The print thread asks the list for its font: its binding is made here, on this thread.
  ViewerWindow().Control(kViewerList);
  DLG_ArcPrint().Set(nullptr, kPrintTemplate, "Dialog", DLG_ArcPrintProc);
  DLG_ArcPrint().Invoke(&ViewerWindow());
}

void ArchivePrintRegister() { WinRegisterDlgTemplate(0, kTemplate); }

void ArchiveDialogsRegister() {
  ArchiveSearchRegister();
  ArchivePrintRegister();
}
