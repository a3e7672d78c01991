// Text and lines on the page of the running job, at character cells, at a distance from the
// top or at page positions, successive lines that turn the page themselves, and the page's
// size. Row r of the current font has its baseline r row heights below the top of the cell
// area, column c starts c column widths right of its left edge (CellAreaOf: the printable
// area less what the paper's margins still need); page positions have their origin at the
// bottom left of the printable area.
#include <cstring>

#include "platform/pm/pmgpi.h"
#include "print/Print.h"
#include "print/PrinterState.h"

namespace {

enum Alignment : short { kAlignNormal = 0, kAlignCentre = 1, kAlignEnd = 2 };

POINTL Cell(short column, short row) {
  const PrinterState& s = Printer();
  const CellArea a = CellAreaOf(s.SelectedForm);
  return POINTL{a.left + column * s.lCharWidth, a.bottom + a.height - row * s.lRowHeight};
}

// The text's bytes up to its first zero byte, placed on the baseline through the point. The
// drawing layer starts a text at its point, so a centred or ending text is moved back by its
// measured width.
void PlaceText(POINTL at, const String& text, short alignment) {
  const HPS hps = Printer().hpsJob;
  if (!hps) return;
  const char* bytes = text.c_str();
  const auto n = static_cast<LONG>(std::strlen(bytes));
  if (alignment == kAlignCentre || alignment == kAlignEnd) {
    const LONG width = GpiQueryTextWidth(hps, n, bytes);
    at.x -= alignment == kAlignEnd ? width : width / 2;
  }
  GpiCharStringAt(hps, &at, n, bytes);
}

LONG Line(POINTL from, POINTL to, std::int32_t lineType) {
  const HPS hps = Printer().hpsJob;
  if (!hps) return 0;  // the platform's failure: nothing to draw on
  GpiMove(hps, &from);
  GpiSetLineType(hps, lineType);
  return GpiLine(hps, &to);
}

}  // namespace

short Print_PrintColRow(short column, short row, String text, short alignment) {
  PlaceText(Cell(column, row), text, alignment);
  return Printer().sPage;
}

short Print_PelColRow(short x, short fromTop, String text, short alignment) {
  PlaceText(POINTL{x, Printer().SelectedForm.yPels - fromTop}, text, alignment);
  return Printer().sPage;
}

short Print_PrintAt(std::int32_t* x, std::int32_t* y, String text, short alignment) {
  if (x && y) PlaceText(POINTL{*x, *y}, text, alignment);
  return Printer().sPage;
}

short Print_Print(String text) {
  PrinterState& s = Printer();
  if (s.sPrintRow == -1) {
    short cols = 0, rows = 0;
    Print_GetColsRows(&cols, &rows);
    s.sPrintCol = 1;
    s.sPrintRow = 1;
    s.sPage = 1;
  }
  // The call that finds the page full turns it, not the call that fills it.
  if (s.sPrintRow > s.sRows) {
    steps::NewFrame();
    ++s.sPage;
    s.sPrintCol = 1;
    s.sPrintRow = 1;
  }
  Print_PrintColRow(s.sPrintCol, s.sPrintRow, text, kAlignNormal);
  ++s.sPrintRow;
  return s.sPage;
}

std::int32_t Print_DrawLine(short column1, short row1, short column2, short row2, std::int32_t lineType) {
  return Line(Cell(column1, row1), Cell(column2, row2), lineType);
}

std::int32_t Print_DrawLineAt(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t lineType) {
  return Line(POINTL{x1, y1}, POINTL{x2, y2}, lineType);
}

std::int32_t Print_GetColsRows(short* columns, short* rows) {
  PrinterState& s = Printer();
  std::int32_t result = 1;
  if (s.hpsJob) {
    MeasureFont(s.hpsJob);
    CountColsRows();
    result = 0;
  }
  if (columns) *columns = s.sCols;
  if (rows) *rows = s.sRows;
  return result;
}

void Print_GetPageDims(std::int32_t* width, std::int32_t* height, std::int32_t* left, std::int32_t* bottom,
                       std::int32_t* right, std::int32_t* top, std::int32_t* xPels, std::int32_t* yPels) {
  const HCINFO& f = Printer().SelectedForm;
  const std::int32_t values[] = {f.cx, f.cy, f.xLeftClip, f.yBottomClip, f.xRightClip, f.yTopClip, f.xPels, f.yPels};
  std::int32_t* out[] = {width, height, left, bottom, right, top, xPels, yPels};
  for (int i = 0; i < 8; ++i)
    if (out[i]) *out[i] = values[i];
}

void Print_QueryPels(std::int32_t* width, std::int32_t* height) {
  if (width) *width = Printer().SelectedForm.xPels;
  if (height) *height = Printer().SelectedForm.yPels;
}

void Print_QueryFontMetrics(std::int32_t* rowHeight, std::int32_t* columnWidth) {
  if (rowHeight) *rowHeight = Printer().lRowHeight;
  if (columnWidth) *columnWidth = Printer().lCharWidth;
}
