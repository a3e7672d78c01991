/*
 * Starts an external program and turns its output, which arrives in pieces of no fixed shape, into
 * whole lines for the caller's callback.
 */
#include "archives/Runner.h"

#include "platform/dos/Process.h"

namespace archives {

void OutputLines::Feed(std::string_view piece) {
  for (const char c : piece) {
    const bool end = c == '\r' || c == '\n';
    // Clearing the flag lets a third end byte count again: "a\n\n\nb" emits "a", then an empty
    // line, and holds "b".
    if (end && afterEnd_) {
      afterEnd_ = false;  // the second half of one line end
      continue;
    }
    afterEnd_ = end;
    if (end) {
      emit_(current_);
      current_.clear();
    } else if (c == '\t') {
      current_ += "     ";
    } else {
      current_ += c;
    }
  }
}

int RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
               const std::function<void(const std::string&)>& line) {
  OutputLines lines(line);
  dos::StartOptions options;
  options.searchPath = true;
  options.workingDirectory = directory;
  return dos::RunProgramStreamed(program, args, options, [&](std::string_view piece) { lines.Feed(piece); });
}

}  // namespace archives
