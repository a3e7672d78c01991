// The program's start and end: the search form runs modally until it is dismissed; when the
// start-up checks refuse the arguments, the card, the account or the card's password, it
// ends at once with 0.
#include "search/Search.h"

int QdsearchMain(int argc, char** argv) {
  GuiInitApp("qdsearch", "Find");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  SearchStateReset();
  GuiInitDLLs();
  ReplRegister();
  _WINDOW& form = DLG_Repl();
  form.Set(nullptr, kReplTemplate, "Dialog", DLG_ReplProc);
  if (form.Load(GuiDesktopWindow())) {
    if (Search().started) {
      char text[256] = {};
      WinQueryWindowText(form.Handle(), sizeof text, text);
      const ULONG entry = WinAddSwitchEntry(form.Handle(), text);
      WinShowWindow(form.Handle(), TRUE);
      form.Process();
      if (entry) WinRemoveSwitchEntry(entry);
    }
    form.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
