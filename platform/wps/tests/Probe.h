#pragma once
// What run_probe reports, read by the tests that start it through a desktop object.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace wps_test {

// Waits (generously bounded) for run_probe's report: pid, directory, then one argument a line.
inline std::vector<std::string> ReadProbe(const std::filesystem::path& file) {
  for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace wps_test
