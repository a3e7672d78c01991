#pragma once
// What a transactions pass files in the report list profile, kept in memory while the pass
// walks and written in one update at the end of each account. Filing a record reads and
// rewrites its list: done in the profile itself, a list of n records costs n writes of a
// text that grows by one entry each time, and every record costs a dozen profile writes.
// The pass emptied the profile's lists when it began, so what is kept here is the whole of
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

class ReportListWriter {
 public:
  // Appends "account,handle" to the record list under app and key.
  void BuildFileAddRecToList(const String& app, const String& key, short account, std::int32_t lhRec);
  void PutHandle(const String& app, const String& key, std::int32_t handle);  // 4 bytes
  void PutFlag(const String& app, const String& key);                         // 2 bytes
  void PutText(const String& app, const String& key, const String& text);
  // Amount texts (the text form of Scaled): a month total and a month's lowest balance.
  std::optional<Scaled> Amount(const String& app, const String& key) const;
  void PutAmount(const String& app, const String& key, const Scaled& amount);
  // Writes every value changed since the last flush, in the order first filed; false when
  // the profile refused the update (nothing of it is then stored).
  bool Flush(HINI hIni);

 private:
  enum class Kind { kList, kHandle, kFlag, kText, kAmount };
  struct Value {
    std::string key;
    Kind kind = Kind::kText;
    std::string text;  // list, text or amount text
    std::int32_t handle = 0;
    Scaled amount;
    bool dirty = false;
  };
  struct App {
    std::string name;
    std::vector<Value> values;
    std::unordered_map<std::string, std::size_t> index;
  };
  Value& At(const String& app, const String& key, Kind kind);
  const Value* Find(const String& app, const String& key) const;
  std::vector<App> apps_;
  std::unordered_map<std::string, std::size_t> appIndex_;
};
