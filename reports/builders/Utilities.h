#pragma once
// Small helpers the builders, the reader of the work files and the print thread share: the
// bouncing progress gauge, the clean-up of the report list profile and of the work files, the
// sign kind of an account and two comparisons.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "shared/profile/Profile.h"

// Moves the gauge one step: up to 100, down to 0, turning (and swapping its colours) at
// each end, so that the bar seems to run on.
void GaugeAutoPos();
// Moves the gauge steps steps as that many single steps do, its window given the position
// once: for a loop whose step is too short to read the clock at each.
void GaugeAutoPos(std::int32_t steps);
// Resets the gauge to rising from 0 (every builder, the reader and the print thread begin so).
void GaugeReset();
// The gauge as the share of its stage done, as the percentage it shows says: done of total
// units and the part within (0 to 1) of the next; no units to do is all done. The stages of
// a report take it (the accounts and days of the period, the items of a summary or a
// subtotal, the lines read), so that what the gauge reads is as far as the report is.
void GaugeShare(std::int64_t done, std::int64_t total, double within = 0);
// The stage done: the gauge at its top at once, as a built report leaves it.
void GaugeDone();
// The clock that paces what the gauge window is given, from its first step on (tests give
// their own); none: the steady clock. Only while no report runs.
void GaugeClockSet(std::function<std::chrono::steady_clock::time_point()> clock);
// Deletes every application of the open report list profile.
void ClearLists(std::int32_t hIni);
// Deletes every "qdrep*.tmp" file of the run; the report list profile is spared.
void RemoveTmpFiles();
// 2 for a credit card or liability account, 1 for every other one and when it cannot be read.
short prnTypeFromAccount(short folder, short account, std::int32_t* phIni);
Scaled mmin(const Scaled& a, const Scaled& b);
short mmax(short a, short b);

// The date text of the records a builder walks, made again only when the day changes: the
// records come in date order, many to a day.
class DayText {
 public:
  const std::string& Of(short year, short month, short day);

 private:
  short year_ = 0, month_ = 0, day_ = 0;
  std::string text_;
  bool made_ = false;
};
