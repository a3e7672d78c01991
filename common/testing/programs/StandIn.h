#pragma once
// What the stand-in desk and book share: the messages their window logs on standard output
// and what it answers, as their command lines tell them, and the two ways a stand-in runs.
//
// Shared options:
//   --app NAME TITLE      the name and title given to the window system (GuiInitApp)
//   --title TEXT          the task-list title of the window
//   --log MSG=FORMAT      writes a line for each MSG the window gets; in FORMAT, {msg}, {mp1} and
//                         {mp2} are the message and its parameters in decimal, {mp1.lo} and
//                         {mp1.hi} (also of mp2) their low and high shorts, and a ":xN" before
//                         the brace ({mp1:x8}) writes the value as "0x" and N hexadecimal digits
//   --answer MSG=N        what the window answers MSG (0 unless told)
//   --ready-handle        "ready <window handle>" in place of "ready"
// MSG is a message number (decimal or 0x hexadecimal) or the name of one of the suite's
// messages (UM_CHILD_READY, ...).
#include <map>
#include <string>

#include "platform/pm/pmwin.h"

namespace stand_in {

struct Script {
  std::string app, appTitle, title;
  bool readyWithHandle = false;
  std::map<ULONG, std::string> logs;
  std::map<ULONG, MRESULT> answers;
};

// When argv[i] is a shared option, takes it and its values into script, moves i to its last
// word and returns true; false for any other word. A bad option sets error.
bool TakeOption(int argc, char** argv, int& i, Script& script, std::string& error);

// The message numbered or named by text, 0 when it is neither.
ULONG MessageNumber(const std::string& text);

// The line FORMAT makes of one message (see --log).
std::string Line(const std::string& format, ULONG msg, MPARAM mp1, MPARAM mp2);

// Starts the window system under the script's app name and title, or name and title when the
// script gives none.
void InitApp(const Script& script, const char* name, const char* title, int argc, char** argv);

// A frame under the script's title that logs and answers as told, says "ready" once it is in
// the task list and ends when standard input closes. Returns the exit code.
int RunFrame(const Script& script);

// A plain window of class className under the script's title, in the task list, that logs and
// answers as told; RunUntilQuit then runs it until WM_QUIT reaches it or seconds have passed
// (the caller ends the window system after).
HWND OpenWindow(const Script& script, const std::string& className);
void RunUntilQuit(HWND window, int seconds);

}  // namespace stand_in
