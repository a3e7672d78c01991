/*
 * Gives the printers' dialogs their labels, help and message dispatch. ChequeDialogProc passes
 * each message to the handler named in the parts, and a message without a handler falls through to
 * the frame procedure.
 */
#include "cheques/shared/DialogParts.h"

#include "cheques/shared/ChequePrinter.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"

void LabelsSet(_WINDOW& window, const std::vector<ChequeLabel>& labels) {
  String used("");
  // The letters taken so far pile up in used, so the order of the labels decides which gets its
  // letter first.
  for (const ChequeLabel& l : labels) window[l.id].SetText(TildeIt(l.text, &used) + l.after);
}

void ChequeHelpShow(ULONG panel) {
  WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(panel), HM_RESOURCEID);
}

USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

MRESULT ChequeDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeDialogParts& parts) {
  switch (msg) {
    case GUI_CREATE: parts.create(hwnd); return 0;
    case WM_HELP:
      if (!parts.helpPanel) break;
      ChequeHelpShow(parts.helpPanel(FocusId()));
      return 0;
    case WM_COMMAND: parts.command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      // If GuiEventLoop returns zero the handler is skipped and the frame gets the notification;
      // otherwise the call with 0 has to follow the handler.
      if (!parts.control || !GuiEventLoop(static_cast<ULONG>(mp1))) break;
      parts.control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE: parts.window().Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
