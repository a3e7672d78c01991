// One record's line put into a loaded page without reloading it: inserted at the place the
// page's order gives, or rebuilt where it stands.
#include <array>
#include <cstring>

#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/RecordRead.h"

namespace {

LONG Count(HWND list) { return static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); }

std::string TextAt(HWND list, LONG i) {
  char t[128] = {};
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), sizeof t), reinterpret_cast<MPARAM>(t));
  return t;
}

// The line of the record before it in date order: matched on the line's own handle, so that
// handle 12 is not taken for 123.
LONG LineOfRecord(HWND list, std::int32_t handle) {
  const LONG n = Count(list);
  for (LONG i = 0; i < n; ++i)
    if (_LEDGERLINE* l = LineOf(list, i); l && l->lhRec == handle) return i;
  return -1;
}

bool BeginsWith(const std::string& text, const std::string& key) { return text.compare(0, key.size(), key) == 0; }

// Where a new item goes among the others in ascending order of its text.
LONG SortedPlace(HWND list, const std::string& key) {
  LONG lo = 0, hi = Count(list);
  while (lo < hi) {
    const LONG mid = (lo + hi) / 2;
    if (TextAt(list, mid) <= key) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

short LedgerLineInsert(short index, const _REC* rec, short insert, ProfileCache* profile, HWND list, short sort) {
  if (list == 0) {
    for (const PageOnShow& p : LedgerPages())
      if (ListOf(p.page) != 0 && p.page->sYear == rec->sYear) {
        list = ListOf(p.page);
        break;
      }
    if (list == 0) return -1;
  }
  const std::string key = sort == 0 ? LedgerDateKey(rec->sYear, rec->sMonth, rec->sDay, rec->lhRec)
                                    : LedgerSortKey(rec, sort, profile);
  const LONG n = Count(list);
  LONG at = index;
  if (at > n) {
    at = n;
    insert = 1;
  }
  _LEDGERLINE* line = nullptr;
  if (insert == 1) {
    line = LedgerLineBuild(rec, nullptr, profile);
    if (!line) return -1;
    LONG p = -1;
    if (rec->lhPrev != 0) {
      const LONG prev = LineOfRecord(list, rec->lhPrev);
      if (prev >= 0) p = prev + 1;
    }
    if (p < 0) {
      // After the last line that begins with the key (or the line of the previous record
      // among them), else in order of the item texts.
      LONG j = -1;
      for (LONG i = 0; i < n; ++i) {
        if (!BeginsWith(TextAt(list, i), key)) continue;
        j = i;
        if (rec->lhPrev != 0)
          if (_LEDGERLINE* l = LineOf(list, i); l && l->lhRec == rec->lhPrev) break;
      }
      p = j >= 0 ? j + 1 : SortedPlace(list, key);
    }
    const LONG r = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(p),
                                                               reinterpret_cast<MPARAM>(key.c_str()))));
    if (r < 0) {
      LineFree(line);
      return static_cast<short>(r);
    }
    at = r;
  } else {
    line = LedgerLineBuild(rec, LineOf(list, at), profile);
    if (!line) return -1;
    WinSendMsg(list, LM_SETITEMTEXT, static_cast<MPARAM>(at), reinterpret_cast<MPARAM>(key.c_str()));
  }
  WinSendMsg(list, LM_SETITEMHANDLE, static_cast<MPARAM>(at), static_cast<MPARAM>(LineHandle(line)));
  WinSendMsg(list, LM_SETTOPINDEX, static_cast<MPARAM>(at), 0);
  if (line->bPostdated && !line->bDeleted &&
      GuiDateTime(rec->sYear, rec->sMonth, rec->sDay) <= GuiDateTime(GuiYear(GuiNow()), GuiMonth(GuiNow()), GuiDay(GuiNow()))) {
    ProfileHandle ini{kSettingsProfile};
    const String year = GuiStr(rec->sYear);
    PrfPutString(ini.get(), String("Postdates.") + GuiStr(hFolder) + "." + GuiStr(hAccount), GuiStr(line->lhRec), &year, 1);
    ini.Close();
  }
  return static_cast<short>(at);
}

void LedgerLineRefresh(std::int32_t hRec, short year) {
  HWND list = 0;
  short sort = 0;
  const short i = LedgerItemFromRecord(&list, hRec, year, &sort);
  if (i < 0 || list == 0) return;
  _REC rec;
  rec.lhRec = hRec;
  rec.sYear = year;
  rec.hAccount = hAccount;
  AccountSet set(hFolder, hAccount);
  if (!set.IsOpen()) return;
  if (RecordRead(set.file(), set.info(), hFolder, &rec) == 0) {
    const std::string key = sort == 0 ? LedgerDateKey(rec.sYear, rec.sMonth, rec.sDay, rec.lhRec)
                                      : LedgerSortKey(&rec, sort, set.cache());
    LedgerLineBuild(&rec, LineOf(list, i), set.cache());
    WinSendMsg(list, LM_SETITEMTEXT, static_cast<MPARAM>(i), reinterpret_cast<MPARAM>(key.c_str()));
  }
}
