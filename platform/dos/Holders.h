#pragma once
// Which other processes hold a file under a folder open: what a program that replaces files
// wholesale asks first, since a program with a file open (or mapped) would go on working on
// the old one, or lose its mapping. Read from the system's process table (/proc); processes
// of other users that cannot be looked at are passed over.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dos {

struct FileHolder {
  int pid = 0;
  std::string program;  // the process's name as the system keeps it
  std::string file;     // one of the files it holds, as a system path
};

// The processes other than this one holding a file inside dir open, one entry a process, in
// process-id order. wanted (when given) picks the files that count by their path relative
// to dir.
std::vector<FileHolder> FileHolders(const std::filesystem::path& dir,
                                    const std::function<bool(const std::filesystem::path&)>& wanted = {});

}  // namespace dos
