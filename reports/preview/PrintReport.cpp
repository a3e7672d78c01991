// The print thread: every line of the report in character cells of the report font, with a
// page heading at each page break.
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
#include "reports/preview/ClearedColumn.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PreviewWindows.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextPrinting = 276, kTextPage = 298, kTextOf = 913;
constexpr short kLeft = 0, kCentred = 1, kRight = 2;
constexpr short kDateStep = 14, kBudgetDateStep = 12, kRuleLength = 33, kClearedRule = 4;

// Taken by PrintCopyTake, handed to the next print thread.
std::unique_ptr<PrintCopy> g_next;

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
int Characters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}
// The first n characters, never ending inside a UTF-8 sequence.
std::string FirstCharacters(const std::string& s, int n) {
  std::size_t at = 0;
  for (int seen = 0; at < s.size(); ++at) {
    if (!Continuation(static_cast<unsigned char>(s[at]))) {
      if (seen == n) break;
      ++seen;
    }
  }
  return s.substr(0, at);
}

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
  c.categoryHeading = CategoryHeading, c.clearedHeading = ClearedHeading, c.amountHeading = AmountHeading;
  return c;
}

// The help hook on the print thread's own queue while it prints.

class ReportPrinter {
 public:
  explicit ReportPrinter(const PrintCopy& c) : c_(c), printedOn_(PrintedOnText(GuiNow())) {}
  void Run();

 private:
  void Text(short col, const String& text, short align) { Print_PrintColRow(col, row_, text, align); }
  void Rule(short from, short to) { Print_DrawLine(from, row_, to, row_, 0); }
  void Status() { PreviewStatusText(kStatusProgress, StrFromTable(kTextPrinting) + String("..") + GuiStr(page_)); }
  void Centred(const String& text) {
    const short half = static_cast<short>(Characters(text.str()) / 2);
    Text(static_cast<short>(PrinterCols / 2 - half), text, kLeft);
  }
  void NewPage();
  void PageHeading();
  void HeadingRow();
  void Line(const _REPORTLINE& e);
  void Detail(const _REPORTLINE& e);
  void Budget(const _REPORTLINE& e);
  void Total(const _REPORTLINE& e);
  void Fill();
  short CategoryStart() const;
  short Cleared(short right) const {
    return static_cast<short>(PrinterCols - c_.widthAmount - 10 - right + clearedShift_);
  }
  void PlaceCleared();

  const PrintCopy& c_;
  String printedOn_;
  short row_ = 1;
  std::int32_t page_ = 1;
  short clearedShift_ = 0;
  std::int32_t cellWidth_ = 0;  // the printer font's cells, in pels: 0 when it was not measured
};

// The category column of a line without indent: after the columns shown before it.
short ReportPrinter::CategoryStart() const {
  short c = 1;
  const std::pair<short, short> before[] = {{c_.date, kDateStep},
                                            {c_.code, static_cast<short>(c_.widthCode + 6)},
                                            {c_.info, static_cast<short>(c_.widthPayee + 8)},
                                            {c_.memo, static_cast<short>(c_.widthMemo + 6)},
                                            {c_.acct, static_cast<short>(c_.widthAcct + 6)}};
  for (const auto& [shown, step] : before)
    if (shown) c = static_cast<short>(c + step);
  return c;
}

// The category heading measured in the printer's font: the cleared column makes room for it,
// and the category is cut to what the font draws within its cells.
void ReportPrinter::PlaceCleared() {
  clearedShift_ = 0;
  std::int32_t rowHeight = 0, cellWidth = 0;
  Print_QueryFontMetrics(&rowHeight, &cellWidth);
  const HPS hps = static_cast<HPS>(Print_GetHPS());
  if (!hps || cellWidth <= 0) return;
  cellWidth_ = cellWidth;
  if (c_.type == kReportBudgets || !c_.cat || !c_.clr) return;
  const std::int32_t clearedCells = std::max<std::int32_t>(kClearedRule, TextCells(hps, c_.clearedHeading.str(), cellWidth));
  const std::int32_t amountCells = std::max<std::int32_t>(c_.widthAmount, TextCells(hps, c_.amountHeading.str(), cellWidth));
  clearedShift_ = static_cast<short>(ClearedShift(CategoryStart(), Cleared(0), PrinterCols - amountCells,
                                                  TextCells(hps, c_.categoryHeading.str(), cellWidth), clearedCells));
}

void ReportPrinter::NewPage() {
  row_ = 1;
  Print_NewPage();
  ++page_;
  Status();
  PageHeading();
}

// The printed-on date at the left of the row, "Page n of N" at its right end.
void ReportPrinter::HeadingRow() {
  Text(1, printedOn_, kLeft);
  if (c_.paginate) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d %s %d", StrFromTable(kTextPage).c_str(), page_, StrFromTable(kTextOf).c_str(),
                  c_.pageCount);
    Text(PrinterCols, String(text), kRight);
  }
}

void ReportPrinter::PageHeading() {
  if (!c_.title.IsEmpty()) Centred(c_.title);
  HeadingRow();
  ++row_;
  if (!c_.subtitle.IsEmpty()) {
    Centred(c_.subtitle);
    ++row_;
  }
  ++row_;
}

void ReportPrinter::Detail(const _REPORTLINE& e) {
  short c = static_cast<short>(e.nIndent + 1);
  struct Column {
    short shown;
    const char* text;
    short width, step;
  };
  const Column columns[] = {{c_.date, e.szDate, 0, kDateStep},
                            {c_.code, e.szCode, c_.widthCode, static_cast<short>(c_.widthCode + 6)},
                            {c_.info, e.szInfo, c_.widthPayee, static_cast<short>(c_.widthPayee + 8)},
                            {c_.memo, e.szMemo, c_.widthMemo, static_cast<short>(c_.widthMemo + 6)},
                            {c_.acct, e.szAcct, c_.widthAcct, static_cast<short>(c_.widthAcct + 6)},
                            {c_.cat, e.szCat, c_.widthCat, 0}};
  const short k = Cleared(e.nRight);
  // The category, the last column, ends two cells before the cleared mark (or the widest
  // amount): a long category never runs into them.
  const short end = c_.clr ? k : static_cast<short>(PrinterCols - e.nRight - c_.widthAmount);
  for (const Column& col : columns) {
    if (!col.shown) continue;
    const bool isDate = col.text == e.szDate;  // the date is never cut
    const bool last = col.text == e.szCat;
    short width = last ? static_cast<short>(std::max(1, std::min<int>(col.width, end - 2 - c))) : col.width;
    if (last && cellWidth_ > 0)
      width = FittingCharacters(static_cast<HPS>(Print_GetHPS()), col.text, width, end - 2 - c, cellWidth_,
                                [](const std::string& t, short n) { return PrintCut(String(t), n).str(); });
    Text(c, isDate ? String(col.text) : PrintCut(String(col.text), width), kLeft);
    c = static_cast<short>(c + e.nIndent + col.step);
  }
  Text(static_cast<short>(PrinterCols - e.nRight), String(e.szAmount), kRight);
  if (std::string(e.szClr) == "---") Rule(k, static_cast<short>(k + kClearedRule));
  else if (c_.clr) Text(k, String(e.szClr), kLeft);
}

void ReportPrinter::Budget(const _REPORTLINE& e) {
  short c = static_cast<short>(e.nIndent + 1);
  Text(c, String(e.szCode), kLeft);
  c = static_cast<short>(c + c_.widthCode + 6);
  Text(c, String(e.szDate), kLeft);
  c = static_cast<short>(c + kBudgetDateStep);
  const short c1 = static_cast<short>(c + PrinterCols / 4), c2 = static_cast<short>(c1 + PrinterCols / 5),
              c3 = static_cast<short>(c2 + PrinterCols / 5);
  // The preview's distances: the rule starts five cells left of c1, the month label is
  // centred four cells left of it.
  if (std::string(e.szInfo) == "---") {
    Rule(static_cast<short>(c1 - 5), PrinterCols);
  } else {
    Text(static_cast<short>(c1 - 4), String(e.szClr), kCentred);
    Text(c1, String(e.szInfo), kRight);
  }
  if (std::string(e.szMemo) == "---") Rule(c2, PrinterCols);
  else Text(c2, String(e.szMemo), kRight);
  if (std::string(e.szCat) == "---") Rule(c3, PrinterCols);
  else Text(c3, String(e.szCat), kRight);
}

void ReportPrinter::Total(const _REPORTLINE& e) {
  short c = static_cast<short>(1 + e.nIndent + 12);
  if (e.szCode[0] != '\0') Text(c, String(e.szCode), kLeft);
  if (e.szInfo[0] != '\0') {
    c = static_cast<short>(c + e.nIndent + 35);
    Text(c, String(e.szInfo), kLeft);
  }
  if (e.szAmount[0] != '\0') Text(static_cast<short>(PrinterCols - e.nRight), String(e.szAmount), kRight);
}

void ReportPrinter::Fill() {
  short c = 1;
  if (c_.date) {
    Rule(1, 10);
    c = kDateStep;
  }
  const std::pair<short, short> columns[] = {{c_.code, c_.widthCode}, {c_.info, c_.widthPayee}, {c_.memo, c_.widthMemo},
                                             {c_.acct, c_.widthAcct}, {c_.cat, c_.widthCat}};
  const short gaps[] = {6, 8, 4, 4, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    if (!columns[i].first) continue;
    Rule(c, static_cast<short>(c + columns[i].second));
    c = static_cast<short>(c + columns[i].second + gaps[i]);
  }
  const short k = Cleared(0);
  Rule(k, static_cast<short>(k + kClearedRule));
  Rule(static_cast<short>(PrinterCols - c_.widthAmount), PrinterCols);
}

void ReportPrinter::Line(const _REPORTLINE& e) {
  const bool budget = c_.type == kReportBudgets;
  switch (e.nState) {
    case kLineBlank: break;
    case kLineFill:
      if (c_.type == kReportTransactions && c_.fillLastPage) {
        Fill();
        return;
      }
      budget ? Budget(e) : Detail(e);
      break;
    case kLineHeading:
      Rule(static_cast<short>(e.nIndent + 1), static_cast<short>(PrinterCols - e.nRight));
      budget ? Budget(e) : Detail(e);
      break;
    case kLineTotalRule: {
      const short end = static_cast<short>(PrinterCols - e.nRight);
      Rule(static_cast<short>(end - kRuleLength), end);
      break;
    }
    case kLineTotal: Total(e); break;
    case kLineTitle:
    case kLineSubtitle:
      // Title lines look as on the screen, centred. After a page break the heading block has
      // printed the subtitle already: its line of the array keeps only its row.
      if (page_ == 1) Centred(String(e.szInfo));
      break;
    default: budget ? Budget(e) : Detail(e); break;
  }
  ++row_;
}

void ReportPrinter::Run() {
  Print_SetFont(c_.font);
  if (Print_GetColsRows(&PrinterCols, &ReportLinesPerPage) != 0) GuiSound(1300, 100);
  ReportLinesPerPage = static_cast<short>(ReportLinesPerPage - 2);
  PlaceCleared();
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
}

}  // namespace

String PrintCut(const String& text, short width) {
  const std::string& s = text.str();
  if (Characters(s) <= width) return text;
  // A column narrower than the dots takes what fits of the text alone.
  if (width < 3) return String(FirstCharacters(s, std::max<short>(width, 0)));
  return String(FirstCharacters(s, width - 3) + "...");
}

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
