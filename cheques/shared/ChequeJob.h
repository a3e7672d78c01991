#pragma once
// One print job of a cheque printer's thread, begun with the comment "Design", "COP=1" and
// not raw: a job that is begun is aborted on every way out but the one that ends it.
#include <cstdint>

#include "print/Print.h"

// A job begun here is aborted on every way out but the one that ends it.
class ChequeJob {
 public:
  ChequeJob(const char* document, std::int32_t units)
      : begun_(Print_BeginJob("Design", document, "COP=1", units, 0) != 0) {}
  ~ChequeJob() {
    if (begun_) Print_AbortJob();
  }
  ChequeJob(const ChequeJob&) = delete;
  ChequeJob& operator=(const ChequeJob&) = delete;
  bool begun() const { return begun_; }
  void End() {
    if (begun_) Print_EndJob();
    begun_ = false;
  }

 private:
  bool begun_;
};
