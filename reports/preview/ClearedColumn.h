#pragma once
// Where the cleared column stands. Columns are counted in character cells of the report's
// font, but a proportional font draws some texts wider than their characters' cells: the
// category heading ("Category/Class") would run into the cleared column's heading. The
// column then moves right, as far as the widest amount lets it, so that the heading ends two
// cells before it, on the screen and on paper alike.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pm/pmwin.h"

// The cells a text takes in the presentation space's current font, cells cellWidth wide.
std::int32_t TextCells(HPS hps, const std::string& text, std::int32_t cellWidth);

// How far right the cleared column moves, in cells: catStart, cleared and amountStart are the
// heading line's category column, cleared column and the first cell of the amount column
// (by its widest text or its measured heading);
// headingCells and clearedCells the measured widths of the category heading and of the
// cleared column's widest text.
// Where there is no room to move into, the category is cut to what the font draws within its
// cells: the most characters of text, up to width, whose cut form (cut(text, n)) takes at
// most cells cells.
short FittingCharacters(HPS hps, const std::string& text, short width, std::int32_t cells, std::int32_t cellWidth,
                        const std::function<std::string(const std::string&, short)>& cut);

std::int32_t ClearedShift(std::int32_t catStart, std::int32_t cleared, std::int32_t amountStart,
                          std::int32_t headingCells, std::int32_t clearedCells);
