/*
 * Scans /proc for other processes that have a file open below a folder. Numeric entries there are
 * processes, and the links in a process's fd directory name what it has open. The first link that
 * lies inside the folder and passes the filter yields that process's single entry.
 */
#include "platform/dos/Holders.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace dos {

namespace fs = std::filesystem;

namespace {

// The slash test keeps "/opt/app2/x" from counting as inside "/opt/app"; the size test, made
// first, keeps that index valid.
bool Inside(const std::string& file, const std::string& dir) {
  return file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 && file[dir.size()] == '/';
}

std::string ProgramName(const fs::path& proc) {
  std::ifstream in(proc / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::vector<FileHolder> FileHolders(const fs::path& dir, const std::function<bool(const fs::path&)>& wanted) {
  std::vector<FileHolder> out;
  std::error_code ec;
  // Link targets in /proc are resolved absolute paths, so a relative or symlinked dir would match
  // none of them as given.
  const fs::path canonical = fs::weakly_canonical(dir, ec);
  if (ec) return out;
  const std::string base = canonical.string();
  const int own = static_cast<int>(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    const int pid = std::stoi(name);
    if (pid == own) continue;
    std::error_code fdEc;
    for (const auto& fd : fs::directory_iterator(entry.path() / "fd", fdEc)) {
      std::error_code linkEc;
      const fs::path target = fs::read_symlink(fd.path(), linkEc);
      if (linkEc) continue;
      const std::string file = target.string();
      if (Inside(file, base) && (!wanted || wanted(fs::path(file.substr(base.size() + 1))))) {
        out.push_back(FileHolder{pid, ProgramName(entry.path()), file});
        break;
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const FileHolder& a, const FileHolder& b) { return a.pid < b.pid; });
  return out;
}

}  // namespace dos
