// Only window-mode requests are ours: menu help and the rest go the help manager's way.
#include "shared/help/HelpHook.h"

HWND hwndHelpInstance = 0;

BOOL HelpHook(HAB, SHORT mode, SHORT topic, SHORT, RECTL*) {
  if (mode != HLPM_WINDOW) return FALSE;
  if (hwndHelpInstance == 0) return FALSE;
  // The panel is named by its resource number: the window's id, read as 16 bits.
  WinSendMsg(hwndHelpInstance, HM_DISPLAY_HELP, static_cast<MPARAM>(static_cast<USHORT>(topic)), HM_RESOURCEID);
  return TRUE;
}
