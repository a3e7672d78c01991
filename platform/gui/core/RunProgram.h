#pragma once
// Starting another program of the suite: GuiRunProgram of the runtime.
//
// The program is named as the suite names its programs, "qdledger.exe" (or a full path ending
// in that name): only the last part of the name counts, a ".exe" ending is dropped, and the
// file is looked up in the suite's program directory, never through PATH. The program
// directory is, in this order: the one given to guirun::SetProgramDir, the environment
// variable QUONDAR_PROGRAM_DIR (tests point it at their helper programs; children inherit
// it), the directory of the running executable (build/bin, later the installed bin/).
//
// The argument string is split into words at blanks (spaces and tabs; runs of them count as
// one); there is no quoting and no shell, so a text with blanks in it arrives as several
// words, as the suite's command lines expect. The child starts in the caller's current
// directory (the installation directory) with the caller's environment, and is collected when
// it ends, so no zombie stays behind.
#include <string>
#include <vector>

#include "platform/gui/core/String.h"

// Starts program asynchronously. Mode 2 is the one the suite uses; every mode starts the
// program without waiting for it. Returns its process id, or -1 when it cannot be started
// (no such program in the program directory, not executable, or the start failed).
int GuiRunProgram(const String& program, const String& arguments, int mode);

namespace guirun {

// Points the program lookup at dir ("" returns to the default order above).
void SetProgramDir(const std::string& dir);
std::string ProgramDir();
// The full path of the program file that GuiRunProgram would start, or "" when none.
std::string ResolveProgram(const std::string& program);
// The words of an argument string, as GuiRunProgram passes them.
std::vector<std::string> SplitArguments(const std::string& arguments);
// Starts the file at path (already resolved) with the given words as its arguments (argv[0]
// is the file's own name), in startDir when that is not empty. Returns the process id or -1;
// the child is collected when it ends.
int SpawnDetached(const std::string& path, const std::vector<std::string>& args,
                  const std::string& startDir = "");

}  // namespace guirun
