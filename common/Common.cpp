#include "common/Common.h"

#include <mutex>

#include "common/Draw.h"
#include "common/National.h"
#include "platform/pm/pmgpi.h"

void PickListRegister(HAB hab);
void CalendarRegister(HAB hab);
void DialogsRegister(HAB hab);

HMODULE CommonModule() {
  static const HMODULE module = WinModuleHandle(kCommonLibraryName);
  return module;
}

void CommonRegisterWindows() {
  static std::once_flag once;
  std::call_once(once, [] {
    const HAB hab = WinInitialize(0);
    PickListRegister(hab);
    CalendarRegister(hab);
    DialogsRegister(hab);
  });
}

void CommonStart() {
  CommonRegisterWindows();
  NationalSettingsRead();
}

MRESULT CommonPaintFramed(HWND hwnd, bool sunken) {
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The background by its index first: in RGB mode index 0 would be black. The frame's
  // colours are RGB.
  WinFillRect(hps, &r, CLR_BACKGROUND);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  DrawAFrame(hps, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, sunken ? 1 : 0);
  WinEndPaint(hps);
  return 0;
}
