#pragma once
// The command runner: an archiver or unarchiver run with its arguments as separate words
// (no shell: blanks and shell characters in a path or a program name are plain characters),
// its output shown in the log list line by line as it comes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace archives {

// Cuts output into lines. A carriage return or line feed ends a line, and one more of them
// right after it belongs to the same line end (CR LF, LF CR, CR CR and LF LF are one end),
// also when the two arrive in different pieces. A tab is five blanks. Text after the last
// line end is not shown.
class OutputLines {
 public:
  explicit OutputLines(std::function<void(const std::string&)> emit) : emit_(std::move(emit)) {}
  void Feed(std::string_view piece);

 private:
  std::function<void(const std::string&)> emit_;
  std::string current_;
  bool afterEnd_ = false;  // the last byte ended a line
};

// Runs program (looked up on PATH when it has no "/") with args in directory, each piece of
// its output to lines; its exit code, or -1 when it could not be started. It ends before
// this returns.
int RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
               const std::function<void(const std::string&)>& line);

}  // namespace archives
