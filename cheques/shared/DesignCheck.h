#pragma once
// What a stored design must hold to be one: the ranges its printer's Design Setup dialog
// saves. A design from elsewhere (an import, a damaged profile) with a width of -5, a height
// of -7 or -1 cheques per page is refused by name, never laid out or printed.
#include "platform/gui/core/String.h"
#include "store/Designs.h"

struct DesignBounds {
  short perPageLow, perPageHigh;
  bool hasWidth;  // the second printer stores no width
  short widthLow, widthHigh;
  short heightLow, heightHigh;
};

// Empty when the design lies within the bounds; otherwise the message naming the design, the
// value and its range.
String DesignRefusal(const _DESIGN& design, const DesignBounds& bounds);
// The refusal shown (and logged) when there is one: true when the design cannot be used.
bool DesignRefused(const _DESIGN& design, const DesignBounds& bounds);
