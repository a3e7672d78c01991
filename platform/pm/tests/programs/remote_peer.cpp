// A second program for the remote drive's tests: a window "Remote peer" with an entry field
// (10), a button (11) that copies the field's text into a static text (12) and a button (13)
// that asks a question in a message box, the answer going into the static text. It prints
// "ready" and runs until its window is closed.
#include <cstdio>
#include <string>

#include "platform/pm/pmwin.h"

namespace {
HWND g_frame = 0;

MRESULT FrameProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 11) {
    WinSetWindowText(WinWindowFromID(h, 12), WinQueryWindowString(WinWindowFromID(h, 10)).c_str());
    return 0;
  }
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 13) {
    const ULONG a = WinMessageBox(HWND_DESKTOP, h, "Go on?", "Peer", 0, MB_YESNO);
    WinSetWindowText(WinWindowFromID(h, 12), a == MBID_YES ? "yes" : "no");
    return 0;
  }
  if (msg == WM_CLOSE) {
    WinPostMsg(0, WM_QUIT, 0, 0);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}
}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  WinRegisterClass(hab, "RemotePeer", FrameProc, 0, 0);
  g_frame = WinCreateWindow(HWND_DESKTOP, "RemotePeer", "Remote peer", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1,
                            nullptr, nullptr);
  WinCreateWindow(g_frame, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 10, 150, 200, 20, g_frame, HWND_TOP, 10, nullptr,
                  nullptr);
  WinCreateWindow(g_frame, WC_BUTTON, "Copy", WS_VISIBLE | BS_PUSHBUTTON, 10, 110, 80, 24, g_frame, HWND_TOP, 11,
                  nullptr, nullptr);
  WinCreateWindow(g_frame, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 10, 80, 200, 20, g_frame, HWND_TOP, 12, nullptr, nullptr);
  WinCreateWindow(g_frame, WC_BUTTON, "Ask", WS_VISIBLE | BS_PUSHBUTTON, 100, 110, 80, 24, g_frame, HWND_TOP, 13,
                  nullptr, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  WinRunMessageLoop();
  return 0;
}
