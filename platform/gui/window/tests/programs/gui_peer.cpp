// A second program for the tests of messages between programs: it shows one window under
// the task-list title "QD [Peer]" and answers:
//   WM_USER + 0x50 (sent): mp1 + mp2
//   WM_USER + 0x52 (sent): sends WM_USER + 1 (mp1 5) back to the window mp1 names, plus 1
//   WM_USER + 0x53 (sent): 1 when its window is the active one
//   WM_USER + 0x51 (posted): ends the program with exit code mp1
#include "platform/gui/window/Window.h"

namespace {

MRESULT PeerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_USER + 0x50:
      return mp1 + mp2;
    case WM_USER + 0x52:
      return WinSendMsg(static_cast<HWND>(mp1), WM_USER + 1, 5, 0) + 1;
    case WM_USER + 0x53:
      return WinQueryActiveWindow(HWND_DESKTOP) == h ? 1 : 0;
    case WM_USER + 0x51:
      GuiExitApp(static_cast<int>(mp1));
      return 0;
    default:
      return GuiDefFrameProc(h, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  GuiInitApp("gui_peer", "Peer");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  WinRegisterDlgTemplate(0, DLGTEMPLATE{3000, nullptr, "QD [Peer]", 0, 0, 100, 50, 0, FCF_TITLEBAR, nullptr, {}});
  _WINDOW frame;
  frame.Set(nullptr, 3000, "Frame", PeerProc);
  if (!frame.Load()) {
    GuiMainWindowError();
    return 1;
  }
  WinAddSwitchEntry(frame.Handle(), "QD [Peer]");
  frame.Process();
  frame.Unload();
  GuiExitWindows();
  return GuiExitCode();
}
