// Key navigation: exact, nearest and first / last entries of an index.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"

using namespace isamlow;
using namespace isamlow::detail;

namespace {

constexpr std::size_t kMaxKey = 128;  // keys are at most 121 bytes (the node capacity rule)

enum class Search { kLookup, kAtOrAfter, kAfter, kBefore, kAtOrBefore };

// Entries of `node` below the search key; *exact tells whether entry b equals it.
int EntriesBelow(const IndexHandle* h, const Node& node, const std::byte* key, bool* exact) {
  int lo = 0, hi = node.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (CompareKey(h, key, node.entry(mid)) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  *exact = lo < node.count() && CompareKey(h, key, node.entry(lo)) == 0;
  return lo;
}

using Cursor = FileCache::Cursor;
using Path = std::array<std::pair<std::uint16_t, std::uint16_t>, Cursor::kMaxPath>;

// Where a search ended: `entry` is the entry's compare form (key bytes, then the record number
// as stored with duplicates); `path` the way down to its node.
void KeepCursor(IndexHandle* h, std::uint16_t node, int position, const std::byte* entry, const Path& path,
                int depth) {
  FileCache* c = h->cache.get();
  if (!c || depth < 0 || depth >= Cursor::kMaxPath) return;
  c->cursor.valid = c->valid;
  c->cursor.count = c->count;
  c->cursor.epoch = c->epoch;
  c->cursor.node = node;
  c->cursor.position = position;
  c->cursor.depth = depth;
  std::copy(path.begin(), path.begin() + depth, c->cursor.path.begin());
  std::memcpy(c->cursor.entry.data(), entry, static_cast<std::size_t>(h->compareLength()));
}

void DropCursor(IndexHandle* h) {
  if (h->cache) h->cache->cursor.valid = false;
}

// A walk reads the record of the entry found next: the one after it in the walk's direction
// is asked of the memory now, while the caller deals with this one.
void LookAhead(DataHandle* dh, const Node& node, int position, bool forward) {
  const int ahead = position + (forward ? 1 : -1);
  if (dh && ahead >= 0 && ahead < node.count()) PrefetchSlot(dh, node.record(ahead));
}

// A kept node whose count is in range, or null.
const NodeBuffer* KeptNode(IndexHandle* h, std::uint32_t n, int* count) {
  const NodeBuffer* at = n != 0 ? CachedNode(h, n) : nullptr;
  if (!at) return nullptr;
  Node node(const_cast<NodeBuffer&>(*at), h->keyLength());
  *count = node.count();
  return *count >= 1 && *count <= node.maxEntries() ? at : nullptr;
}

// A walk's next step without a descent, while nothing has changed the index since the last
// search: the neighbour of the entry that search found, in the tree's order. In a leaf it is
// the next entry there or, past the leaf's end, the entry of the nearest node above on that
// side; from an entry of an inner node it is the outermost entry of the subtree on that side.
// Anything not kept, out of range or out of order leaves the step to a descent.
bool FromCursor(IndexHandle* h, DataHandle* dh, Search how, const std::byte* key, std::byte* keyFound,
                std::int32_t* found) {
  FileCache* c = h->cache.get();
  if (!c || !c->cursor.valid || !c->valid || c->cursor.count != c->count || c->cursor.epoch != c->epoch)
    return false;
  const auto compare = static_cast<std::size_t>(h->compareLength());
  if (std::memcmp(key, c->cursor.entry.data(), compare) != 0) return false;
  const int k = h->keyLength();
  const bool forward = how == Search::kAfter;
  Cursor& cur = c->cursor;
  std::uint16_t n = cur.node;
  int position = cur.position, depth = cur.depth, count = 0;
  const NodeBuffer* at = KeptNode(h, n, &count);
  if (!at || position < 0 || position >= count || depth < 0 || depth >= Cursor::kMaxPath) return false;
  Path path = cur.path;
  if (Node(const_cast<NodeBuffer&>(*at), k).left() == 0) {
    position += forward ? 1 : -1;
    // Past the leaf's end: up to the nearest node with an entry on that side of the way down.
    while (position < 0 || position >= count) {
      if (depth == 0) return false;  // the index's end: a descent says so
      --depth;
      n = path[depth].first;
      const int child = path[depth].second;
      at = KeptNode(h, n, &count);
      if (!at || child > count) return false;
      position = forward ? child : child - 1;
    }
  } else {
    // Into the subtree on that side, and down its outer edge to a leaf.
    int child = forward ? position + 1 : position;
    for (;;) {
      if (depth + 1 >= Cursor::kMaxPath || depth + 1 > MaxDepth(h)) return false;
      path[depth++] = {n, static_cast<std::uint16_t>(child)};
      const NodeBuffer* above = at;
      const int aboveCount = count;
      n = Node(const_cast<NodeBuffer&>(*above), k).childAt(child);
      at = KeptNode(h, n, &count);
      if (!at) return false;
      WholeNode(at);
      Node inner(const_cast<NodeBuffer&>(*at), k);
      if (inner.left() == 0) {
        position = forward ? 0 : count - 1;
        // The walk goes on to the leaf beyond the next entry of the node above: asked for now.
        const int beyond = forward ? child + 1 : child - 1;
        if (beyond >= 0 && beyond <= aboveCount) {
          int ignored = 0;
          WholeNode(KeptNode(h, Node(const_cast<NodeBuffer&>(*above), k).childAt(beyond), &ignored));
        }
        break;
      }
      child = forward ? 0 : count;
    }
  }
  Node node(const_cast<NodeBuffer&>(*at), k);
  const int order = std::memcmp(node.entry(position), key, compare);
  if (forward ? order <= 0 : order >= 0) return false;  // a tree out of order: a descent answers
  std::memcpy(keyFound, node.key(position), static_cast<std::size_t>(k));
  *found = node.record(position);
  cur.node = n;
  cur.position = position;
  cur.depth = depth;
  std::copy(path.begin(), path.begin() + depth, cur.path.begin());
  std::memcpy(cur.entry.data(), node.entry(position), compare);
  if (node.left() == 0) LookAhead(dh, node, position, forward);
  return true;
}

// One descent from the root; each level may improve the best entry so far. Returns the
// record number found, 0 with *code set when none or on failure.
std::int32_t Descend(IndexHandle* h, DataHandle* dh, Search how, const std::byte* key, std::byte* keyFound,
                     std::int16_t* code) {
  int k = h->keyLength();
  std::int32_t best = 0;
  std::uint32_t n = static_cast<std::uint32_t>(h->header.root);
  NodeBuffer buf;
  int depth = 0;
  // The way down, and where the best entry so far lies on it, for the walk's next step.
  Path path;
  int bestDepth = -1, bestPosition = 0;
  std::uint32_t bestNode = 0;
  std::array<std::byte, kMaxKey + 4> bestEntry;
  DropCursor(h);
  while (n != 0) {
    // A tree deeper than the node count allows is a loop in a damaged file.
    const NodeBuffer* at = ++depth > MaxDepth(h) ? nullptr : CachedNode(h, n);
    if (!at) {
      if (depth > MaxDepth(h) || ReadNode(h, n, buf)) {
        *code = kBadSlot;
        return 0;
      }
      at = &buf;
    }
    WholeNode(at);  // the search looks at entries all over it
    Node node(const_cast<NodeBuffer&>(*at), k);
    if (node.count() < 0 || node.count() > node.maxEntries()) {
      *code = kBadSlot;
      return 0;
    }
    bool exact = false;
    int b = EntriesBelow(h, node, key, &exact);
    if (exact) {
      switch (how) {
        case Search::kLookup:
          return node.record(b);
        case Search::kAtOrAfter:
        case Search::kAtOrBefore:
          std::memcpy(keyFound, node.key(b), k);
          return node.record(b);
        case Search::kAfter:
          b += 1;  // the match counts as below
          break;
        case Search::kBefore:
          break;
      }
    }
    const bool leaf = node.childAt(b) == 0;
    int taken = -1;
    if (how == Search::kAtOrAfter || how == Search::kAfter) {
      if (b < node.count()) {
        std::memcpy(keyFound, node.key(b), k);
        best = node.record(b);
        taken = b;
        if (leaf) LookAhead(dh, node, b, true);
      }
    } else if (how == Search::kBefore || how == Search::kAtOrBefore) {
      if (b > 0) {
        std::memcpy(keyFound, node.key(b - 1), k);
        best = node.record(b - 1);
        taken = b - 1;
        if (leaf) LookAhead(dh, node, b - 1, false);
      }
    }
    if (taken >= 0) {
      bestDepth = depth - 1;
      bestNode = n;
      bestPosition = taken;
      std::memcpy(bestEntry.data(), node.entry(taken), static_cast<std::size_t>(h->compareLength()));
    }
    if (depth - 1 < Cursor::kMaxPath) path[depth - 1] = {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(b)};
    n = node.childAt(b);
  }
  if (bestDepth >= 0) KeepCursor(h, static_cast<std::uint16_t>(bestNode), bestPosition, bestEntry.data(), path, bestDepth);
  return best;
}

// The end of a search: the record lock of the entry found, when asked for.
std::int32_t Found(DataHandle* dh, std::int16_t lockFlag, std::int32_t found, std::int16_t code) {
  if (code) {
    SetLast(code);
    return 0;
  }
  if (found != 0 && lockFlag == kLockRecord) {
    if (std::int16_t rc = LockSlot(dh, static_cast<std::uint32_t>(found))) {
      SetLast(rc);
      return 0;
    }
  }
  return found;
}

std::int32_t Finish(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, std::int32_t found,
                    std::int16_t code) {
  if (std::int16_t rc = UnlockSlot(ih, 0); !code) code = rc;
  return Found(dh, lockFlag, found, code);
}

// The first and last entries: follow the outer children down to a leaf.
std::int32_t Outermost(IndexHandle* ih, std::byte* out, bool first, std::int16_t* code) {
  int k = ih->keyLength();
  NodeBuffer buf;
  std::uint32_t n = static_cast<std::uint32_t>(ih->header.root);
  for (int depth = 0;; ++depth) {
    if (depth >= MaxDepth(ih) || ReadNode(ih, n, buf)) {
      *code = kBadSlot;
      return 0;
    }
    Node node(buf, k);
    if (node.count() < 1 || node.count() > node.maxEntries()) {
      *code = kBadSlot;
      return 0;
    }
    std::uint16_t next = first ? node.left() : node.child(node.count() - 1);
    if (next == 0) {
      int i = first ? 0 : node.count() - 1;
      std::memcpy(out, node.key(i), k);
      return node.record(i);
    }
    n = next;
  }
}

// One search. While no other open holds the index and it has not changed since this open
// last read it, the nodes read before answer without the header lock; whatever changes
// meanwhile sends the search to the locked way, which reads as the file stands.
template <typename Body>
std::int32_t RunSearch(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound,
                    std::int16_t headerCode, Body body) {
  const std::size_t k = static_cast<std::size_t>(ih->keyLength());
  std::uint32_t seen = 0;
  if (BeginLockFree(ih, &seen)) {
    std::array<std::byte, kMaxKey> out;
    if (keyFound) std::memcpy(out.data(), keyFound, k);
    std::int16_t code = kOk, header = ReadIndexHeader(ih);
    std::int32_t found = header ? 0 : body(out.data(), &code);
    if (EndLockFree(ih, seen)) {
      if (header) {
        SetLast(headerCode);
        return 0;
      }
      if (keyFound) std::memcpy(keyFound, out.data(), k);  // unchanged when nothing was found
      return Found(dh, lockFlag, found, code);
    }
  }
  if (std::int16_t rc = LockSlot(ih, 0)) {
    SetLast(rc);
    return 0;
  }
  if (ReadIndexHeader(ih)) {
    UnlockSlot(ih, 0);
    SetLast(headerCode);
    return 0;
  }
  std::array<std::byte, kMaxKey> scratch;
  std::byte* out = keyFound ? static_cast<std::byte*>(keyFound) : scratch.data();
  std::int16_t code = kOk;
  std::int32_t found = body(out, &code);
  return Finish(ih, dh, lockFlag, found, code);
}

std::int32_t Navigate(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                      void* keyFound, Search how) {
  SetLast(kOk);
  if (!ih || !key || (how != Search::kLookup && !keyFound)) {
    SetLast(kInvalidArgument);
    return 0;
  }
  // The caller's key is copied: it may be the very buffer that receives the key found.
  std::array<std::byte, kMaxKey + 4> search;
  std::memcpy(search.data(), key, static_cast<std::size_t>(ih->compareLength()));
  return RunSearch(ih, dh, lockFlag, keyFound, kWrongFile, [&](std::byte* out, std::int16_t* code) {
    std::int32_t found = 0;
    if ((how == Search::kAfter || how == Search::kBefore) && FromCursor(ih, dh, how, search.data(), out, &found))
      return found;
    return Descend(ih, dh, how, search.data(), out, code);
  });
}

std::int32_t Edge(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound,
                  bool first) {
  SetLast(kOk);
  if (!ih || !keyFound) {
    SetLast(kInvalidArgument);
    return 0;
  }
  std::int16_t empty = kOk;
  std::int32_t found =
      RunSearch(ih, dh, lockFlag, keyFound, kNoMemory, [&](std::byte* out, std::int16_t* code) -> std::int32_t {
        if (ih->header.root == 0) {
          std::memset(out, ' ', static_cast<std::size_t>(ih->keyLength()));
          empty = kIndexEmpty;
          return 0;
        }
        return Outermost(ih, out, first, code);
      });
  if (empty && found == 0 && Last() == kOk) SetLast(kIndexEmpty);
  return found;
}

}  // namespace

std::int32_t GETKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key) {
  return Navigate(ih, dh, lockFlag, key, nullptr, Search::kLookup);
}
std::int32_t SERKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound) {
  return Navigate(ih, dh, lockFlag, key, keyFound, Search::kAtOrAfter);
}
std::int32_t AFTKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound) {
  return Navigate(ih, dh, lockFlag, key, keyFound, Search::kAfter);
}
std::int32_t PRVKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound) {
  return Navigate(ih, dh, lockFlag, key, keyFound, Search::kBefore);
}
std::int32_t PERKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    void* keyFound) {
  return Navigate(ih, dh, lockFlag, key, keyFound, Search::kAtOrBefore);
}
std::int32_t FRSKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound) {
  return Edge(ih, dh, lockFlag, keyFound, true);
}
std::int32_t LASKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, void* keyFound) {
  return Edge(ih, dh, lockFlag, keyFound, false);
}
