// Writing a work file line by line.
#include "reports/builders/WorkFileOut.h"

#include <algorithm>

#include "reports/builders/WorkFiles.h"

namespace {
// A pass writes megabytes: large blocks spare the kernel's work of each write.
constexpr std::size_t kBlock = 1024 * 1024;
}

WorkFileOut::WorkFileOut(const String& name) : name_(name) {
  // Written over where it lies and cut at the close: a report run again writes a file of
  // about the size it had, and emptying one of megabytes first lets go of every page of it
  // (some milliseconds), which the writes then take anew.
  if (FileOpen(file_, ReportRunFile(name), kFileReadWrite | kFileText) != kFileOk) file_ = nullptr;
  if (file_) pending_.reserve(kBlock + 1024);
}

WorkFileOut::~WorkFileOut() { Close(); }

void WorkFileOut::Line(std::string_view text) {
  if (!file_) return;
  if (!text.empty() && text[0] == '^') ++lineEnds_;
  pending_ += text;
  Ended();
}

void WorkFileOut::Field(char tag, std::string_view value) {
  if (!file_) return;
  if (tag == '^') ++lineEnds_;
  pending_ += tag;
  pending_ += value;
  Ended();
}

// The line end of FilePutLine, so that the file reads the same as one written line by line.
void WorkFileOut::Ended() {
  pending_ += "\r\n";
  if (pending_.size() >= kBlock) WriteOut();
}

void WorkFileOut::WriteOut() {
  if (!pending_.empty() && FilePutStruct(file_, pending_.data(), pending_.size()) != kFileOk) failed_ = true;
  written_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
}

bool WorkFileOut::Close() {
  if (!file_) return false;
  WriteOut();
  // What an earlier writer left past this one's end goes.
  if (FileSetSize(file_, written_) != kFileOk) failed_ = true;
  const bool closed = FileClose(file_) == kFileOk;
  file_ = nullptr;
  if (closed && !failed_) WorkFileNoteLineEnds(name_, static_cast<std::int32_t>(std::min<std::int64_t>(lineEnds_, INT32_MAX)));
  return closed && !failed_;
}
