#pragma once
// The state of a report run, once per process: what the next report shows, the worker-thread
// slots, the report line array with its column widths, and the preview's geometry. The
// builders, the reader of the work files, the preview and the print thread read and write it
// directly; the slots and the line array change only on the thread of Report, and the values
// that worker threads write while another thread reads them (the cancel flag, the gauge) are
// atomics.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

inline constexpr const char* kReportsLibraryName = "qdreports";

// Report types (ReportType).
enum ReportKind : short {
  kReportNone = -1,
  kReportTransactions = 0,
  kReportBudgets = 1,
  kReportChequeUsage = 2,
  kReportUnreconciled = 3,
  kReportFees = 4,
  kReportSummary = 5,
};

// The first grouping of the Transactions report that has a subtotal pass of its own.
inline constexpr short kFirstItemGrouping = 8;

// Run context, set by Report.
extern short hFolder;
extern short hAccount;
extern short ReportType;
extern std::int32_t hwndHelp;
// The run's own choices ("PrintAccounts", "PrintOptions"): a "qdreport.ini" in the run's
// folder, open for the whole run, so that a second program's run never reads or clears them.
extern std::int32_t hIniReport;
// The installation's "qdreport.ini": the saved report settings and the preview's font, which
// every run shares; 0 outside a run.
extern std::int32_t hIniReportShared;
// The shared profile, or the run's while no run has opened the shared one.
std::int32_t ReportSharedIni();

// Report definition.
extern String ReportTitle;
extern String ReportSubtitle;
extern short ReportGrouping;
extern short SummaryItemKind;
extern short bZeroAmounts;
extern String ReportWorkFile;     // bare name of the work file read next ("qdreport.tmp")
extern String ReportAccountName;
extern std::atomic<short> bReportCancel;
extern short bTaxReport, bFillLastPage, bPaginate;
extern short bDate, bCode, bInfo, bMemo, bAcct, bCat, bClr;
extern short SavedColumns[6];  // bDate, bCode, bInfo, bMemo, bCat, bClr

// Worker-thread slots; the null thread is an idle slot.
extern Thread ThreadGenerate, ThreadSubtotal, ThreadBudget, ThreadSummary, ThreadPrint;
bool AnyReportThreadBusy();

// Window objects.
extern _WINDOW Main, Frame1, Frame2, DLG_Subtotal, DLG_Summarize, DLG_BudOptions, DLG_SubtotalSel,
    DLG_Settings, DLG_Adjust;

// One row of the report line array; texts are zero-ended and never reach beyond their field.
struct _REPORTLINE {
  short nState = 0;
  short nIndent = 0;
  short nRight = 0;
  char szDate[11] = {};
  char szCode[67] = {};  // a category's whole path in the Budgets and Summary reports
  char szInfo[33] = {};
  char szMemo[26] = {};
  char szCat[67] = {};
  char szClr[13] = {};
  char szAcct[33] = {};
  char szAmount[33] = {};
};

// Line states.
enum LineState : short {
  kLineDetail = 0,
  kLineTitle = 1,
  kLineSubtitle = 2,
  kLineHeading = 3,
  kLineTotalRule = 4,
  kLineTotal = 5,
  kLineFill = 97,
  kLineBlank = 98,
  kLinePageBreak = 99,
  kLinePageHeading = 1000,
};

// The line array. Counts are 32-bit: a report of more than 32767 lines is read, shown and
// printed whole.
extern std::vector<_REPORTLINE> ReportLines;
extern std::int32_t ReportLineCount;
extern std::int32_t ReportPageNumber;
extern short WidthCode, WidthPayee, WidthMemo, WidthCat, WidthAcct, WidthAmount;
// Changes whenever the array is read anew or emptied: what was measured of its texts (the
// preview's columns) is measured again.
extern std::uint32_t ReportLinesRevision;
void ReportLinesFree();  // empties the array, ReportLineCount 0

// The progress gauge of the preview: written by the worker threads, shown by the frame.
extern std::atomic<short> GaugePos;
extern std::atomic<short> GaugeDir;

// Preview geometry.
extern std::int32_t CellWidth, LineHeight, PreviewCx, PreviewCy;
extern short PreviewRows, PrinterCols, ReportLinesPerPage, ReportPageCols, PreviewHorzPos;
extern std::int32_t PreviewTopLine, PreviewTopMax;
extern HWND hwndPreviewVScroll, hwndPreviewHScroll;

// The start values of the library's state (its initialisation step runs it).
void ReportStateStart();
