#pragma once
// The ending balance adjustment, computed apart from its dialog: the account's uncleared
// cheques with a running total, and the ending balance without the cheques the user picks.
// It computes for display only and writes nothing.
#include <cstdint>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"

// One container record of the adjustment list.
struct AdjustLine {
  std::int32_t handle = 0;
  short year = 0, month = 0, day = 0;
  std::uint32_t cheque = 0;
  String payee;    // trimmed
  String amount;   // ScaledToDollar(amount, 0)
  String total;    // ScaledToDollar(sum so far, 0)
  String reversed; // the amount with its sign reversed, plain number text (smallest units)
};

struct AdjustList {
  std::vector<AdjustLine> lines;
  Scaled ending;          // the account's ending balance
  String endingText;      // ScaledToDollar(ending, 1): fields 3047 and 3049 at the start
};

// Reads the account and its uncleared records: a record is listed when it is not deleted,
// not voided, not cleared, carries no postdated item and has a cheque number above 0.
// A record set that cannot be opened leaves the list empty (the record store logs it).
AdjustList AdjustListLoad(short card, short account);

// Field 3049: the ending balance shown in endingText plus the reversed amounts of the
// selected lines: the ending balance without the selected cheques.
String AdjustSelectedBalance(const String& endingText, const std::vector<String>& selectedReversed);
