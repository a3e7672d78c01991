/*
 * Implements recursive mutexes known by number and optionally by name. A registry maps both to
 * shared MutexSem objects; request and release look the object up, let go of the registry and then
 * work under the object's own mutex and condition variable. A per-thread list of held mutexes lets
 * a thread's end give them up with a mark for the next taker. Where both locks are held, the
 * registry's is taken first, and new code must keep that order.
 */
#include "platform/dos/Sem.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct MutexSem {
  std::mutex m;
  std::condition_variable cv;
  bool owned = false;
  std::thread::id owner;
  std::uint32_t count = 0;
  bool ownerDied = false;
  // Threads blocked in a request, counted under m; a close is refused while it is not zero.
  std::uint32_t waiters = 0;
  std::uint32_t opens = 1;  // guarded by the registry's mutex
  std::string name;
};

struct Registry {
  std::mutex mutex;
  // Shared pointers let a call that has already looked up a mutex finish with it after another
  // thread's last close erases the entry.
  std::map<HMTX, std::shared_ptr<MutexSem>> byHandle;
  std::map<std::string, HMTX> byName;
  HMTX next = 1;
};

Registry& Reg() {
  static Registry* r = new Registry;  // never destroyed: threads may still end after exit
  return *r;
}

std::shared_ptr<MutexSem> Lookup(HMTX h) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byHandle.find(h);
  return it == r.byHandle.end() ? nullptr : it->second;
}

// The mutexes the current thread owns. When the thread ends they are given up and marked,
// so that the next requester learns of it instead of waiting for ever.
struct OwnedByThread {
  std::vector<std::weak_ptr<MutexSem>> held;
  ~OwnedByThread() {
    const auto me = std::this_thread::get_id();
    for (auto& w : held) {
      auto s = w.lock();
      if (!s) continue;
      std::lock_guard lock(s->m);
      if (s->owned && s->owner == me) {
        s->owned = false;
        // Drops all nested requests of the ended thread at once.
        s->count = 0;
        s->ownerDied = true;
        s->cv.notify_one();
      }
    }
  }
  void add(const std::shared_ptr<MutexSem>& s) { held.push_back(s); }
  void remove(const MutexSem* s) {
    held.erase(std::remove_if(held.begin(), held.end(),
                              [s](const std::weak_ptr<MutexSem>& w) {
                                auto p = w.lock();
                                // Entries whose mutex no longer exists are cleared out in the same
                                // pass.
                                return !p || p.get() == s;
                              }),
               held.end());
  }
};

OwnedByThread& Owned() {
  // Being thread_local, the list is destroyed when its thread ends, and that runs the give-up
  // above.
  thread_local OwnedByThread owned;
  return owned;
}

// Makes the calling thread the owner; the caller holds s->m.
APIRET TakeOwnership(const std::shared_ptr<MutexSem>& s) {
  s->owned = true;
  s->owner = std::this_thread::get_id();
  s->count = 1;
  // Nested requests only raise the count and never come here, so a mutex is listed once per
  // ownership.
  Owned().add(s);
  if (s->ownerDied) {
    s->ownerDied = false;
    return dos::kSemOwnerDied;
  }
  return dos::kNoError;
}

}  // namespace

APIRET DosCreateMutexSem(const char* name, HMTX* handle, std::uint32_t /*attributes*/, bool initiallyOwned) {
  if (handle == nullptr) return dos::kInvalidParameter;
  *handle = 0;
  auto s = std::make_shared<MutexSem>();
  if (name) s->name = name;
  Registry& r = Reg();
  {
    std::lock_guard lock(r.mutex);
    if (!s->name.empty() && r.byName.count(s->name)) return dos::kDuplicateName;
    HMTX h = r.next++;
    // After handle 0xFFFFFFFF the counter wraps to 0, which means "none" and is skipped.
    if (r.next == 0) r.next = 1;
    r.byHandle.emplace(h, s);
    if (!s->name.empty()) r.byName.emplace(s->name, h);
    *handle = h;
  }
  if (initiallyOwned) {
    std::lock_guard lock(s->m);
    TakeOwnership(s);
  }
  return dos::kNoError;
}

APIRET DosOpenMutexSem(const char* name, HMTX* handle) {
  if (handle == nullptr) return dos::kInvalidParameter;
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (name != nullptr) {
    auto n = r.byName.find(name);
    if (n == r.byName.end()) return dos::kSemNotFound;
    *handle = n->second;
  }
  // By name, *handle was filled in just above, so both ways of opening share this lookup and the
  // count of opens.
  auto it = r.byHandle.find(*handle);
  if (it == r.byHandle.end()) return dos::kInvalidHandle;
  ++it->second->opens;
  return dos::kNoError;
}

APIRET DosRequestMutexSem(HMTX handle, std::uint32_t timeoutMs) {
  auto s = Lookup(handle);
  if (!s) return dos::kInvalidHandle;
  std::unique_lock lock(s->m);
  const auto me = std::this_thread::get_id();
  if (s->owned && s->owner == me) {
    if (s->count == 0xFFFF) return dos::kTooManySemRequests;
    ++s->count;
    return dos::kNoError;
  }
  if (s->owned) {
    ++s->waiters;
    bool got = true;
    if (timeoutMs == SEM_INDEFINITE_WAIT) {
      s->cv.wait(lock, [&] { return !s->owned; });
    } else {
      // The condition is tested before and after the wait, so a timeout of 0 returns at once and a
      // stray wake-up does not count as success.
      got = s->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !s->owned; });
    }
    --s->waiters;
    if (!got) return dos::kTimeout;
  }
  // The mutex is free here and s->m has been held since that was seen, so no other thread can take
  // it first.
  return TakeOwnership(s);
}

APIRET DosReleaseMutexSem(HMTX handle) {
  auto s = Lookup(handle);
  if (!s) return dos::kInvalidHandle;
  std::lock_guard lock(s->m);
  if (!s->owned || s->owner != std::this_thread::get_id()) return dos::kNotOwner;
  // Three requests need three releases; only the last one frees the mutex and wakes one waiter.
  if (--s->count == 0) {
    s->owned = false;
    s->owner = std::thread::id();
    Owned().remove(s.get());
    s->cv.notify_one();
  }
  return dos::kNoError;
}

APIRET DosCloseMutexSem(HMTX handle) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byHandle.find(handle);
  if (it == r.byHandle.end()) return dos::kInvalidHandle;
  std::shared_ptr<MutexSem> s = it->second;
  {
    std::lock_guard slock(s->m);
    if (s->owned || s->waiters > 0) return dos::kSemBusy;
  }
  // The last close also frees the name for a new create.
  if (--s->opens == 0) {
    if (!s->name.empty()) r.byName.erase(s->name);
    r.byHandle.erase(it);
  }
  return dos::kNoError;
}
