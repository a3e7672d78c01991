// Drawing the report lines in the page window: each line's texts and rules where the report's
// columns, measured in the preview font, place them (LineLayout), and a red rule at a page
// break.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "reports/Reports.h"
#include "reports/preview/LineLayout.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageWindow.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kAlignLeft = 1, kAlignCentre = 3, kAlignRight = 4;
constexpr const char* kPageBreakMark = "<PAGEBRK>";
constexpr std::int32_t kTextOf = 913;

// A rule on the row's baseline from column c1 to column c2.
void Rule(HPS hps, std::int32_t c1, std::int32_t c2, short row) {
  const LONG y = PreviewCy - row * LineHeight;
  const POINTL a{c1 * CellWidth, y}, b{c2 * CellWidth, y};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

std::int32_t DrawAlign(PlacedText::Align a) {
  return a == PlacedText::kRight ? kAlignRight : a == PlacedText::kCentre ? kAlignCentre : kAlignLeft;
}

// What decides the preview's columns: the page's columns in the preview font, the columns
// chosen, less those the horizontal steps hide.
PageSetup PreviewSetup() {
  PageSetup s;
  s.type = ReportType;
  s.cols = ReportPageCols;
  s.shown[kColAmount] = true;
  if (ReportType == kReportBudgets) {
    // A Budgets line shows its columns whatever the column choice says.
    s.shown[kColCode] = PreviewHorzPos < 1;
    s.shown[kColDate] = PreviewHorzPos < 2;
    s.shown[kColInfo] = s.shown[kColMemo] = s.shown[kColCat] = s.shown[kColClr] = true;
  } else {
    s.shown[kColDate] = bDate && PreviewHorzPos < 1;
    s.shown[kColCode] = bCode && PreviewHorzPos < 2;
    s.shown[kColInfo] = bInfo && PreviewHorzPos < 3;
    s.shown[kColMemo] = bMemo;
    s.shown[kColAcct] = bAcct;
    s.shown[kColCat] = bCat;
    s.shown[kColClr] = bClr;
  }
  const short widths[] = {0, WidthCode, WidthPayee, WidthMemo, WidthAcct, WidthCat, 0, 0};
  std::copy(std::begin(widths), std::end(widths), s.chars);
  return s;
}

bool SameSetup(const PageSetup& a, const PageSetup& b) {
  return a.type == b.type && a.cols == b.cols && std::equal(std::begin(a.shown), std::end(a.shown), std::begin(b.shown)) &&
         std::equal(std::begin(a.chars), std::end(a.chars), std::begin(b.chars));
}

// The columns of the report shown, measured once per report, font and setup: a long report
// is walked once, not at every paint.
const ColumnPlan& PreviewPlan(const TextMeasure& m) {
  static struct {
    bool made = false;
    std::uint32_t revision = 0;
    std::int32_t count = 0, cellWidth = 0;
    std::string font;
    bool measured = false;  // in a font, not by characters
    ColumnPlan plan;
  } kept;
  const PageSetup setup = PreviewSetup();
  const std::string font = PageFont().str();
  if (!kept.made || kept.revision != ReportLinesRevision || kept.count != ReportLineCount || kept.cellWidth != CellWidth ||
      kept.font != font || kept.measured != (m.hps != 0) || !SameSetup(kept.plan.setup, setup)) {
    const std::size_t n = std::min<std::size_t>(ReportLines.size(), static_cast<std::size_t>(std::max(ReportLineCount, 0)));
    kept.plan = PlanColumns(m, setup, std::span<const _REPORTLINE>(ReportLines.data(), n));
    kept.made = true;
    kept.revision = ReportLinesRevision;
    kept.count = ReportLineCount;
    kept.cellWidth = CellWidth;
    kept.font = font;
    kept.measured = m.hps != 0;
  }
  return kept.plan;
}

// Where line l's texts and rules go in the page window's current font.
LinePlacement PreviewPlacement(HPS hps, const _REPORTLINE& l) {
  const TextMeasure m{hps, CellWidth};
  const ColumnPlan& plan = PreviewPlan(m);
  switch (l.nState) {
    case kLineBlank:
    case kLinePageBreak: return {};
    case kLinePageHeading: {
      char right[128];
      std::snprintf(right, sizeof right, "%s %s %d", l.szAmount, StrFromTable(kTextOf).c_str(), ReportPageNumber);
      return PlaceHeadingRow(plan, m, l.szCode, ReportTitle.str(), right);
    }
    case kLineTitle: return PlaceCentred(plan, m, ReportTitle.str());
    case kLineSubtitle: return PlaceCentred(plan, m, ReportSubtitle.str());
    case kLineFill:
      if (ReportType == kReportTransactions && bFillLastPage) return PlaceFill(plan);
      break;
    default: break;
  }
  return PlaceLine(plan, m, l);
}

}  // namespace

std::vector<PagePlacedText> PageLinePlacement(HPS hps, std::int32_t i) {
  std::vector<PagePlacedText> out;
  for (const PlacedText& t : PreviewPlacement(hps, ReportLines[static_cast<std::size_t>(i)]).texts) {
    const std::int32_t w = GpiQueryTextWidth(hps, static_cast<LONG>(t.text.size()), t.text.c_str());
    std::int32_t left = t.col * CellWidth;
    if (t.align == PlacedText::kRight) left -= w;
    else if (t.align == PlacedText::kCentre) left -= w / 2;
    out.push_back({t.text, left, left + w});
  }
  return out;
}

void PageLineDraw(HPS hps, std::int32_t i, short row) {
  GpiSetFontName(hps, PageFont().c_str());
  const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
  if (l.nState == kLinePageBreak) {
    GpiSetColor(hps, CLR_RED);
    DrawColRow(hps, 0, row, 0, String(kPageBreakMark), kAlignLeft);
    GpiSetColor(hps, CLR_BLACK);
    return;
  }
  const LinePlacement placed = PreviewPlacement(hps, l);
  for (const PlacedText& t : placed.texts) DrawColRow(hps, static_cast<short>(t.col), row, 0, String(t.text), DrawAlign(t.align));
  for (const PlacedRule& r : placed.rules) Rule(hps, r.from, r.to, row);
}

void DrawColRow(std::uintptr_t hpsValue, short col, short row, short width, String text, std::int32_t align) {
  const HPS hps = static_cast<HPS>(hpsValue);
  const LONG x = col * CellWidth, y = PreviewCy - row * LineHeight;
  if (text.str() == kPageBreakMark) {
    const POINTL a{x, y + LineHeight / 3}, b{PreviewCx, y + LineHeight / 3};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    return;
  }
  std::string s = text.str();
  if (align == kAlignCentre) {
    const auto b = s.find_first_not_of(' ');
    s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  }
  // width counts characters: the bytes of the first width of them.
  LONG n = static_cast<LONG>(s.size());
  if (width > 0) {
    short chars = 0;
    for (LONG i = 0; i < n; ++i)
      if ((static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0xC0) != 0x80 && ++chars > width) {
        n = i;
        break;
      }
  }
  LONG at = x;
  if (align == kAlignRight) at = x - GpiQueryTextWidth(hps, n, s.c_str());
  else if (align == kAlignCentre) at = x - GpiQueryTextWidth(hps, n, s.c_str()) / 2;
  const POINTL p{at, y};
  GpiCharStringAt(hps, &p, n, s.c_str());
}
