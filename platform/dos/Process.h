#pragma once
// Starting programs. Arguments always reach the child as separate words, exactly as
// given: no shell ever sees them, so no blank, quote or other character in data can change
// what runs. A program that cannot be started fails at once (-1), never hangs. Children
// inherit no descriptor of ours but standard input, output and error.
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace dos {

struct StartOptions {
  // Look a bare program name up on PATH (system tools such as an archiver). Otherwise a
  // relative name is a file relative to the caller's current directory.
  bool searchPath = false;
  // The child's current directory; empty keeps the caller's.
  std::string workingDirectory;
};

// Starts program with args (argv[1..]; argv[0] is program) without waiting. Returns its
// process id, or -1 when it cannot be started (missing, not executable). The child is
// reaped by later calls of this family, so it leaves no zombie for long.
int StartProgram(const std::string& program, const std::vector<std::string>& args,
                 const StartOptions& options = {});

// Waits for a program of StartProgram: its exit code, 128 + the signal when a signal ended
// it; nullopt when it is still running after timeoutMs (negative: no limit) or is not a
// running or ended child of StartProgram. The exit code is handed out once.
std::optional<int> WaitProgram(int pid, int timeoutMs = -1);

// Starts program and waits for it: its exit code (128 + signal when killed), or -1 when it
// cannot be started.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const StartOptions& options = {});

struct ProgramOutput {
  bool started = false;
  int startError = 0;   // errno of a failed start
  int exitCode = -1;    // as RunProgram's
  std::string output;   // standard output (and standard error when merged)
  std::string errors;   // standard error when kept apart
  std::vector<std::string> lines() const;  // output split at line ends, CR LF or LF
};

enum class ErrorOutput { kMerged, kApart };

// Starts program with standard input empty and its standard output (and error) on pipes,
// reads them to the end while it runs, and waits for it.
ProgramOutput RunProgramOutput(const std::string& program, const std::vector<std::string>& args,
                               const StartOptions& options = {},
                               ErrorOutput errors = ErrorOutput::kMerged);

// Starts program with standard input empty and its standard output and error on one pipe,
// hands each piece of output to onOutput as it arrives (on the caller's thread), and waits
// for it: its exit code as RunProgram's, or -1 when it cannot be started.
int RunProgramStreamed(const std::string& program, const std::vector<std::string>& args,
                       const StartOptions& options, const std::function<void(std::string_view)>& onOutput);

// The directory of the running program: the suite starts its programs from there.
std::string OwnProgramDirectory();

// Whether the process pid works in the same current directory as this one: true for this
// process, and when the other's directory cannot be read (a process of this user always can).
bool SameWorkingDirectory(int pid);

}  // namespace dos
