#pragma once
// The range balance of one account, computed apart from its windows: every transaction
// dated in the range (optionally those carrying a postdated item, and their projected
// repetitions), then the running balance from the first line's stored balance, with the
// amounts of postdated interest payments computed from it.
#include <vector>

#include "balances/Forecast.h"

struct RangeInputs {
  short startYear = 0, startMonth = 0, startDay = 0;
  short endYear = 0, endMonth = 0, endDay = 0;
  bool inclusive = true;         // the end date belongs to the range
  bool includePostdated = false; // records carrying a postdated item are listed
  bool expandPostdated = false;  // and their repetitions up to the end
};

enum RangeResult : short {
  kRangeDone = 0,
  kRangeStopped = 1,     // the stop request was seen while listing: nothing to show
  kRangeNoFile = 2,      // the record set could not be opened
  kRangeEndBeforeStart = 3,
};

// For the library's card and account. rate1, rate2: the account's rates (ForecastRateRead
// of its two rate texts) are read here.
short RangeCompute(short card, short account, const RangeInputs& in, std::vector<DetailLine>* lines,
                   DetailWidths* widths);
