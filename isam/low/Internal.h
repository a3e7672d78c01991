#pragma once
// Helpers shared by the files of the low layer; not for callers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "isam/low/isamlow.h"

namespace isamlow::detail {

// The process's last result (ERRCOD).
void SetLast(std::int16_t code);
std::int16_t Last();

// SETLOK / FRELOK without touching the last result.
std::int16_t LockSlot(LowFile* h, std::uint32_t slot);
std::int16_t UnlockSlot(LowFile* h, std::uint32_t slot);
// Before the lock of a slot NEWREC appends: inside a change of the set, the slots from it on
// are locked as one run (when no other open holds any of them), unless a run of this change
// already holds it.
void LockSlotsAhead(DataHandle* h, std::uint32_t slot);
// The change of its set that this thread makes and that covers the open (unique in the
// process), or 0 outside one.
std::uint64_t ChangeOf(const LowFile* h);
// An index grown ahead inside a change is cut back to the length it keeps (AddKey.cpp).
void CutGrownAhead(LowFile* h);

// Failures of opening or creating a file.
std::int16_t OpenFailure(int err);

// Whole transfers at an offset. Reads: kBadSlot when short, kSystemRefused on a system error.
// Writes: kNoSpace when short, kBadSlot for a bad handle, kSystemRefused otherwise.
std::int16_t ReadAt(LowFile* h, std::uint64_t offset, std::span<std::byte> out);
std::int16_t WriteAt(LowFile* h, std::uint64_t offset, std::span<const std::byte> in);

// The index header image to and from the file.
std::int16_t ReadIndexHeader(IndexHandle* h);
std::int16_t WriteIndexHeader(IndexHandle* h);
std::int16_t ReadNode(IndexHandle* h, std::uint32_t node, NodeBuffer& buf);
std::int16_t WriteNode(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf);
// Takes a node (free chain first) into `buf` cleared; 0 with `*code` set on failure.
std::uint16_t NodeAllocate(IndexHandle* h, NodeBuffer& buf, std::int16_t* code);

// The longest path from the root that a whole tree of this index can have. Every inner node
// has two children at least and leaves lie at one depth, so no path is longer than
// log2(nodes + 1); twice that leaves room for a tree left unbalanced, and a walk that goes
// deeper is going round a loop of a damaged file. Recursion stays far from the stack's end.
int MaxDepth(const IndexHandle* h);

// A node about to be searched or walked: its lines are asked of the memory at once rather than
// one after another as the entries are looked at.
inline void WholeNode(const NodeBuffer* at) {
  if (at)
    for (std::size_t line = 0; line < at->size(); line += 64) __builtin_prefetch(at->data() + line);
}

// Compares a search key with an entry over the index's compare length, as memcmp orders them
// (its sign only). Inline, eight bytes at a time: every step of every search asks it, a few
// dozen times an add, and a call of memcmp for a key of a few dozen bytes cost more than the
// compare itself.
inline int CompareKey(const IndexHandle* h, const std::byte* searchKey, const std::byte* entry) {
  const auto n = static_cast<std::size_t>(h->compareLength());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, searchKey + i, 8);
    std::memcpy(&b, entry + i, 8);
    if (a != b) {
      // The first byte that differs decides: the bytes in order, the first the highest.
      if constexpr (std::endian::native == std::endian::little) {
        a = __builtin_bswap64(a);
        b = __builtin_bswap64(b);
      }
      return a < b ? -1 : 1;
    }
  }
  for (; i < n; ++i)
    if (searchKey[i] != entry[i]) return std::to_integer<unsigned>(searchKey[i]) < std::to_integer<unsigned>(entry[i]) ? -1 : 1;
  return 0;
}

}  // namespace isamlow::detail
