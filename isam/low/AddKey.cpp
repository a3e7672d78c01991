// Adding keys: descend to a leaf, insert, split full nodes on the way back up.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"
#include "platform/dos/File.h"

using namespace isamlow;
using namespace isamlow::detail;

namespace {

// Blank nodes an index inside a change grows by past what an add needs.
constexpr std::uint64_t kNodesAhead = 32;

// The nodes from the root to the leaf that an add passes, each with the count of its entries
// below the key: found once, by the look that counts the nodes the add needs.
struct Path {
  struct Step {
    std::uint16_t node;
    int below;
  };
  std::array<Step, 40> steps;  // deeper than any tree MaxDepth allows
  int depth = 0;
};

struct Insert {
  IndexHandle* h;
  const std::byte* key;  // search key: k bytes, + 4 record bytes with duplicates
  std::int32_t record;
  std::vector<std::byte> pending;  // entry layout: key | record | child
  std::int16_t error = kOk;        // a failed node read, write or allocation
  // Split nodes that keep their lower half, written only once everything that points at their
  // upper half is on disk: a program stopped in between leaves entries twice, never lost.
  std::vector<std::pair<std::uint16_t, NodeBuffer>> shrunk;
  const Path* path = nullptr;
  int k() const { return h->keyLength(); }
};

int NodeInsertEntry(Insert& in, NodeBuffer& buf, std::uint16_t nodeNo, int p) {
  IndexHandle* h = in.h;
  const int H = h->sHalf, C = h->sCapacity;
  Node node(buf, in.k());
  int count = node.count();
  if (count < C) {
    node.moveEntries(p + 1, p + 2, count - (p + 1));
    node.copyEntryFrom(p + 1, in.pending.data());
    node.setCount(count + 1);
    if (std::int16_t rc = WriteNode(h, nodeNo, buf)) in.error = rc;
    return 0;
  }
  NodeBuffer split;
  std::int16_t code = kOk;
  std::uint16_t splitNo = NodeAllocate(h, split, &code);
  if (!splitNo) {
    in.error = code;
    return 0;
  }
  Node right(split, in.k());
  std::vector<std::byte> up(static_cast<std::size_t>(node.entrySize()));
  if (p < H - 1) {
    std::memcpy(up.data(), node.entry(H - 1), up.size());
    node.moveEntries(p + 1, p + 2, (H - 2) - (p + 1) + 1);
    node.copyEntryFrom(p + 1, in.pending.data());
    std::memcpy(right.entry(0), node.entry(H), static_cast<std::size_t>(H) * node.entrySize());
  } else if (p == H - 1) {
    std::memcpy(up.data(), in.pending.data(), up.size());
    std::memcpy(right.entry(0), node.entry(H), static_cast<std::size_t>(H) * node.entrySize());
  } else {
    std::memcpy(up.data(), node.entry(H), up.size());
    int before = p - H;  // entries H + 1 .. p
    std::memcpy(right.entry(0), node.entry(H + 1), static_cast<std::size_t>(before) * node.entrySize());
    right.copyEntryFrom(before, in.pending.data());
    std::memcpy(right.entry(before + 1), node.entry(p + 1),
                static_cast<std::size_t>(2 * H - 1 - p) * node.entrySize());
  }
  node.setCount(H);
  right.setCount(H);
  right.setLeft(GetU16(up.data() + in.k() + 4));
  // The new node first: until its parent names it, nothing reaches it.
  if (std::int16_t rc = WriteNode(h, splitNo, split)) {
    in.error = rc;
    return 0;
  }
  in.shrunk.emplace_back(nodeNo, buf);
  PutI16(up.data() + in.k() + 4, splitNo);
  in.pending = up;
  h->sStatus |= kAddedWithSplit;
  return 1;
}

// Inserts along the path, splitting full nodes on the way back up; 1 when an entry is left
// pending for the level above (a new root at the top).
int KeyInsert(Insert& in, int depth) {
  IndexHandle* h = in.h;
  if (depth == in.path->depth) {
    MakeEntry(in.pending.data(), in.key, in.k(), in.record, 0);
    return 1;
  }
  const Path::Step step = in.path->steps[static_cast<std::size_t>(depth)];
  if (KeyInsert(in, depth + 1) != 1 || in.error) return 0;
  // A copy of the node that takes the entry (the deeper steps wrote other nodes only).
  NodeBuffer buf;
  if (ReadNode(h, step.node, buf) || Node(buf, in.k()).count() < 1 ||
      Node(buf, in.k()).count() > h->sCapacity) {
    in.error = kBadSlot;
    return 0;
  }
  return NodeInsertEntry(in, buf, step.node, step.below - 1);
}

// Nodes this add will take: one for each full node on its path counted up from the leaf,
// and a new root when the whole path is full; 0 when the key is present.
std::int16_t NodesNeeded(IndexHandle* h, const std::byte* key, std::int32_t* needed, Path* path,
                         bool* present) {
  std::array<bool, 40> full{};
  NodeBuffer buf;
  std::uint32_t n = static_cast<std::uint32_t>(h->header.root);
  *needed = 0;
  *present = false;
  path->depth = 0;
  const int maxDepth = std::min<int>(MaxDepth(h), static_cast<int>(path->steps.size()));
  while (n != 0) {
    if (path->depth >= maxDepth) return kBadSlot;
    const NodeBuffer* at = CachedNode(h, n);
    if (!at) {
      if (ReadNode(h, n, buf)) return kBadSlot;
      at = &buf;
    }
    WholeNode(at);  // the search looks at entries all over it
    Node node(const_cast<NodeBuffer&>(*at), h->keyLength());
    if (node.count() < 1 || node.count() > h->sCapacity) return kBadSlot;  // not a live node
    int lo = 0, hi = node.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (CompareKey(h, key, node.entry(mid)) > 0) lo = mid + 1; else hi = mid;
    }
    if (lo < node.count() && CompareKey(h, key, node.entry(lo)) == 0) {
      *present = true;
      return kOk;
    }
    full[static_cast<std::size_t>(path->depth)] = node.count() >= h->sCapacity;
    path->steps[static_cast<std::size_t>(path->depth++)] = {static_cast<std::uint16_t>(n), lo};
    n = node.childAt(lo);
  }
  const int levels = path->depth;
  while (*needed < levels && full[static_cast<std::size_t>(levels - 1 - *needed)]) ++*needed;
  if (*needed == levels) ++*needed;  // a new root
  return kOk;
}

// The nodes an add needs are counted before anything is written, so an add that cannot be
// completed is refused whole: near the node limit the node numbers must be there, and the
// file is made long enough for them first (free nodes past the last one counted), so that
// a full disk stops the add here and never halfway through a split.
std::int16_t CheckRoom(IndexHandle* h, const std::byte* key, Path* path, bool* present) {
  std::int32_t needed = 0;
  if (std::int16_t rc = NodesNeeded(h, key, &needed, path, present)) return rc;
  if (*present) return kOk;
  std::int32_t spare = kMaxNodes - h->header.highest;
  std::int32_t free = h->header.freeHead;
  for (std::int32_t fromChain = 0; spare < needed && free != 0 && fromChain <= kMaxNodes; ++fromChain) {
    std::array<std::byte, FreeSlot::kSize> raw{};
    if (ReadAt(h, static_cast<std::uint64_t>(free) * kNodeSize, raw) || !FreeSlot::isFree(raw))
      return kBadSlot;
    ++spare;
    free = FreeSlot::nextOf(raw) & 0xFFFF;
  }
  if (spare < needed) return kIndexFull;
  // An add that takes no node does not grow the file. (Asking the file's length costs more
  // than a syscall: the next write then dates the file afresh.)
  if (needed == 0) return kOk;
  std::uint64_t length = 0;
  if (h->hFile->length(&length)) return kSystemRefused;
  const std::uint64_t want = (static_cast<std::uint64_t>(h->header.highest) + needed + 1) * kNodeSize;
  auto from = [](std::uint64_t end) { return (end + kNodeSize - 1) / kNodeSize * kNodeSize; };
  // Inside a change the file grows by a few dozen nodes at a time (one write instead of one a
  // node), and is cut back at the change's end to the length these adds give it (`keepLength`):
  // the nodes and the file's end come out as they would one node at a time.
  if (const std::uint64_t change = ChangeOf(h)) {
    if (h->aheadChange != change) {
      h->aheadChange = change;
      // Grown ahead by an earlier change of a run: what it keeps stands, the rest is ahead.
      if (!h->aheadCarried) h->keepLength = length;
      h->aheadCarried = false;
    }
    if (from(h->keepLength) < want) h->keepLength = want;
    if (want <= length) return kOk;  // grown ahead already
    const std::uint64_t ahead = std::max(
        want, std::min<std::uint64_t>(want + kNodesAhead * kNodeSize, (static_cast<std::uint64_t>(kMaxNodes) + 1) * kNodeSize));
    const std::uint64_t at = from(length);
    std::vector<NodeBuffer> blanks(static_cast<std::size_t>((ahead - at) / kNodeSize));
    for (NodeBuffer& b : blanks) FreeSlot{}.encode(b);
    const std::int16_t rc = WriteAt(h, at, std::span<const std::byte>(blanks.front().data(), blanks.size() * kNodeSize));
    if (rc != kNoSpace) return rc;
    // A disk too full for the lot may still take what this add needs, as below.
    if (h->hFile->length(&length)) return kSystemRefused;
  }
  NodeBuffer blank;
  blank.fill(std::byte{0});
  FreeSlot{}.encode(blank);
  for (std::uint64_t at = from(length); at < want; at += kNodeSize)
    if (std::int16_t rc = WriteAt(h, at, blank)) return rc;
  return kOk;
}

}  // namespace

void isamlow::detail::CutGrownAhead(LowFile* f) {
  auto* h = static_cast<IndexHandle*>(f);
  h->aheadChange = 0;
  h->aheadCarried = false;
  std::uint64_t length = 0;
  if (!h->hFile || h->hFile->length(&length) || length <= h->keepLength) return;
  // Another program's key steps go between this change's adds, under the header's lock, and
  // may have taken nodes of the part grown ahead: the cut, under that lock, keeps every node
  // the header counts. (Not cut, the file keeps free nodes past its last: as sound a file.)
  if (LockSlot(h, 0)) return;
  if (ReadIndexHeader(h) == kOk) {
    const std::uint64_t keep =
        std::max(h->keepLength, (static_cast<std::uint64_t>(h->header.highest) + 1) * kNodeSize);
    if (length > keep) {
      // Counted as a write: every other open learns the file's length afresh before it writes.
      IndexWriteBegins(h);
      h->hFile->truncate(keep);
    }
  }
  UnlockSlot(h, 0);
}

std::int16_t ADDKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    std::int32_t record) {
  SetLast(kOk);
  if (!ih || !key) {
    SetLast(kInvalidArgument);
    return kInvalidArgument;
  }
  if (std::int16_t rc = LockSlot(ih, 0)) {
    SetLast(rc);
    return rc;
  }
  const std::uint32_t writesBefore = ih->writes;
  auto finish = [&](std::int16_t result) {
    if (result < 0 && ih->writes != writesBefore) ih->torn = true;
    UnlockSlot(ih, 0);
    if (lockFlag == kLockRecord && dh) UnlockSlot(dh, static_cast<std::uint32_t>(record));
    SetLast(result < 0 ? result : std::int16_t{kOk});
    return result;
  };
  ih->sStatus = 0;
  if (ReadIndexHeader(ih)) return finish(kNoMemory);
  int k = ih->keyLength();
  std::vector<std::byte> search(static_cast<std::size_t>(ih->compareLength()));
  std::memcpy(search.data(), key, k);
  if (ih->duplicates()) PutI32(search.data() + k, record);
  Path path;
  bool present = false;
  if (std::int16_t rc = CheckRoom(ih, search.data(), &path, &present)) return finish(rc);
  if (present) {
    ih->sStatus = kKeyPresent;
    return finish(ih->sStatus);
  }
  Insert in{ih, search.data(), record, std::vector<std::byte>(static_cast<std::size_t>(k + 6)), kOk, {}, &path};
  std::int32_t oldRoot = ih->header.root;
  int r = KeyInsert(in, 0);
  if (in.error) return finish(in.error);
  if (r == 1) {
    NodeBuffer root;
    std::int16_t code = kOk;
    std::uint16_t n = NodeAllocate(ih, root, &code);
    if (!n) return finish(code);
    Node node(root, k);
    node.setCount(1);
    node.setLeft(static_cast<std::uint16_t>(oldRoot));
    node.copyEntryFrom(0, in.pending.data());
    if (std::int16_t rc = WriteNode(ih, n, root)) return finish(rc);
    ih->header.root = n;
    if (std::int16_t rc = WriteIndexHeader(ih)) return finish(rc);
  }
  // The halves that stay behind, the highest level first: each is written once its parent
  // already names the node that took its upper half.
  for (auto it = in.shrunk.rbegin(); it != in.shrunk.rend(); ++it)
    if (std::int16_t rc = WriteNode(ih, it->first, it->second)) return finish(rc);
  if (ih->sStatus != kKeyPresent) NoteOwnChange(ih, true, key);
  return finish(ih->sStatus);
}
