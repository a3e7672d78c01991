#pragma once
// What a transactions pass files in the report list profile, kept in memory while the pass
// walks and written in one update at the end of each account. Filing a record reads and
// rewrites its list: done in the profile itself, a list of n records costs n writes of a
// text that grows by one entry each time, and every record costs a dozen profile writes.
// The pass emptied the profile's lists when it began, so what is kept here is the whole of
// them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "reports/builders/NumberIndex.h"
#include "reports/builders/RecordListTexts.h"

// Texts looked up by string_view, without making a string of every key asked for.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ReportListWriter {
 public:
  // The place of one value, for a caller that files under the same key again and again
  // (a category's keys): found once, it spares hashing the names at every record. Taking a
  // place files nothing; the key keeps the order of its first filing.
  struct Slot {
    std::size_t app = 0, value = 0;
  };
  Slot SlotOf(std::string_view app, std::string_view key);
  // The same for the key that is number's decimal text: a key in digits alone (no sign, no
  // leading zero) is named by its number until the flush, whichever way it is asked for.
  Slot SlotOf(std::string_view app, std::uint64_t number);

  // Appends "account,handle" to the record list under app and key.
  void BuildFileAddRecToList(std::string_view app, std::string_view key, short account, std::int32_t lhRec);
  void BuildFileAddRecToList(Slot at, short account, std::int32_t lhRec);
  void PutHandle(std::string_view app, std::string_view key, std::int32_t handle);  // 4 bytes
  void PutHandle(Slot at, std::int32_t handle);
  void PutFlag(std::string_view app, std::string_view key);                         // 2 bytes
  void PutFlag(Slot at);
  void PutText(std::string_view app, std::string_view key, std::string_view text);
  void PutText(Slot at, std::string_view text);
  // Amount texts (the text form of Scaled): a month total and a month's lowest balance.
  // What Amount gives stands until the next value is filed.
  const Scaled* Amount(std::string_view app, std::string_view key) const;
  const Scaled* Amount(Slot at) const;
  void PutAmount(std::string_view app, std::string_view key, const Scaled& amount);
  void PutAmount(Slot at, const Scaled& amount);
  // Adds amount to the amount at (which it starts when there is none), in place.
  void AddAmount(Slot at, const Scaled& amount);
  // Writes every value changed since the last flush, in the order first filed; false when
  // the profile refused the update (nothing of it is then stored). The last flush of a pass
  // (handOver) gives the profile the texts themselves rather than copies; nothing may be
  // filed after it, and a later flush is refused. There the record lists go as their makers:
  // a held profile makes each text when it is first read, and names an application's keys
  // at its first use.
  bool Flush(HINI hIni, bool handOver = false);
  // Whether key is a number's decimal text as SlotOf names it, and which.
  static bool NumberKey(std::string_view key, std::uint64_t* number);

 private:
  enum class Kind : std::uint8_t { kList, kHandle, kFlag, kText, kAmount };
  static constexpr std::uint32_t kNone = 0xffffffffu;
  // Small, as a pass touches several at random for every record: the few amounts and texts
  // stand apart.
  struct Value {
    const std::string* key = nullptr;  // the name in its application's index; none: number
    std::uint64_t number = 0;
    std::uint32_t list = kNone;    // its number in lists_, once filed
    std::uint32_t text = kNone;    // its place in texts_: a text, or what a list held before
    std::uint32_t amount = kNone;  // its place in amounts_
    std::int32_t handle = 0;
    Kind kind = Kind::kText;
    bool dirty = false;
  };
  static std::string KeyOf(const Value& v);
  struct App;
  // The keys and makers of the values of a that wait to be written.
  static std::vector<prf::KeyMade> MadeOf(const App& a, const std::shared_ptr<RecordListTexts>& lists);
  Scaled& AmountOf(Value& v);
  std::string& TextOf(Value& v);
  using Index = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;
  struct App {
    std::string name;
    std::vector<Value> values;
    Index index;
    NumberIndex numbers;
  };
  // Values name their key by the index's own string: an application moved as the list of
  // them grows must keep its index's nodes where they are.
  static_assert(std::is_nothrow_move_constructible_v<App>);
  std::size_t AppAt(std::string_view app);
  Value& At(std::string_view app, std::string_view key, Kind kind);
  Value& At(Slot at, Kind kind);
  const Value* Find(std::string_view app, std::string_view key) const;
  std::vector<App> apps_;
  Index appIndex_;
  static constexpr std::size_t kLiterals = 24;
  std::vector<std::pair<const char*, std::size_t>> literals_;  // the first applications by address
  std::vector<Scaled> amounts_;
  std::vector<std::string> texts_;
  std::shared_ptr<RecordListTexts> lists_ = std::make_shared<RecordListTexts>();
  bool handedOver_ = false;
};
