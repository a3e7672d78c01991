// The converter's help instance and the suite's help hook on the main window's queue: a help
// request in a window of the main thread shows the panel of that window's id.
#include "convert/Convert.h"
#include "platform/gui/window/guikit.h"
#include "shared/help/HelpHook.h"

namespace {
// The help table the instance is created with; the program carries none, so the panels are
// those the windows and the hook name.
constexpr ULONG kHelpTable = 4998;
}  // namespace

void HelpInstanceCreate() {
  HELPINIT init;
  init.helpWindowTitle = "Quondar Help";
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kHelpTable;
  ConvertState& s = Convert();
  s.hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (s.hwndHelp == 0) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), "Error creating help instance.", "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
  } else {
    WinAssociateHelpInstance(s.hwndHelp, Frame().Handle());
  }
  // The hook is installed all the same: without an instance it shows nothing.
  hwndHelpInstance = s.hwndHelp;
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

void HelpInstanceDestroy() {
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  ConvertState& s = Convert();
  if (s.hwndHelp) WinDestroyHelpInstance(s.hwndHelp);
  s.hwndHelp = 0;
  hwndHelpInstance = 0;
}
