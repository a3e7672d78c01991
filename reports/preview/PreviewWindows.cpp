// The preview's windows as the builders see them: status texts, the gauge, the layout.
#include "reports/preview/PreviewWindows.h"

#include <algorithm>

#include "platform/gui/window/guikit.h"
#include "reports/RunState.h"
#include "reports/preview/PageScroll.h"

namespace {
// Carries status texts, gauge changes and repaints from the report's workers to the preview by
// looking up the window at each call and sending it a message, so no handle is kept that could
// outlive its window.
constexpr LONG kRisingBack = 0xCCCCCC, kRisingFore = 0x0000FF;

HWND FrameChild(USHORT id) { return Frame1.Handle() ? WinWindowFromID(Frame1.Handle(), id) : 0; }
}  // namespace

void PreviewStatusText(USHORT field, const String& text) {
  const HWND bar = FrameChild(kStatusBar);
  if (const HWND f = bar ? WinWindowFromID(bar, field) : 0) WinSetWindowText(f, text.c_str());
}

void PreviewGaugeSet(short position) {
  if (const HWND g = FrameChild(kGauge)) WinSendMsg(g, GAM_SETPOS, static_cast<MPARAM>(position), 0);
}

// A falling bar uses the same two colours exchanged.
void PreviewGaugeColours(bool rising) {
  const HWND g = FrameChild(kGauge);
  if (!g) return;
  const LONG back = rising ? kRisingBack : kRisingFore, fore = rising ? kRisingFore : kRisingBack;
  WinSetPresParam(g, PP_HILITEBACKGROUNDCOLOR, sizeof back, &back);
  WinSetPresParam(g, PP_HILITEFOREGROUNDCOLOR, sizeof fore, &fore);
}

void PreviewRepaint() {
  if (const HWND page = Frame2.Handle()) WinInvalidateRect(page, nullptr, TRUE);
}

// Moves only the bar's slider: PreviewTopLine is not changed and nothing is repainted here, so the
// caller must see to both.
void PreviewScrollToTop() {
  if (hwndPreviewVScroll) WinSendMsg(hwndPreviewVScroll, SBM_SETPOS, 0, 0);
}
