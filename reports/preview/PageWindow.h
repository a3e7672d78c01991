#pragma once
// The page window's parts that its painting and its tests share.
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"
#include "reports/RunState.h"

inline constexpr USHORT kPageVScroll = 3097, kPageHScroll = 3098;
inline constexpr USHORT kPopupMenu = 3600, kPopupOptions = 3601, kPopupSettings = 3602, kPopupAdjust = 3603,
                        kPopupTransactions = 3604, kPopupClose = 3611;

// Where an ordinary line's texts go: column, the text, the most characters drawn (0: all),
// left-aligned; the amount last, ending at its column.
struct PlacedText {
  std::int32_t col;
  std::string text;
  short width;
  bool right = false;
};
// clearedShift: how far right the cleared column moves (ClearedShift) for the page's font.
std::vector<PlacedText> OrdinaryLineLayout(const _REPORTLINE& l, std::int32_t clearedShift = 0);
// That shift on the page window's presentation space, in its current font.
std::int32_t PreviewClearedShift(HPS hps);
// The layout as the page window draws it in the space's current font: shifted, and the
// category cut to what the font draws within its cells.
std::vector<PlacedText> PreviewLineLayout(HPS hps, const _REPORTLINE& l);
// Draws report line i in row r of the page window.
void PageLineDraw(HPS hps, std::int32_t i, short row);
// Sets the popup's texts and disabled items; returns its default item.
USHORT PopupPrepare(HWND menu);
