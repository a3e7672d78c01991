// Index files: a header in slot 0 and 512-byte B-tree nodes with a chain of free nodes.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "isam/low/Cache.h"
#include "isam/low/Internal.h"
#include "platform/dos/File.h"

namespace isamlow::detail {

std::int16_t ReadIndexHeader(IndexHandle* h) {
  if (CachedHeaderRead(h)) return kOk;
  std::array<std::byte, IndexHeader::kSize> raw{};
  if (std::int16_t rc = ReadAt(h, 0, raw)) return rc;
  IndexHeader hd = IndexHeader::decode(raw);
  if (hd.mark != IndexHeader::kMarkValue || hd.keyLength != h->header.keyLength) return kWrongFile;
  h->header = hd;
  HeaderRead(h);
  return kOk;
}

std::int16_t WriteIndexHeader(IndexHandle* h) {
  std::array<std::byte, IndexHeader::kSize> raw{};
  h->header.encode(raw);
  IndexWriteBegins(h);
  std::int16_t rc = WriteAt(h, 0, raw);
  if (rc) IndexRewritten(h);  // what the file holds now is not known
  else HeaderWritten(h);
  return rc;
}

std::int16_t ReadNode(IndexHandle* h, std::uint32_t node, NodeBuffer& buf) {
  if (CachedNodeRead(h, node, buf)) return kOk;
  if (ReadAt(h, static_cast<std::uint64_t>(node) * kNodeSize, buf)) return kBadSlot;
  NodeRead(h, node, buf);
  return kOk;
}

std::int16_t WriteNode(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf) {
  IndexWriteBegins(h);
  std::int16_t rc = WriteAt(h, static_cast<std::uint64_t>(node) * kNodeSize, buf);
  if (rc) IndexRewritten(h);
  else NodeWritten(h, node, buf);
  return rc;
}

std::uint16_t NodeAllocate(IndexHandle* h, NodeBuffer& buf, std::int16_t* code) {
  std::int32_t n;
  std::int32_t oldFree = h->header.freeHead, oldHighest = h->header.highest;
  if (h->header.freeHead == 0) {
    // Node numbers are 16 bits inside the nodes: a 65536th node would be cut to another.
    if (h->header.highest >= kMaxNodes) {
      *code = kIndexFull;
      return 0;
    }
    n = h->header.highest + 1;
    // The file grows here and nowhere else: the new node is written (as a free node) before
    // the header counts it, so a full disk refuses the allocation whole and every later
    // write of this step only overwrites bytes the file already has.
    FreeSlot fs;
    buf.fill(std::byte{0});
    fs.encode(buf);
    if (std::int16_t rc = WriteNode(h, static_cast<std::uint32_t>(n), buf)) {
      *code = rc;
      return 0;
    }
    h->header.highest = n;
  } else {
    n = h->header.freeHead;
    std::array<std::byte, FreeSlot::kSize> raw{};
    if (n < 1 || n > kMaxNodes || n > h->header.highest ||
        ReadAt(h, static_cast<std::uint64_t>(n) * kNodeSize, raw) || !FreeSlot::isFree(raw)) {
      *code = kBadSlot;  // a damaged chain: never hand out a live node
      return 0;
    }
    h->header.freeHead = FreeSlot::nextOf(raw) & 0xFFFF;
  }
  buf.fill(std::byte{0});
  if (std::int16_t rc = WriteIndexHeader(h)) {
    h->header.freeHead = oldFree;
    h->header.highest = oldHighest;
    *code = rc;
    return 0;
  }
  *code = kOk;
  return static_cast<std::uint16_t>(n);
}

int MaxDepth(const IndexHandle* h) {
  int nodes = std::max<std::int32_t>(1, std::min(h->header.highest, kMaxNodes));
  int log2 = 0;
  while ((1L << log2) <= nodes) ++log2;
  return std::min(nodes, 2 * log2 + 2);
}

}  // namespace isamlow::detail

using namespace isamlow;
using namespace isamlow::detail;

namespace {

IndexHandle* FailOpen(IndexHandle* h, std::int16_t code) {
  delete h;
  SetLast(code);
  return nullptr;
}

// Older files keep the child number before the record number in every entry.
std::int16_t ConvertOlderLayout(IndexHandle* h) {
  int k = h->header.keyLength;
  int capacity = 2 * HalfCapacity(h->header.nodeSize, k);
  auto last = static_cast<std::uint16_t>(h->header.highest & 0xFFFF);
  NodeBuffer buf;
  for (std::uint32_t n = 1; n <= last; ++n) {
    if (ReadNode(h, n, buf)) return kBadSlot;
    if (buf[0] == kFreeMark) continue;
    Node node(buf, k);
    int count = std::max(0, std::min(node.count(), capacity));
    for (int i = 0; i < count; ++i) {
      std::byte* e = node.entry(i) + k;
      std::byte old[6];
      std::memcpy(old, e, 6);        // child (2) | record (4)
      std::memcpy(e, old + 2, 4);    // record
      std::memcpy(e + 4, old, 2);    // child
    }
    if (std::int16_t rc = WriteNode(h, n, buf)) return rc;
  }
  h->header.version = IndexHeader::kCurrentVersion;
  return WriteIndexHeader(h);
}

}  // namespace

IndexHandle* OPNIDX(const char* path, std::int16_t keyLength, std::int16_t /*unused*/,
                    std::int16_t duplicates) {
  SetLast(kOk);
  if (!path) return FailOpen(nullptr, kInvalidArgument);
  if (keyLength < 1 || HalfCapacity(kNodeSize, keyLength) < 2)
    return FailOpen(nullptr, kInvalidArgument);
  IndexHandle* h = new (std::nothrow) IndexHandle;
  if (!h) return FailOpen(nullptr, kNoMemory);
  try {
    h->pName = path;
    h->pBuffer.assign(kNodeSize, std::byte{0});
  } catch (const std::bad_alloc&) {
    return FailOpen(h, kNoMemory);
  }
  h->lSlotSize = kNodeSize;
  h->sHeaderLength = 0;
  h->header = IndexHeader{};
  h->header.keyLength = keyLength;
  h->header.flags = duplicates ? IndexHeader::kDuplicates : 0;
  int rc = dos::File::Open(path, dos::Share::kShared, &h->hFile);
  bool created = false;
  if (rc == ENOENT) {
    h->header.encode(std::span<std::byte, IndexHeader::kSize>(h->pBuffer.data(), IndexHeader::kSize));
    // Made whole under its name in one step: a failed creation leaves no empty index.
    rc = dos::File::Create(path, dos::Share::kShared, h->pBuffer, &h->hFile);
    if (rc == EEXIST) rc = dos::File::Open(path, dos::Share::kShared, &h->hFile);
    else created = rc == 0;
  }
  if (rc) return FailOpen(h, OpenFailure(rc));
  AttachCache(h, true);
  h->sMode = kModeWait;
  if (std::int16_t lk = LockSlot(h, 0)) {
    if (!created) return FailOpen(h, lk);
  } else {
    if (!created) {
      std::array<std::byte, IndexHeader::kSize> raw{};
      std::size_t done = 0;
      if (h->hFile->read(0, raw, &done)) return FailOpen(h, kHeaderUnreadable);
      if (done < raw.size()) return FailOpen(h, kWrongFile);
      IndexHeader hd = IndexHeader::decode(raw);
      // Nodes are always 512 bytes; a file that says otherwise is not ours.
      if (hd.mark != IndexHeader::kMarkValue || hd.keyLength != keyLength ||
          hd.nodeSize != static_cast<std::int16_t>(kNodeSize))
        return FailOpen(h, kWrongFile);
      h->header = hd;
      if (h->header.version < IndexHeader::kCurrentVersion) {
        if (std::int16_t cv = ConvertOlderLayout(h)) return FailOpen(h, cv);
      }
      // Once opened with duplicates, every later user compares the record number too.
      if (duplicates && !h->header.duplicates()) {
        h->header.flags |= IndexHeader::kDuplicates;
        if (std::int16_t wr = WriteIndexHeader(h)) return FailOpen(h, wr);
      }
    }
    UnlockSlot(h, 0);
  }
  h->sMode = 0;
  h->sHalf = static_cast<std::uint16_t>(HalfCapacity(h->header.nodeSize, h->header.keyLength));
  h->sCapacity = static_cast<std::uint16_t>(2 * h->sHalf);
  return h;
}

void CLSIDX(IndexHandle* h) {
  // What a run of changes grew ahead and kept goes now (an open that stops before keeps free
  // nodes past its last, as sound a file).
  if (h && h->aheadChange != 0) CutGrownAhead(h);
  ParkCache(h);
  delete h;
}

std::int16_t RSTIDX(IndexHandle* h) {
  SetLast(kOk);
  if (!h || !h->hFile) return kInvalidArgument;
  if (std::int16_t rc = LockSlot(h, 0)) {
    SetLast(rc);
    return rc;
  }
  // Another program may have set the duplicates flag since this open read the header.
  std::int16_t code = ReadIndexHeader(h);
  if (!code && h->hFile->truncate(kNodeSize)) code = kSystemFailure;
  h->aheadChange = 0;  // nothing grown ahead is left to cut back
  h->aheadCarried = false;
  IndexRewritten(h);
  if (!code) {
    IndexHeader fresh;
    fresh.keyLength = h->header.keyLength;
    fresh.flags = h->header.duplicates() ? IndexHeader::kDuplicates : 0;
    h->header = fresh;
    code = WriteIndexHeader(h);
  }
  if (std::int16_t rc = UnlockSlot(h, 0); !code) code = rc;
  SetLast(code);
  return code;
}
