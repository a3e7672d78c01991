#pragma once
// What the balance panel shows: each text with its place (pixels from the panel's left edge)
// and colours. An empty text is not drawn.
#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

struct BalancePanelContent {
  struct Piece {
    String text = "";
    LONG x = 0;
    LONG fore = 0;
    LONG back = 0xFFFFFF;
  };
  Piece currency, label, balance, creditLabel, available;
  LONG charWidth = 0;
};
const BalancePanelContent& BalancePanelShown();
