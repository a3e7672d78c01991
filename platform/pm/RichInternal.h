#pragma once
// What the files of the rich controls (pmrich.h) share: their factories, their class
// procedure and the drag conversation's internals. Not for the suite's code.
#include <string>

#include "platform/pm/Controls.h"
#include "platform/pm/pmrich.h"

namespace pm::detail {

// The class procedure of every rich control: the control's own messages, then the default.
MRESULT RichClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Registers WC_CONTAINER, WC_NOTEBOOK, WC_SPINBUTTON, WC_SLIDER, WC_VALUESET (and installs
// the drop side of drags on a display). Called where the standard classes are registered.
void RegisterRichClasses();

Made MakeContainer(Wnd& w, QWidget* pw);
Made MakeNotebook(Wnd& w, QWidget* pw);
Made MakeSpinButton(Wnd& w, QWidget* pw);
Made MakeSlider(Wnd& w, QWidget* pw);
Made MakeValueSet(Wnd& w, QWidget* pw);

QPixmap PointerPixmap(HPOINTER p, int size);  // Misc.cpp

// A desktop point (origin bottom left) in a window's widget, Qt coordinates.
QPoint DesktopToQt(HWND hwnd, const QWidget* widget, LONG x, LONG y);

// Sets up accepting drops of other programs' drags on a display (DragDrop.cpp).
void InstallDropSide();

}  // namespace pm::detail
