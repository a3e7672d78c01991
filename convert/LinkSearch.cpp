// The transfer link search: the record of the other account that is most likely a
// transfer's other side, scored on the transfer's day and then on its month.
#include "convert/Convert.h"
#include "convert/RecordWriting.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace {

enum SearchText : std::int32_t { kTextLinkTo = 774, kTextSameDay = 775, kTextSameMonth = 776, kTextNone = 777, kTextFound = 798 };

struct Best {
  int score = 0;
  std::int32_t handle = 0;
  _REC rec;
};

// One candidate's points; sameDay: the day pass, where the amount counts twice and an
// ordinary category gives no point.
int Score(const _REC& t, const _REC& c, bool sameDay) {
  const Scaled a = RecAmount(t), b = RecAmount(c);
  int score = 0;
  if (t.lCheq == c.lCheq || t.hCode == c.hCode) ++score;
  if (RecTrimmed(t.szPayee) == RecTrimmed(c.szPayee)) ++score;
  if (a == b || a == -b) score += sameDay ? 2 : 1;
  if (t.hClass == c.hClass) ++score;
  if (!sameDay && c.hCat < kTransferCategoryBase) ++score;
  if (RecTrimmed(t.szMemo) == RecTrimmed(c.szMemo)) ++score;
  return score;
}

// A counterpart paired before the import keeps its pair: the back link would overwrite it.
bool AlreadyPaired(const _REC& c) { return c.hLinkAcct > 0 && c.lhLink > 0; }

// Only the other side of this transfer may become its counterpart, as the back link
// overwrites the candidate's category: the same amount (either sign: the account types
// decide the stored signs), and either a transfer to this record's account not yet paired
// or a record without category and transfer (the side an earlier import could not pair).
// A parent of split lines carries none of them, and a record another transfer of this
// import has claimed is taken.
bool MayBeCounterpart(const _REC& t, const _REC& c) {
  const Scaled a = RecAmount(t), b = RecAmount(c);
  if (c.bSplit != 0 || (a != b && a != -b)) return false;
  const bool toThis = c.hLinkAcct == t.hAccount || c.hCat == kTransferCategoryBase + t.hAccount;
  const bool bare = c.hLinkAcct <= 0 && c.hCat == 0;
  if (!(toThis && !AlreadyPaired(c)) && !bare) return false;
  return !LinkClaimed(c.hAccount, c.lhRec);
}

bool After(const _REC& c, const _REC& t, bool sameDay) {
  if (c.sYear != t.sYear) return c.sYear > t.sYear;
  if (c.sMonth != t.sMonth) return c.sMonth > t.sMonth;
  return sameDay && c.sDay > t.sDay;
}

Best Pass(AccountSet& set, const _REC& t, bool sameDay) {
  Best best;
  _REC c;
  c.sYear = t.sYear, c.sMonth = t.sMonth, c.sDay = sameDay ? t.sDay : 0;
  short started = 0;
  while (best.score < 6 && RecordsListFwd(set.file(), set.info(), Convert().hFolder, &c, &started) == 0) {
    if (After(c, t, sameDay)) break;
    c.hAccount = t.hLinkAcct;
    if (!MayBeCounterpart(t, c)) continue;
    const int score = Score(t, c, sameDay);
    if (score <= best.score) continue;
    best.score = score;
    if (!sameDay || score >= 3) best.handle = c.lhRec, best.rec = c;
  }
  return best;
}

String FoundLine(const _REC& r) {
  return String("  -- ") + StrFromTable(kTextFound) + String(" ") + GuiStr(r.sMonth) + String("/") + GuiStr(r.sDay) +
         String("/") + GuiStr(r.sYear) + String("  ") + String(RecTrimmed(r.szPayee)) + String(" (") + GuiStr(r.lhRec) +
         String(")");
}

void LastLineReplace(const String& text) {
  _WINDOW& list = Frame()[kProgress];
  list.SetItemText(list.ItemCount() - 1, text);
}

}  // namespace

std::int32_t _QIFFindLink(const _REC* rec, ProfileCache profile) {
  ProfileCache cache = profile;
  AccountSet set(&cache, Convert().hFolder, rec->hLinkAcct);
  if (!set.IsOpen()) {
    errorlog(String("_QIFFindLink : RecordOpenFile == ") + GuiStr(set.file()));
    return 0;
  }
  _ACCOUNT other;
  set.ReadAccount(&other);
  ProgressAdd(StrFromTable(kTextLinkTo) + String(" ") + GuiStrTrim(other.szAccount));
  ProgressAdd(String(" -- ") + StrFromTable(kTextSameDay) + String(".."));
  Best best = Pass(set, *rec, true);
  if (best.handle == 0) {
    ProgressAdd(String(" -- ") + StrFromTable(kTextSameMonth) + String(".."));
    best = Pass(set, *rec, false);
  }
  if (best.handle == 0) {
    ProgressAdd(String(" -- ") + StrFromTable(kTextNone));
    return 0;
  }
  LastLineReplace(FoundLine(best.rec));
  return best.handle;
}
