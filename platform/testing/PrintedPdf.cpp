/*
 * Gathers the PDFs of two folders into one ordered list, on which both the newest-file lookup and
 * the removal rest, so they agree on what counts as printed. The folders are read afresh at each
 * call, and one that cannot be opened counts as empty.
 */
#include "platform/testing/PrintedPdf.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// A job that found its name taken adds " (n)": of two files written within one tick of the
// file clock, the higher number is the later.
int CopyNumber(const fs::path& p) {
  const std::string stem = p.stem().string();
  if (stem.empty() || stem.back() != ')') return 1;
  const auto open = stem.rfind(" (");
  if (open == std::string::npos) return 1;
  try {
    // "Job (3)" gives 3, as stoi stops at the bracket; "Job (draft)" throws and counts as 1.
    return std::stoi(stem.substr(open + 2));
  } catch (...) {
    return 1;
  }
}

}  // namespace

std::vector<fs::path> PrintedPdfs(const TempHome& home) {
  struct Found {
    fs::file_time_type written;
    int copy;
    fs::path path;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (const fs::path& folder : {home.root() / "home" / "Documents", home.install()}) {
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (!e.is_regular_file(ec) || e.path().extension() != ".pdf") continue;
      found.push_back({fs::last_write_time(e.path(), ec), CopyNumber(e.path()), e.path()});
    }
  }
  // By path alone "Job (2).pdf" would precede "Job.pdf", a space sorting before a dot, so the copy
  // number is compared first.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.written, a.copy, a.path) < std::tie(b.written, b.copy, b.path);
  });
  std::vector<fs::path> out;
  for (const Found& f : found) out.push_back(f.path);
  return out;
}

fs::path PrintedPdf(const TempHome& home) {
  const std::vector<fs::path> all = PrintedPdfs(home);
  return all.empty() ? fs::path() : all.back();
}

void RemovePrintedPdfs(const TempHome& home) {
  std::error_code ec;
  for (const fs::path& p : PrintedPdfs(home)) fs::remove(p, ec);
}

}  // namespace testing_support
