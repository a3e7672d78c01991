// The window half of window positions: reading a frame's place from the window system and
// putting it back.
#include "common/WinPos.h"

#include <algorithm>

#include "platform/pm/pmwin.h"

namespace {
constexpr LONG kFrameBorder = 4;  // pixels of the window system's border on each side
}  // namespace

short WinSavePos(const String& name, HWND window) {
  SWP swp;
  // Only the normal state is kept: a minimized or maximized place would come back as the
  // window's normal one next time.
  if (WinQueryWindowPos(window, &swp) && !(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE))) {
    WinPosValue v;
    v.x = swp.x;
    v.y = swp.y;
    v.width = swp.cx;
    v.height = swp.cy;
    WinPosWrite(name, v);
  }
  return 0;
}

short WinRestorePos(const String& name, HWND window, short restoreSize) {
  SWP swp;
  WinQueryWindowPos(window, &swp);
  // The frame the window system draws around a window is not yet known before it shows: room
  // for its title bar and for borders as wide as the widest of the desktops it runs on.
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const WinPlacement p = WinRestorePlacement(WinPosRead(name), swp.cx, swp.cy,
                                             WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                             WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN),
                                             restoreSize != 0, 2 * kFrameBorder, title + 2 * kFrameBorder);
  WinSetWindowPos(window, 0, p.x, p.y, p.width, p.height, p.size ? (SWP_MOVE | SWP_SIZE) : SWP_MOVE);
  return 0;
}

void WinCentreOn(HWND anchor, HWND window) {
  SWP w;
  WinQueryWindowPos(window, &w);
  LONG x = 0, y = 0;
  if (anchor == 0 || anchor == HWND_DESKTOP) {
    x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - w.cx) / 2;
    y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - w.cy) / 2;
  } else {
    SWP a;
    WinQueryWindowPos(anchor, &a);
    x = a.x + (a.cx - w.cx) / 2;
    y = a.y + (a.cy - w.cy) / 2;
  }
  const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  x = std::max<LONG>(0, std::min<LONG>(x, sw - w.cx));
  y = std::max<LONG>(0, std::min<LONG>(y, sh - w.cy));
  WinSetWindowPos(window, 0, x, y, 0, 0, SWP_MOVE);
}
