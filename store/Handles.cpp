#include "store/Handles.h"

#include <cstdint>
#include <string>

#include "platform/gui/core/Date.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"

namespace {

std::string Candidate(int month, int day, const std::string& year2, short seq) {
  return std::to_string(month) + std::to_string(day) + year2 + std::to_string(seq);
}

// The day a search has stepped to: once the sequence wraps the day moves on, and the
// previous candidate still carries that day between the month and the year. Reading it back
// from there keeps a long search moving forward (instead of starting over at today's day)
// without any state beyond the caller's two variables. Today's day when the candidate is
// not of that shape (a new search, a handle from elsewhere, midnight passed).
int SteppedDay(std::int32_t previous, int month, int today, const std::string& year2, short seq) {
  if (previous <= 0) return today;
  const std::string text = std::to_string(previous);
  const std::string front = std::to_string(month);
  const std::string back = year2 + std::to_string(seq);
  if (text.size() <= front.size() + back.size()) return today;
  if (text.compare(0, front.size(), front) != 0) return today;
  if (text.compare(text.size() - back.size(), back.size(), back) != 0) return today;
  const std::string middle = text.substr(front.size(), text.size() - front.size() - back.size());
  if (middle.empty() || middle.size() > 2 || middle[0] == '0') return today;
  const int day = std::stoi(middle);
  return day > today ? day : today;
}

}  // namespace

short HandleGenerateLong(std::int32_t* plHandle, short* psSeq) {
  const double now = GuiNow();
  const int month = GuiMonth(now);
  const int today = GuiDay(now);
  const std::string year = std::to_string(GuiYear(now));
  const std::string year2 = year.size() >= 2 ? year.substr(year.size() - 2) : year;

  std::string text;
  if (*plHandle == 0) {
    text = Candidate(month, today, year2, *psSeq);
  } else {
    int day = SteppedDay(*plHandle, month, today, year2, *psSeq);
    ++*psSeq;
    if (*psSeq >= kHandleSequenceLimit) {
      *psSeq = 0;
      ++day;
      if (day >= kHandleDayLimit) {
        errorlog("HandleGenerateLong : unable to generate unique handle for today.");
        return kHandleExhausted;
      }
    }
    text = Candidate(month, day, year2, *psSeq);
  }
  const long long value = std::stoll(text);
  *plHandle = static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
  if (value > kMaxRecordHandle) {
    errorlog(String("HandleGenerateLong : maximum handle value reached (") + String(text) +
             String(")"));
    return kHandleTooLarge;
  }
  return kHandleOk;
}

short HandleCandidate(int step, short seq, std::int32_t* plHandle, std::string* prefix) {
  return HandleCandidate(step, seq, plHandle, prefix, GuiNow());
}

short HandleCandidate(int step, short seq, std::int32_t* plHandle, std::string* prefix, double now) {
  const int month = GuiMonth(now);
  const int day = GuiDay(now) + step;
  const std::string year = std::to_string(GuiYear(now));
  const std::string year2 = year.size() >= 2 ? year.substr(year.size() - 2) : year;
  if (step > 0 && day >= kHandleDayLimit) {
    errorlog("HandleGenerateLong : unable to generate unique handle for today.");
    return kHandleExhausted;
  }
  *prefix = std::to_string(month) + std::to_string(day) + year2;
  const std::string text = Candidate(month, day, year2, seq);
  const long long value = std::stoll(text);
  *plHandle = static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
  if (value > kMaxRecordHandle) {
    errorlog(String("HandleGenerateLong : maximum handle value reached (") + String(text) +
             String(")"));
    return kHandleTooLarge;
  }
  return kHandleOk;
}
