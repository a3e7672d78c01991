/*
 * Tests a design against its printer's limits and words the refusal. DesignRefusal looks at
 * cheques per page, width and height in that order and reports only the first value out of range.
 * DesignRefused logs and shows that text and turns it into a yes or no, with an empty text meaning
 * that the design is accepted.
 */
#include "cheques/shared/DesignCheck.h"

#include "platform/pm/pmwin.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextRefused = 9723, kTextPerPage = 739, kTextWidth = 9724, kTextHeight = 9725;

String Outside(std::int32_t label, short value, short low, short high) {
  return StrFromTable(label) + ": " + GuiStr(value) + " (" + GuiStr(low) + " - " + GuiStr(high) + ")";
}

}  // namespace

String DesignRefusal(const _DESIGN& d, const DesignBounds& b) {
  String what;
  // Both limits are themselves allowed. With limits 0 and 3, a stored 5 is refused and reported as
  // "6 (1 - 4)".
  if (d.sChequesPerPage < b.perPageLow || d.sChequesPerPage > b.perPageHigh)
    // Shown as the dialog shows the entry: entry 0 is "1".
    what = Outside(kTextPerPage, static_cast<short>(d.sChequesPerPage + 1), static_cast<short>(b.perPageLow + 1),
                   static_cast<short>(b.perPageHigh + 1));
  else if (b.hasWidth && (d.sWidth < b.widthLow || d.sWidth > b.widthHigh))
    what = Outside(kTextWidth, d.sWidth, b.widthLow, b.widthHigh);
  else if (d.sHeight < b.heightLow || d.sHeight > b.heightHigh)
    what = Outside(kTextHeight, d.sHeight, b.heightLow, b.heightHigh);
  if (what.IsEmpty()) return String("");
  return StrFromTable(kTextRefused) + "\n\n\"" + GuiStrTrim(d.szDesign) + "\"\n" + what;
}

bool DesignRefused(const _DESIGN& design, const DesignBounds& bounds) {
  const String refusal = DesignRefusal(design, bounds);
  if (refusal.IsEmpty()) return false;
  errorlog(String("Design refused : ") + GuiStr(design.hDesign) + " " + GuiStrTrim(design.szDesign));
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), refusal.c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  return true;
}
