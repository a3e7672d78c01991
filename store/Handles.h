#pragma once
// Long record handles made from today's date and a sequence: the decimal month, day, last two
// digits of the year and the sequence run together ("12" "19" "24" "0" on 19 December 2024).
// One call gives one candidate; the caller probes it and asks again while it is taken:
//
//   std::int32_t h = 0; short seq = 0;
//   while ((r = HandleGenerateLong(&h, &seq)) == 0 && Taken(h)) {}
#include <cstdint>
#include <string>

inline constexpr short kHandleSequenceLimit = 9999;  // the sequence runs 0 to 9998
inline constexpr int kHandleDayLimit = 99;           // stepped day that ends a search

enum HandleResult : short {
  kHandleOk = 0,
  kHandleTooLarge = 1,    // candidate above 1300000000 (logged)
  kHandleExhausted = -1,  // the search has used up its days (logged)
};

// *plHandle: 0 to start a search, else the previous candidate; out: the new candidate.
// *psSeq: the search's sequence, 0 at its start.
short HandleGenerateLong(std::int32_t* plHandle, short* psSeq);

// The candidate that a search reaches at `seq` after its sequence has run out `step` times
// (the day moved on by `step`), with the results and log lines HandleGenerateLong gives for
// it; `*prefix` receives its text without the sequence. Lets a search that knows which
// candidates are taken go straight to the first free one.
short HandleCandidate(int step, short seq, std::int32_t* plHandle, std::string* prefix);
// The same at the time `now` (GuiNow's form): a search for a free handle asks the clock once.
short HandleCandidate(int step, short seq, std::int32_t* plHandle, std::string* prefix, double now);
