#pragma once
// One print job of a cheque printer's thread, begun with the comment "Design", "COP=1" and
// not raw: a job that is begun is aborted on every way out but the one that ends it.
#include <cstdint>

#include "print/PrintJob.h"

class ChequeJob : public PrintJob {
 public:
  ChequeJob(const char* document, std::int32_t units) : PrintJob("Design", document, "COP=1", units, 0) {}
  // Ends the job. When the spooler does not take the whole document (it, or the PDF writer,
  // fails at the end), the user is told that nothing was printed: false, and the caller
  // marks nothing printed.
  bool Finish();
};
