#include "common/Common.h"

#include <mutex>

#include "common/Draw.h"
#include "common/National.h"
#include "platform/gui/window/guikit.h"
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
    // The runtime's controls that the library's templates place, in the runtime's order.
    GuiRegisterButton(hab);
    GuiRegisterEntry(hab);
    GuiRegisterListbox(hab);
    GuiRegisterStatic(hab);
    GuiRegisterSpinButton(hab);
    GuiRegisterValueSet(hab);
    WinRegisterClass(hab, "GUITIMER", GuiTimerProc, CS_SYNCPAINT | CS_SIZEREDRAW, 24);
    GuiRegisterPicButton(hab);
    PickListRegister(hab);
    CalendarRegister(hab);
    DialogsRegister(hab);
  });
}

void CommonStart() {
  CommonRegisterWindows();
  NationalSettingsRead();
}

bool CommonLoad(_WINDOW& window, _WINDOW* owner, HWND ownerHandle) {
  if (!window.Load(owner)) return false;
  // A caller with a bare handle: the owner, which waits while the window runs modally, is
  // given once the window exists (none of the windows' create events needs it).
  if (!owner && ownerHandle != 0 && ownerHandle != HWND_DESKTOP) WinSetOwner(window.Handle(), ownerHandle);
  return true;
}

MRESULT CommonPaintFramed(HWND hwnd, bool sunken) {
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The runtime's background (a colour dropped on the window among it), then the frame in
  // RGB colours.
  GuiFillBackground(hwnd, hps);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  DrawAFrame(hps, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, sunken ? 1 : 0);
  WinEndPaint(hps);
  return 0;
}
