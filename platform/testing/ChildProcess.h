#pragma once
// A second program started by a test, with its stdin and stdout on pipes: the test reads the
// program's "ready" line, acts while the program holds what it holds (locks, windows), then
// closes its stdin to let it end.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

class ChildProcess {
 public:
  // extraEnv: "NAME=value" entries added to this process's environment, each replacing the
  // variable of its name (the first of two entries is the one a program reads).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      bool replaced = false;
      for (const std::string& x : extraEnv) replaced = replaced || named(x) == named(entry);
      if (!replaced) envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = fdopen(out[0], "r");
  }
  ~ChildProcess() {
    closeStdin();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      wait();
    }
    if (stdout_) fclose(stdout_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // One line of the program's output without its line end; empty at the end.
  std::string readLine() {
    std::string line;
    if (!stdout_) return line;
    int c;
    while ((c = fgetc(stdout_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    return line;
  }
  // Sends one line to the program's standard input.
  bool writeLine(const std::string& line) {
    if (stdin_ < 0) return false;
    const std::string text = line + "\n";
    return ::write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void closeStdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
  }
  // Exit status, or -1; kStillRunning when it has not ended within ms milliseconds: a bound
  // against a program that hangs, not a measure of its speed.
  static constexpr int kStillRunning = -2;
  int waitFor(int ms) {
    for (int waited = 0; pid_ > 0; waited += 10) {
      int st = 0;
      const pid_t r = waitpid(pid_, &st, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      } else if (r < 0 && errno != EINTR) {
        pid_ = -1;
      } else if (waited >= ms) {
        return kStillRunning;
      } else {
        usleep(10000);
      }
    }
    return status_;
  }
  // Exit status, or -1.
  int wait() {
    if (pid_ <= 0) return status_;
    int st = 0;
    while (waitpid(pid_, &st, 0) < 0) {
      if (errno != EINTR) {  // not our child any more: nothing to wait for
        pid_ = -1;
        return status_;
      }
    }
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  FILE* stdout_ = nullptr;
  int status_ = -1;
};

}  // namespace testing_support
