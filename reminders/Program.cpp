// The reminders program's start and end, and the reading of its command line.
#include "platform/gui/window/guikit.h"
#include "reminders/Reminders.h"

RemindArguments RemindersArguments() {
  RemindArguments args;
  const int count = GuiCmdLineCnt();
  int first = 1;
  if (count > 1) {
    const String a1 = GuiStrUpper(GuiCmdLineArg(1));
    if (a1 == String("/S") || a1 == String("-S") || a1 == String("S")) {
      args.startupCheck = true;
      first = 2;
    }
  }
  String font("");
  for (int i = first; i < count; ++i) font = font + String(" ") + GuiCmdLineArg(i);
  args.font = GuiStrTrim(font);
  return args;
}

int QdremindersMain(int argc, char** argv) {
  GuiInitApp("qdreminders", "Reminders");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  Remind() = RemindState{};
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterPicButton();
  GuiInitDLLs();
  RemindersRegister();
  _WINDOW& window = RemindWindow();
  window.Set(nullptr, kRemindWindow, "Dialog", RemindersWindowProc);
  if (window.Load(GuiDesktopWindow())) {
    // A module missing or nothing due at the start-up check: the code is set, no window shows.
    if (!Remind().exitAtStart) {
      WinShowWindow(window.Handle(), TRUE);
      window.Process();
    }
    window.Unload();
  } else {
    GuiMainWindowError();
  }
  EventListClear();
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
