#pragma once
// A work file open for writing, one tagged field per line, closed by its owner. A write that
// fails is remembered, so that a builder never hands on a cut file as a whole report.
// Lines are gathered and written a block at a time: a pass writes close to a million.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/String.h"

class WorkFileOut {
 public:
  // Opens the run file name for writing as text (an existing file is written over, and
  // ends where this writer's last line does once closed).
  explicit WorkFileOut(const String& name);
  ~WorkFileOut();
  WorkFileOut(const WorkFileOut&) = delete;
  WorkFileOut& operator=(const WorkFileOut&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Line(std::string_view text);
  // Tag and value on one line ("T" "12.50").
  void Field(char tag, std::string_view value);
  // Closes the file now; false when it was never open or a write or the close failed.
  bool Close();

 private:
  void Ended();
  void WriteOut();
  String name_;
  GuiFile* file_ = nullptr;
  bool failed_ = false;
  std::int64_t lineEnds_ = 0;  // the "^" lines written: noted for the reader at the close
  std::int64_t written_ = 0;   // bytes handed to the file
  std::string pending_;  // whole lines, each ended as the file's text lines are
};
