/*
 * Starts child programs through posix_spawn and collects their exit codes. StartProgram records
 * its pid in a process-wide table that later StartProgram and WaitProgram calls sweep, while the
 * functions that wait keep the pid to themselves and reap it with WaitBlocking. Each start passes
 * through Launch, which adds its own steps to a Spawn its caller may already have filled with
 * redirections. The capturing functions give up their own write ends after the start and read to
 * the end before they reap.
 */
#include "platform/dos/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace dos {

namespace {

// Exit code 3 gives 3; a child killed by SIGKILL (signal 9) gives 128 + 9 = 137, the same value as
// a program that itself exits with 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Children started without waiting, and the exit codes of those already reaped. Only
// these pids are ever waited for here, so children of other code (QProcess) are left alone.
struct Children {
  std::mutex mutex;
  // A pid moves from running to ended when it is reaped, and leaves ended when WaitProgram hands
  // out its code.
  std::set<pid_t> running;
  std::map<pid_t, int> ended;
};

// The table is allocated once and never deleted, so threads still running during exit can go on
// using it.
Children& Kids() {
  static Children* c = new Children;
  return *c;
}

// Reaps the ended ones; the caller holds the mutex.
void ReapLocked(Children& c) {
  for (auto it = c.running.begin(); it != c.running.end();) {
    int status = 0;
    // WNOHANG makes waitpid return 0 for a child that still runs, so the sweep never blocks while
    // the mutex is held.
    pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it) {
      c.ended[*it] = ExitCodeOf(status);
      it = c.running.erase(it);
    } else if (r < 0 && errno == ECHILD) {  // reaped elsewhere: the code is lost
      c.ended[*it] = -1;
      it = c.running.erase(it);
    } else {
      ++it;
    }
  }
}

// The descriptors a child gets: standard input, output and error as given (-1 keeps
// ours), every other descriptor closed.
struct Spawn {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  Spawn() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // A clean signal state: our blocked or ignored signals (a GUI thread's mask, an
    // ignored SIGPIPE) must not carry over into a program that expects the defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and the default set above take effect only when these flags name them.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  // The destructor frees both members, so a copy would free them twice.
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;
};

// Starts the child; returns its pid or -1 with errno set.
pid_t Launch(const std::string& program, const std::vector<std::string>& args,
             const StartOptions& options, Spawn& spawn) {
  if (program.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::string path = program;
  const bool bare = program.find('/') == std::string::npos;
  // With current directory /home/u, "bin/tool" becomes /home/u/bin/tool, with or without
  // searchPath; only a bare name with searchPath is left for the PATH lookup. The path must be
  // absolute because the change of directory below happens in the child before the program is
  // executed.
  if (!(options.searchPath && bare) && program[0] != '/') {
    // Relative to our directory, even when the child is to run elsewhere.
    std::error_code ec;
    path = (fs::current_path(ec) / program).string();
  }
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&spawn.actions, options.workingDirectory.c_str());
  // File actions run in the order they were added: the caller's redirections first, then the
  // change of directory, then this. The pipe ends are thus already copied to 1 and 2 when
  // everything from 3 up is closed.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);

  // The pointers borrow from program and args, which outlive the call; the list must end with a
  // null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = (options.searchPath && bare)
               ? ::posix_spawnp(&pid, path.c_str(), &spawn.actions, &spawn.attr, argv.data(), environ)
               : ::posix_spawn(&pid, path.c_str(), &spawn.actions, &spawn.attr, argv.data(), environ);
  // posix_spawn returns its error instead of setting errno, so the code is moved there for the
  // callers.
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

// A signal that interrupts the wait only restarts it; another failure, such as a child already
// reaped, gives -1.
int WaitBlocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& args,
                 const StartOptions& options) {
  Children& c = Kids();
  // Held from the start until the pid is recorded, so no other thread can sweep or look up the
  // table in between.
  std::lock_guard lock(c.mutex);
  ReapLocked(c);
  Spawn spawn;
  pid_t pid = Launch(program, args, options, spawn);
  if (pid < 0) return -1;
  c.running.insert(pid);
  return pid;
}

// Sweeps the table about every 5 ms until the code turns up. The limit is tested after the sweep,
// so a timeout of 0 still makes one full check, and one of 12 ms sweeps at roughly 0, 5, 10 and 15
// ms.
std::optional<int> WaitProgram(int pid, int timeoutMs) {
  Children& c = Kids();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    {
      std::lock_guard lock(c.mutex);
      ReapLocked(c);
      auto e = c.ended.find(pid);
      if (e != c.ended.end()) {
        int code = e->second;
        c.ended.erase(e);
        return code;
      }
      // Without this, a pid that is unknown or whose code was already handed out would be polled
      // for ever under a negative timeout.
      if (!c.running.count(pid)) return std::nullopt;
    }
    if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Polling keeps the table's lock free for other threads' starts while we wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const StartOptions& options) {
  Spawn spawn;
  // This pid stays out of the table, so a sweep on another thread cannot take its exit code.
  pid_t pid = Launch(program, args, options, spawn);
  if (pid < 0) return -1;
  return WaitBlocking(pid);
}

ProgramOutput RunProgramOutput(const std::string& program, const std::vector<std::string>& args,
                               const StartOptions& options, ErrorOutput errors) {
  ProgramOutput result;
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe ends out of programs that other threads start meanwhile; the copies
  // dup2 makes on 1 and 2 do not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0 || (errors == ErrorOutput::kApart && ::pipe2(err, O_CLOEXEC) != 0)) {
    result.startError = errno;
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
    return result;
  }
  pid_t pid = -1;
  {
    Spawn spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, errors == ErrorOutput::kApart ? err[1] : out[1], 2);
    pid = Launch(program, args, options, spawn);
    // errno is saved here, before the Spawn destructor and the closes can change it.
    result.startError = pid < 0 ? errno : 0;
  }
  ::close(out[1]);
  // Our copies of the write ends must go, or the reads below would never see end of file.
  if (err[1] >= 0) ::close(err[1]);
  if (pid >= 0) {
    result.started = true;
    // Both pipes are read together: a child that fills one while we wait on the other
    // would otherwise block for ever.
    std::vector<pollfd> fds = {{out[0], POLLIN, 0}};
    if (err[0] >= 0) fds.push_back({err[0], POLLIN, 0});
    std::string* sinks[2] = {&result.output, &result.errors};
    char buf[4096];
    std::size_t open = fds.size();
    while (open > 0) {
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (std::size_t i = 0; i < fds.size(); ++i) {
        // A hang-up without data must also lead to a read, since only its result of 0 marks the
        // pipe as finished.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[i]->append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;  // poll skips negative descriptors
          --open;
        }
      }
    }
    result.exitCode = WaitBlocking(pid);
  }
  ::close(out[0]);
  if (err[0] >= 0) ::close(err[0]);
  return result;
}

int RunProgramStreamed(const std::string& program, const std::vector<std::string>& args,
                       const StartOptions& options, const std::function<void(std::string_view)>& onOutput) {
  int out[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  pid_t pid = -1;
  {
    Spawn spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, out[1], 2);
    pid = Launch(program, args, options, spawn);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return -1;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n > 0) {
      // A piece holds at most 4096 bytes and may end in the middle of a line or of a multibyte
      // character.
      if (onOutput) onOutput(std::string_view(buf, static_cast<std::size_t>(n)));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  return WaitBlocking(pid);
}

// "a\r\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final line end adds no empty
// line after it. Empty output gives an empty list.
std::vector<std::string> ProgramOutput::lines() const {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

std::string OwnProgramDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool SameWorkingDirectory(int pid) {
  if (pid <= 0 || pid == getpid()) return true;
  std::error_code ec;
  const fs::path theirs = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
  if (ec) return true;
  const fs::path ours = fs::current_path(ec);
  // equivalent also matches one directory reached by two different paths; if it fails it returns
  // false, unlike the failures above, which count as the same directory.
  return ec || theirs == ours || fs::equivalent(theirs, ours, ec);
}

}  // namespace dos
