#include "platform/pm/bus/BusState.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace pmbus::state {

namespace {

// The fields of /proc/<pid>/stat after the command name, which is in parentheses and may
// itself hold blanks and parentheses: so split after the last ')'.
std::optional<std::pair<char, std::uint64_t>> ReadStat(int pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  std::string field;
  std::vector<std::string> fields;
  while (rest >> field && fields.size() < 20) fields.push_back(field);
  // fields[0] is field 3 (state); the start time is field 22.
  if (fields.size() < 20 || fields[0].empty()) return std::nullopt;
  std::uint64_t start = 0;
  const auto& s = fields[19];
  if (std::from_chars(s.data(), s.data() + s.size(), start).ec != std::errc()) return std::nullopt;
  return std::make_pair(fields[0][0], start);
}

std::string Escape(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;  // a '%' needs two hex digits after it
    unsigned v = 0;
    if (std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16).ptr != s.data() + i + 3)
      return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

template <typename T>
bool Num(std::istringstream& in, T& v) {
  std::string w;
  if (!(in >> w)) return false;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace

ProcessKey Self() {
  static const ProcessKey self = [] {
    ProcessKey k;
    k.pid = static_cast<int>(getpid());
    if (auto st = ReadStat(k.pid)) k.start = st->second;
    return k;
  }();
  return self;
}

bool Alive(const ProcessKey& p) {
  if (p.pid <= 0) return false;
  auto st = ReadStat(p.pid);
  // Without a readable /proc the start time is 0 for every program: fall back to asking the
  // kernel whether the pid exists at all.
  if (!st && p.start == 0) return kill(p.pid, 0) == 0 || errno == EPERM;
  // A zombie has ended: its sockets are closed, only its parent has not collected it yet.
  if (!st || st->first == 'Z' || st->first == 'X' || st->first == 'x') return false;
  return st->second == p.start;
}

std::string State::encode() const {
  std::ostringstream out;
  out << "QDBUS 1\n" << "next " << nextBlock << ' ' << nextEntry << '\n';
  for (const auto& b : blocks) out << "block " << b.block << ' ' << b.owner.pid << ' ' << b.owner.start << '\n';
  for (const auto& e : entries)
    out << "entry " << e.id << ' ' << e.hwnd << ' ' << e.owner.pid << ' ' << e.owner.start << ' '
        << Escape(e.title) << '\n';
  return out.str();
}

State State::decode(std::string_view text) {
  State s;
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line) || line != "QDBUS 1") return s;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "next") {
      std::uint32_t b = 0, e = 0;
      if (Num(in, b) && Num(in, e) && b >= 1 && b < kBlockLimit && e >= 1) {
        s.nextBlock = b;
        s.nextEntry = e;
      }
    } else if (kind == "block") {
      BlockOwner b;
      if (Num(in, b.block) && Num(in, b.owner.pid) && Num(in, b.owner.start) && b.block >= 1 &&
          b.block < kBlockLimit)
        s.blocks.push_back(b);
    } else if (kind == "entry") {
      Entry e;
      std::string title;
      if (!(Num(in, e.id) && Num(in, e.hwnd) && Num(in, e.owner.pid) && Num(in, e.owner.start))) continue;
      in >> title;  // empty when the title was empty
      auto t = Unescape(title);
      if (!t || e.id == 0) continue;
      e.title = *t;
      s.entries.push_back(std::move(e));
    }
  }
  return s;
}

std::vector<ProcessKey> State::pruneDead() {
  std::map<ProcessKey, bool> alive;
  auto isAlive = [&](const ProcessKey& k) {
    auto it = alive.find(k);
    if (it == alive.end()) it = alive.emplace(k, Alive(k)).first;
    return it->second;
  };
  std::vector<ProcessKey> dead;
  auto noteDead = [&](const ProcessKey& k) {
    if (std::find(dead.begin(), dead.end(), k) == dead.end()) dead.push_back(k);
  };
  std::erase_if(blocks, [&](const BlockOwner& b) {
    if (isAlive(b.owner)) return false;
    noteDead(b.owner);
    return true;
  });
  std::erase_if(entries, [&](const Entry& e) {
    if (isAlive(e.owner)) return false;
    noteDead(e.owner);
    return true;
  });
  return dead;
}

std::uint32_t State::takeBlock(const ProcessKey& owner) {
  // The counter only wraps after 2^24 blocks (4 billion windows); after a wrap it skips the
  // blocks that live programs still hold.
  for (std::uint32_t tries = 0; tries < kBlockLimit; ++tries) {
    std::uint32_t b = nextBlock;
    nextBlock = (nextBlock + 1 >= kBlockLimit) ? 1 : nextBlock + 1;
    if (!ownerOf(b)) {
      blocks.push_back({b, owner});
      return b;
    }
  }
  return 0;
}

std::optional<ProcessKey> State::ownerOf(std::uint32_t block) const {
  for (const auto& b : blocks)
    if (b.block == block) return b.owner;
  return std::nullopt;
}

bool WithState(const std::string& dir, const std::function<bool(State&)>& change) {
  const std::string lockPath = dir + "/bus.lock", statePath = dir + "/bus.state",
                    tmpPath = dir + "/bus.state.tmp";
  int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return false;
  // An open-file-description lock: threads of one program that each open the file exclude
  // one another as well as other programs.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  int rc;
  do {
    rc = fcntl(lockFd, F_OFD_SETLKW, &fl);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    close(lockFd);
    return false;
  }
  std::string text;
  {
    std::ifstream in(statePath, std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  State s = State::decode(text);
  bool ok = true;
  if (change(s)) {
    // Written aside and renamed, so a program that dies while writing leaves the old state.
    const std::string out = s.encode();
    int fd = open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    ok = fd >= 0;
    if (ok) {
      std::size_t done = 0;
      while (ok && done < out.size()) {
        ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
      }
      ok = (close(fd) == 0) && ok;
      ok = ok && rename(tmpPath.c_str(), statePath.c_str()) == 0;
    }
  }
  close(lockFd);  // releases the lock
  return ok;
}

std::string CutTitle(std::string_view title, std::size_t maxBytes) {
  if (title.size() <= maxBytes) return std::string(title);
  std::size_t n = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut sequence.
  while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80) --n;
  return std::string(title.substr(0, n));
}

}  // namespace pmbus::state
