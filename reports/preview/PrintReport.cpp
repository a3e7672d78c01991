// The print thread: every line of the report in character cells of the report font, placed by
// the columns measured in the printer's font (LineLayout), with a page heading at each page
// break.
#include "reports/preview/PrintReport.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Sound.h"
#include "platform/gui/window/Window.h"
#include "print/Print.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/RunOptions.h"
#include "reports/builders/Utilities.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PreviewWindows.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextPrinting = 276, kTextPage = 298, kTextOf = 913;

// Taken by PrintCopyTake, handed to the next print thread.
std::unique_ptr<PrintCopy> g_next;

PrintCopy CopyOfTheReport() {
  PrintCopy c;
  c.lines.assign(ReportLines.begin(), ReportLines.begin() + std::min<std::size_t>(ReportLines.size(), static_cast<std::size_t>(std::max(ReportLineCount, 0))));
  c.pageCount = ReportPageNumber;
  c.type = ReportType;
  c.title = ReportTitle;
  c.subtitle = ReportSubtitle;
  c.font = PageFont();
  c.paginate = bPaginate;
  c.fillLastPage = bFillLastPage;
  c.date = bDate, c.code = bCode, c.info = bInfo, c.memo = bMemo, c.acct = bAcct, c.cat = bCat, c.clr = bClr;
  c.widthCode = WidthCode, c.widthPayee = WidthPayee, c.widthMemo = WidthMemo;
  c.widthCat = WidthCat, c.widthAcct = WidthAcct, c.widthAmount = WidthAmount;
  return c;
}

// The columns of the copy on a page of cols columns: a Budgets line prints its columns
// whatever the column flags say.
PageSetup PaperSetup(const PrintCopy& c, std::int32_t cols) {
  PageSetup s;
  s.type = c.type;
  s.cols = cols;
  s.shown[kColAmount] = true;
  if (c.type == kReportBudgets) {
    for (int col : {kColCode, kColDate, kColInfo, kColMemo, kColCat, kColClr}) s.shown[col] = true;
  } else {
    const std::pair<int, short> flags[] = {{kColDate, c.date}, {kColCode, c.code}, {kColInfo, c.info}, {kColMemo, c.memo},
                                           {kColAcct, c.acct}, {kColCat, c.cat},   {kColClr, c.clr}};
    for (const auto& [col, on] : flags) s.shown[col] = on != 0;
  }
  const short widths[] = {0, c.widthCode, c.widthPayee, c.widthMemo, c.widthAcct, c.widthCat, 0, 0};
  std::copy(std::begin(widths), std::end(widths), s.chars);
  return s;
}

class ReportPrinter {
 public:
  explicit ReportPrinter(const PrintCopy& c) : c_(c), printedOn_(PrintedOnText(GuiNow()).str()) {}
  void Run();

 private:
  void Status() { PreviewStatusText(kStatusProgress, StrFromTable(kTextPrinting) + String("..") + GuiStr(page_)); }
  void Print(const LinePlacement& placed) {
    static constexpr short kAlign[] = {0, 1, 2};  // left, centred, right, as Print_PrintColRow takes them
    for (const PlacedText& t : placed.texts)
      Print_PrintColRow(static_cast<short>(t.col), row_, String(t.text), kAlign[t.align]);
    for (const PlacedRule& r : placed.rules) Print_DrawLine(static_cast<short>(r.from), row_, static_cast<short>(r.to), row_, 0);
  }
  void Centred(const String& text) { Print(PlaceCentred(plan_, measure_, text.str())); }
  void NewPage();
  void PageHeading();
  void HeadingRow();
  void Line(const _REPORTLINE& e);

  const PrintCopy& c_;
  std::string printedOn_;
  short row_ = 1;
  std::int32_t page_ = 1;
  TextMeasure measure_;
  ColumnPlan plan_;
};

void ReportPrinter::NewPage() {
  row_ = 1;
  Print_NewPage();
  ++page_;
  Status();
  PageHeading();
}

// The printed-on date at the left of the row, the title centred, "Page n of N" at its right
// end.
void ReportPrinter::HeadingRow() {
  std::string counter;
  if (c_.paginate) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d %s %d", StrFromTable(kTextPage).c_str(), page_, StrFromTable(kTextOf).c_str(),
                  c_.pageCount);
    counter = text;
  }
  Print(PlaceHeadingRow(plan_, measure_, printedOn_, c_.title.str(), counter));
}

void ReportPrinter::PageHeading() {
  HeadingRow();
  ++row_;
  if (!c_.subtitle.IsEmpty()) {
    Centred(c_.subtitle);
    ++row_;
  }
  ++row_;
}

void ReportPrinter::Line(const _REPORTLINE& e) {
  switch (e.nState) {
    case kLineBlank: break;
    case kLineFill:
      if (c_.type == kReportTransactions && c_.fillLastPage) {
        Print(PlaceFill(plan_));
        return;  // the blank line after it takes the row
      }
      Print(PlaceLine(plan_, measure_, e));
      break;
    case kLineTitle:
      // Page 1's first row: the heading row has printed it with the date and the page number.
      break;
    case kLineSubtitle:
      // After a page break the heading block has printed the subtitle already: its line of
      // the array keeps only its row.
      if (page_ == 1) Centred(String(e.szInfo));
      break;
    default: Print(PlaceLine(plan_, measure_, e)); break;
  }
  ++row_;
}

void ReportPrinter::Run() {
  Print_SetFont(c_.font);
  if (Print_GetColsRows(&PrinterCols, &ReportLinesPerPage) != 0) GuiSound(1300, 100);
  ReportLinesPerPage = static_cast<short>(ReportLinesPerPage - 2);
  // The columns measured in the printer's font, in its cells.
  std::int32_t rowHeight = 0, cellWidth = 0;
  Print_QueryFontMetrics(&rowHeight, &cellWidth);
  measure_ = TextMeasure{static_cast<HPS>(Print_GetHPS()), cellWidth};
  plan_ = PlanColumns(measure_, PaperSetup(c_, PrinterCols), c_.lines);
  Status();
  // Page 1 keeps the report's own title lines; its first row, where the title stands
  // centred, takes the date and the page number as every later page's heading row does.
  HeadingRow();
  for (const _REPORTLINE& e : c_.lines) {
    GaugeAutoPos();
    if (bReportCancel.load() != 0) {
      Print_AbortJob();
      break;
    }
    if (e.nState == kLinePageHeading) continue;
    if (e.nState == kLinePageBreak) {
      NewPage();
      continue;
    }
    if (row_ >= ReportLinesPerPage) NewPage();
    Line(e);
  }
  // The font's saved level goes with the job: a painter ended with it left complains.
  Print_ResetFont();
}

}  // namespace

void PrintCopyTake() { g_next = std::make_unique<PrintCopy>(CopyOfTheReport()); }

int tPrint() {
  // The copy taken when Print was chosen; a thread started without one copies what stands.
  std::unique_ptr<PrintCopy> copy = std::move(g_next);
  if (!copy) copy = std::make_unique<PrintCopy>(CopyOfTheReport());
  GaugeReset();
  if (Print_BeginJob("Report", "QD Report", "COP=1", 8, 0) == 0) return 1;
  {
    ThreadHelpHook hook;
    ReportPrinter(*copy).Run();
  }
  Print_EndJob();
  return 0;
}
