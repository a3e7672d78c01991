// Shares as text and as slider arms.
#include "charts/graphs/Shares.h"

#include <algorithm>
#include <cstdio>

#include "platform/pm/pmgpi.h"

double ShareOf(const Scaled& value, const Scaled& base) {
  if (value.IsZero() || base.IsZero()) return 0.0;
  return (value * Scaled(100) / base).ToDouble();
}

String ShareText(double share) {
  char text[64];
  std::snprintf(text, sizeof text, "%g%%", share);
  return String(text);
}

void SliderArmSet(HWND dialog, USHORT id, double share) {
  // Above 100 % the arm stays at the end of the scale; the text says how far beyond.
  const LONG arm = std::clamp(static_cast<LONG>(share), LONG{0}, LONG{100});
  WinSendMsg(WinWindowFromID(dialog, id), SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             static_cast<MPARAM>(arm));
}

LONG SliderArm(HWND dialog, USHORT id) {
  return static_cast<LONG>(WinSendMsg(WinWindowFromID(dialog, id), SLM_QUERYSLIDERINFO,
                                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0));
}

MRESULT SliderRibbonDraw(const OWNERITEM* item, LONG rgb) {
  if (!item || item->idItem != SDA_RIBBONSTRIP) return FALSE;
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(item->hps, &item->rclItem, rgb);
  return TRUE;
}
