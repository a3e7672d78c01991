#pragma once
// Tests only: what a tree below a source directory holds, to show that a reader's run added
// nothing to it (and, with Contents, changed nothing in it).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"

namespace upgrade_testing {

// Every path below root with its size (0 for a directory).
inline std::map<std::string, std::uintmax_t> Listing(const std::filesystem::path& root) {
  std::map<std::string, std::uintmax_t> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::error_code ec;
    out[std::filesystem::relative(e.path(), root).string()] = e.is_regular_file() ? e.file_size(ec) : 0;
  }
  return out;
}

inline std::vector<std::string> Paths(const std::map<std::string, std::uintmax_t>& listing) {
  std::vector<std::string> out;
  for (const auto& [p, size] : listing) out.push_back(p);
  return out;
}

// Every path below root with its bytes ("<dir>" for a directory).
inline std::map<std::string, std::string> Contents(const std::filesystem::path& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    all[std::filesystem::relative(e.path(), root).string()] =
        e.is_directory() ? "<dir>" : testing_support::ReadFileBytes(e.path());
  return all;
}

}  // namespace upgrade_testing
