#pragma once
// Where the PDF queue writes a job whose driver data names no file: the user's documents
// folder (the installation directory when there is none), under the job's title and the time
// it started, never over a file already there.
#include <string>

namespace spl_detail {

// The title made fit for a file name: no "/", "\" or control characters, no leading dot or
// blank, not too long; "Print job" when nothing is left.
std::string FileTitle(const std::string& title);
// "<title> <yyyy-mm-dd hhmmss>.pdf" (then " (2)", " (3)" ... before ".pdf" while the name is
// taken), created empty so that no other job takes it; "" when no folder takes a file.
std::string ReserveJobFile(const std::string& title);

}  // namespace spl_detail
