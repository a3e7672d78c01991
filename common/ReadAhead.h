#pragma once
// Reading on a thread of its own while the caller works on what was read. A
// pass over an account spends about a third of its time in the record walk and
// the rest on each record; with the walk on another processor the two overlap.
// The reader hands its items over in batches, so the two threads meet once a
// batch rather than once a record; the caller takes them in the order they were
// read. The reader must touch nothing the caller uses meanwhile, nor what lies
// beside it: data of the two threads on one cache line passes between their
// processors at every write (a record walked into a local beside the caller's
// counters cost both threads a stall a record). OwnLines keeps a value apart.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Bytes between data of two threads: a cache line and the one fetched with it.
inline constexpr std::size_t kApartBytes = 128;

// A value on cache lines of its own (the set a reader walks, the record it walks into),
// made in place.
template <class T>
class alignas(kApartBytes) OwnLines {
 public:
  template <class... Args>
  explicit OwnLines(Args&&... args) : value_(std::forward<Args>(args)...) {}
  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  T value_;
};

template <class Item>
class alignas(kApartBytes) ReadAhead {
 public:
  // What the reader puts its items into. Put is false once the caller has
  // stopped taking: the reader should end then.
  class Sink {
   public:
    bool Put(Item item) {
      filling_.push_back(std::move(item));
      if (filling_.size() < owner_.batch_) return true;
      return owner_.Hand(filling_);
    }

   private:
    friend class ReadAhead;
    explicit Sink(ReadAhead& owner) : owner_(owner) {}
    ReadAhead& owner_;
    std::vector<Item> filling_;
  };

  // Items a batch unless the caller asks otherwise: the two threads meet once a batch (larger
  // and smaller ones measured no better in the passes that use it).
  static constexpr std::size_t kBatch = 256;

  // read(Sink&) runs at once on the reader's thread. At most depth full batches
  // wait for the caller; the reader waits beyond that, so memory stays bounded
  // whatever the caller's pace.
  template <class Read>
  explicit ReadAhead(Read read, std::size_t batch = kBatch, std::size_t depth = 4)
      : batch_(batch ? batch : 1), depth_(depth ? depth : 1) {
    reader_ = std::thread([this, read = std::move(read)]() mutable {
      Sink sink(*this);
      sink.filling_.reserve(batch_);
      std::exception_ptr failure;
      try {
        read(sink);
      } catch (...) {
        failure = std::current_exception();
      }
      // What was read before a failure still reaches the caller, ahead of the
      // failure.
      if (!sink.filling_.empty()) Hand(sink.filling_);
      std::lock_guard lock(mutex_);
      failure_ = std::move(failure);
      done_ = true;
      ready_.notify_one();
    });
  }

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() { Stop(); }

  // The next item read, or nullptr after the last one. It stays valid until the
  // next call. Should the reader have thrown, its exception is thrown here
  // after the items before it.
  Item* Next() {
    if (at_ < taking_.size()) return &taking_[at_++];
    std::unique_lock lock(mutex_);
    if (!taking_.empty()) spare_.push_back(std::move(taking_));
    taking_.clear();
    at_ = 0;
    ready_.wait(lock, [this] { return !full_.empty() || done_; });
    if (full_.empty()) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return nullptr;
    }
    taking_ = std::move(full_.front());
    full_.pop_front();
    room_.notify_one();
    lock.unlock();
    return &taking_[at_++];
  }

  // Tells the reader to end at its next Put and waits for it; what it read is
  // let go.
  void Stop() {
    if (!reader_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
      room_.notify_one();
    }
    reader_.join();
  }

 private:
  // The reader's full batch goes to the caller; it gets an emptied one back.
  bool Hand(std::vector<Item>& filling) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return full_.size() < depth_ || stopped_; });
    if (stopped_) {
      filling.clear();
      return false;
    }
    full_.push_back(std::move(filling));
    ready_.notify_one();
    filling.clear();
    if (!spare_.empty()) {
      filling = std::move(spare_.back());
      spare_.pop_back();
      filling.clear();
    }
    filling.reserve(batch_);
    return true;
  }

  const std::size_t batch_, depth_;
  // The caller's batch, stepped at every item, apart from what the reader writes.
  alignas(kApartBytes) std::vector<Item> taking_;  // only the caller's thread touches it
  std::size_t at_ = 0;
  alignas(kApartBytes) std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<std::vector<Item>> full_;
  std::vector<std::vector<Item>> spare_;
  bool done_ = false, stopped_ = false;
  std::exception_ptr failure_;
  std::thread reader_;
};
