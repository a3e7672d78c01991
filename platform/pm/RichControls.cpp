// Registration of the rich controls and what their files share.
#include <QGuiApplication>
#include <QScreen>

#include "platform/pm/RichInternal.h"

namespace pm::detail {

MRESULT RichClassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Wnd* w = Find(h);
  if (!w || !w->control) return WinDefWindowProc(h, msg, mp1, mp2);
  bool handled = false;
  MRESULT r = w->control->Proc(*w, msg, mp1, mp2, &handled);
  // The flag decides, not the result, since 0 can be a real answer. The slider's WM_CREATE, for
  // one, reads its data and still leaves the flag false so that the default runs too.
  return handled ? r : WinDefWindowProc(h, msg, mp1, mp2);
}

void RegisterRichClasses() {
  RegisterClassInfo({WC_CONTAINER, RichClassProc, 0, 0, MakeContainer});
  RegisterClassInfo({WC_NOTEBOOK, RichClassProc, 0, 0, MakeNotebook});
  RegisterClassInfo({WC_SPINBUTTON, RichClassProc, 0, 0, MakeSpinButton});
  RegisterClassInfo({WC_SLIDER, RichClassProc, 0, 0, MakeSlider});
  RegisterClassInfo({WC_VALUESET, RichClassProc, 0, 0, MakeValueSet});
  InstallDropSide();
}

QPoint DesktopToQt(HWND, const QWidget* widget, LONG x, LONG y) {
  const QRect screen = ScreenRect();
  // Flips y from bottom-up to top-down: on a screen 1080 high, y 0 becomes row 1079.
  return widget->mapFromGlobal(QPoint(x, screen.height() - 1 - y));
}

}  // namespace pm::detail
