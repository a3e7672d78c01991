#pragma once
// The record lists of a pass, as the records are filed: each filing the list's number after
// its record's, so that filing costs no text. A list's text ("account,handle" entries joined by
// tabs, after what the list held before its first filing) is made when it is asked for: at
// a flush, or by the profile when the list is first read.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/prf/MadeValue.h"

class RecordListTexts final : public prf::ValueMaker {
 public:
  // A new list, empty, whose text starts with before.
  std::uint32_t NewList(std::string before);
  // Files the record in list. Records filed one after the other in several lists share one
  // entry of the record table.
  void File(std::uint32_t list, short account, std::int32_t handle);
  // The text of list with everything filed so far, as the profile stores a text: with its
  // zero byte.
  std::string Make(std::uint32_t list) const override;

 private:
  struct Record {
    std::int32_t handle = 0;
    short account = 0;
    std::uint32_t first = 0;  // its first filing
  };
  std::vector<Record> records_;
  std::vector<std::uint32_t> filings_;  // the lists, record after record
  std::uint32_t lists_ = 0;
  std::unordered_map<std::uint32_t, std::string> before_;  // the lists that start with a text
  // The filings by list, in their order, made at the first text asked for after a filing.
  mutable std::mutex m_;
  mutable std::size_t grouped_ = 0;  // how many filings the grouping holds
  mutable std::vector<std::uint32_t> starts_, byList_;
  void Group() const;
};
