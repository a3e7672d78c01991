#include "store/Posts.h"

#include <cstring>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "store/ProfileRecords.h"

void PostRecord::encode(const _POST& p, short deleted, char (&out)[kSize]) {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kName, kNameWidth, p.szPost);
  PutShort(out + kOption, p.sOption);
  PutShort(out + kDaysOrAdjust, p.sOption == kPostDate ? p.sAdjust : p.sDays);
  PutShort(out + kMonths, p.sMonths);
  PutShort(out + kYears, p.sYears);
  PutShort(out + kDateDate, p.sDateDate);
  PutShort(out + kDateMonth, p.sDateMonth);
  PutShort(out + kWeekday, p.sWeekday);
  PutShort(out + kWeekmonth, p.sWeekmonth);
  PutShort(out + kWeekdayNumber, p.sWeekdayNumber);
  PutShort(out + kMark, deleted);
  PutShort(out + kInterest, p.sInterest);
}

void PostRecord::decode(const char (&in)[kSize], _POST& p, short* deleted) {
  p.szPost = GetField(in + kName, kNameWidth);
  p.sOption = GetShort(in + kOption);
  p.sDays = GetShort(in + kDaysOrAdjust);
  p.sMonths = GetShort(in + kMonths);
  p.sYears = GetShort(in + kYears);
  p.sDateDate = GetShort(in + kDateDate);
  p.sDateMonth = GetShort(in + kDateMonth);
  p.sWeekday = GetShort(in + kWeekday);
  p.sWeekmonth = GetShort(in + kWeekmonth);
  p.sWeekdayNumber = GetShort(in + kWeekdayNumber);
  *deleted = GetShort(in + kMark);
  p.sInterest = GetShort(in + kInterest);
  if (p.sOption == kPostDate) {
    p.sAdjust = p.sDays;
    p.sDays = 0;
  }
}

namespace {

// The card's profile, or the reminders' shared file for a number above 999.
short PostsProfileOpen(ProfileCache* phIni, short hFolder) {
  if (hFolder < 1) return kStoreRefused;
  if (hFolder > kSharedPostsAbove) return ProfileCacheOpen(phIni, kSharedPostsProfile);
  return CardProfileOpen(phIni, hFolder);
}

bool ReadRaw(HINI hIni, std::int32_t handle, char (&raw)[PostRecord::kSize]) {
  return PrfGetStruct(hIni, kPostApp, HandleKey(handle), raw, PostRecord::kSize, 1) == 0;
}

// ---- Date arithmetic of the repetitions ----

struct Ymd {
  int y = 0, m = 0, d = 0;
};

double Value(const Ymd& date) { return GuiDateTime(date.y, date.m, date.d); }
Ymd FromValue(double v) { return Ymd{GuiYear(v), GuiMonth(v), GuiDay(v)}; }
int Length(int y, int m) { return GetMaxDay(static_cast<short>(y), static_cast<short>(m)); }

// Month arithmetic with any number of months (a stored value beyond the dialog's range must
// still give a month that exists).
void AddMonths(int& y, int& m, int months) {
  const int total = y * 12 + (m - 1) + months;
  y = total / 12;
  m = total % 12 + 1;
}

// Recurring date: the day of month (y, m), the month's last day for 32 and for a day the
// month does not have (the 31st of April is its 30th).
Ymd Nominal(const _POST& p, int y, int m) {
  const int length = Length(y, m);
  const int day = (p.sDateDate >= 32 || p.sDateDate > length) ? length : p.sDateDate;
  return Ymd{y, m, day};
}

// A weekend date moves to the Friday before (1) or to the Monday after (any other value).
Ymd Adjust(const _POST& p, const Ymd& date) {
  if (p.sAdjust <= 0) return date;
  double v = Value(date);
  const int weekday = GuiWeekday(v);
  if (weekday != 0 && weekday != 6) return date;
  if (p.sAdjust == 1) v -= weekday == 6 ? 1 : 2;
  else v += weekday == 6 ? 2 : 1;
  return FromValue(v);
}

void StepDate(const _POST& p, int& y, int& m) {
  if (p.sDateMonth <= 10) {
    AddMonths(y, m, p.sDateMonth + 1);
  } else {
    y += 1;
    m = p.sDateMonth - 10;
  }
}

bool NextRecurringDate(const _POST& p, const Ymd& from, Ymd* next) {
  if (p.sDateDate < 1 || p.sDateDate > 32 || p.sDateMonth < 0 || p.sDateMonth > 22) return false;
  const double start = Value(from);
  // The occurrence the date stands for: a weekend adjustment can have carried it into the
  // month before (Friday before) or after (Monday after). Counting on from that occurrence's
  // own month keeps the step from landing on the same date again or passing one by.
  int y = from.y, m = from.m;
  if (p.sAdjust > 0) {
    for (int delta : {1, -1}) {
      int ny = from.y, nm = from.m;
      AddMonths(ny, nm, delta);
      // A yearly item's occurrences lie in its own month only.
      if (p.sDateMonth > 10 && nm != p.sDateMonth - 10) continue;
      if (ny >= 1 && Value(Adjust(p, Nominal(p, ny, nm))) == start) {
        y = ny;
        m = nm;
        break;
      }
    }
  }
  for (int tries = 0; tries < 3; ++tries) {
    StepDate(p, y, m);
    const Ymd candidate = Adjust(p, Nominal(p, y, m));
    if (Value(candidate) > start) {
      *next = candidate;
      return true;
    }
  }
  return false;
}

bool NextWeekday(const _POST& p, const Ymd& from, Ymd* next) {
  if (p.sWeekday < 0 || p.sWeekday > 6 || p.sWeekmonth < 0) return false;
  if (p.sWeekmonth < 4) {
    // The (sWeekmonth + 1)-th day of that weekday after the date.
    const double v = Value(from);
    int ahead = (p.sWeekday - GuiWeekday(v) + 7) % 7;
    if (ahead == 0) ahead = 7;
    *next = FromValue(v + ahead + 7 * p.sWeekmonth);
    return true;
  }
  const int n = p.sWeekdayNumber < 1 ? 1 : p.sWeekdayNumber;
  int y = from.y, m = from.m;
  AddMonths(y, m, p.sWeekmonth - 3);
  const int length = Length(y, m);
  int day = 1 + (p.sWeekday - GuiWeekday(GuiDateTime(y, m, 1)) + 7) % 7;
  // The n-th such weekday, or the month's last one when it has fewer.
  for (int k = 1; k < n && day + 7 <= length; ++k) day += 7;
  *next = Ymd{y, m, day};
  return true;
}

bool NextSimple(const _POST& p, const Ymd& from, Ymd* next) {
  // Nothing to add, or something to take away, gives no later date.
  if (p.sDays < 0 || p.sMonths < 0 || p.sYears < 0) return false;
  if (p.sDays == 0 && p.sMonths == 0 && p.sYears == 0) return false;
  int y = from.y + p.sYears, m = from.m;
  AddMonths(y, m, p.sMonths);
  int d = from.d + p.sDays;
  while (d > Length(y, m)) {
    d -= Length(y, m);
    AddMonths(y, m, 1);
  }
  *next = Ymd{y, m, d};
  return true;
}

}  // namespace

short PostRead(ProfileCache* phIni, short hFolder, _POST* pPost, short* pbDeleted) {
  if (hFolder < 1 || pPost->hPost < 1) return kStoreRefused;
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  char raw[PostRecord::kSize];
  if (!ReadRaw(static_cast<HINI>(*phIni), pPost->hPost, raw)) return kStoreRefused;
  short deleted = 0;
  PostRecord::decode(raw, *pPost, &deleted);
  if (pbDeleted != nullptr) *pbDeleted = deleted;
  return kStoreOk;
}

short PostWrite(ProfileCache* phIni, short hFolder, _POST* pPost) {
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  if (pPost->hPost < 1) {
    // A new item under a taken name: the stored item stands. The caller's structure gets it
    // (handle and settings read over the caller's values), and it is written back as stored
    // with its mark cleared; the transactions that follow it keep their rule.
    _POST stored = *pPost;
    if (PostGetFromName(phIni, hFolder, &stored) == kStoreOk) *pPost = stored;
    else pPost->hPost = 0;
    if (pPost->hPost < 1 && NewLongHandle(hIni, kPostApp, PostRecord::kSize, &pPost->hPost) != 0)
      return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  } else {
    char old[PostRecord::kSize];
    if (ReadRaw(hIni, pPost->hPost, old))
      NameIndexRename(hIni, kPostIndexApp, GetField(old + PostRecord::kName, PostRecord::kNameWidth),
                      pPost->szPost, pPost->hPost, 4);
  }
  char raw[PostRecord::kSize];
  PostRecord::encode(*pPost, 0, raw);
  if (PrfPutStruct(hIni, kPostApp, HandleKey(pPost->hPost), raw, PostRecord::kSize, 1) != 0)
    return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  NameIndexPutLong(hIni, kPostIndexApp, pPost->szPost, pPost->hPost);
  return EndUpdate(hIni, kStoreOk, kStoreRefused);
}

short PostsList(ProfileCache* phIni, short hFolder, _POST* pPost, short* pbDeleted,
                short* psStarted, String* pszKeys) {
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  return ListCursorNext(static_cast<HINI>(*phIni), kPostApp, psStarted, pszKeys, [&](const String& key) {
    const std::int32_t saved = pPost->hPost;
    pPost->hPost = GuiVal(key).ToLong();
    if (PostRead(phIni, hFolder, pPost, pbDeleted) == kStoreOk) return true;
    pPost->hPost = saved;
    return false;
  });
}

short PostGetFromName(ProfileCache* phIni, short hFolder, _POST* pPost) {
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  if (!NameIndexGetLong(static_cast<HINI>(*phIni), kPostIndexApp, pPost->szPost, &pPost->hPost))
    return kStoreRefused;
  short mark = 0;
  return PostRead(phIni, hFolder, pPost, &mark);
}

short PostDelete(ProfileCache* phIni, short hFolder, std::int32_t hPost, short bRemove) {
  if (hFolder < 1 || hPost < 1) return kStoreRefused;
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (bRemove == 0) {
    char raw[PostRecord::kSize];
    if (!ReadRaw(hIni, hPost, raw)) return kStoreRefused;
    PutShort(raw + PostRecord::kMark, 1);
    return PrfPutStruct(hIni, kPostApp, HandleKey(hPost), raw, PostRecord::kSize, 1);
  }
  _POST post;
  post.hPost = hPost;
  short mark = 0;
  if (PostRead(phIni, hFolder, &post, &mark) != kStoreOk) return kStoreRefused;
  // Record and name entry go together: a refused delete leaves the item whole.
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  if (PrfDeleteKey(hIni, kPostApp, HandleKey(hPost)) != 0) return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  std::int32_t indexed = 0;
  if (NameIndexGetLong(hIni, kPostIndexApp, post.szPost, &indexed) && indexed == hPost &&
      PrfDeleteKey(hIni, kPostIndexApp, GuiStrTrim(post.szPost)) != 0)
    return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  return EndUpdate(hIni, kStoreOk, kStoreRefused);
}

short PostIncDate(ProfileCache* phIni, short hFolder, _REC* pRec) {
  if (hFolder < 1 || pRec->hPost < 1) return kStoreRefused;
  if (PostsProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  _POST post;
  post.hPost = pRec->hPost;
  short mark = 0;
  if (PostRead(phIni, hFolder, &post, &mark) != kStoreOk) return kStoreRefused;

  const Ymd from{pRec->sYear, pRec->sMonth, pRec->sDay};
  if (from.y < 1 || from.y > 9999 || from.m < 1 || from.m > 12 || from.d < 1 || from.d > 31)
    return kStoreRefused;
  Ymd next;
  bool moved = false;
  switch (post.sOption) {
    case kPostSimple: moved = NextSimple(post, from, &next); break;
    case kPostDate: moved = NextRecurringDate(post, from, &next); break;
    case kPostWeekday: moved = NextWeekday(post, from, &next); break;
    default: moved = false; break;  // one time, or no rule known: no next date
  }
  // Callers step until a date passes a limit: a step that does not move forward ends there.
  if (!moved || next.y > 9999 || Value(next) <= Value(from)) return kStoreRefused;
  pRec->sYear = static_cast<short>(next.y);
  pRec->sMonth = static_cast<short>(next.m);
  pRec->sDay = static_cast<short>(next.d);
  return kStoreOk;
}
