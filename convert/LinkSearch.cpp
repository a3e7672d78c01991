// The transfer link search: the record of the other account that is most likely a
// transfer's other side, scored on the transfer's day and then on its month.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

// One record of a pass met: the first with the most points wins, and on the day only with
// three or more.
void Meet(Best& best, const _REC& t, const _REC& c, bool sameDay) {
  if (!MayBeCounterpart(t, c)) return;
  const int score = Score(t, c, sameDay);
  if (score <= best.score) return;
  best.score = score;
  if (!sameDay || score >= 3) best.handle = c.lhRec, best.rec = c;
}

Best Pass(AccountSet& set, const _REC& t, bool sameDay) {
  Best best;
  _REC c;
  c.sYear = t.sYear, c.sMonth = t.sMonth, c.sDay = sameDay ? t.sDay : 0;
  short started = 0;
  while (best.score < 6 && RecordsListFwd(set.file(), set.info(), Convert().hFolder, &c, &started) == 0) {
    if (After(c, t, sameDay)) break;
    c.hAccount = t.hLinkAcct;
    Meet(best, t, c, sameDay);
  }
  return best;
}

// The candidates of one other account, read in one walk at its first transfer of the
// register: every record that may ever be a counterpart (no split parent; a transfer or a
// record without category), listed by amount and day and by amount and month in the walk's
// order, so that a pass over a list meets them as the day's or month's walk meets them.
struct Candidates {
  bool open = false;
  String name;
  std::vector<_REC> records;
  std::unordered_map<std::string, std::vector<std::size_t>> byDay, byMonth;
};
std::unordered_map<short, Candidates> g_candidates;

std::string Key(const _REC& r, bool sameDay) {
  const Scaled a = RecAmount(r);
  return (a.Sign() < 0 ? -a : a).ToString() + '/' + std::to_string(r.sYear) + '/' + std::to_string(r.sMonth) + '/' +
         std::to_string(sameDay ? r.sDay : 0);
}

bool EverCandidate(const _REC& c) {
  return c.bSplit == 0 && (c.hLinkAcct > 0 || c.hCat >= kTransferCategoryBase || c.hCat == 0);
}

Candidates& CandidatesOf(short hAccount, ProfileCache profile) {
  Candidates& k = g_candidates[hAccount];
  if (k.open) return k;
  ProfileCache cache = profile;
  AccountSet set(&cache, Convert().hFolder, hAccount);
  if (!set.IsOpen()) {
    errorlog(String("_QIFFindLink : RecordOpenFile == ") + GuiStr(set.file()));
    return k;
  }
  _ACCOUNT other;
  set.ReadAccount(&other);
  k.name = GuiStrTrim(other.szAccount);
  _REC c;
  short started = 0;
  while (RecordsListFwd(set.file(), set.info(), Convert().hFolder, &c, &started) == 0) {
    c.hAccount = hAccount;
    if (!EverCandidate(c)) continue;
    k.byDay[Key(c, true)].push_back(k.records.size());
    k.byMonth[Key(c, false)].push_back(k.records.size());
    k.records.push_back(c);
  }
  k.open = true;
  return k;
}

// The walk's pass over the day's (or month's) records of the transfer's amount.
Best Pass(const Candidates& k, const _REC& t, bool sameDay) {
  Best best;
  const auto& lists = sameDay ? k.byDay : k.byMonth;
  const auto at = lists.find(Key(t, sameDay));
  if (at == lists.end()) return best;
  for (std::size_t i = 0; i < at->second.size() && best.score < 6; ++i)
    Meet(best, t, k.records[at->second[i]], sameDay);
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

void LinkCandidatesForget() { g_candidates.clear(); }

bool LinkSearchWalks(const _REC& rec) {
  if (rec.hLinkAcct == rec.hAccount) return true;
  const auto at = g_candidates.find(rec.hLinkAcct);
  return at == g_candidates.end() || !at->second.open;
}

std::int32_t _QIFFindLink(const _REC* rec, ProfileCache profile) {
  // A transfer into the account being written walks it as it stands: its records change
  // under the register.
  const bool own = rec->hLinkAcct == rec->hAccount;
  std::optional<AccountSet> set;
  Candidates* k = nullptr;
  String name;
  if (own) {
    ProfileCache cache = profile;
    set.emplace(&cache, Convert().hFolder, rec->hLinkAcct);
    if (!set->IsOpen()) {
      errorlog(String("_QIFFindLink : RecordOpenFile == ") + GuiStr(set->file()));
      return 0;
    }
    _ACCOUNT other;
    set->ReadAccount(&other);
    name = GuiStrTrim(other.szAccount);
  } else {
    k = &CandidatesOf(rec->hLinkAcct, profile);
    if (!k->open) return 0;
    name = k->name;
  }
  const auto pass = [&](bool sameDay) { return own ? Pass(*set, *rec, sameDay) : Pass(*k, *rec, sameDay); };
  ProgressAdd(StrFromTable(kTextLinkTo) + String(" ") + name);
  ProgressAdd(String(" -- ") + StrFromTable(kTextSameDay) + String(".."));
  Best best = pass(true);
  if (best.handle == 0) {
    ProgressAdd(String(" -- ") + StrFromTable(kTextSameMonth) + String(".."));
    best = pass(false);
  }
  if (best.handle == 0) {
    ProgressAdd(String(" -- ") + StrFromTable(kTextNone));
    return 0;
  }
  LastLineReplace(FoundLine(best.rec));
  return best.handle;
}
