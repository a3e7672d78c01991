#pragma once
// What the month graph takes from the build's lines, summed as the build makes them: by month
// and item the total of the lines' graph amounts and the lines counted by their series. The
// graph after a build is then drawn from these sums instead of a pass over every line; they
// stand for the lines only while the shown list holds those lines and no other.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "charts/graphs/DetailLines.h"
#include "common/RunningSum.h"
#include "platform/gui/core/Scaled.h"

class MonthFigures {
 public:
  struct Sum {
    short year = 0, month = 0;
    std::int32_t item = 0;
    short series = 0;                 // the series of the item's first line of the month
    RunningSum total;
    std::array<std::int32_t, 2> lines{};  // lines of a non-zero amount counted as income, as expense
  };
  // One line; a zero amount is counted among the lines only, as the pass over the lines passes it over.
  void Add(short year, short month, const Scaled& amount, std::int32_t item, short series);
  int Lines() const { return lines_; }
  const std::vector<Sum>& Sums() const { return sums_; }

 private:
  int lines_ = 0;
  std::vector<Sum> sums_;
  std::unordered_map<std::uint64_t, std::size_t> at_;  // year, month and item -> 1 + its place in sums_
};
