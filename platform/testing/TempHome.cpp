/*
 * Gives a test its own directory tree by redirecting two pieces of process-wide state, the
 * environment and the current directory, then undoing both in the destructor. The constructor
 * sends each variable through setEnv, which records the old value before overwriting it. Because
 * that state is shared by the whole process, overlapping TempHome objects must be destroyed in
 * reverse order of creation. The free functions below keep no state.
 */
#include "platform/testing/TempHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

namespace {
// Keeps a variable that was unset apart from one set to an empty string, since the two are
// restored differently.
const char kUnset[] = "\x01";
}

TempHome::TempHome(bool withModules) {
  std::string templ = (fs::temp_directory_path() / "quondar-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ holds the real directory name only after this
  // call.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  root_ = templ;
  install_ = root_ / "install";
  fs::create_directories(install_);
  fs::create_directories(root_ / "home");
  fs::create_directories(root_ / "config");
  fs::create_directories(root_ / "runtime");
  fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  setEnv("HOME", (root_ / "home").string());
  setEnv("XDG_CONFIG_HOME", (root_ / "config").string());
  setEnv("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  setEnv("XDG_DATA_HOME", (root_ / "home" / ".local" / "share").string());
  setEnv("QUONDAR_HOME", install_.string());
  if (withModules) {
#ifdef QD_MODULE_DIR
    std::error_code ec;
    // With ec, a module directory that can't be opened yields an end iterator and the loop copies
    // nothing.
    for (const auto& e : fs::directory_iterator(QD_MODULE_DIR, ec))
      fs::copy(e.path(), install_ / e.path().filename(), fs::copy_options::recursive, ec);
#endif
  }
  oldCwd_ = fs::current_path();
  fs::current_path(install_);
}

TempHome::~TempHome() {
  std::error_code ec;
  fs::current_path(oldCwd_, ec);
  // Newest first: if a name was saved twice, the oldest value is written last and wins.
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second == kUnset)
      unsetenv(it->first.c_str());
    else
      setenv(it->first.c_str(), it->second.c_str(), 1);
  }
  if (!std::getenv("QD_KEEP_TEST_DIRS")) fs::remove_all(root_, ec);
}

void TempHome::setEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  // Copied before setenv, which may invalidate the pointer getenv returned.
  savedEnv_.emplace_back(name, old ? std::string(old) : std::string(kUnset));
  setenv(name, value.c_str(), 1);
}

std::string ReadFileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(e.path().string());
  return out;
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestProgram(const std::string& name) {
#ifdef QD_TEST_DIR
  return std::string(QD_TEST_DIR) + "/" + name;
#else
  return name;
#endif
}

std::string SuiteProgram(const std::string& name) {
#ifdef QD_BIN_DIR
  return std::string(QD_BIN_DIR) + "/" + name;
#else
  return name;
#endif
}

}  // namespace testing_support
