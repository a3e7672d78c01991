// Writing a work file line by line.
#include "reports/builders/WorkFileOut.h"

#include "reports/builders/WorkFiles.h"

WorkFileOut::WorkFileOut(const String& name) {
  if (FileOpen(file_, ReportRunFile(name), kFileWrite | kFileText) != kFileOk) file_ = nullptr;
}

WorkFileOut::~WorkFileOut() { Close(); }

void WorkFileOut::Line(std::string_view text) {
  if (!file_) return;
  scratch_.assign(text);
  if (FilePutLine(file_, String(scratch_)) != kFileOk) failed_ = true;
}

void WorkFileOut::Field(char tag, std::string_view value) {
  if (!file_) return;
  scratch_.clear();
  scratch_ += tag;
  scratch_ += value;
  if (FilePutLine(file_, String(scratch_)) != kFileOk) failed_ = true;
}

bool WorkFileOut::Close() {
  if (!file_) return false;
  const bool closed = FileClose(file_) == kFileOk;
  file_ = nullptr;
  return closed && !failed_;
}
