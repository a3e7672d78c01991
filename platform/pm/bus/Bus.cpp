#include "platform/pm/bus/Bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/pm/bus/BusFrame.h"
#include "platform/pm/bus/BusState.h"

namespace pmbus {

namespace {

using state::ProcessKey;
using wire::Frame;
using wire::FrameType;

constexpr std::size_t kTitleBytes = 63;

// One connection to another program. Incoming connections carry that program's posts, sends,
// activations and queries to us (we answer on them); outgoing ones carry ours to it (it
// answers on them). The fd is closed only when the last user lets go, so an answer written
// by the window thread never lands on a reused descriptor.
struct Conn {
  int fd = -1;
  bool outgoing = false;
  ProcessKey peer;
  std::mutex writeMutex;
  std::atomic<bool> dead{false};
  ~Conn() {
    if (fd >= 0) close(fd);
  }
  bool write(const Frame& f) {
    if (dead) return false;
    const auto bytes = f.encode();
    std::lock_guard lock(writeMutex);
    for (;;) {
      ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n == static_cast<ssize_t>(bytes.size())) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }
};

// A send or query waiting for its answer.
struct Waiter {
  std::shared_ptr<Conn> conn;  // null for a send to our own window from another thread
  bool done = false;
  MRESULT result = 0;
};

// A message waiting for the window thread.
struct Incoming {
  Frame frame;
  std::shared_ptr<Conn> conn;  // where the answer of a remote send goes
  Waiter* local = nullptr;     // the waiting thread of a send to our own window
};

bool SameUser(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

// Makes (or checks) the per-user bus directory. A directory that is a link, not ours, or open
// to others is refused rather than repaired, except our own with a loose mode.
std::string PrepareDirectory() {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    dir = std::string(runtime) + "/quondar";
  else
    dir = "/tmp/quondar-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return {};
  return dir;
}

std::string SocketName(const ProcessKey& k) {
  return std::to_string(k.pid) + "-" + std::to_string(k.start) + ".sock";
}

class Bus {
 public:
  bool start(const std::string& programName);
  void stop();

  HWND allocate();
  void release(HWND h);
  bool isLocal(HWND h);
  bool isAlive(HWND h);
  int processOf(HWND h);

  ULONG addEntry(const std::string& title, HWND hwnd);
  bool changeEntry(ULONG id, const std::string& title);
  bool removeEntry(ULONG id);
  std::vector<SwitchEntry> entries();

  void setDelivery(std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> d, std::function<void()> w) {
    std::lock_guard lock(mu_);
    deliver_ = std::move(d);
    wake_ = std::move(w);
  }
  void setWindowThread() {
    std::lock_guard lock(mu_);
    windowThread_ = std::this_thread::get_id();
  }
  void drain(bool upToLastSend);
  bool waitIncoming(int timeoutMs);
  std::string directory() {
    std::lock_guard lock(mu_);
    return dir_;
  }

  MRESULT send(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2);
  bool post(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, FrameType type);

 private:
  void readerLoop();
  void readFrom(const std::shared_ptr<Conn>& c);
  void handleFrame(const std::shared_ptr<Conn>& c, const Frame& f);
  void dropConn(const std::shared_ptr<Conn>& c);
  void wakeReader();
  void queueIncoming(Incoming in);
  std::optional<ProcessKey> ownerOf(HWND h);
  std::shared_ptr<Conn> connectTo(const ProcessKey& owner);
  MRESULT waitFor(Waiter& w);
  // Runs a state change on the shared file, or on the in-memory state without a bus.
  bool withState(const std::function<bool(state::State&)>& change);
  // Called with mu_ held: a handle of that block is in use here.
  bool holdsLive(std::uint32_t block) const {
    auto it = live_.lower_bound(block << 8);
    return it != live_.end() && state::BlockOf(*it) == block;
  }

  std::mutex mu_;
  std::condition_variable cv_;
  bool started_ = false, stopping_ = false;
  std::string dir_, socketPath_;
  ProcessKey self_;
  int listenFd_ = -1, wakeFd_ = -1;
  std::thread reader_;

  std::set<std::uint32_t> myBlocks_;
  std::uint32_t curBlock_ = 0, nextIndex_ = state::kHandlesPerBlock;
  std::uint32_t localNextBlock_ = 1;  // without a bus
  std::set<HWND> live_;
  std::map<std::uint32_t, ProcessKey> ownerCache_;
  state::State localState_;  // the task list without a bus

  std::vector<std::shared_ptr<Conn>> conns_;               // every open connection
  std::map<ProcessKey, std::shared_ptr<Conn>> outgoing_;   // by the program it goes to
  std::map<std::uint32_t, Waiter*> waiters_;               // by seq
  std::uint32_t nextSeq_ = 1;
  std::deque<Incoming> incoming_;

  std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> deliver_;
  std::function<void()> wake_;
  std::thread::id windowThread_;
};

bool Bus::withState(const std::function<bool(state::State&)>& change) {
  // Called with mu_ held.
  if (!started_) {
    change(localState_);
    return true;
  }
  return state::WithState(dir_, change);
}

bool Bus::start(const std::string& programName) {
  std::unique_lock lock(mu_);
  if (started_) return true;
  const std::string dir = PrepareDirectory();
  if (dir.empty()) return false;
  self_ = state::Self();
  const std::string path = dir + "/" + SocketName(self_);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // a leftover of a dead program with our pid and start time cannot be
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return false;
  }
  int wfd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wfd < 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  // Clean what dead programs left behind before we take part.
  std::vector<ProcessKey> dead;
  const ProcessKey me = state::Self();
  bool ok = state::WithState(dir, [&](state::State& s) {
    dead = s.pruneDead();
    // The blocks of our windows that outlived an earlier join are ours here too, unless
    // another program holds one already: then its windows are the ones of those handles.
    bool changed = !dead.empty();
    std::erase_if(myBlocks_, [&](std::uint32_t b) {
      if (s.ownerOf(b)) return true;
      s.blocks.push_back({b, me});
      changed = true;
      return false;
    });
    return changed;
  });
  if (!ok) {
    close(fd);
    close(wfd);
    unlink(path.c_str());
    return false;
  }
  for (const auto& d : dead) unlink((dir + "/" + SocketName(d)).c_str());
  dir_ = dir;
  socketPath_ = path;
  listenFd_ = fd;
  wakeFd_ = wfd;
  stopping_ = false;
  started_ = true;
  // Windows made before the start keep their handles; they are local to this program. The
  // ones made from now on take a block of the bus, or no other program could reach them.
  nextIndex_ = state::kHandlesPerBlock;
  reader_ = std::thread([this] { readerLoop(); });
  (void)programName;
  return true;
}

void Bus::stop() {
  std::unique_lock lock(mu_);
  if (!started_) return;
  stopping_ = true;
  lock.unlock();
  wakeReader();
  reader_.join();
  lock.lock();
  const ProcessKey self = self_;
  state::WithState(dir_, [&](state::State& s) {
    std::erase_if(s.blocks, [&](const state::BlockOwner& b) { return b.owner == self; });
    std::erase_if(s.entries, [&](const state::Entry& e) { return e.owner == self; });
    return true;
  });
  unlink(socketPath_.c_str());
  close(listenFd_);
  close(wakeFd_);
  listenFd_ = wakeFd_ = -1;
  for (auto& c : conns_) {
    c->dead = true;
    shutdown(c->fd, SHUT_RDWR);
  }
  conns_.clear();
  outgoing_.clear();
  // Sends still waiting on other programs get 0; what those programs sent us is dropped, as
  // its answers could no longer reach them.
  for (auto& [seq, w] : waiters_) {
    w->done = true;
    w->result = 0;
  }
  waiters_.clear();
  std::erase_if(incoming_, [](const Incoming& in) { return in.conn != nullptr; });
  started_ = false;
  dir_.clear();
  socketPath_.clear();
  // Windows that outlive the bus keep their handles, local to this program; a later join never
  // hands them out again.
  std::erase_if(myBlocks_, [&](std::uint32_t b) { return !holdsLive(b); });
  curBlock_ = 0;
  nextIndex_ = state::kHandlesPerBlock;
  ownerCache_.clear();
  cv_.notify_all();
}

HWND Bus::allocate() {
  std::lock_guard lock(mu_);
  if (nextIndex_ >= state::kHandlesPerBlock) {
    std::uint32_t block = 0;
    if (started_) {
      const ProcessKey self = self_;
      state::WithState(dir_, [&](state::State& s) {
        block = s.takeBlock(self);
        // A block that an earlier join gave us still holds windows of ours: it stays ours
        // (now taken here too), and the new handles come from the next one.
        while (block != 0 && holdsLive(block)) block = s.takeBlock(self);
        return block != 0;
      });
    } else {
      // Without a bus only this program sees the handles; keep clear of the blocks that a
      // later Start would give, from the top of the range down.
      block = state::kBlockLimit - localNextBlock_++;
    }
    if (block == 0) return 0;
    myBlocks_.insert(block);
    curBlock_ = block;
    // Index 0 too: the block number alone keeps the handle nonzero.
    nextIndex_ = 0;
  }
  HWND h = (curBlock_ << 8) | nextIndex_++;
  live_.insert(h);
  return h;
}

void Bus::release(HWND h) {
  std::lock_guard lock(mu_);
  live_.erase(h);
}

bool Bus::isLocal(HWND h) {
  std::lock_guard lock(mu_);
  return h != 0 && myBlocks_.count(state::BlockOf(h)) != 0;
}

std::optional<ProcessKey> Bus::ownerOf(HWND h) {
  // Called with mu_ held. A block never changes owner while that owner lives, so a cached
  // owner is right for as long as it matters; a dead one is caught by Alive.
  const auto block = state::BlockOf(h);
  if (h == 0 || !started_) return std::nullopt;
  if (auto it = ownerCache_.find(block); it != ownerCache_.end()) return it->second;
  std::optional<ProcessKey> owner;
  state::WithState(dir_, [&](state::State& s) {
    owner = s.ownerOf(block);
    return false;
  });
  if (owner) ownerCache_[block] = *owner;
  return owner;
}

int Bus::processOf(HWND h) {
  std::unique_lock lock(mu_);
  if (h != 0 && myBlocks_.count(state::BlockOf(h))) return live_.count(h) ? static_cast<int>(getpid()) : 0;
  auto owner = ownerOf(h);
  lock.unlock();
  return owner && state::Alive(*owner) ? owner->pid : 0;
}

std::shared_ptr<Conn> Bus::connectTo(const ProcessKey& owner) {
  std::unique_lock lock(mu_);
  if (!started_) return nullptr;
  if (auto it = outgoing_.find(owner); it != outgoing_.end() && !it->second->dead) return it->second;
  const std::string path = dir_ + "/" + SocketName(owner);
  lock.unlock();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return nullptr;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  // A program that died leaves its socket file behind: the connect is refused at once.
  if (rc != 0 || !SameUser(fd)) {
    close(fd);
    return nullptr;
  }
  auto c = std::make_shared<Conn>();
  c->fd = fd;
  c->outgoing = true;
  c->peer = owner;
  lock.lock();
  if (!started_) return nullptr;
  // Two threads may have connected at once: keep one connection per program, so that one
  // sender's messages stay in order.
  if (auto it = outgoing_.find(owner); it != outgoing_.end() && !it->second->dead) return it->second;
  outgoing_[owner] = c;
  conns_.push_back(c);
  lock.unlock();
  wakeReader();
  return c;
}

void Bus::wakeReader() {
  std::uint64_t one = 1;
  int fd;
  {
    std::lock_guard lock(mu_);
    fd = wakeFd_;
  }
  if (fd >= 0) (void)!write(fd, &one, sizeof one);
}

void Bus::readerLoop() {
  std::vector<pollfd> fds;
  std::vector<std::shared_ptr<Conn>> polled;
  for (;;) {
    {
      std::lock_guard lock(mu_);
      if (stopping_) return;
      fds.clear();
      polled.clear();
      fds.push_back({wakeFd_, POLLIN, 0});
      fds.push_back({listenFd_, POLLIN, 0});
      for (auto& c : conns_) {
        fds.push_back({c->fd, POLLIN, 0});
        polled.push_back(c);
      }
    }
    int n = poll(fds.data(), fds.size(), -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      std::uint64_t v;
      (void)!read(fds[0].fd, &v, sizeof v);
    }
    if (fds[1].revents & POLLIN) {
      for (;;) {
        int fd = accept4(fds[1].fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        if (!SameUser(fd)) {
          close(fd);
          continue;
        }
        auto c = std::make_shared<Conn>();
        c->fd = fd;
        std::lock_guard lock(mu_);
        conns_.push_back(c);
      }
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
      const auto ev = fds[i + 2].revents;
      if (ev & POLLIN)
        readFrom(polled[i]);
      else if (ev & (POLLHUP | POLLERR | POLLNVAL))
        dropConn(polled[i]);
    }
  }
}

void Bus::readFrom(const std::shared_ptr<Conn>& c) {
  // One bigger than a frame, so that an oversized packet shows as such instead of being cut.
  std::byte buf[Frame::kSize + 1];
  for (int i = 0; i < 64 && !c->dead; ++i) {
    ssize_t n = recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      dropConn(c);
      return;
    }
    auto f = Frame::decode(std::span<const std::byte>(buf, static_cast<std::size_t>(n)));
    if (!f) {
      dropConn(c);
      return;
    }
    handleFrame(c, *f);
  }
}

void Bus::handleFrame(const std::shared_ptr<Conn>& c, const Frame& f) {
  if (c->outgoing) {
    // Only answers come back on our own connections, each to a send still waiting on it.
    std::unique_lock lock(mu_);
    auto it = waiters_.find(f.seq);
    if (f.type != FrameType::kReply || it == waiters_.end() || it->second->conn != c) {
      lock.unlock();
      dropConn(c);
      return;
    }
    it->second->done = true;
    it->second->result = static_cast<MRESULT>(f.result);
    waiters_.erase(it);
    cv_.notify_all();
    return;
  }
  switch (f.type) {
    case FrameType::kReply:
      dropConn(c);
      return;
    case FrameType::kQueryAlive: {
      bool alive;
      {
        std::lock_guard lock(mu_);
        alive = live_.count(f.hwnd) != 0;
      }
      Frame r;
      r.type = FrameType::kReply;
      r.seq = f.seq;
      r.result = alive ? 1 : 0;
      c->write(r);
      return;
    }
    case FrameType::kSend:
    case FrameType::kPost:
    case FrameType::kActivate: {
      bool known;
      {
        std::lock_guard lock(mu_);
        known = live_.count(f.hwnd) != 0;
      }
      if (!known) {
        // No such window here: a send is answered 0 at once, the rest is dropped.
        if (f.type == FrameType::kSend) {
          Frame r;
          r.type = FrameType::kReply;
          r.seq = f.seq;
          c->write(r);
        }
        return;
      }
      queueIncoming(Incoming{f, c, nullptr});
      return;
    }
  }
}

void Bus::queueIncoming(Incoming in) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mu_);
    incoming_.push_back(std::move(in));
    wake = wake_;
    cv_.notify_all();
  }
  if (wake) wake();
}

void Bus::dropConn(const std::shared_ptr<Conn>& c) {
  std::lock_guard lock(mu_);
  if (c->dead.exchange(true)) return;
  shutdown(c->fd, SHUT_RDWR);
  std::erase(conns_, c);
  if (c->outgoing) {
    if (auto it = outgoing_.find(c->peer); it != outgoing_.end() && it->second == c) outgoing_.erase(it);
    // The program at the other end is gone (or misbehaved): its answers will never come.
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      if (it->second->conn == c) {
        it->second->done = true;
        it->second->result = 0;
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
    cv_.notify_all();
  }
}

void Bus::drain(bool upToLastSend) {
  std::unique_lock lock(mu_);
  // The message loop delivers what waits now; what comes meanwhile has its own wake.
  std::size_t count = incoming_.size();
  for (; count > 0 && !incoming_.empty(); --count) {
    std::size_t pick = 0;
    if (upToLastSend) {
      // While a send of ours waits, deliver only sends, as the window system does, and the
      // posts that their own sender queued before one of them, so that each sender's order
      // holds. Other posts wait for the message loop.
      std::map<const Conn*, std::size_t> lastSend;
      for (std::size_t i = 0; i < incoming_.size(); ++i)
        if (incoming_[i].frame.type == FrameType::kSend) lastSend[incoming_[i].conn.get()] = i;
      pick = incoming_.size();
      for (std::size_t i = 0; i < incoming_.size(); ++i) {
        auto it = lastSend.find(incoming_[i].conn.get());
        if (it != lastSend.end() && i <= it->second) {
          pick = i;
          break;
        }
      }
      if (pick == incoming_.size()) return;
    }
    Incoming in = std::move(incoming_[pick]);
    incoming_.erase(incoming_.begin() + static_cast<std::ptrdiff_t>(pick));
    auto deliver = deliver_;
    lock.unlock();
    const Frame& f = in.frame;
    const ULONG msg = f.type == FrameType::kActivate ? WM_BUS_ACTIVATE : f.msg;
    MRESULT r = 0;
    bool live;
    {
      std::lock_guard relock(mu_);
      live = live_.count(f.hwnd) != 0;
    }
    // A window destroyed while the message waited gets nothing; a send to it is answered 0.
    if (deliver && live) r = deliver(f.hwnd, msg, static_cast<MPARAM>(f.mp1), static_cast<MPARAM>(f.mp2));
    if (f.type == FrameType::kSend) {
      if (in.local) {
        lock.lock();
        in.local->done = true;
        in.local->result = r;
        cv_.notify_all();
        lock.unlock();
      } else if (in.conn) {
        Frame reply;
        reply.type = FrameType::kReply;
        reply.seq = f.seq;
        reply.result = static_cast<std::uint64_t>(r);
        in.conn->write(reply);
      }
    }
    lock.lock();
  }
}

bool Bus::waitIncoming(int timeoutMs) {
  std::unique_lock lock(mu_);
  auto ready = [&] { return !incoming_.empty(); };
  if (timeoutMs < 0)
    cv_.wait(lock, ready);
  else
    cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  return !incoming_.empty();
}

MRESULT Bus::waitFor(Waiter& w) {
  std::unique_lock lock(mu_);
  const bool windowThread = std::this_thread::get_id() == windowThread_;
  while (!w.done) {
    if (windowThread) {
      bool sendWaits = false;
      for (const auto& in : incoming_)
        if (in.frame.type == FrameType::kSend) sendWaits = true;
      if (sendWaits) {
        lock.unlock();
        drain(true);
        lock.lock();
        continue;
      }
    }
    cv_.wait(lock);
  }
  return w.result;
}

MRESULT Bus::send(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::unique_lock lock(mu_);
  if (h != 0 && myBlocks_.count(state::BlockOf(h))) {
    // Our own window: on the window thread straight through; from another thread carried to
    // the window thread and waited for.
    if (!live_.count(h)) return 0;
    if (std::this_thread::get_id() == windowThread_) {
      auto deliver = deliver_;
      lock.unlock();
      return deliver ? deliver(h, msg, mp1, mp2) : 0;
    }
    Waiter w;
    Frame f;
    f.type = FrameType::kSend;
    f.hwnd = h;
    f.msg = msg;
    f.mp1 = mp1;
    f.mp2 = mp2;
    incoming_.push_back(Incoming{f, nullptr, &w});
    auto wake = wake_;
    cv_.notify_all();
    lock.unlock();
    if (wake) wake();
    return waitFor(w);
  }
  auto owner = ownerOf(h);
  lock.unlock();
  if (!owner || !state::Alive(*owner)) return 0;
  auto conn = connectTo(*owner);
  if (!conn) return 0;
  Waiter w;
  w.conn = conn;
  Frame f;
  f.type = FrameType::kSend;
  f.hwnd = h;
  f.msg = msg;
  f.mp1 = mp1;
  f.mp2 = mp2;
  lock.lock();
  if (conn->dead) return 0;
  f.seq = nextSeq_++;
  if (nextSeq_ == 0) nextSeq_ = 1;
  waiters_[f.seq] = &w;
  lock.unlock();
  if (!conn->write(f)) {
    lock.lock();
    waiters_.erase(f.seq);
    return 0;
  }
  return waitFor(w);
}

bool Bus::post(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, FrameType type) {
  Frame f;
  f.type = type;
  f.hwnd = h;
  f.msg = type == FrameType::kActivate ? 0 : msg;
  f.mp1 = type == FrameType::kActivate ? 0 : mp1;
  f.mp2 = type == FrameType::kActivate ? 0 : mp2;
  std::unique_lock lock(mu_);
  if (h != 0 && myBlocks_.count(state::BlockOf(h))) {
    if (!live_.count(h)) return false;
    lock.unlock();
    queueIncoming(Incoming{f, nullptr, nullptr});
    return true;
  }
  auto owner = ownerOf(h);
  lock.unlock();
  if (!owner || !state::Alive(*owner)) return false;
  auto conn = connectTo(*owner);
  return conn && conn->write(f);
}

bool Bus::isAlive(HWND h) {
  std::unique_lock lock(mu_);
  if (h == 0) return false;
  if (myBlocks_.count(state::BlockOf(h))) return live_.count(h) != 0;
  auto owner = ownerOf(h);
  lock.unlock();
  if (!owner || !state::Alive(*owner)) return false;
  auto conn = connectTo(*owner);
  if (!conn) return false;
  Waiter w;
  w.conn = conn;
  Frame f;
  f.type = FrameType::kQueryAlive;
  f.hwnd = h;
  lock.lock();
  if (conn->dead) return false;
  f.seq = nextSeq_++;
  if (nextSeq_ == 0) nextSeq_ = 1;
  waiters_[f.seq] = &w;
  lock.unlock();
  if (!conn->write(f)) {
    lock.lock();
    waiters_.erase(f.seq);
    return false;
  }
  // The owner's bus thread answers this itself, so there is nothing to deliver meanwhile.
  lock.lock();
  cv_.wait(lock, [&] { return w.done; });
  return w.result != 0;
}

ULONG Bus::addEntry(const std::string& title, HWND hwnd) {
  std::lock_guard lock(mu_);
  ULONG id = 0;
  const ProcessKey self = started_ ? self_ : state::Self();
  withState([&](state::State& s) {
    id = s.nextEntry++;
    if (s.nextEntry == 0) s.nextEntry = 1;
    s.entries.push_back({id, hwnd, self, state::CutTitle(title, kTitleBytes)});
    return true;
  });
  return id;
}

bool Bus::changeEntry(ULONG id, const std::string& title) {
  std::lock_guard lock(mu_);
  bool found = false;
  withState([&](state::State& s) {
    for (auto& e : s.entries)
      if (e.id == id) {
        e.title = state::CutTitle(title, kTitleBytes);
        found = true;
      }
    return found;
  });
  return found;
}

bool Bus::removeEntry(ULONG id) {
  std::lock_guard lock(mu_);
  bool found = false;
  withState([&](state::State& s) {
    found = std::erase_if(s.entries, [&](const state::Entry& e) { return e.id == id; }) != 0;
    return found;
  });
  return found;
}

std::vector<SwitchEntry> Bus::entries() {
  std::unique_lock lock(mu_);
  std::vector<SwitchEntry> out;
  std::vector<ProcessKey> dead;
  withState([&](state::State& s) {
    if (started_) dead = s.pruneDead();
    for (const auto& e : s.entries) out.push_back({e.id, e.hwnd, e.owner.pid, e.title});
    return !dead.empty();
  });
  for (const auto& d : dead) {
    unlink((dir_ + "/" + SocketName(d)).c_str());
    std::erase_if(ownerCache_, [&](const auto& kv) { return kv.second == d; });
  }
  return out;
}

Bus& TheBus() {
  // Never destroyed: its thread may still run while the program exits.
  static Bus* bus = new Bus;
  return *bus;
}

}  // namespace

bool Start(const std::string& programName) { return TheBus().start(programName); }
void Stop() { TheBus().stop(); }
HWND AllocateHandle() { return TheBus().allocate(); }
void ReleaseHandle(HWND hwnd) { TheBus().release(hwnd); }
bool IsLocal(HWND hwnd) { return TheBus().isLocal(hwnd); }
bool IsWindowAlive(HWND hwnd) { return TheBus().isAlive(hwnd); }
ULONG AddSwitchEntry(const std::string& title, HWND hwnd) { return TheBus().addEntry(title, hwnd); }
bool ChangeSwitchEntry(ULONG id, const std::string& title) { return TheBus().changeEntry(id, title); }
bool RemoveSwitchEntry(ULONG id) { return TheBus().removeEntry(id); }
std::vector<SwitchEntry> QuerySwitchList() { return TheBus().entries(); }
void SetLocalDelivery(std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> deliver,
                      std::function<void()> wake) {
  TheBus().setDelivery(std::move(deliver), std::move(wake));
}
void SetWindowThread() { TheBus().setWindowThread(); }
void DrainIncoming() { TheBus().drain(false); }
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return TheBus().send(hwnd, msg, mp1, mp2); }
bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return TheBus().post(hwnd, msg, mp1, mp2, wire::FrameType::kPost);
}
bool Activate(HWND hwnd) { return TheBus().post(hwnd, 0, 0, 0, wire::FrameType::kActivate); }
bool WaitIncoming(int timeoutMs) { return TheBus().waitIncoming(timeoutMs); }
std::string Directory() { return TheBus().directory(); }
int ProcessOf(HWND hwnd) { return TheBus().processOf(hwnd); }

}  // namespace pmbus
