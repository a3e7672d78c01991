#pragma once
// The test's end of the remote drive (platform/pm/RemoteDrive.cpp): a private directory whose
// name the test puts in QD_REMOTE_DRIVE of the programs it starts, and one connection per
// program found there. Every call sends one command line and returns the answer's lines.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// One program's socket.
class RemoteProgram {
 public:
  explicit RemoteProgram(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd_ < 0 || path.size() >= sizeof addr.sun_path) return;
    std::strcpy(addr.sun_path, path.c_str());
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
    const auto hello = Ask("hello");
    if (hello.empty()) return;
    const auto cells = SplitTabs(hello[0]);
    if (cells.size() == 2) {
      pid = std::atoi(cells[0].c_str());
      name = cells[1];
    }
  }
  ~RemoteProgram() {
    if (fd_ >= 0) close(fd_);
  }
  RemoteProgram(const RemoteProgram&) = delete;
  RemoteProgram& operator=(const RemoteProgram&) = delete;

  bool connected() const { return fd_ >= 0 && pid > 0; }
  // The answer's lines; empty when the program does not answer within timeoutMs (busy in a
  // long piece of work, or gone).
  std::vector<std::string> Ask(const std::string& command, int timeoutMs = 20000) {
    std::vector<std::string> out;
    if (fd_ < 0) return out;
    const std::string line = command + "\n";
    if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
        std::string l = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (l == ".") return out;
        out.push_back(l);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char chunk[8192];
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got <= 0) break;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd_);  // an answer cut off leaves the stream out of step: no more commands
    fd_ = -1;
    return {};
  }
  std::string AskOne(const std::string& command) {
    auto a = Ask(command);
    return a.empty() ? std::string() : a[0];
  }

  int pid = 0;
  std::string name;

 private:
  int fd_ = -1;
  std::string buffer_;
};

// A top-level window of a program: its handle, shown or not, template id and title.
struct RemoteWindow {
  unsigned long hwnd = 0;
  bool visible = false;
  unsigned id = 0;
  std::string title;
};
// A control below a window.
struct RemoteControl {
  unsigned long hwnd = 0;
  unsigned id = 0;
  std::string cls;
  bool visible = false, enabled = false;
  std::string text;
};

class RemoteDrive {
 public:
  RemoteDrive() {
    char tmpl[] = "/tmp/qdrd-XXXXXX";  // short: a socket path has room for about 100 bytes
    if (mkdtemp(tmpl)) dir_ = tmpl;
    chmod(dir_.c_str(), 0700);
  }
  ~RemoteDrive() {
    programs_.clear();
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir_.c_str());
  }
  const std::string& dir() const { return dir_; }
  std::string environment() const { return "QD_REMOTE_DRIVE=" + dir_; }

  // The program of that name (as its process is named, "qdhub"), waited for up to timeoutMs.
  RemoteProgram* Program(const std::string& name, int timeoutMs = 20000) {
    return WaitFor<RemoteProgram*>([&]() -> RemoteProgram* {
      Scan();
      for (auto& [path, p] : programs_)
        if (p->connected() && p->name == name && kill(p->pid, 0) == 0) return p.get();
      return nullptr;
    }, timeoutMs).value_or(nullptr);
  }
  // Every running program of that name found now.
  std::vector<RemoteProgram*> Programs(const std::string& name) {
    Scan();
    std::vector<RemoteProgram*> out;
    for (auto& [path, p] : programs_)
      if (p->connected() && p->name == name && kill(p->pid, 0) == 0) out.push_back(p.get());
    return out;
  }
  // Connections of programs that have ended are dropped, and their sockets.
  void Forget(int pid) {
    for (auto it = programs_.begin(); it != programs_.end();) {
      if (it->second->pid == pid) {
        unlink(it->first.c_str());
        it = programs_.erase(it);
      } else {
        ++it;
      }
    }
  }

  template <class T>
  static std::optional<T> WaitFor(const std::function<T()>& probe, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (T v = probe()) return v;
      if (std::chrono::steady_clock::now() > until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  static std::vector<RemoteWindow> Windows(RemoteProgram& p) {
    std::vector<RemoteWindow> out;
    for (const auto& l : p.Ask("windows")) {
      auto c = SplitTabs(l);
      if (c.size() < 4) continue;
      out.push_back({std::stoul(c[0]), c[1] == "1", static_cast<unsigned>(std::stoul(c[2])), c[3]});
    }
    return out;
  }
  // The shown window whose title begins with prefix (0: none).
  static unsigned long WindowTitled(RemoteProgram& p, const std::string& prefix) {
    for (const auto& w : Windows(p))
      if (w.visible && w.title.compare(0, prefix.size(), prefix) == 0) return w.hwnd;
    return 0;
  }
  // The shown window with that template id (a dialog), 0: none.
  static unsigned long WindowWithId(RemoteProgram& p, unsigned id) {
    for (const auto& w : Windows(p))
      if (w.visible && w.id == id) return w.hwnd;
    return 0;
  }
  static std::vector<RemoteControl> Children(RemoteProgram& p, unsigned long hwnd) {
    std::vector<RemoteControl> out;
    for (const auto& l : p.Ask("children " + std::to_string(hwnd))) {
      auto c = SplitTabs(l);
      if (c.size() < 6) continue;
      out.push_back({std::stoul(c[0]), static_cast<unsigned>(std::stoul(c[1])), c[2], c[3] == "1", c[4] == "1", c[5]});
    }
    return out;
  }
  // A descendant of hwnd by id, however deep (0: none).
  static unsigned long Descendant(RemoteProgram& p, unsigned long hwnd, unsigned id) {
    for (const auto& c : Children(p, hwnd))
      if (c.id == id) return c.hwnd;
    return 0;
  }

 private:
  void Scan() {
    DIR* d = opendir(dir_.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() < 6 || n.substr(n.size() - 5) != ".sock") continue;
      const std::string path = dir_ + "/" + n;
      auto it = programs_.find(path);
      if (it != programs_.end() && it->second->connected()) continue;
      auto p = std::make_unique<RemoteProgram>(path);
      if (p->connected()) programs_[path] = std::move(p);
    }
    closedir(d);
  }
  std::string dir_;
  std::map<std::string, std::unique_ptr<RemoteProgram>> programs_;
};

}  // namespace testing_support
