// Changes of a set between programs. The stored formats have no room to say that a change of
// several nodes, or of several indexes, is under way; a program that stops in the middle of
// one would leave indexes that miss records or name them twice, and nothing would notice.
// So each set has a small file of our own beside its files ("N.STA"), mapped by every program
// that opens the set:
//   byte 0     locked (open-file-description lock) by the program making a change;
//   bytes 8-11 non-zero while a change is unfinished;
//   bytes 16-39 where a compaction pass stands;
//   bytes 40-47 the slot an add took and has not yet written, with its complement.
// A program stopped between taking the slot and writing it would leave the slot neither a
// record nor free, counted in use: the repair gives it back.
// A program finding the mark set while it holds the lock knows that whoever set it stopped
// before the end, and rebuilds the indexes from the data file, which holds the truth: every
// record is written to its slot before any index names it, and leaves every index before its
// slot is freed.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "isam/high/Internal.h"
#include "platform/dos/SharedPage.h"

namespace isamhigh::detail {

struct SetState {
  dos::SharedPage page;
  int depth = 0;         // changes of this process under way (a delete by key holds one
  bool spoiled = false;  // around the delete of the current record); an inner one failed
  std::atomic_ref<std::uint32_t> unfinished() {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(page.data() + 8));
  }
  CompactProgress* compaction() { return reinterpret_cast<CompactProgress*>(page.data() + 16); }
  std::atomic_ref<std::uint32_t> taken() {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(page.data() + 40));
  }
  std::atomic_ref<std::uint32_t> takenCheck() {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(page.data() + 44));
  }
  // A change left unfinished or a compaction cut short: the set is to be made whole.
  bool left() { return unfinished().load() != 0 || compaction()->active != 0; }
};

FileBlock::FileBlock() = default;
FileBlock::~FileBlock() = default;

namespace {

constexpr std::uint64_t kChangeByte = 0;
constexpr int kChangeWaitMs = 10000;  // a change takes microseconds; a program stopped holds it
constexpr int kRepairWaitMs = 10000;
constexpr int kStepPatienceMs = 200;  // another program's key step holds an index for microseconds

// A file of the set, whose shared page names the set to the low layer.
const LowFile* AnyFileOf(std::int16_t primary) {
  FileBlock* b = Block(primary);
  if (!b) return nullptr;
  return b->hIndex ? static_cast<const LowFile*>(b->hIndex) : b->hData;
}

SetState* StateOf(std::int16_t primary) {
  FileBlock* b = Block(primary);
  return b ? b->pState.get() : nullptr;
}

// Steps of the repair that meet another program's short lock are tried again for a while.
template <typename Step>
std::int16_t Patiently(Step step) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRepairWaitMs);
  for (;;) {
    std::int16_t rc = step();
    if (rc != kLockedElsewhere || std::chrono::steady_clock::now() >= deadline) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Whether a compaction's progress can be the record of a pass over this data file: within
// the file as it was when the pass began (the file not yet cut) or as the pass leaves it.
bool PassFits(const CompactProgress& c, DataHandle* data) {
  const std::int32_t highest = GETDFS(data);
  std::uint64_t bytes = 0;
  if (ERRCOD() != 0 || data->lSlotSize <= 0 || GETDFL(data, &bytes) != 0) return false;
  const std::int64_t slots = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(data->lSlotSize)) - 1;
  const std::int64_t kept = static_cast<std::int64_t>(c.limit) - c.freeCount;
  // The file is cut, and its header written, only once every slot has been passed.
  const bool passed = c.next == static_cast<std::int64_t>(c.limit) + 1;
  return c.next >= 1 && c.freeCount >= 0 && c.freeCount < c.next && c.next <= static_cast<std::int64_t>(c.limit) + 1 &&
         c.limit <= c.held && (c.held == slots || (passed && kept == slots)) &&
         (c.limit == std::min<std::int64_t>(highest, c.held) || (passed && highest == kept));
}

// The slot a stopped add took and never wrote goes back to the free chain. Only a slot the
// note names whole (its complement beside it) and that holds no record: a page of other
// bytes changes nothing.
void GiveBackTaken(std::int16_t primary, SetState* st) {
  const std::uint32_t n = st->taken().load(), check = st->takenCheck().load();
  if (n == 0 || check != ~n) return;
  DataHandle* data = Block(primary)->hData;
  std::vector<std::byte> slot(static_cast<std::size_t>(data->lSlotSize));
  const std::int16_t rd = READAT(data, static_cast<std::int32_t>(n), slot.data());
  if (rd != kOk || !HoldsRecord(slot)) RETREC(data, 0, static_cast<std::int32_t>(n));
  st->taken().store(0);
  st->takenCheck().store(0);
}

// The set as the data file says it is: an interrupted compaction carried on, every index
// rebuilt. 0 when the set is whole again. The rebuild empties the indexes before it fills
// them, so the set is marked unfinished first: a program stopped during the repair leaves it
// for the next one to make again, even when the mark was only a compaction's.
std::int16_t Repair(std::int16_t primary, SetState* st) {
  st->unfinished().store(1);
  std::int16_t rc = Patiently([&] { return LockSet(primary); });
  if (rc) return rc;
  isamlow::ForgetStoppedWrites(Block(primary)->hData);
  CompactProgress* c = st->compaction();
  // A page that does not describe a pass over this data file is damaged: carrying it on
  // would move records over others or cut the file; the data file is left as it is.
  if (c->active && !PassFits(*c, Block(primary)->hData)) c->active = 0;
  GiveBackTaken(primary, st);
  // A slot a stopped delete freed but did not chain goes back too; with a compaction cut
  // short, its own pass counts the free slots afresh.
  if (!c->active) isamlow::GiveBackUnchained(Block(primary)->hData);
  if (c->active) rc = CompactFrom(primary, c->next, c->freeCount, c->limit, c->held);
  if (rc == kOk) rc = Patiently([&] { return RebuildIndexes(primary); });
  if (std::int16_t u = UnlockSet(primary); rc == kOk) rc = u;
  return rc;
}

// What the files took ahead for the change (new slots' locks, index length) ends with it,
// before the change byte goes.
void EndChangeRuns(std::int16_t primary, bool keepGrownAhead = false) {
  FileBlock* p = Block(primary);
  if (!p) return;
  isamlow::EndChangeRun(p->hData);
  isamlow::EndChangeRun(p->hIndex, keepGrownAhead);
  for (int i = 0; p->pAInfo && i < p->sAlternates; ++i)
    if (FileBlock* a = Block(p->pAInfo->key[i].sFile)) isamlow::EndChangeRun(a->hIndex, keepGrownAhead);
}

}  // namespace

CompactProgress* CompactionOf(std::int16_t primary) {
  SetState* st = StateOf(primary);
  return st ? st->compaction() : nullptr;
}

void AttachState(std::int16_t primary, const std::string& path) {
  FileBlock* b = Block(primary);
  std::size_t dot = path.rfind('.');
  std::string name = (dot == std::string::npos ? path : path.substr(0, dot)) + ".STA";
  auto made = std::make_unique<SetState>();
  if (made->page.open(name) != 0) return;
  b->pState = std::move(made);
  // A change left unfinished is made whole now, unless another program is in the middle of
  // one (then it was not left: it is under way). The mark is looked at again under the lock:
  // the change that set it may have ended between the look and the lock.
  SetState* st = b->pState.get();
  if (!st->left() || st->page.tryLock(kChangeByte) != 0) return;
  if (st->left()) {
    const void* held = isamlow::HoldSetHeaders(AnyFileOf(primary));
    if (Repair(primary, st) == kOk) st->unfinished().store(0);
    EndChangeRuns(primary);
    isamlow::RestoreSetHeaders(held);
  }
  st->page.unlock(kChangeByte);
}

SetChange::SetChange(std::int16_t primary) : primary_(primary), state_(StateOf(primary)) {}

std::int16_t SetChange::begin() {
  if (!state_) return kOk;
  if (state_->depth > 0) {
    ++state_->depth;
    held_ = true;
    return kOk;
  }
  int rc = state_->page.lock(kChangeByte, kChangeWaitMs);
  if (rc == EAGAIN) return kLockedElsewhere;
  if (rc != 0) return kSystemFailure;
  held_ = true;
  state_->depth = 1;
  outerHeaders_ = isamlow::HoldSetHeaders(AnyFileOf(primary_));
  isamlow::SetLockPatience(kStepPatienceMs);
  isamlow::SetInChange(true);
  if (state_->left()) {
    if (std::int16_t r = Repair(primary_, state_)) return r;  // still marked for the next one
  }
  state_->unfinished().store(1);
  return kOk;
}

// Whether a call of the change failed half-way through one of the set's files.
static bool AnyTorn(std::int16_t primary) {
  bool torn = false;
  FileBlock* p = Block(primary);
  auto take = [&](LowFile* f) {
    if (f && f->torn) torn = true, f->torn = false;
  };
  take(p->hData);
  take(p->hIndex);
  for (int i = 0; p->pAInfo && i < p->sAlternates; ++i)
    if (FileBlock* a = Block(p->pAInfo->key[i].sFile)) take(a->hIndex);
  return torn;
}

SetChange::~SetChange() {
  if (!held_) return;
  if (AnyTorn(primary_) || spoiled_) whole_ = false;
  if (--state_->depth > 0) {
    if (!whole_) state_->spoiled = true;
    return;
  }
  if (state_->spoiled) whole_ = false, state_->spoiled = false;
  if (whole_) state_->unfinished().store(0);
  isamlow::SetLockPatience(0);
  isamlow::SetInChange(false);
  EndChangeRuns(primary_, keepAhead_);
  isamlow::RestoreSetHeaders(outerHeaders_);
  state_->page.unlock(kChangeByte);
}

void NoteTakenSlot(std::int16_t primary, std::int32_t slot) {
  SetState* st = StateOf(primary);
  if (!st) return;
  const auto n = static_cast<std::uint32_t>(slot);
  st->taken().store(0);
  st->takenCheck().store(n == 0 ? 0 : ~n);
  st->taken().store(n);
}

}  // namespace isamhigh::detail

namespace isamhigh {

ChangeRun::ChangeRun(std::int16_t file, bool keepGrownAhead) {
  auto* change = new detail::SetChange(detail::PrimaryOf(file));
  if (keepGrownAhead) change->keepGrownAhead();
  result_ = change->begin();
  if (result_ == kOk) change_ = change;
  else delete change;
}

ChangeRun::~ChangeRun() {
  auto* change = static_cast<detail::SetChange*>(change_);
  if (!change) return;
  // Whole unless a write inside failed half-way: that one spoiled the set for the rebuild.
  change->done();
  delete change;
}

}  // namespace isamhigh
