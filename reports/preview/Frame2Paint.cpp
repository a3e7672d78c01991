// Drawing the report lines: each state its own way (titles centred, page headings, red page
// breaks, rules and totals), ordinary lines column by column, Budgets lines with their three
// amount columns.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "reports/Reports.h"
#include "reports/preview/ClearedColumn.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageWindow.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kAlignLeft = 1, kAlignCentre = 3, kAlignRight = 4;
constexpr const char* kPageBreakMark = "<PAGEBRK>";

void Text(HPS hps, std::int32_t col, short row, const char* text, short width = 0, std::int32_t align = kAlignLeft) {
  DrawColRow(hps, static_cast<short>(col), row, width, String(text), align);
}

// A rule on the row's baseline from column c1 to column c2.
void Rule(HPS hps, std::int32_t c1, std::int32_t c2, short row) {
  const LONG y = PreviewCy - row * LineHeight;
  const POINTL a{c1 * CellWidth, y}, b{c2 * CellWidth, y};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}

// A text centred on the page's columns.
void Centred(HPS hps, const String& text, short row) {
  Text(hps, ReportPageCols / 2 - text.Length() / 2, row, text.c_str());
}

void FillLineDraw(HPS hps, short row, std::int32_t clearedShift) {
  const struct { short shown, width, gap; } cols[] = {{bDate, 10, 3},      {bCode, WidthCode, 6}, {bInfo, WidthPayee, 8},
                                                    {bMemo, WidthMemo, 4}, {bAcct, WidthAcct, 4}, {bCat, WidthCat, 0}};
  std::int32_t c = 1;
  for (const auto& col : cols) {
    if (!col.shown) continue;
    Rule(hps, c, c + col.width, row);
    c += col.width + col.gap;
  }
  const std::int32_t k = ReportPageCols - WidthAmount - 10 + clearedShift;
  Rule(hps, k, k + 4, row);
  Rule(hps, ReportPageCols - WidthAmount, ReportPageCols, row);
}

void PageHeadingDraw(HPS hps, const _REPORTLINE& l, short row) {
  Text(hps, 1, row, l.szCode);
  if (!ReportTitle.IsEmpty()) Centred(hps, ReportTitle, row);
  char right[128];
  std::snprintf(right, sizeof right, "%s %s %d", l.szAmount, StrFromTable(913).c_str(), ReportPageNumber);
  Text(hps, ReportPageCols, row, right, 0, kAlignRight);
}

// The first n characters of a text, as DrawColRow cuts it.
std::string FirstCharacters(const std::string& s, short n) {
  std::size_t at = 0;
  for (short seen = 0; at < s.size(); ++at)
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80 && seen++ == n) break;
  return s.substr(0, at);
}

void OrdinaryLineDraw(HPS hps, const _REPORTLINE& l, short row) {
  for (const PlacedText& t : PreviewLineLayout(hps, l)) Text(hps, t.col, row, t.text.c_str(), t.width, t.right ? kAlignRight : kAlignLeft);
  const std::int32_t k = ReportPageCols - WidthAmount - 10 - l.nRight + PreviewClearedShift(hps);
  if (std::strcmp(l.szClr, "---") == 0) Rule(hps, k, k + 4, row);
}

void BudgetLineDraw(HPS hps, const _REPORTLINE& l, short row) {
  std::int32_t c = l.nIndent + 1;
  if (PreviewHorzPos < 1) {
    Text(hps, c, row, l.szCode, WidthCode);
    c += WidthCode + 6;
  }
  if (PreviewHorzPos < 2) {
    Text(hps, c, row, l.szDate);
    c += 12;
  }
  const std::int32_t c1 = c + PrinterCols / 4, c2 = c1 + PrinterCols / 5, c3 = c2 + PrinterCols / 5;
  if (std::strcmp(l.szInfo, "---") == 0) {
    Rule(hps, c1 - 4, PrinterCols, row);
  } else {
    // The month label ends a few columns before the budget amount, whatever the font.
    Text(hps, c1 - 6, row, l.szClr, 0, kAlignRight);
    Text(hps, c1, row, l.szInfo, 0, kAlignRight);
  }
  if (std::strcmp(l.szMemo, "---") != 0) Text(hps, c2, row, l.szMemo, 0, kAlignRight);
  if (std::strcmp(l.szCat, "---") != 0) Text(hps, c3, row, l.szCat, 0, kAlignRight);
}

}  // namespace

std::vector<PlacedText> OrdinaryLineLayout(const _REPORTLINE& l, std::int32_t clearedShift) {
  std::vector<PlacedText> out;
  std::int32_t c = l.nIndent + 1;
  const auto column = [&](bool shown, const char* text, short width, std::int32_t step) {
    if (!shown) return;
    out.push_back({c, text, width});
    c += l.nIndent + step;
  };
  column(bDate && PreviewHorzPos < 1, l.szDate, 0, 14);
  column(bCode && PreviewHorzPos < 2, l.szCode, WidthCode, WidthCode + 6);
  column(bInfo && PreviewHorzPos < 3, l.szInfo, WidthPayee, WidthPayee + 8);
  column(bMemo, l.szMemo, WidthMemo, WidthMemo + 6);
  column(bAcct, l.szAcct, WidthAcct, WidthAcct + 6);
  const std::int32_t k = ReportPageCols - WidthAmount - 10 - l.nRight + clearedShift;
  // The category, the last column, ends two cells before the cleared mark (or the widest
  // amount): a long category never runs into them ("Shopping:Household-23.66").
  if (bCat) {
    const std::int32_t end = bClr ? k : ReportPageCols - l.nRight - WidthAmount;
    const std::int32_t room = std::max<std::int32_t>(1, end - 2 - c);
    out.push_back({c, l.szCat, static_cast<short>(WidthCat > 0 ? std::min<std::int32_t>(WidthCat, room) : room)});
  }
  if (std::strcmp(l.szClr, "---") != 0 && bClr) out.push_back({k, l.szClr, 0});
  out.push_back({ReportPageCols - l.nRight, l.szAmount, 0, true});
  return out;
}

std::int32_t PreviewClearedShift(HPS hps) {
  if (ReportType == kReportBudgets || !bCat || !bClr) return 0;
  // The heading line's category column: where a line without indent places it.
  _REPORTLINE heading{};
  const std::vector<PlacedText> placed = OrdinaryLineLayout(heading, 0);
  const std::int32_t catStart = placed[placed.size() - 3].col;  // then the cleared mark and the amount
  const std::int32_t cleared = ReportPageCols - WidthAmount - 10;
  const std::int32_t clearedCells = std::max<std::int32_t>(4, TextCells(hps, ClearedHeading.str(), CellWidth));
  const std::int32_t amountCells = std::max<std::int32_t>(WidthAmount, TextCells(hps, AmountHeading.str(), CellWidth));
  return ClearedShift(catStart, cleared, ReportPageCols - amountCells, TextCells(hps, CategoryHeading.str(), CellWidth),
                      clearedCells);
}

std::vector<PlacedText> PreviewLineLayout(HPS hps, const _REPORTLINE& l) {
  const std::int32_t shift = PreviewClearedShift(hps);
  std::vector<PlacedText> placed = OrdinaryLineLayout(l, shift);
  if (bCat) {
    // The category drawn within its cells as the font measures it, where moving the cleared
    // column made too little room.
    PlacedText& cat = placed[placed.size() - 2 - (bClr && std::strcmp(l.szClr, "---") != 0 ? 1 : 0)];
    const std::int32_t end = bClr ? ReportPageCols - WidthAmount - 10 - l.nRight + shift : ReportPageCols - l.nRight - WidthAmount;
    cat.width = FittingCharacters(hps, cat.text, cat.width, end - 2 - cat.col, CellWidth, FirstCharacters);
  }
  return placed;
}

void PageLineDraw(HPS hps, std::int32_t i, short row) {
  GpiSetFontName(hps, PageFont().c_str());
  const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
  const std::int32_t lineEnd = std::min<std::int32_t>(ReportPageCols, PrinterCols);
  if (l.nState == kLineFill && ReportType == kReportTransactions && bFillLastPage) return FillLineDraw(hps, row, PreviewClearedShift(hps));
  switch (l.nState) {
    case kLineBlank: return;
    case kLinePageHeading: return PageHeadingDraw(hps, l, row);
    case kLinePageBreak:
      GpiSetColor(hps, CLR_RED);
      Text(hps, 0, row, kPageBreakMark);
      GpiSetColor(hps, CLR_BLACK);
      return;
    case kLineTitle:
      if (!ReportTitle.IsEmpty()) Centred(hps, ReportTitle, row);
      return;
    case kLineSubtitle: return Centred(hps, ReportSubtitle, row);
    case kLineHeading: Rule(hps, l.nIndent, lineEnd - l.nRight, row); break;
    case kLineTotalRule: return Rule(hps, ReportPageCols - 33 - l.nRight, lineEnd - l.nRight, row);
    case kLineTotal:
      if (l.szCode[0]) Text(hps, 13 + l.nIndent, row, l.szCode);
      if (l.szInfo[0]) Text(hps, 48 + 2 * l.nIndent, row, l.szInfo);
      if (l.szAmount[0]) Text(hps, ReportPageCols - l.nRight, row, l.szAmount, 0, kAlignRight);
      return;
    default: break;
  }
  if (ReportType == kReportBudgets) BudgetLineDraw(hps, l, row);
  else OrdinaryLineDraw(hps, l, row);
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
