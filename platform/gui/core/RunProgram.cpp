#include "platform/gui/core/RunProgram.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

extern char** environ;

namespace guirun {

namespace {
std::mutex dirMutex;
std::string dirOverride;
}  // namespace

void SetProgramDir(const std::string& dir) {
  std::lock_guard lock(dirMutex);
  dirOverride = dir;
}

std::string ProgramDir() {
  {
    std::lock_guard lock(dirMutex);
    if (!dirOverride.empty()) return dirOverride;
  }
  if (const char* env = std::getenv("QUONDAR_PROGRAM_DIR"); env && *env) return env;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().string();
}

std::string ResolveProgram(const std::string& program) {
  // The callers name a file of the installation; only its name is used, so no text can lead
  // the start outside the program directory.
  std::string name = program;
  if (const auto cut = name.find_last_of("/\\"); cut != std::string::npos) name = name.substr(cut + 1);
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (auto& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.resize(name.size() - 4);
  }
  if (name.empty() || name == "." || name == "..") return {};
  const std::string dir = ProgramDir();
  if (dir.empty()) return {};
  const std::string path = dir + "/" + name;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return {};
  return path;
}

std::vector<std::string> SplitArguments(const std::string& arguments) {
  std::vector<std::string> words;
  std::string word;
  for (char c : arguments) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

int SpawnDetached(const std::string& path, const std::vector<std::string>& args, const std::string& startDir) {
  std::vector<std::string> words;
  words.push_back(std::filesystem::path(path).filename().string());
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!startDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, startDir.c_str());
  pid_t pid = -1;
  // posix_spawn reports a failed exec as its result, so a missing or broken file gives -1
  // here rather than a child that ends at once.
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  // Collect this child, and only this one, when it ends: a wait for any child would take
  // the children that other parts of the program wait for.
  try {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: the child still runs; it stays a zombie until this program ends.
  }
  return static_cast<int>(pid);
}

}  // namespace guirun

int GuiRunProgram(const String& program, const String& arguments, int mode) {
  (void)mode;
  const std::string path = guirun::ResolveProgram(program.str());
  if (path.empty()) return -1;
  return guirun::SpawnDetached(path, guirun::SplitArguments(arguments.str()));
}
