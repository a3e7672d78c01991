// The caches of index nodes and data slots, and the shared counts that keep them true.
#include "isam/low/Cache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>

#include "isam/low/Internal.h"
#include "platform/dos/File.h"
#include "platform/dos/SharedPage.h"

namespace isamlow::detail {

namespace {

constexpr std::size_t kRegions = 64;       // the counts start here in the page
constexpr std::size_t kDataRegion = 10;    // IDX 0, AI1 .. AI9 1 .. 9, DTA 10
constexpr std::size_t kMaxNodes = 16384;   // 8 MiB of nodes an index
constexpr std::uint64_t kBlock = kDataBlock;  // data slots are read a page at a time
constexpr std::size_t kMaxBlocks = 8192;   // 32 MiB of slots a data file (150,000 records)
constexpr std::uint32_t kMaxNodeNumber = 65535;     // node numbers are 16 bits
constexpr std::uint64_t kDataSpan = 0x80000000ull;  // data offsets stay below 2^31
constexpr std::size_t kMaxOwnChanges = 65536;       // own changes kept for a caller behind
constexpr std::size_t kGeneration = 48;    // the page's own random word (bytes 48-55)
constexpr std::size_t kParkedFiles = 126;  // six record sets, each read through three opens
constexpr std::size_t kParkedBytes = 64u << 20;
constexpr std::size_t kParkedOfAFile = 3;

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
std::atomic<std::uint64_t> gTaken{0};

// The page's word, set once by the first program that finds it unset: a page deleted and
// made again starts its counts afresh, and nothing counted in the old one may pass for them.
std::uint64_t GenerationOf(dos::SharedPage* page) {
  std::atomic_ref<std::uint64_t> word(*reinterpret_cast<std::uint64_t*>(page->data() + kGeneration));
  std::uint64_t g = word.load();
  if (g != 0) return g;
  std::random_device rd;
  std::uint64_t mine = 0;
  while (mine == 0) mine = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  std::uint64_t expected = 0;
  return word.compare_exchange_strong(expected, mine) ? mine : expected;
}

bool StampOf(const dos::File* f, FileStamp* out) {
  struct stat st {};
  if (!f || ::fstat(f->descriptor(), &st) != 0) return false;
  out->device = static_cast<std::uint64_t>(st.st_dev);
  out->inode = static_cast<std::uint64_t>(st.st_ino);
  out->size = static_cast<std::uint64_t>(st.st_size);
  out->modified = st.st_mtim.tv_sec;
  out->modifiedNs = st.st_mtim.tv_nsec;
  out->changed = st.st_ctim.tv_sec;
  out->changedNs = st.st_ctim.tv_nsec;
  return true;
}

// Whether a change of the file from now on must show in its times: the system stamps them
// from a coarse clock, and a file system without fractions of a second keeps whole seconds.
// Only a clock ahead of the file's times by the margin says so. A clock running behind them
// (set back, or the file's times set ahead, or a file from a machine whose clock ran ahead)
// makes every open of the file unsettled: it neither takes back nor parks contents, and reads
// the file cold as an open without the lot does. A later change then stamps the file with an
// earlier time than it had, which the stamp comparison alone would miss if it were trusted;
// not trusting it costs speed only, never a stale read.
bool Settled(const FileStamp& s) {
  timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const bool wholeSeconds = s.modifiedNs == 0 && s.changedNs == 0;
  const std::int64_t margin = wholeSeconds ? 2'000'000'000 : 50'000'000;
  auto ns = [](std::int64_t sec, std::int64_t nsec) { return sec * 1'000'000'000 + nsec; };
  const std::int64_t latest = std::max(ns(s.modified, s.modifiedNs), ns(s.changed, s.changedNs));
  return ns(now.tv_sec, now.tv_nsec) - latest >= margin;
}

struct Parked {
  FileStamp stamp;
  bool dataFile = false;
  std::uint64_t generation = 0;
  std::size_t bytes = 0;
  std::unique_ptr<FileCache> cache;
};

std::mutex gLotMutex;
std::list<Parked> gLot;  // the latest first
std::size_t gLotBytes = 0;

std::size_t BytesOf(const FileCache& c) {
  if (c.dataFile) return c.blocksKept * sizeof(DataBlock) + c.blocks.capacity() * sizeof(void*);
  return c.kept * (sizeof(NodeBuffer) + 16) + c.nodes.capacity() * sizeof(void*);
}

// What belongs to one open and not to the file's contents: the own changes a caller follows
// and the walk's place.
void ForgetOpenState(FileCache& c) {
  c.own.clear();
  c.ownBase = 0;
  c.ownAsked = false;
  c.cursor.valid = false;
  c.lengthKnown = false;
}

bool SameFile(const Parked& p, const FileStamp& stamp, bool dataFile) {
  return p.stamp.device == stamp.device && p.stamp.inode == stamp.inode && p.dataFile == dataFile;
}

// Takes parked contents of this file out of the lot, the latest first, and drops what no
// longer matches the file (with the lot's mutex held); null when none is left.
std::unique_ptr<FileCache> Unpark(const FileStamp& stamp, bool dataFile, std::uint64_t generation,
                                  std::list<Parked>* dropped) {
  for (auto it = gLot.begin(); it != gLot.end();) {
    if (!SameFile(*it, stamp, dataFile)) {
      ++it;
      continue;
    }
    const bool fresh = it->stamp == stamp && it->generation == generation;
    std::unique_ptr<FileCache> c = fresh ? std::move(it->cache) : nullptr;
    gLotBytes -= it->bytes;
    auto gone = it++;
    dropped->splice(dropped->end(), gLot, gone);
    if (c) return c;
  }
  return nullptr;
}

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
  c->blocksKept = 0;
  c->lengthKnown = false;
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
  c->holder = index ? words + 1 : words + 2;
  // Files of a set overwrite their nodes and slots through a mapping: the counts above tell
  // when another open may have cut the file, so that no store lands past its end. Records
  // keep to the process's file size limit (a repair under a limit must fail as it always
  // did); index nodes, rewritten over and over in place, do not ask it.
  c->file = h->hFile.get();
  if (c->file) {
    if (index) c->file->mapOverwrites((static_cast<std::uint64_t>(kMaxNodeNumber) + 1) * kNodeSize, false);
    else c->file->mapOverwrites(kDataSpan, true);
  }
  c->generation = GenerationOf(page.get());
  c->stamped = StampOf(c->file, &c->stamp) && Settled(c->stamp);
  if (c->stamped) {
    std::unique_ptr<FileCache> parked;
    std::list<Parked> dropped;  // freed outside the lock
    {
      std::lock_guard<std::mutex> lock(gLotMutex);
      parked = Unpark(c->stamp, c->dataFile, c->generation, &dropped);
    }
    // The counts are read after the file's stamp: a writer of the library moves them before
    // it changes the file, so equal counts here say the contents still stand.
    bool stands = false;
    if (parked && parked->valid) {
      std::uint32_t a = Word(c->first).load(), b = Word(c->second).load();
      stands = index ? a == parked->count : a == b && b == parked->count;
    }
    if (stands) {
      // Its stamp, generation and kind are this open's (Unpark matched them); what ties it to
      // an open is this one's.
      parked->page = c->page;
      parked->file = c->file;
      parked->first = c->first;
      parked->second = c->second;
      parked->holder = c->holder;
      // A new open: whatever a caller kept of the earlier one's own changes or walk starts again.
      parked->epoch = c->epoch;
      ForgetOpenState(*parked);
      c = std::move(parked);
      ++gTaken;
    }
  }
  h->cache = std::move(c);
}

void ParkCache(LowFile* h) {
  FileCache* c = h ? h->cache.get() : nullptr;
  if (!c || !c->valid || !c->stamped || h->torn || !c->page || !c->file) return;
  const std::uint32_t a = Word(c->first).load(), b = Word(c->second).load();
  if (c->dataFile ? a != b || b != c->count || c->blocksKept == 0 : a != c->count || (c->kept == 0 && !c->haveHeader))
    return;
  // Nothing has changed the file's bytes or times since the open began but the library's own
  // counted writes.
  FileStamp now;
  if (!StampOf(c->file, &now) || !(now == c->stamp)) return;
  Parked p;
  p.stamp = c->stamp;
  p.dataFile = c->dataFile;
  p.generation = c->generation;
  p.bytes = BytesOf(*c);
  if (p.bytes > kParkedBytes / 4 * 3) return;
  p.cache = std::move(h->cache);
  FileCache& kept = *p.cache;
  kept.page.reset();  // a page deleted meanwhile must not stay mapped for the next open
  kept.file = nullptr;
  kept.first = kept.second = kept.holder = nullptr;
  ForgetOpenState(kept);
  kept.own.shrink_to_fit();
  std::list<Parked> dropped;  // freed outside the lock
  std::lock_guard<std::mutex> lock(gLotMutex);
  // A program may read a file through several opens at once (the book reads a year's parts
  // side by side): each open's contents are kept for the next, the latest three of a file.
  std::size_t ofFile = 0;
  for (auto it = gLot.begin(); it != gLot.end();) {
    auto here = it++;
    if (!SameFile(*here, p.stamp, p.dataFile)) continue;
    if (here->stamp == p.stamp && here->generation == p.generation && ++ofFile < kParkedOfAFile) continue;
    gLotBytes -= here->bytes;
    dropped.splice(dropped.end(), gLot, here);
  }
  gLotBytes += p.bytes;
  gLot.push_front(std::move(p));
  while (gLot.size() > kParkedFiles || gLotBytes > kParkedBytes) {
    gLotBytes -= gLot.back().bytes;
    dropped.splice(dropped.end(), gLot, std::prev(gLot.end()));
  }
}

std::uint64_t ParkedCachesTaken() { return gTaken.load(); }

void DropParkedCaches() {
  std::list<Parked> dropped;
  std::lock_guard<std::mutex> lock(gLotMutex);
  dropped.swap(gLot);
  gLotBytes = 0;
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

namespace {

DataBlock* BlockAt(FileCache* c, std::uint64_t block) {
  return block < c->blocks.size() ? c->blocks[block].get() : nullptr;
}

DataBlock* KeepBlock(FileCache* c, std::uint64_t block) {
  if (block >= kDataSpan / kBlock) return nullptr;
  if (DataBlock* b = BlockAt(c, block)) return b;
  if (c->blocksKept >= kMaxBlocks) {
    // A full cache gives up one block, the next kept one round the file from the last given
    // up: a file a little larger than the cache keeps most of its blocks.
    std::size_t& at = c->dropAt;
    for (std::size_t tries = 0; tries < c->blocks.size() && !c->blocks[at % c->blocks.size()]; ++tries) ++at;
    c->blocks[at % c->blocks.size()].reset();
    --c->blocksKept;
    ++at;
  }
  if (block >= c->blocks.size())
    c->blocks.resize(std::min<std::size_t>(std::max<std::size_t>(static_cast<std::size_t>(block) + 1, c->blocks.size() * 2),
                                           static_cast<std::size_t>(kDataSpan / kBlock)));
  c->blocks[block] = std::make_unique<DataBlock>();
  ++c->blocksKept;
  return c->blocks[block].get();
}

// Reads `count` blocks from `block` on in one transfer and keeps what it got (a block at the
// file's end as long as the file is) when no write was begun meanwhile; `*kept` says whether
// it did, else the caller reads from the file itself.
std::int16_t LoadBlocks(DataHandle* h, FileCache* c, std::uint64_t block, std::uint64_t count,
                        std::uint32_t ended, bool* kept) {
  std::array<std::byte, 2 * kBlock> fresh;
  std::size_t done = 0;
  *kept = false;
  if (int rc = h->hFile->read(block * kBlock, std::span(fresh.data(), count * kBlock), &done))
    return rc == EBADF ? kBadSlot : kSystemRefused;
  if (Word(c->first).load() != ended || Word(c->second).load() != ended) return kOk;
  for (std::uint64_t i = 0; i < count && (i == 0 || i * kBlock < done); ++i) {
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(i * kBlock, done));
    const std::size_t to = static_cast<std::size_t>(std::min<std::uint64_t>((i + 1) * kBlock, done));
    DataBlock* b = KeepBlock(c, block + i);
    if (!b) return kOk;
    b->size = to - from;
    std::memcpy(b->bytes.data(), fresh.data() + from, to - from);
  }
  *kept = true;
  return kOk;
}

}  // namespace

std::int16_t CachedDataRead(DataHandle* h, std::uint64_t offset, std::span<std::byte> out) {
  FileCache* c = h->cache.get();
  std::uint32_t begun = Word(c->first).load(), ended = Word(c->second).load();
  if (begun != ended || out.empty()) return UncachedRead(h, offset, out);
  if (!c->valid || c->count != ended) {
    Clear(c);
    c->valid = true;
    c->count = ended;
  }
  const std::uint64_t block = offset / kBlock, within = offset % kBlock;
  const std::uint64_t last = (offset + out.size() - 1) / kBlock;
  if (last > block + 1) return UncachedRead(h, offset, out);  // longer than a block
  // A slot across a block boundary comes from the two blocks; the missing ones are read in one
  // transfer and kept, so that a walk of a cold file reads each block once.
  DataBlock* first = BlockAt(c, block);
  DataBlock* second = last == block ? first : BlockAt(c, last);
  if (!first || !second) {
    const bool both = !first && !second && last != block;
    bool kept = false;
    if (std::int16_t rc = LoadBlocks(h, c, first ? last : block, both ? 2 : 1, ended, &kept)) return rc;
    if (!kept) return UncachedRead(h, offset, out);
    first = BlockAt(c, block);
    second = last == block ? first : BlockAt(c, last);
    if (!first || !second) return UncachedRead(h, offset, out);
  }
  if (last == block) {
    if (within + out.size() > first->size) return kBadSlot;
    std::memcpy(out.data(), first->bytes.data() + within, out.size());
    return kOk;
  }
  const std::size_t head = static_cast<std::size_t>(kBlock - within);
  if (first->size != kBlock || out.size() - head > second->size) return UncachedRead(h, offset, out);
  std::memcpy(out.data(), first->bytes.data() + within, head);
  std::memcpy(out.data() + head, second->bytes.data(), out.size() - head);
  return kOk;
}

void PrefetchSlot(DataHandle* h, std::int32_t record) {
  FileCache* c = h ? h->cache.get() : nullptr;
  if (!c || !c->dataFile || !c->valid || record <= 0 || h->lSlotSize <= 0) return;
  const std::uint64_t offset = static_cast<std::uint64_t>(record) * static_cast<std::uint64_t>(h->lSlotSize);
  for (std::uint64_t at = offset & ~std::uint64_t{63}; at < offset + static_cast<std::uint64_t>(h->lSlotSize); at += 64) {
    const DataBlock* b = BlockAt(c, at / kBlock);
    if (!b) return;
    __builtin_prefetch(b->bytes.data() + at % kBlock);
  }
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
    if (c->lengthKnown) c->length = std::max(c->length, offset + done);
    // This open's blocks take the bytes written (a block that ends where they land grows).
    for (std::uint64_t at = offset; at < offset + done;) {
      std::uint64_t block = at / kBlock, within = at % kBlock;
      std::uint64_t n = std::min<std::uint64_t>(offset + done - at, kBlock - within);
      if (DataBlock* b = BlockAt(c, block)) {
        if (within > b->size) {
          c->blocks[block].reset();
          --c->blocksKept;
        } else {
          b->size = std::max<std::size_t>(b->size, static_cast<std::size_t>(within + n));
          std::memcpy(b->bytes.data() + within, in.data() + (at - offset), n);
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

int DataLength(DataHandle* h, std::uint64_t* length) {
  FileCache* c = h->cache.get();
  if (!c || !c->dataFile) return h->hFile->length(length);
  // The counts first: any write of another open moves them before it changes the file, so a
  // length asked after them is at least the file's at those counts.
  const std::uint32_t begun = Word(c->first).load(), ended = Word(c->second).load();
  const bool still = c->valid && begun == ended && c->count == ended;
  if (still && c->lengthKnown) {
    *length = c->length;
    return 0;
  }
  if (int rc = h->hFile->length(length)) return rc;
  c->lengthKnown = still;
  c->length = *length;
  return 0;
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
