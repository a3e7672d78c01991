// The old tree below the source, found without regard to case and never added to: record
// sets are opened through a private mirror directory of links to the old files, so that
// the files the indexed record layer creates for a missing set (or a missing folder) land
// in the mirror, and the old tree holds afterwards exactly what it held before. Each reader
// that compiles this in has its own mirror root for its process.
#include "upgrade/common/OldSets.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/core/Files.h"

namespace fs = std::filesystem;

namespace oldsource {

namespace {

void RemoveMirrors();

// The process's mirror root, made on first use and removed when the process ends.
const fs::path& MirrorRoot() {
  static const fs::path root = [] {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "qdupgrade-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return fs::path();
    std::atexit(RemoveMirrors);
    return fs::path(pattern);
  }();
  return root;
}

// Real directory -> its mirror; the mirrors hold only links and the empty files of sets
// that the old tree lacks.
std::map<std::string, fs::path>& Mirrors() {
  static auto* m = new std::map<std::string, fs::path>;
  return *m;
}

void RemoveMirrors() {
  std::error_code ec;
  if (!MirrorRoot().empty()) fs::remove_all(MirrorRoot(), ec);  // links go, their targets stay
}

fs::path MirrorOf(const std::string& real) {
  auto& m = Mirrors();
  if (const auto it = m.find(real); it != m.end()) return it->second;
  if (MirrorRoot().empty()) return {};
  const fs::path dir = MirrorRoot() / ("d" + std::to_string(m.size() + 1));
  std::error_code ec;
  fs::create_directory(dir, ec);
  if (ec) return {};
  m.emplace(real, dir);
  return dir;
}

}  // namespace

OldDirectory FindDirectory(const String& sourceDir, const String& name) {
  OldDirectory d;
  std::error_code ec;
  const bool named = !sourceDir.IsNull() && !sourceDir.IsEmpty();
  const fs::path source = named ? FileSystemPath(sourceDir) : fs::path();
  if (source.empty() || !fs::is_directory(source, ec)) {
    d.code = kFilePathNotFound;  // what creating a directory in a missing one gives
    return d;
  }
  const fs::path found = FileSystemPath(sourceDir + String("\\") + name);
  if (fs::exists(found, ec) && !fs::is_directory(found, ec)) {
    d.isamDir = found.string();  // a file in the way: the open fails on it
    return d;
  }
  const std::string real = fs::is_directory(found, ec) ? fs::absolute(found, ec).string() : std::string();
  // A missing folder gets a mirror of its own name, empty for good.
  const fs::path mirror = MirrorOf(real.empty() ? "missing:" + fs::absolute(found, ec).string() : real);
  if (mirror.empty()) {
    d.code = kFileIoError;
    return d;
  }
  d.isamDir = mirror.string();
  d.real = real;
  d.mirrored = true;
  return d;
}

std::int16_t OpenOldSet(const OldDirectory& dir, const std::string& setName,
                        std::int16_t recordLength, std::int16_t keyLength, AInfo* info) {
  if (dir.mirrored) {
    std::vector<std::string> extensions = {".DTA", ".IDX"};
    const int alternates = info ? info->sKeys : 0;
    for (int i = 1; i <= alternates; ++i) extensions.push_back(".AI" + std::to_string(i));
    for (const std::string& ext : extensions) {
      const fs::path link = fs::path(dir.isamDir) / (setName + ext);
      std::error_code ec;
      fs::remove(link, ec);  // an earlier link, or the empty stand-in of a file then missing
      if (dir.real.empty()) continue;
      const fs::path target = FileSystemPath(String((fs::path(dir.real) / (setName + ext)).string()));
      if (fs::is_regular_file(target, ec)) fs::create_symlink(fs::absolute(target, ec), link, ec);
    }
  }
  return OPENINDEXFILE(setName.c_str(), dir.isamDir.c_str(), recordLength, 0, keyLength, info);
}

}  // namespace oldsource
