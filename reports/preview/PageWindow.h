#pragma once
// The page window's parts that its painting and its tests share.
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"
#include "reports/RunState.h"

inline constexpr USHORT kPageVScroll = 3097, kPageHScroll = 3098;
inline constexpr USHORT kPopupMenu = 3600, kPopupOptions = 3601, kPopupSettings = 3602, kPopupAdjust = 3603,
                        kPopupTransactions = 3604, kPopupClose = 3611;

// A text as the page window draws report line i: its left and right edges in pels.
struct PagePlacedText {
  std::string text;
  std::int32_t left, right;
};
std::vector<PagePlacedText> PageLinePlacement(HPS hps, std::int32_t i);
// Draws report line i in row r of the page window.
void PageLineDraw(HPS hps, std::int32_t i, short row);
// Sets the popup's texts and disabled items; returns its default item.
USHORT PopupPrepare(HWND menu);
