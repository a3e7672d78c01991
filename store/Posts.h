#pragma once
// Postdated items: the named repetition rules of scheduled transactions (a transaction names
// its rule in hPost). A card keeps its own in its profile ("posts", "posts_idx"); the
// reminders keep theirs in "folio.0\posts.dat", chosen by any card number above 999 (the
// callers pass 1000). PostIncDate moves a transaction's date to the rule's next occurrence.
// Nothing is logged.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

enum PostOption : short {
  kPostOneTime = 0,
  kPostSimple = 1,     // add days, months and years
  kPostDate = 2,       // a day of every so many months, or of one month a year
  kPostWeekday = 3,    // a weekday every so many weeks, or the n-th of every so many months
};

struct _POST {
  std::int32_t hPost = 0;  // below 1 for an item not yet stored
  String szPost;
  short sOption = 0;       // PostOption
  short sDays = 0, sMonths = 0, sYears = 0;  // simple
  short sDateDate = 0;     // recurring date: 1 to 31, 32 the month's last day
  short sDateMonth = 0;    // 0 to 10 every 1 to 11 months; 11 to 22 yearly in January..December
  short sWeekday = 0;      // 0 Sunday to 6 Saturday
  short sWeekmonth = 0;    // 0 to 3 every 1 to 4 weeks; 4 to 14 every 1 to 11 months
  short sWeekdayNumber = 0;  // by months: the n-th such weekday, 1 to 5 (0 as 1; past the last: last)
  short sInterest = 0;     // 0 none, 1 on the monthly balance, 2 on the minimum balance
  short sAdjust = 0;       // recurring date: 1 weekend to the Friday before, 2 to the Monday after
};

// Stored item: name (33) | 0 (1) | option (2) | days, or adjust for a recurring date (2) |
//   months (2) | years (2) | date (2) | date month (2) | weekday (2) | week/month (2) |
//   weekday number (2) | deleted mark (2) | interest (2)
struct PostRecord {
  static constexpr std::int16_t kSize = 56;
  static constexpr int kName = 0, kNameWidth = 33, kOption = 34, kDaysOrAdjust = 36,
                       kMonths = 38, kYears = 40, kDateDate = 42, kDateMonth = 44,
                       kWeekday = 46, kWeekmonth = 48, kWeekdayNumber = 50, kMark = 52,
                       kInterest = 54;
  // The name as passed (untrimmed, cut to 33); a recurring date keeps sAdjust at offset 36.
  static void encode(const _POST& post, short deleted, char (&out)[kSize]);
  // Every field but hPost; a recurring date reads sAdjust from offset 36 and sDays 0, any
  // other repetition leaves sAdjust as it was.
  static void decode(const char (&in)[kSize], _POST& post, short* deleted);
};

inline constexpr const char* kPostApp = "posts";
inline constexpr const char* kPostIndexApp = "posts_idx";
inline constexpr const char* kSharedPostsProfile = "folio.0\\posts.dat";
// Card numbers above this select the shared set of the reminders.
inline constexpr short kSharedPostsAbove = 999;

// In: hPost. 0 with the item and its mark; 1 (card or handle below 1, profile, no record).
short PostRead(ProfileCache* phIni, short hFolder, _POST* pPost, short* pbDeleted);
// hPost below 1: a new item; under a name already stored, the stored item stands: the
// caller's structure is filled with it (handle and settings) and it is written back with its
// mark cleared. Out: the handle. 0; 1 (card, profile, no handle, record not written).
short PostWrite(ProfileCache* phIni, short hFolder, _POST* pPost);
// List cursor over the items, marked ones included.
short PostsList(ProfileCache* phIni, short hFolder, _POST* pPost, short* pbDeleted,
                short* psStarted, String* pszKeys);
// In: szPost. 0 with the item; 1 (card, profile, not indexed; not readable: hPost then holds
// the indexed handle).
short PostGetFromName(ProfileCache* phIni, short hFolder, _POST* pPost);
// bRemove 0 marks (1 no record, -1 not written); non-zero removes the item and its name
// entry (1 not readable, or a delete refused: nothing then removed).
short PostDelete(ProfileCache* phIni, short hFolder, std::int32_t hPost, short bRemove);
// Moves pRec's sYear, sMonth, sDay to the next occurrence of its item: always a real date,
// always later than the date it started from. 0 moved; 1 (one-time item, a rule that gives
// no later date, a date that is not one, card or hPost below 1, profile, item not readable:
// the date is then unchanged).
short PostIncDate(ProfileCache* phIni, short hFolder, _REC* pRec);
