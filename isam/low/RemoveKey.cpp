// Removing keys: take the entry out of a leaf or replace it by its predecessor, then repair
// underflowing nodes by borrowing from or merging with a sibling.
#include <cstring>
#include <vector>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"

using namespace isamlow;
using namespace isamlow::detail;

namespace {

struct Remove {
  IndexHandle* h;
  const std::byte* key;
  std::int16_t error = kOk;
  int k() const { return h->keyLength(); }
  int H() const { return h->sHalf; }
};

bool Read(Remove& rm, std::uint16_t n, NodeBuffer& buf) {
  if (n == 0 || ReadNode(rm.h, n, buf)) {
    rm.error = kBadSlot;
    return false;
  }
  int count = Node(buf, rm.k()).count();
  if (count < 0 || count > rm.h->sCapacity) {
    rm.error = kBadSlot;
    return false;
  }
  return true;
}

bool Write(Remove& rm, std::uint16_t n, const NodeBuffer& buf) {
  if (std::int16_t rc = WriteNode(rm.h, n, buf)) {
    rm.error = rc;
    return false;
  }
  return true;
}

// Writes a node that left the tree as a free node, then makes it the head of the free chain:
// until the header names it, a stop leaves a node outside both (lost space, never entries).
bool Release(Remove& rm, std::uint16_t n, NodeBuffer& buf) {
  FreeSlot fs;
  fs.next = rm.h->header.freeHead & 0xFFFF;
  fs.encode(buf);
  if (!Write(rm, n, buf)) return false;
  rm.h->header.freeHead = n;
  if (std::int16_t rc = WriteIndexHeader(rm.h)) {
    rm.error = rc;
    return false;
  }
  return true;
}

// Child s of the parent underflows. Its real count is used (a node of a damaged tree may hold
// fewer than H - 1), and the writes go receiver first, then the parent, then the node that
// gave entries: a stop between them leaves entries twice, never lost.
int NodeRebalance(Remove& rm, NodeBuffer& parentBuf, std::uint16_t parentNo, std::uint16_t childNo,
                  int s) {
  const int C = rm.h->sCapacity;
  Node parent(parentBuf, rm.k());
  NodeBuffer nBuf, sibBuf;
  if (!Read(rm, childNo, nBuf)) return 0;
  Node N(nBuf, rm.k());
  const int c = N.count();
  int n = parent.count();
  std::uint16_t sibNo;
  bool merged = false;
  // receiver, giver: the giver is released after a merge
  NodeBuffer* receiver;
  NodeBuffer* giver;
  std::uint16_t receiverNo, giverNo;
  if (s < n) {
    sibNo = parent.child(s);
    if (!Read(rm, sibNo, sibBuf)) return 0;
    Node R(sibBuf, rm.k());
    int r = R.count();
    // The separator comes down to the end of N, over R's left child.
    N.copyEntryFrom(c, parent.entry(s));
    N.setChild(c, R.left());
    if (c + 1 + r > C) {
      int m = (r - c) / 2;
      std::memcpy(N.entry(c + 1), R.entry(0), static_cast<std::size_t>(m - 1) * N.entrySize());
      parent.copyEntryFrom(s, R.entry(m - 1));
      std::uint16_t oldChild = R.child(m - 1);
      parent.setChild(s, sibNo);
      R.setLeft(oldChild);
      R.moveEntries(m, 0, r - m);
      R.setCount(r - m);
      N.setCount(c + m);
    } else {
      std::memcpy(N.entry(c + 1), R.entry(0), static_cast<std::size_t>(r) * N.entrySize());
      N.setCount(c + 1 + r);
      parent.moveEntries(s + 1, s, n - s - 1);
      parent.setCount(n - 1);
      merged = true;
    }
    receiver = &nBuf, receiverNo = childNo, giver = &sibBuf, giverNo = sibNo;
  } else {
    sibNo = parent.childAt(s - 1);
    if (!Read(rm, sibNo, sibBuf)) return 0;
    Node L(sibBuf, rm.k());
    int l = L.count();
    if (l + 1 + c > C) {
      int m = (l - c) / 2;
      N.moveEntries(0, m, c);
      N.copyEntryFrom(m - 1, parent.entry(s - 1));
      N.setChild(m - 1, N.left());
      std::memcpy(N.entry(0), L.entry(l - m + 1), static_cast<std::size_t>(m - 1) * N.entrySize());
      N.setLeft(L.child(l - m));
      parent.copyEntryFrom(s - 1, L.entry(l - m));
      parent.setChild(s - 1, childNo);
      L.setCount(l - m);
      N.setCount(c + m);
      receiver = &nBuf, receiverNo = childNo, giver = &sibBuf, giverNo = sibNo;
    } else {
      L.copyEntryFrom(l, parent.entry(s - 1));
      L.setChild(l, N.left());
      std::memcpy(L.entry(l + 1), N.entry(0), static_cast<std::size_t>(c) * N.entrySize());
      L.setCount(l + 1 + c);
      parent.setCount(n - 1);
      merged = true;
      receiver = &sibBuf, receiverNo = sibNo, giver = &nBuf, giverNo = childNo;
    }
  }
  if (!Write(rm, receiverNo, *receiver) || !Write(rm, parentNo, parentBuf)) return 0;
  if (merged ? !Release(rm, giverNo, *giver) : !Write(rm, giverNo, *giver)) return 0;
  rm.h->sStatus = kKeyRemoved;
  return merged && parent.count() < rm.H() ? 1 : 0;
}

// Replaces entry j - 1 of T by the greatest entry of the subtree P.
int NodeTakePredecessor(Remove& rm, std::uint16_t P, std::uint16_t T, NodeBuffer& tBuf, int j,
                        int depth) {
  NodeBuffer pBuf;
  if (depth >= MaxDepth(rm.h)) {
    rm.error = kBadSlot;  // deeper than the tree can be: a loop in a damaged file
    return 0;
  }
  if (!Read(rm, P, pBuf)) return 0;
  Node p(pBuf, rm.k());
  if (p.count() < 1) {
    rm.error = kBadSlot;
    return 0;
  }
  std::uint16_t last = p.child(p.count() - 1);
  if (last != 0) {
    int r = NodeTakePredecessor(rm, last, T, tBuf, j, depth + 1);
    if (r == 1 && !rm.error) r = NodeRebalance(rm, pBuf, P, last, p.count());
    return rm.error ? 0 : r;
  }
  Node t(tBuf, rm.k());
  p.setChild(p.count() - 1, t.child(j - 1));
  t.copyEntryFrom(j - 1, p.entry(p.count() - 1));
  p.setCount(p.count() - 1);
  // T first: until P is written its last entry stands twice, never nowhere.
  if (!Write(rm, T, tBuf) || !Write(rm, P, pBuf)) return 0;
  if (p.count() < rm.H()) return 1;
  rm.h->sStatus = kKeyRemoved;
  return 0;
}

int KeyRemove(Remove& rm, std::uint16_t nodeNo, int depth) {
  if (nodeNo == 0) {
    rm.h->sStatus = kKeyMissing;
    return 0;
  }
  NodeBuffer buf;
  if (depth >= MaxDepth(rm.h)) {
    rm.error = kBadSlot;  // deeper than the tree can be: a loop in a damaged file
    return 0;
  }
  if (!Read(rm, nodeNo, buf)) return 0;
  Node node(buf, rm.k());
  int lo = 1, hi = node.count();
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareKey(rm.h, rm.key, node.entry(mid - 1));
    if (c <= 0) hi = mid - 1;
    if (c >= 0) lo = mid + 1;
  }
  bool equal = lo - hi == 2;
  std::uint16_t child = node.childAt(hi);
  int r;
  if (equal && child == 0) {
    node.moveEntries(hi + 1, hi, node.count() - hi - 1);
    node.setCount(node.count() - 1);
    if (!Write(rm, nodeNo, buf)) return 0;
    rm.h->sStatus = kKeyRemoved;
    return node.count() < rm.H() ? 1 : 0;
  }
  if (equal)
    r = NodeTakePredecessor(rm, child, nodeNo, buf, hi + 1, depth + 1);
  else
    r = KeyRemove(rm, child, depth + 1);
  if (rm.error) return 0;
  if (r == 1) r = NodeRebalance(rm, buf, nodeNo, child, hi);
  return rm.error ? 0 : r;
}

}  // namespace

std::int16_t DELKEY(IndexHandle* ih, DataHandle* dh, std::int16_t lockFlag, const void* key,
                    std::int32_t record) {
  SetLast(kOk);
  if (!ih || !key) {
    SetLast(kInvalidArgument);
    return kInvalidArgument;
  }
  ih->sStatus = 0;
  if (std::int16_t rc = LockSlot(ih, 0)) {
    SetLast(rc);
    return rc;
  }
  if (ReadIndexHeader(ih)) {
    UnlockSlot(ih, 0);
    SetLast(kNoMemory);
    return kNoMemory;  // the record's lock stays with the caller
  }
  int k = ih->keyLength();
  std::vector<std::byte> search(static_cast<std::size_t>(ih->compareLength()));
  std::memcpy(search.data(), key, k);
  if (ih->duplicates()) PutI32(search.data() + k, record);
  Remove rm{ih, search.data()};
  const std::uint32_t writesBefore = ih->writes;
  std::int16_t result;
  int r = KeyRemove(rm, static_cast<std::uint16_t>(ih->header.root), 0);
  if (!rm.error && r == 1) {
    NodeBuffer root;
    auto rootNo = static_cast<std::uint16_t>(ih->header.root);
    if (ReadNode(ih, rootNo, root)) {
      rm.error = kBadSlot;
    } else if (Node(root, k).count() == 0) {
      // The new root is named first; only then does the old one become a free node.
      ih->header.root = Node(root, k).left();
      if (std::int16_t rc = WriteIndexHeader(ih))
        rm.error = rc;
      else
        Release(rm, rootNo, root);
    }
  }
  result = rm.error ? rm.error : ih->sStatus;
  if (result == kKeyRemoved) NoteOwnChange(ih, false, key);
  if (result < 0 && ih->writes != writesBefore) ih->torn = true;
  UnlockSlot(ih, 0);
  if (lockFlag == kLockRecord && dh) UnlockSlot(dh, static_cast<std::uint32_t>(record));
  SetLast(result < 0 ? result : std::int16_t{kOk});
  return result;
}
