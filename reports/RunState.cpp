// The report library's state, once per process, with its start values.
#include "reports/RunState.h"

#include "store/LanguageText.h"

namespace {
// Holds the report run's state as plain globals that the other report code reads and writes
// directly. The definitions give start values at load, and ReportStateStart sets the report
// choices, the page number and the thread slots back to theirs. ReportLinesFree keeps the array,
// its count and its revision in step, so empty the array through it.
constexpr std::int32_t kTextReports = 268;
}

short hFolder = 0;
short hAccount = 0;
short ReportType = kReportTransactions;
std::int32_t hwndHelp = 0;
std::int32_t hIniReport = 0;
std::int32_t hIniReportShared = 0;

// A handle of 0 means not open, so the result is 0 when neither profile is open.
std::int32_t ReportSharedIni() { return hIniReportShared != 0 ? hIniReportShared : hIniReport; }

String ReportTitle("Quondar");
String ReportSubtitle("");
short ReportGrouping = 0;
short SummaryItemKind = 0;
short bZeroAmounts = 0;
String ReportWorkFile("");
String ReportAccountName("");
std::atomic<short> bReportCancel{0};
short bTaxReport = 0, bFillLastPage = 0, bPaginate = 1;
short bDate = 1, bCode = 1, bInfo = 1, bMemo = 1, bAcct = 1, bCat = 1, bClr = 1;
short SavedColumns[6] = {1, 1, 1, 1, 1, 1};

Thread ThreadGenerate, ThreadSubtotal, ThreadBudget, ThreadSummary, ThreadPrint;

_WINDOW Main, Frame1, Frame2, DLG_Subtotal, DLG_Summarize, DLG_BudOptions, DLG_SubtotalSel, DLG_Settings,
    DLG_Adjust;

std::vector<_REPORTLINE> ReportLines;
std::int32_t ReportLineCount = 0;
std::int32_t ReportPageNumber = 0;
short WidthCode = 0, WidthPayee = 0, WidthMemo = 0, WidthCat = 0, WidthAcct = 0, WidthAmount = 0;
std::uint32_t ReportLinesRevision = 0;

std::atomic<short> GaugePos{0};
std::atomic<short> GaugeDir{1};

std::int32_t CellWidth = 0, LineHeight = 0, PreviewCx = 0, PreviewCy = 0;
short PreviewRows = 0, PrinterCols = 0, ReportLinesPerPage = 0, ReportPageCols = 0, PreviewHorzPos = 0;
std::int32_t PreviewTopLine = 0, PreviewTopMax = 0;
HWND hwndPreviewVScroll = 0, hwndPreviewHScroll = 0;

bool AnyReportThreadBusy() {
  return !ThreadGenerate.IsNull() || !ThreadSubtotal.IsNull() || !ThreadBudget.IsNull() ||
         !ThreadSummary.IsNull() || !ThreadPrint.IsNull();
}

void ReportLinesFree() {
  // The swap with an empty temporary gives the array's memory back; clear() would keep its
  // capacity.
  std::vector<_REPORTLINE>().swap(ReportLines);
  ReportLineCount = 0;
  // Goes up even if the array was empty already; a reader need only compare for a difference, so
  // wrapping round does no harm.
  ++ReportLinesRevision;
}

void ReportStateStart() {
  ReportTitle = String("Quondar");
  // The static start value is empty; the language text is fetched only when this function runs.
  ReportSubtitle = StrFromTable(kTextReports);
  ReportType = kReportTransactions;
  bReportCancel = 0;
  bTaxReport = 0;
  bFillLastPage = 0;
  bPaginate = 1;
  bDate = bCode = bInfo = bMemo = bAcct = bCat = bClr = 1;
  for (short& s : SavedColumns) s = 1;
  ReportWorkFile = String("");
  ReportPageNumber = 0;
  ThreadGenerate = ThreadSubtotal = ThreadBudget = ThreadSummary = ThreadPrint = Thread();
}
