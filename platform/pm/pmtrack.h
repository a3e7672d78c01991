#pragma once
// Frame tracking: WM_TRACKFRAME sent to a window (its default processing) moves it with the
// mouse until the button held is released, as the system's frame tracking does. Only the
// move is tracked: a window's size stays as it is.
#include "platform/pm/pmwin.h"

constexpr ULONG TF_LEFT = 0x0001;
constexpr ULONG TF_TOP = 0x0002;
constexpr ULONG TF_RIGHT = 0x0004;
constexpr ULONG TF_BOTTOM = 0x0008;
constexpr ULONG TF_MOVE = 0x000F;  // all four edges: the window moves

// Starts tracking the window from where the pointer is now; FALSE when another tracking runs,
// the flags ask for no move, or the window does not exist.
BOOL WinTrackFrame(HWND hwnd, ULONG flags);
