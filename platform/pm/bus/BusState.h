#pragma once
// What the programs of one user share through the bus directory: who owns which block of
// window handles, and the task list. It lives in one small text file ("bus.state") that every
// program reads and rewrites whole under an exclusive lock on "bus.lock", so each change is
// atomic for the others.
//
// A program is known by its process id and the kernel's start time of that process: a pid
// that the system has handed to a new process after the old one died names another program,
// so entries of the old one cannot come back to life.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pmbus::state {

struct ProcessKey {
  int pid = 0;
  std::uint64_t start = 0;  // start time in clock ticks since boot (/proc/<pid>/stat field 22)
  friend bool operator==(const ProcessKey&, const ProcessKey&) = default;
  friend auto operator<=>(const ProcessKey&, const ProcessKey&) = default;
};
// This process.
ProcessKey Self();
// The running (not ended, not a zombie) process with that key exists.
bool Alive(const ProcessKey& p);

// Window handles are given out in blocks of 256: handle = block << 8 | index. Blocks are never
// given out twice while their owner lives, so a handle names one window of one program.
constexpr std::uint32_t kHandlesPerBlock = 256;
constexpr std::uint32_t kBlockLimit = 1u << 24;  // blocks 1 .. 2^24-1; handle 0 never exists
inline std::uint32_t BlockOf(std::uint32_t hwnd) { return hwnd >> 8; }

struct BlockOwner {
  std::uint32_t block = 0;
  ProcessKey owner;
};
struct Entry {
  std::uint32_t id = 0;
  std::uint32_t hwnd = 0;
  ProcessKey owner;
  std::string title;
};

// File text, one record a line (titles percent-escaped so any byte is kept):
//   QDBUS 1
//   next <next block> <next entry id>
//   block <block> <pid> <start>
//   entry <id> <hwnd> <pid> <start> <title>
struct State {
  std::uint32_t nextBlock = 1;
  std::uint32_t nextEntry = 1;
  std::vector<BlockOwner> blocks;
  std::vector<Entry> entries;  // task-list order: order of adding

  std::string encode() const;
  // A damaged file reads as an empty state (the programs then register again as they go);
  // unknown or broken lines are skipped.
  static State decode(std::string_view text);

  // Drops the blocks and entries of programs that no longer run. Returns those programs.
  std::vector<ProcessKey> pruneDead();
  // Gives the next free block to owner (0 when every block is taken by a live program).
  std::uint32_t takeBlock(const ProcessKey& owner);
  std::optional<ProcessKey> ownerOf(std::uint32_t block) const;
};

// Runs change on the state of dir under the lock; writes the state back when change returns
// true. Returns false when the files cannot be used.
bool WithState(const std::string& dir, const std::function<bool(State&)>& change);

// Cuts a title to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string CutTitle(std::string_view title, std::size_t maxBytes);

}  // namespace pmbus::state
