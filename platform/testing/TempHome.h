#pragma once
// A scratch world for one test: its own home, configuration, runtime and installation
// directories under a fresh temporary folder, with the installation directory as the
// current directory (as every program of the suite runs). Restores all on destruction.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

class TempHome {
 public:
  // withModules: copy the built language and resource modules into the installation dir.
  explicit TempHome(bool withModules = false);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& install() const { return install_; }  // $QUONDAR_HOME, cwd
  std::filesystem::path file(const std::string& relative) const { return install_ / relative; }

 private:
  std::filesystem::path root_, install_, oldCwd_;
  std::vector<std::pair<std::string, std::string>> savedEnv_;  // name, old value ("\x01" = unset)
  void setEnv(const char* name, const std::string& value);
};

// Reads a whole file as bytes (empty when missing).
std::string ReadFileBytes(const std::filesystem::path& p);
// Every path under dir, for a test that a program made no file.
std::set<std::string> Listing(const std::filesystem::path& dir);
// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// Path of a helper program built beside the tests, or of a suite program in bin/.
std::string TestProgram(const std::string& name);
std::string SuiteProgram(const std::string& name);

}  // namespace testing_support
