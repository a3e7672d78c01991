// The date functions that look at the keyboard and the focus window: they belong to the
// thread that owns the windows.
#include "common/Dates.h"

#include "platform/pm/pmwin.h"

namespace {

bool CtrlDown() { return (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0; }

// A full date with a one-character separator is 10 characters: that much is read.
constexpr LONG kDateTextLength = 10;

void ScrollFocus(bool forward) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus) return;
  char text[kDateTextLength + 1] = {};
  WinQueryWindowText(focus, sizeof text, text);
  const String stepped = forward ? DateUp(text) : DateDown(text);
  WinSetWindowText(focus, stepped.c_str());
}

}  // namespace

String DateUp(const String& text) { return DateStep(text, true, CtrlDown()); }
String DateDown(const String& text) { return DateStep(text, false, CtrlDown()); }

void DateScrollUp() { ScrollFocus(true); }
void DateScrollDown() { ScrollFocus(false); }
