// Rows, columns and the vertical scroll range of the page window.
#include "reports/preview/PageScroll.h"

#include <algorithm>

#include "platform/pm/pmwin.h"
#include "reports/RunState.h"

namespace {
constexpr std::int32_t kBarMax = 32767;
std::int32_t LinesPerStep() { return PreviewTopMax / kBarMax + 1; }
}  // namespace

void PageMetricsUpdate() {
  RECTL r{};
  if (const HWND page = Frame2.Handle()) WinQueryWindowRect(page, &r);
  PreviewCx = r.xRight - r.xLeft;
  PreviewCy = r.yTop - r.yBottom;
  PreviewRows = static_cast<short>(LineHeight > 0 ? PreviewCy / LineHeight : 0);
  const std::int32_t fit = CellWidth > 0 ? PreviewCx / CellWidth : 0;
  ReportPageCols = static_cast<short>(std::min<std::int32_t>(fit, PrinterCols));
}

short VScrollBarPos(std::int32_t line) { return static_cast<short>(std::clamp<std::int32_t>(line / LinesPerStep(), 0, kBarMax)); }

std::int32_t VScrollLineOf(short position) {
  // The bar's last position stands for the last window, whatever the rounding of its steps.
  if (position >= VScrollBarPos(PreviewTopMax)) return PreviewTopMax;
  return std::min<std::int32_t>(static_cast<std::int32_t>(position) * LinesPerStep(), PreviewTopMax);
}

void VScrollReset() {
  PreviewTopMax = std::max<std::int32_t>(0, ReportLineCount - PreviewRows);
  PreviewTopLine = std::min(PreviewTopLine, PreviewTopMax);
  if (!hwndPreviewVScroll) return;
  const std::int32_t step = LinesPerStep();
  WinSendMsg(hwndPreviewVScroll, SBM_SETSCROLLBAR, static_cast<MPARAM>(static_cast<USHORT>(VScrollBarPos(PreviewTopLine))),
             MPFROM2SHORT(0, static_cast<USHORT>(VScrollBarPos(PreviewTopMax))));
  const std::int32_t total = std::max<std::int32_t>(1, ReportLineCount / step);
  WinSendMsg(hwndPreviewVScroll, SBM_SETTHUMBSIZE,
             MPFROM2SHORT(static_cast<USHORT>(std::clamp<std::int32_t>(PreviewRows / step, 1, kBarMax)),
                          static_cast<USHORT>(std::min(total, kBarMax))),
             0);
  WinEnableWindow(hwndPreviewVScroll, PreviewTopMax != 0 ? TRUE : FALSE);
}

void VScrollBy(std::int32_t d) {
  d = std::clamp(d, -PreviewTopLine, PreviewTopMax - PreviewTopLine);
  if (d != 0) {
    PreviewTopLine += d;
    // Nothing moves a window's drawn contents here: the page is drawn again, and painting
    // draws only the lines that meet the window.
    if (const HWND page = Frame2.Handle()) {
      WinInvalidateRect(page, nullptr, FALSE);
      WinUpdateWindow(page);
    }
  }
  if (hwndPreviewVScroll) WinSendMsg(hwndPreviewVScroll, SBM_SETPOS, static_cast<MPARAM>(static_cast<USHORT>(VScrollBarPos(PreviewTopLine))), 0);
}
