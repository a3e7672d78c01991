#pragma once
// Two small families without name index or deleted mark, and without log lines:
//   - transaction fees of a card, keyed by the handle of the transaction code they price
//     (card profile, "fees");
//   - the reminders calendar's events, in "folio.0\events.dat" ("events"), each with a title,
//     a date value (time of day kept) and the shared postdated item that repeats it.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

struct _FEES {
  std::int32_t hFee = 0;  // the transaction code's handle
  short sFree = 0;        // free items per month
  Scaled iMin;            // minimum balance required
  Scaled iOwed;           // cost when the minimum is not met
  Scaled iCost;           // cost when it is met
};

// Stored fees: free items (2) | minimum (22) | owed (22) | cost (22), amounts as Scaled text
struct FeesRecord {
  static constexpr std::int16_t kSize = 68;
  static constexpr int kFree = 0, kMin = 2, kOwed = 24, kCost = 46, kAmountWidth = 22;
  static void encode(const _FEES& fees, char (&out)[kSize]);  // amounts cut to 22
  static void decode(const char (&in)[kSize], _FEES& fees);   // blank amounts read as 0
};

struct _EVENT {
  std::int32_t handle = 0;  // below 1 for an event not yet stored
  String szTitle;
  double dDate = 0;         // date value; the fraction is the time of day
  std::int32_t hPost = 0;   // item of "folio.0\posts.dat" that repeats it; 0 one time
};

// Stored event: title (33) | 0 (3) | date, IEEE 754 double little-endian (8) | item (4)
struct EventRecord {
  static constexpr std::int16_t kSize = 48;
  static constexpr int kTitle = 0, kTitleWidth = 33, kDate = 36, kPost = 44;
  static void encode(const _EVENT& event, char (&out)[kSize]);  // title trimmed, cut to 33
  static void decode(const char (&in)[kSize], _EVENT& event);   // all but handle
};

inline constexpr const char* kFeesApp = "fees";
inline constexpr const char* kEventApp = "events";
inline constexpr const char* kEventsProfile = "folio.0\\events.dat";

// In: hFee. 0; 1 (card or hFee below 1, profile); -1 (no fees for the code: unchanged).
short FeesRead(ProfileCache* phIni, short hFolder, _FEES* pFees);
// 0; 1 (card or hFee below 1, profile); -1 (not written).
short FeesWrite(ProfileCache* phIni, short hFolder, _FEES* pFees);
// 0 (also when none were stored); 1 (card or handle below 1, profile); -1 (refused).
short FeesDelete(ProfileCache* phIni, short hFolder, std::int32_t hFee);

// The event functions take only the cache, which holds "folio.0\events.dat" (or 0).
// In: handle. 0; 1 (handle below 1, profile); -1 (no record: unchanged).
short EventRead(ProfileCache* phIni, _EVENT* pEvent);
// handle below 1: a new handle. 0; 1 (profile, no handle); -1 (not written).
short EventWrite(ProfileCache* phIni, _EVENT* pEvent);
// List cursor over the events.
short EventsList(ProfileCache* phIni, _EVENT* pEvent, short* psStarted, String* pszKeys);
// Any handle value. 0 (also when none was stored); 1 (profile); -1 (refused).
short EventDelete(ProfileCache* phIni, std::int32_t handle);
