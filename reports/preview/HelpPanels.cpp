// The help panel of the focused control of a report dialog.
#include "reports/preview/HelpPanels.h"

#include "reports/RunState.h"

void HelpForFocus(std::span<const HelpPanel> panels, ULONG dialogPanel) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const USHORT id = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  ULONG panel = dialogPanel;
  for (const HelpPanel& p : panels)
    if (p.id == id) panel = p.panel;
  if (hwndHelp != 0) WinSendMsg(static_cast<HWND>(hwndHelp), HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}
