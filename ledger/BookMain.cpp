// The book program's main routine and its window classes.
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "ledger/Companions.h"
#include "platform/gui/window/guikit.h"
#include "reports/Reports.h"

// Registers the window classes and runs the book from start to exit code. Classes and templates
// must be in place before BookMain loads the frame, which depends on them. The libraries are
// closed before the window system, the reverse of the order they were started in.
void BookClassesRegister() {
  GuiRegisterButton();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterKitClasses(GuiAppInfo());
  WinRegisterClass(GuiAppInfo(), "GUITIMER", GuiTimerProc, CS_SYNCPAINT | CS_SIZEREDRAW, 24);
  WinRegisterClass(GuiAppInfo(), "Frame", FrameProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  BookTemplatesRegister();
}

int BookMain(int argc, char** argv) {
  GuiInitApp("qdledger", "Account");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows(GuiAppInfo());
  BookStateReset();
  BookClassesRegister();
  GuiInitDLLs();
  // The report library runs in the book's process, modally over its window.
  BookReportHandler = [](short card, short account, short type, const String& font, std::int32_t help) {
    Report(card, account, type, font, help);
  };
  Frame.Set(nullptr, kFrameId, "Frame", FrameProc, 0);
  // A failed load reports the error and skips the message loop, but the exit calls below still
  // run.
  if (Frame.Load(GuiDesktopWindow())) {
    Frame.Process();
    Frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
