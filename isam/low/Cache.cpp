// The caches of index nodes and data slots, and the shared counts that keep them true.
#include "isam/low/Cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "isam/low/Internal.h"
#include "platform/dos/File.h"
#include "platform/dos/SharedPage.h"

namespace isamlow::detail {

namespace {

constexpr std::size_t kRegions = 64;       // the counts start here in the page
constexpr std::size_t kDataRegion = 10;    // IDX 0, AI1 .. AI9 1 .. 9, DTA 10
constexpr std::size_t kMaxNodes = 16384;   // 8 MiB of nodes an index
constexpr std::uint64_t kBlock = 4096;     // data slots are read a page at a time
constexpr std::size_t kMaxBlocks = 4096;   // 16 MiB of slots a data file
constexpr std::uint32_t kMaxNodeNumber = 65535;     // node numbers are 16 bits
constexpr std::uint64_t kDataSpan = 0x80000000ull;  // data offsets stay below 2^31
constexpr std::size_t kMaxOwnChanges = 65536;       // own changes kept for a caller behind

std::atomic_ref<std::uint32_t> Word(std::uint32_t* p) { return std::atomic_ref<std::uint32_t>(*p); }

// The region of a file of a set by its extension; -1 for other files.
int RegionOf(const std::string& path, std::string* statePath) {
  std::size_t dot = path.rfind('.');
  std::size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int region = -1;
  if (ext == "IDX") region = 0;
  else if (ext == "DTA") region = static_cast<int>(kDataRegion);
  else if (ext.size() == 3 && ext[0] == 'A' && ext[1] == 'I' && ext[2] >= '1' && ext[2] <= '9')
    region = ext[2] - '0';
  if (region < 0) return -1;
  *statePath = path.substr(0, dot) + ".STA";
  return region;
}

// One mapping of a state page per process and path.
std::shared_ptr<dos::SharedPage> PageFor(const std::string& statePath) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<dos::SharedPage>> pages;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto p = pages[statePath].lock()) return p;
  auto page = std::make_shared<dos::SharedPage>();
  if (page->open(statePath) != 0) return nullptr;
  pages[statePath] = page;
  return page;
}

std::atomic<std::uint64_t> gEpochs{0};

thread_local bool tInChange = false;

// Called whenever the file may have changed other than through this open.
void Clear(FileCache* c) {
  if (c->file) c->file->lengthMayHaveChanged();
  c->epoch = ++gEpochs;
  c->own.clear();
  c->ownBase = 0;
  c->nodes.clear();
  c->kept = 0;
  c->haveHeader = false;
  c->blocks.clear();
}

}  // namespace

void AttachCache(LowFile* h, bool index) {
  std::string statePath;
  int region = RegionOf(h->pName, &statePath);
  if (region < 0 || index != (region != static_cast<int>(kDataRegion))) return;
  auto page = PageFor(statePath);
  if (!page) return;
  auto c = std::make_unique<FileCache>();
  c->epoch = ++gEpochs;
  c->page = page;
  c->dataFile = !index;
  auto* words = reinterpret_cast<std::uint32_t*>(page->data() + kRegions + 16 * static_cast<std::size_t>(region));
  c->first = words;
  c->second = words + 1;
  // Files of a set overwrite their nodes and slots through a mapping: the counts above tell
  // when another open may have cut the file, so that no store lands past its end. Records
  // keep to the process's file size limit (a repair under a limit must fail as it always
  // did); index nodes, rewritten over and over in place, do not ask it.
  c->file = h->hFile.get();
  if (c->file) {
    if (index) c->file->mapOverwrites((static_cast<std::uint64_t>(kMaxNodeNumber) + 1) * kNodeSize, false);
    else c->file->mapOverwrites(kDataSpan, true);
  }
  h->cache = std::move(c);
}

// ---- Index ----

void SyncIndexCache(IndexHandle* h) {
  FileCache* c = h->cache.get();
  if (!c) return;
  std::uint32_t s = Word(c->first).load();
  if (!c->valid || c->count != s) {
    Clear(c);
    c->valid = true;
    c->count = s;
  }
}

void NoteHeaderLocked(LowFile* h) {
  auto* ih = dynamic_cast<IndexHandle*>(h);
  if (!ih || !ih->cache) return;
  Word(ih->cache->second).store(1);
  SyncIndexCache(ih);
}

void NoteHeaderReleasing(LowFile* h) {
  auto* ih = dynamic_cast<IndexHandle*>(h);
  if (!ih || !ih->cache || !ih->hFile) return;
  if (ih->hFile->heldCount(0, kNodeSize) == 1) Word(ih->cache->second).store(0);
}

bool BeginLockFree(IndexHandle* h, std::uint32_t* seen) {
  FileCache* c = h->cache.get();
  if (!c || AuditOn() || (h->sMode & kModeNoLock)) return false;
  if (h->hFile && h->hFile->heldCount(0, kNodeSize) > 0) return false;  // this open's own lock
  std::uint32_t s = Word(c->first).load();
  if (Word(c->second).load() != 0) return false;
  if (!c->valid || c->count != s) {
    Clear(c);
    c->valid = true;
    c->count = s;
  }
  *seen = s;
  return true;
}

bool EndLockFree(IndexHandle* h, std::uint32_t seen) {
  FileCache* c = h->cache.get();
  bool stands = Word(c->second).load() == 0 && Word(c->first).load() == seen;
  if (!stands) {
    Clear(c);
    c->valid = false;
  }
  return stands;
}

void NoteOwnChange(IndexHandle* h, bool added, const void* key) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid || !c->ownAsked) return;
  const std::size_t k = static_cast<std::size_t>(h->keyLength());
  if (c->ownStride != k + 1) {
    c->own.clear();
    c->ownStride = k + 1;
  }
  if (c->own.size() >= kMaxOwnChanges * c->ownStride) {
    // The older half goes; a caller that has not caught up with it reads the index again.
    const std::size_t drop = kMaxOwnChanges / 2;
    c->own.erase(c->own.begin(), c->own.begin() + static_cast<std::ptrdiff_t>(drop * c->ownStride));
    c->ownBase += drop;
  }
  c->own.push_back(added ? std::byte{1} : std::byte{0});
  auto* bytes = static_cast<const std::byte*>(key);
  c->own.insert(c->own.end(), bytes, bytes + k);
}

void IndexRewritten(IndexHandle* h) {
  FileCache* c = h->cache.get();
  if (!c) return;
  Clear(c);
  c->count = Word(c->first).fetch_add(1) + 1;
  c->valid = true;
}

bool CachedNodeRead(IndexHandle* h, std::uint32_t node, NodeBuffer& buf) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid || node >= c->nodes.size() || !c->nodes[node]) return false;
  buf = *c->nodes[node];
  return true;
}

const NodeBuffer* CachedNode(IndexHandle* h, std::uint32_t node) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid || node >= c->nodes.size()) return nullptr;
  return c->nodes[node].get();
}

void Keep(FileCache* c, std::uint32_t node, const NodeBuffer& buf) {
  if (node > 65535) return;
  if (node >= c->nodes.size()) c->nodes.resize(std::max<std::size_t>(node + 1, c->nodes.size() * 2));
  std::unique_ptr<NodeBuffer>& slot = c->nodes[node];
  if (!slot) {
    if (c->kept >= kMaxNodes) {
      c->nodes.clear();  // a full cache starts again
      c->nodes.resize(node + 1);
      c->kept = 0;
    }
    c->nodes[node] = std::make_unique<NodeBuffer>();
    ++c->kept;
  }
  *c->nodes[node] = buf;
}

void NodeRead(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid) return;
  Keep(c, node, buf);
}

// An own write moves the shared count on by one; when the count had moved by anything else
// (another program wrote the index), nothing kept stands any longer.
bool OwnWriteCounted(FileCache* c) {
  std::uint32_t s = Word(c->first).fetch_add(1) + 1;
  if (!c->valid || c->count + 1 != s) {
    Clear(c);
    c->valid = false;
    return false;
  }
  c->count = s;
  return true;
}

void IndexWriteBegins(IndexHandle* h) {
  if (FileCache* c = h->cache.get()) OwnWriteCounted(c);
}

void NodeWritten(IndexHandle* h, std::uint32_t node, const NodeBuffer& buf) {
  FileCache* c = h->cache.get();
  if (!c) return;
  if (!OwnWriteCounted(c)) return;
  Keep(c, node, buf);
}

bool CachedHeaderRead(IndexHandle* h) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid || !c->haveHeader) return false;
  // Under the lock the header is read from the file, so that a file changed behind the
  // library's back (cut, or copied over) is noticed before anything is written; inside a
  // change of a set the kept header serves while no open has written the index since (the
  // holder synced the count when it took the lock), and such a file is noticed at its next
  // open and by the checker.
  if (!tInChange && h->hFile && h->hFile->heldCount(0, kNodeSize) > 0) return false;
  h->header = c->header;
  return true;
}

void HeaderRead(IndexHandle* h) {
  FileCache* c = h->cache.get();
  if (!c || !c->valid) return;
  std::array<std::byte, IndexHeader::kSize> a{}, b{};
  if (c->haveHeader) {
    c->header.encode(a);
    h->header.encode(b);
    if (a != b) Clear(c);  // not what this open last knew: nothing it kept stands
  }
  c->header = h->header;
  c->haveHeader = true;
}

void HeaderWritten(IndexHandle* h) {
  FileCache* c = h->cache.get();
  if (!c) return;
  if (!OwnWriteCounted(c)) return;
  c->header = h->header;
  c->haveHeader = true;
}

// ---- Data ----

std::int16_t CachedDataRead(DataHandle* h, std::uint64_t offset, std::span<std::byte> out) {
  FileCache* c = h->cache.get();
  std::uint64_t block = offset / kBlock, within = offset % kBlock;
  std::uint32_t begun = Word(c->first).load(), ended = Word(c->second).load();
  if (begun != ended) return UncachedRead(h, offset, out);
  if (!c->valid || c->count != ended) {
    Clear(c);
    c->valid = true;
    c->count = ended;
  }
  if (within + out.size() > kBlock) {
    // A slot across a block boundary comes from the two blocks when both are kept (a slot in
    // every twenty would otherwise be a system call of its own); else from the file, as one
    // read of the slot costs less than reading two blocks.
    auto first = c->blocks.find(block), second = c->blocks.find(block + 1);
    const std::size_t head = static_cast<std::size_t>(kBlock - within);
    if (out.size() - head > kBlock || first == c->blocks.end() || second == c->blocks.end() ||
        first->second.size() != kBlock || out.size() - head > second->second.size())
      return UncachedRead(h, offset, out);
    std::memcpy(out.data(), first->second.data() + within, head);
    std::memcpy(out.data() + head, second->second.data(), out.size() - head);
    return kOk;
  }
  auto it = c->blocks.find(block);
  std::vector<std::byte> fresh;
  const std::vector<std::byte>* bytes;
  if (it != c->blocks.end()) {
    bytes = &it->second;
  } else {
    fresh.resize(kBlock);
    std::size_t done = 0;
    if (int rc = h->hFile->read(block * kBlock, fresh, &done)) return rc == EBADF ? kBadSlot : kSystemRefused;
    fresh.resize(done);
    // Kept only when no write was begun meanwhile.
    if (Word(c->first).load() == ended && Word(c->second).load() == ended) {
      if (c->blocks.size() >= kMaxBlocks) c->blocks.erase(c->blocks.begin());
      bytes = &(c->blocks[block] = std::move(fresh));
    } else {
      bytes = &fresh;
    }
  }
  if (within + out.size() > bytes->size()) return kBadSlot;
  std::memcpy(out.data(), bytes->data() + within, out.size());
  return kOk;
}

std::int16_t CachedDataWrite(DataHandle* h, std::uint64_t offset, std::span<const std::byte> in) {
  FileCache* c = h->cache.get();
  std::uint32_t begun = Word(c->first).load(), ended = Word(c->second).load();
  // Another open's write (a cut among them) since this open last looked: the file's length
  // is asked again before anything is stored through the mapping.
  if (!c->valid || c->count != ended || begun != ended) h->hFile->lengthMayHaveChanged();
  Word(c->first).fetch_add(1);
  std::size_t done = 0;
  int rc = h->hFile->write(offset, in, &done);
  Word(c->second).fetch_add(1);
  bool alone = begun == ended && Word(c->first).load() == begun + 1 && Word(c->second).load() == ended + 1;
  if (c->valid && c->count == ended && alone) {
    c->count = ended + 1;
    // This open's blocks take the bytes written (a block that ends where they land grows).
    for (std::uint64_t at = offset; at < offset + done;) {
      std::uint64_t block = at / kBlock, within = at % kBlock;
      std::uint64_t n = std::min<std::uint64_t>(offset + done - at, kBlock - within);
      auto it = c->blocks.find(block);
      if (it != c->blocks.end()) {
        std::vector<std::byte>& b = it->second;
        if (within > b.size()) {
          c->blocks.erase(it);
        } else {
          if (within + n > b.size()) b.resize(within + n);
          std::memcpy(b.data() + within, in.data() + (at - offset), n);
        }
      }
      at += n;
    }
  } else {
    Clear(c);
    c->valid = false;
  }
  if (done > 0) ++h->writes;
  if (rc) return rc == EBADF ? kBadSlot : kSystemRefused;
  return done == in.size() ? kOk : kNoSpace;
}

void DataCut(DataHandle* h) {
  FileCache* c = h->cache.get();
  if (!c) return;
  Word(c->first).fetch_add(1);
  Word(c->second).fetch_add(1);
  Clear(c);
  c->valid = false;
}

}  // namespace isamlow::detail

using namespace isamlow;
using namespace isamlow::detail;

void isamlow::SetInChange(bool on) { tInChange = on; }

bool isamlow::OwnIndexChanges(IndexHandle* h, std::uint64_t* epoch, std::size_t* position,
                              const std::function<void(bool, const std::byte*)>& each) {
  FileCache* c = h ? h->cache.get() : nullptr;
  if (!c) return false;
  std::uint32_t s = Word(c->first).load();
  if (!c->valid || c->count != s) {
    Clear(c);
    c->valid = true;
    c->count = s;
  }
  c->ownAsked = true;
  const std::size_t kept = c->ownStride ? c->own.size() / c->ownStride : 0;
  const std::size_t end = c->ownBase + kept;
  if (*epoch != c->epoch || *position < c->ownBase || *position > end) {
    *epoch = c->epoch;
    *position = end;
    return false;
  }
  for (std::size_t i = *position - c->ownBase; i < kept; ++i) {
    const std::byte* change = c->own.data() + i * c->ownStride;
    each(change[0] != std::byte{0}, change + 1);
  }
  *position = end;
  return true;
}

void isamlow::ForgetStoppedWrites(DataHandle* h) {
  FileCache* c = h ? h->cache.get() : nullptr;
  if (!c || !c->dataFile) return;
  Word(c->second).store(Word(c->first).load());
  Clear(c);
  c->valid = false;
}
