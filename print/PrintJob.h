#pragma once
// Owners for the printer functions' two open things: the printer state of a window that
// prints (opened with its program's profile, application and keys, closed on every way
// out), and one job on it (aborted on every way out but the one that ends it).
#include <cstdint>

#include "print/Print.h"

class PrinterSession {
 public:
  PrinterSession(const char* file, const char* application, const char* sizeKey, const char* dataKey)
      : open_(Print_OpenPrinter(file, application, sizeKey, dataKey) == 1) {}
  ~PrinterSession() { Print_ClosePrinter(); }
  PrinterSession(const PrinterSession&) = delete;
  PrinterSession& operator=(const PrinterSession&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

class PrintJob {
 public:
  PrintJob(const char* comment, const char* document, const char* parameters, std::int32_t units, short raw)
      : begun_(Print_BeginJob(comment, document, parameters, units, raw) != 0) {}
  ~PrintJob() {
    if (begun_) Print_AbortJob();
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  bool begun() const { return begun_; }
  // Hands the document to the spooler; true when it took the whole document.
  bool End() {
    const bool ended = begun_ && Print_EndJob() != 0;
    begun_ = false;
    return ended;
  }

 private:
  bool begun_;
};
