#pragma once
// The page window's rows and columns and its vertical scrolling. The scroll bar holds 16-bit
// positions; a report of more lines than that moves it in steps of several lines, so that
// every line can still be reached.
#include <cstdint>

// PreviewCx, PreviewCy, PreviewRows and ReportPageCols from the page window's size.
void PageMetricsUpdate();
// PreviewTopMax from the line count, PreviewTopLine kept within it, and the bar to match.
void VScrollReset();
// The bar position that stands for a top line, and the top line of a bar position.
short VScrollBarPos(std::int32_t line);
std::int32_t VScrollLineOf(short position);
// Moves the top line by d (clamped), repaints, and sets the bar.
void VScrollBy(std::int32_t d);
