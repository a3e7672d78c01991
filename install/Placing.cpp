// Placing the image's files in the destination so that a run can be taken back: every copy
// is noted, a file it replaces is set aside beside it until the run ends, and the folders
// the run makes are noted too. Also the libraries the placed programs load, found from the
// programs themselves.
#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/gui/core/Files.h"
#include "install/Install.h"

namespace fs = std::filesystem;

namespace {

const char* const kAside = ".install-old";

bool Rename(const String& from, const String& to) {
  std::error_code ec;
  fs::rename(FileSystemPath(from), FileSystemPath(to), ec);
  return !ec;
}

bool Placed(const String& target) {
  const auto& placed = Install().placed;
  return std::any_of(placed.begin(), placed.end(), [&](const PlacedFile& p) { return p.target == target; });
}

}  // namespace

bool FolderPlace(const String& dir) {
  std::vector<String> missing;
  for (String d = dir; !d.IsEmpty() && !FileExists(d); d = FilePathDirectory(d)) missing.push_back(d);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (FileCreateDir(*it) != kFileOk) return false;
    Install().madeFolders.push_back(*it);
  }
  return true;
}

int FilePlace(const String& from, const String& to) {
  InstallState& s = Install();
  if (!FileExists(from)) return kFileNotFound;
  if (!FolderPlace(FilePathDirectory(to))) return kFilePathNotFound;
  // A file this run placed already is only copied again; one the destination held waits
  // beside it, so that a failed run can bring it back as it was.
  PlacedFile placed{to, String("")};
  const bool again = Placed(to);
  if (!again && FileExists(to)) {
    placed.aside = to + kAside;
    FileRemove(placed.aside);  // left by a run that was cut off
    if (!Rename(to, placed.aside)) return kFileAccessDenied;
  }
  const int rc = FileCopy(from, to, true);
  // Noted even when the copy failed: what it wrote of the file goes with the take-back.
  if (!again) s.placed.push_back(placed);
  return rc;
}

bool LoadedLibrariesInstall() {
  InstallState& s = Install();
  const String source = s.sourceDir;
  const String dest = s.destDir + "/";
  // The image's files of the programs and libraries placed so far, each read once.
  std::vector<std::string> toRead;
  std::set<std::string> libraries;
  for (const PlacedFile& p : s.placed) {
    const std::string target = p.target.str().substr(dest.str().size());
    if (target.starts_with("lib/")) libraries.insert(target.substr(4));
    if (target.starts_with("bin/") || target.starts_with("lib/")) toRead.push_back(source.str() + target);
  }
  while (!toRead.empty()) {
    const std::string file = toRead.back();
    toRead.pop_back();
    for (const std::string& name : NeededLibraries(file)) {
      // Only the image's own libraries: the system's (Qt, SQLite) are the system's to provide.
      const String from = source + "lib/" + name.c_str();
      std::error_code ec;
      if (libraries.count(name) || name.find('/') != std::string::npos ||
          !fs::is_regular_file(FileSystemPath(from), ec))
        continue;
      libraries.insert(name);
      const String to = dest + "lib/" + name.c_str();
      const int rc = FilePlace(from, to);
      if (rc != kFileOk) {
        LogLine(String("  ERROR - ") + from + " -> " + to + " (" + std::to_string(rc).c_str() + ")");
        return false;
      }
      LogLine(String("Copying: ") + from);
      toRead.push_back(from.str());
    }
  }
  return true;
}

std::vector<String> TakeBack() {
  InstallState& s = Install();
  std::vector<String> left;
  for (auto it = s.placed.rbegin(); it != s.placed.rend(); ++it) {
    const bool gone = !FileExists(it->target) || FileRemove(it->target) == kFileOk;
    if (!it->aside.IsEmpty() && !(gone && Rename(it->aside, it->target))) left.push_back(it->aside);
    else if (!gone) left.push_back(it->target);
  }
  for (auto it = s.madeFolders.rbegin(); it != s.madeFolders.rend(); ++it) {
    std::error_code ec;
    fs::remove(FileSystemPath(*it), ec);  // only when empty: what is left in it stays named
  }
  s.placed.clear();
  s.madeFolders.clear();
  return left;
}

void DropSetAside() {
  InstallState& s = Install();
  for (const PlacedFile& p : s.placed)
    if (!p.aside.IsEmpty()) FileRemove(p.aside);
  s.placed.clear();
  s.madeFolders.clear();
}
