#pragma once
// The stored records of the indexed files: data file header, free slot, index file header and
// index node. Little-endian, no padding; every other file reads and writes them only here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace isamlow {

inline std::int16_t GetI16(const std::byte* p) {
  return static_cast<std::int16_t>(std::to_integer<unsigned>(p[0]) |
                                   (std::to_integer<unsigned>(p[1]) << 8));
}
inline std::uint16_t GetU16(const std::byte* p) { return static_cast<std::uint16_t>(GetI16(p)); }
inline std::int32_t GetI32(const std::byte* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint32_t>(p[i]);
  return static_cast<std::int32_t>(v);
}
inline void PutI16(std::byte* p, std::int32_t v) {
  p[0] = static_cast<std::byte>(v & 0xFF);
  p[1] = static_cast<std::byte>((v >> 8) & 0xFF);
}
inline void PutI32(std::byte* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}

inline constexpr std::byte kFreeMark{0xFF};

// Data file header, slot 0: 'H' | free head (4) | highest (4) | in use (4) | record length (4) | 0 (2)
struct DataHeader {
  static constexpr std::size_t kSize = 19;
  static constexpr std::size_t kMark = 0, kFreeHead = 1, kHighest = 5, kInUse = 9,
                               kRecordLength = 13, kHeaderLength = 17;
  static constexpr char kMarkValue = 'H';
  char mark = kMarkValue;
  std::int32_t freeHead = 0, highest = 0, inUse = 0, recordLength = 0;
  std::int16_t headerLength = 0;

  void encode(std::span<std::byte, kSize> out) const {
    out[kMark] = static_cast<std::byte>(mark);
    PutI32(&out[kFreeHead], freeHead);
    PutI32(&out[kHighest], highest);
    PutI32(&out[kInUse], inUse);
    PutI32(&out[kRecordLength], recordLength);
    PutI16(&out[kHeaderLength], headerLength);
  }
  static DataHeader decode(std::span<const std::byte, kSize> in) {
    DataHeader h;
    h.mark = static_cast<char>(in[kMark]);
    h.freeHead = GetI32(&in[kFreeHead]);
    h.highest = GetI32(&in[kHighest]);
    h.inUse = GetI32(&in[kInUse]);
    h.recordLength = GetI32(&in[kRecordLength]);
    h.headerLength = GetI16(&in[kHeaderLength]);
    return h;
  }
};

// Free slot of a data file or free node of an index: 0xFF | next free (4) | zeros
struct FreeSlot {
  static constexpr std::size_t kSize = 5;
  static constexpr std::size_t kMark = 0, kNext = 1;
  std::int32_t next = 0;
  void encode(std::span<std::byte> out) const {  // out: the whole slot
    std::memset(out.data(), 0, out.size());
    out[kMark] = kFreeMark;
    PutI32(&out[kNext], next);
  }
  static bool isFree(std::span<const std::byte> in) { return !in.empty() && in[kMark] == kFreeMark; }
  static std::int32_t nextOf(std::span<const std::byte, kSize> in) { return GetI32(&in[kNext]); }
};

// Index header, slot 0: 'I' | free head (4) | highest (4) | root (4) | key length (2) |
// node size (2) | 0 (2) | version (1) | flags (1)
struct IndexHeader {
  static constexpr std::size_t kSize = 21;
  static constexpr std::size_t kMark = 0, kFreeHead = 1, kHighest = 5, kRoot = 9, kKeyLength = 13,
                               kNodeSize = 15, kHeaderLength = 17, kVersion = 19, kFlags = 20;
  static constexpr char kMarkValue = 'I';
  static constexpr std::uint8_t kCurrentVersion = '!';
  static constexpr std::uint8_t kDuplicates = 4;
  char mark = kMarkValue;
  std::int32_t freeHead = 0, highest = 0, root = 0;
  std::int16_t keyLength = 0, nodeSize = 512, headerLength = 0;
  std::uint8_t version = kCurrentVersion, flags = 0;

  bool duplicates() const { return (flags & kDuplicates) != 0; }
  void encode(std::span<std::byte, kSize> out) const {
    out[kMark] = static_cast<std::byte>(mark);
    PutI32(&out[kFreeHead], freeHead);
    PutI32(&out[kHighest], highest);
    PutI32(&out[kRoot], root);
    PutI16(&out[kKeyLength], keyLength);
    PutI16(&out[kNodeSize], nodeSize);
    PutI16(&out[kHeaderLength], headerLength);
    out[kVersion] = static_cast<std::byte>(version);
    out[kFlags] = static_cast<std::byte>(flags);
  }
  static IndexHeader decode(std::span<const std::byte, kSize> in) {
    IndexHeader h;
    h.mark = static_cast<char>(in[kMark]);
    h.freeHead = GetI32(&in[kFreeHead]);
    h.highest = GetI32(&in[kHighest]);
    h.root = GetI32(&in[kRoot]);
    h.keyLength = GetI16(&in[kKeyLength]);
    h.nodeSize = GetI16(&in[kNodeSize]);
    h.headerLength = GetI16(&in[kHeaderLength]);
    h.version = std::to_integer<std::uint8_t>(in[kVersion]);
    h.flags = std::to_integer<std::uint8_t>(in[kFlags]);
    return h;
  }
};

inline constexpr std::size_t kNodeSize = 512;
inline constexpr std::int32_t kMaxNodes = 65535;  // node numbers are 16-bit inside nodes
using NodeBuffer = std::array<std::byte, kNodeSize>;

// Half capacity H of a node for key length k: entries of k + 6 bytes after the 4-byte head,
// rounded down to an even count C = 2H.
inline int HalfCapacity(int nodeSize, int keyLength) { return ((nodeSize - 4) / (keyLength + 6)) / 2; }

// Index node, 512 bytes: count (2) | left child (2) | entries of key (k) | record (4) | child (2)
class Node {
 public:
  static constexpr std::size_t kCount = 0, kLeft = 2, kEntries = 4;
  Node(NodeBuffer& buf, int keyLength) : b_(buf.data()), k_(keyLength) {}

  int entrySize() const { return k_ + 6; }
  int count() const { return GetI16(b_ + kCount); }
  void setCount(int n) { PutI16(b_ + kCount, n); }
  std::uint16_t left() const { return GetU16(b_ + kLeft); }
  void setLeft(std::uint16_t n) { PutI16(b_ + kLeft, n); }
  std::byte* entry(int i) { return b_ + kEntries + static_cast<std::size_t>(i) * entrySize(); }
  const std::byte* entry(int i) const {
    return b_ + kEntries + static_cast<std::size_t>(i) * entrySize();
  }
  const std::byte* key(int i) const { return entry(i); }
  std::int32_t record(int i) const { return GetI32(entry(i) + k_); }
  std::uint16_t child(int i) const { return GetU16(entry(i) + k_ + 4); }
  void setChild(int i, std::uint16_t n) { PutI16(entry(i) + k_ + 4, n); }
  // Child c counted from 0: child 0 is the left child, child c the child of entry c - 1.
  std::uint16_t childAt(int c) const { return c == 0 ? left() : child(c - 1); }
  void setChildAt(int c, std::uint16_t n) { c == 0 ? setLeft(n) : setChild(c - 1, n); }
  // Moves `n` entries starting at `from` to start at `to` (may overlap).
  void moveEntries(int from, int to, int n) {
    if (n > 0) std::memmove(entry(to), entry(from), static_cast<std::size_t>(n) * entrySize());
  }
  void copyEntryFrom(int i, const std::byte* src) { std::memmove(entry(i), src, entrySize()); }
  // The largest count that can be addressed without leaving the buffer.
  int maxEntries() const { return static_cast<int>((kNodeSize - kEntries) / entrySize()); }

 private:
  std::byte* b_;
  int k_;
};

// Pending entry in entry layout: key (k) | record (4) | child (2)
inline void MakeEntry(std::byte* out, const std::byte* key, int keyLength, std::int32_t record,
                      std::uint16_t child) {
  std::memcpy(out, key, keyLength);
  PutI32(out + keyLength, record);
  PutI16(out + keyLength + 4, child);
}

}  // namespace isamlow
