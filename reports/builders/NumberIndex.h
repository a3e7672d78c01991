#pragma once
// Places of values named by a whole number (a cheque number, a month): a flat table with
// open addressing, so that filing under a new number costs neither a text nor a node.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class NumberIndex {
 public:
  // The place kept for number; when it had none, fresh, kept for it from now on (*made says
  // which).
  std::size_t FindOrAdd(std::uint64_t number, std::size_t fresh, bool* made) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t at = Home(number);
    for (;; at = (at + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[at];
      if (!s.used) {
        s = Slot{number, static_cast<std::uint32_t>(fresh), true};
        ++count_;
        *made = true;
        return fresh;
      }
      if (s.number == number) {
        *made = false;
        return s.place;
      }
    }
  }
  // The place of number, if it has one.
  std::optional<std::size_t> Find(std::uint64_t number) const {
    if (slots_.empty()) return std::nullopt;
    for (std::size_t at = Home(number);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[at];
      if (!s.used) return std::nullopt;
      if (s.number == number) return s.place;
    }
  }
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint64_t number = 0;
    std::uint32_t place = 0;  // counts of records, so of values, are 32-bit
    bool used = false;
  };
  // Numbers in a row (cheques) share a run of kRun slots, in their order, so that filing
  // them touches a few lines of memory rather than one for each; the runs are spread over the
  // table by Fibonacci hashing of the rest of the number.
  static constexpr std::uint64_t kRun = 16;
  std::size_t Home(std::uint64_t number) const {
    const auto run = static_cast<std::size_t>(((number / kRun) * 0x9E3779B97F4A7C15ULL) >> shift_) & ~(kRun - 1);
    return run | static_cast<std::size_t>(number % kRun);
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t size = old.empty() ? kRun : old.size() * 2;
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    count_ = 0;
    bool made = false;
    for (const Slot& s : old)
      if (s.used) FindOrAdd(s.number, s.place, &made);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};
