/*
 * Measures text in whole character cells, shortens it to a given room and works out how far the
 * cleared column moves right between the category heading and the amount.
 */
#include "reports/preview/ClearedColumn.h"

#include <algorithm>

#include "platform/pm/pmgpi.h"

std::int32_t TextCells(HPS hps, const std::string& text, std::int32_t cellWidth) {
  if (cellWidth <= 0 || text.empty()) return 0;
  const LONG width = GpiQueryTextWidth(hps, static_cast<LONG>(text.size()), text.c_str());
  // Rounds up, so a partly used cell counts: a width of 81 in cells of 8 gives 11.
  return (width + cellWidth - 1) / cellWidth;
}

// Steps down one character at a time and stops at 1, even if that still does not fit.
short FittingCharacters(HPS hps, const std::string& text, short width, std::int32_t cells, std::int32_t cellWidth,
                        const std::function<std::string(const std::string&, short)>& cut) {
  while (width > 1 && TextCells(hps, cut(text, width), cellWidth) > cells) --width;
  return width;
}

std::int32_t ClearedShift(std::int32_t catStart, std::int32_t cleared, std::int32_t amountStart,
                          std::int32_t headingCells, std::int32_t clearedCells) {
  const std::int32_t wanted = catStart + headingCells + 2;     // two cells after the heading
  const std::int32_t furthest = amountStart - clearedCells - 1;  // a cell before the amount
  // Takes the nearer limit and never moves left: wanted 30, furthest 36 and cleared 25 give 5;
  // cleared 32 gives 0.
  return std::max<std::int32_t>(0, std::min(wanted, furthest) - cleared);
}
