#pragma once
// Profile values whose texts are made when they are first read: a report run files tens of
// thousands of record lists, most never read, and making each text as the records come costs
// more than the walk that finds them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace prf {

class ValueMaker {
 public:
  virtual ~ValueMaker() = default;
  // The text of value which, as a plain write would have stored it. Called under the
  // profile's own lock, from any thread; it must not change with the calls.
  virtual std::string Make(std::uint32_t which) const = 0;
};

struct MadeValue {
  std::shared_ptr<const ValueMaker> maker;
  std::uint32_t which = 0;
  std::string Text() const { return maker->Make(which); }
};

using KeyMade = std::pair<std::string, MadeValue>;

// The keys of a whole application and their makers, itself made when the application is
// first used: a report's last lists are handed over as they lie in its memory.
using KeysMaker = std::function<std::vector<KeyMade>()>;

}  // namespace prf
