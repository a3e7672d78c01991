// The transfer link search: the record of the other account that is most likely a
// transfer's other side, scored on the transfer's day and then on its month.
#include <algorithm>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/Convert.h"
#include "convert/RecordWriting.h"
#include "platform/gui/core/Files.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"

namespace {

enum SearchText : std::int32_t { kTextLinkTo = 774, kTextSameDay = 775, kTextSameMonth = 776, kTextNone = 777, kTextFound = 798 };

struct Best {
  int score = 0;
  std::int32_t handle = 0;
  _REC rec;
};

Scaled Magnitude(const Scaled& a) { return a.Sign() < 0 ? -a : a; }

// The transfer's amount, and the same in the other account's currency (as its mirror got it
// when the transfer was written); the candidate's likewise in the transfer's currency (the
// same amounts in one currency). The two sides of a transfer between currencies agree in one
// of the two directions: the rounding of a conversion is not always undone by the one back.
struct Amounts {
  Scaled own, converted;
};
bool Agree(const Amounts& t, const Amounts& c) {
  return Magnitude(t.converted) == Magnitude(c.own) || Magnitude(t.own) == Magnitude(c.converted);
}

// One candidate's points; sameDay: the day pass, where the amount counts twice and an
// ordinary category gives no point.
int Score(const _REC& t, const Amounts& ta, const _REC& c, const Amounts& ca, bool sameDay) {
  int score = 0;
  if (t.lCheq == c.lCheq || t.hCode == c.hCode) ++score;
  if (RecTrimmed(t.szPayee) == RecTrimmed(c.szPayee)) ++score;
  if (Agree(ta, ca)) score += sameDay ? 2 : 1;
  if (t.hClass == c.hClass) ++score;
  if (!sameDay && c.hCat < kTransferCategoryBase) ++score;
  if (RecTrimmed(t.szMemo) == RecTrimmed(c.szMemo)) ++score;
  return score;
}

// A counterpart paired before the import keeps its pair: the back link would overwrite it.
bool AlreadyPaired(const _REC& c) { return c.hLinkAcct > 0 && c.lhLink > 0; }

// Only the other side of this transfer may become its counterpart, as the back link
// overwrites the candidate's category: the same amount (either sign: the account types
// decide the stored signs; converted between the accounts' currencies), and either a transfer to this record's account not yet paired
// or a record without category and transfer (the side an earlier import could not pair).
// A parent of split lines carries none of them, and a record another transfer of this
// import has claimed is taken.
bool MayBeCounterpart(const _REC& t, const Amounts& ta, const _REC& c, const Amounts& ca) {
  if (c.bSplit != 0 || !Agree(ta, ca)) return false;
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
void Meet(Best& best, const _REC& t, const Amounts& ta, const _REC& c, const Amounts& ca, bool sameDay) {
  if (!MayBeCounterpart(t, ta, c, ca)) return;
  const int score = Score(t, ta, c, ca, sameDay);
  if (score <= best.score) return;
  best.score = score;
  if (!sameDay || score >= 3) best.handle = c.lhRec, best.rec = c;
}

// The transfer into its own account: one currency.
Best Pass(AccountSet& set, const _REC& t, bool sameDay) {
  Best best;
  _REC c;
  c.sYear = t.sYear, c.sMonth = t.sMonth, c.sDay = sameDay ? t.sDay : 0;
  short started = 0;
  const Amounts ta{RecAmount(t), RecAmount(t)};
  while (best.score < 6 && RecordsListFwd(set.file(), set.info(), Convert().hFolder, &c, &started) == 0) {
    if (After(c, t, sameDay)) break;
    c.hAccount = t.hLinkAcct;
    Meet(best, t, ta, c, {RecAmount(c), RecAmount(c)}, sameDay);
  }
  return best;
}

// A list's key: an amount's magnitude by value (1.50 and 1.5 alike) and the day, or the
// month (day 0). Integers, not texts: every candidate of an account is listed twice a walk.
struct ListKey {
  long long units = 0;   // the magnitude's digits, trailing zero decimals dropped
  int scale = 0;         // its decimals; -1: too long for units, which then hold its text's hash
  std::int32_t date = 0;  // year * 10000 + month * 100 + day
  auto operator<=>(const ListKey&) const = default;
};

ListKey KeyOf(const Scaled& amount, const _REC& r, bool sameDay) {
  const Scaled m = Magnitude(amount).Normalized();
  ListKey k;
  k.date = r.sYear * 10000 + r.sMonth * 100 + (sameDay ? r.sDay : 0);
  if (m.Mantissa().fits_slong_p()) {
    k.units = m.Mantissa().get_si();
    k.scale = m.Scale();
  } else {
    // Amounts that share a hash are told apart by the search's own test of the amounts.
    k.units = static_cast<long long>(std::hash<std::string>{}(m.ToString()));
    k.scale = -1;
  }
  return k;
}

// The candidates of one other account, read in one walk at its first transfer of the
// register: every record that may ever be a counterpart (no split parent; a transfer or a
// record without category), listed by amount and day and by amount and month, each list in
// the walk's order, so that a pass over a list meets them as the day's or month's walk meets
// them.
//
// Read for one transfer account (forAccount, the register's): each candidate's amount is also
// kept converted into that account's currency, and listed under both, as is the transfer's.
struct Listing {
  ListKey key;
  std::uint32_t at = 0;  // the candidate's place in the walk
  auto operator<=>(const Listing&) const = default;
};
// An account's records that may ever be a counterpart, as one walk of it read them, in the
// walk's order. Kept for the import run: nothing writes into the account meanwhile but the
// import itself, whose own writing into it forgets them and whose link pass keeps them in step
// (LinkWalkPaired), so that every register's search reads an account once a run.
// Another program's write into the account meanwhile shows in its data file's time and size,
// taken when the walk was made and again after the link pass's own rewrites: the walk is then
// read again.
struct Stamp {
  std::filesystem::file_time_type time;
  std::uintmax_t size = 0;
  bool operator==(const Stamp&) const = default;
};
std::optional<Stamp> StampOf(short hAccount) {
  std::error_code e;
  const std::filesystem::path file = FileSystemPath(AccountDataFile(Convert().hFolder, hAccount));
  Stamp s;
  s.time = std::filesystem::last_write_time(file, e);
  if (e) return std::nullopt;
  s.size = std::filesystem::file_size(file, e);
  if (e) return std::nullopt;
  return s;
}

struct Walked {
  String name;
  std::vector<_REC> records;
  std::unordered_map<std::int32_t, std::size_t> at;  // by handle
  std::optional<Stamp> stamp;
};
std::unordered_map<short, std::shared_ptr<Walked>> g_walked;

struct Candidates {
  short forAccount = 0;
  std::optional<ExchangePair> toOther;  // the transfer's currency into this account's
  std::shared_ptr<const Walked> walked;  // none: the account could not be read
  std::vector<Amounts> amounts;  // of the walk's records
  std::vector<Listing> byDay, byMonth;  // sorted by key, then by place
};
std::unordered_map<short, Candidates> g_candidates;

short CurrencyOf(short hAccount, ProfileCache profile) {
  _ACCOUNT a;
  a.hAccount = hAccount;
  ProfileCache cache = profile;
  return AccountRead(&cache, Convert().hFolder, &a) == 0 ? a.sCurrency : 0;
}

void Listed(Candidates& k, std::size_t at) {
  const _REC& r = k.walked->records[at];
  const Amounts& a = k.amounts[at];
  for (const bool sameDay : {true, false}) {
    std::vector<Listing>& list = sameDay ? k.byDay : k.byMonth;
    const ListKey own = KeyOf(a.own, r, sameDay), converted = KeyOf(a.converted, r, sameDay);
    list.push_back({own, static_cast<std::uint32_t>(at)});
    if (converted != own) list.push_back({converted, static_cast<std::uint32_t>(at)});
  }
}

bool EverCandidate(const _REC& c) {
  return c.bSplit == 0 && (c.hLinkAcct > 0 || c.hCat >= kTransferCategoryBase || c.hCat == 0);
}

// The account's walk, read at its first search of the run.
std::shared_ptr<Walked> WalkedOf(short hAccount, ProfileCache profile) {
  std::shared_ptr<Walked>& w = g_walked[hAccount];
  if (w && w->stamp && w->stamp == StampOf(hAccount)) return w;
  w.reset();
  ProfileCache cache = profile;
  AccountSet set(&cache, Convert().hFolder, hAccount);
  if (!set.IsOpen()) {
    errorlog(String("_QIFFindLink : RecordOpenFile == ") + GuiStr(set.file()));
    g_walked.erase(hAccount);
    return nullptr;
  }
  w = std::make_shared<Walked>();
  _ACCOUNT other;
  set.ReadAccount(&other);
  w->name = GuiStrTrim(other.szAccount);
  _REC c;
  short started = 0;
  while (RecordsListFwd(set.file(), set.info(), Convert().hFolder, &c, &started) == 0) {
    c.hAccount = hAccount;
    if (!EverCandidate(c)) continue;
    w->at[c.lhRec] = w->records.size();
    w->records.push_back(c);
  }
  w->stamp = StampOf(hAccount);
  return w;
}

Candidates& CandidatesOf(short hAccount, short forAccount, ProfileCache profile) {
  Candidates& k = g_candidates[hAccount];
  if (k.walked && k.forAccount == forAccount) return k;
  k = Candidates();
  k.forAccount = forAccount;
  const short ours = CurrencyOf(forAccount, profile), theirs = CurrencyOf(hAccount, profile);
  k.toOther.emplace(ours, theirs);
  const ExchangePair toOurs(theirs, ours);
  k.walked = WalkedOf(hAccount, profile);
  if (!k.walked) return k;
  const std::vector<_REC>& records = k.walked->records;
  k.amounts.reserve(records.size());
  for (std::size_t at = 0; at < records.size(); ++at) {
    const Scaled own = RecAmount(records[at]);
    k.amounts.push_back({own, toOurs.Same() ? own : toOurs.Convert(own)});
    Listed(k, at);
  }
  std::sort(k.byDay.begin(), k.byDay.end());
  std::sort(k.byMonth.begin(), k.byMonth.end());
  return k;
}

// The walk's pass over the day's (or month's) records of the transfer's amount, in the walk's
// order.
Best Pass(const Candidates& k, const _REC& t, bool sameDay) {
  Best best;
  const Amounts ta{RecAmount(t), k.toOther ? k.toOther->Convert(RecAmount(t)) : RecAmount(t)};
  const std::vector<Listing>& list = sameDay ? k.byDay : k.byMonth;
  std::vector<std::uint32_t> met;
  const ListKey own = KeyOf(ta.own, t, sameDay), converted = KeyOf(ta.converted, t, sameDay);
  const auto meetAll = [&](const ListKey& key) {
    const auto first = std::lower_bound(list.begin(), list.end(), Listing{key, 0});
    for (auto at = first; at != list.end() && at->key == key; ++at) met.push_back(at->at);
  };
  meetAll(own);
  if (converted != own) meetAll(converted);
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end()), met.end());
  for (std::size_t i = 0; i < met.size() && best.score < 6; ++i)
    Meet(best, t, ta, k.walked->records[met[i]], k.amounts[met[i]], sameDay);
  return best;
}

String FoundLine(const _REC& r) {
  return String("  -- ") + StrFromTable(kTextFound) + String(" ") + GuiStr(r.sMonth) + String("/") + GuiStr(r.sDay) +
         String("/") + GuiStr(r.sYear) + String("  ") + String(RecTrimmed(r.szPayee)) + String(" (") + GuiStr(r.lhRec) +
         String(")");
}

}  // namespace

void LinkCandidatesForget() { g_candidates.clear(); }

void LinkWalksForget() {
  g_candidates.clear();
  g_walked.clear();
}

void LinkWalkForget(short hAccount) {
  g_candidates.erase(hAccount);
  g_walked.erase(hAccount);
}

void LinkWalkPairsDone(short hAccount) {
  if (const auto w = g_walked.find(hAccount); w != g_walked.end()) w->second->stamp = StampOf(hAccount);
}

void LinkWalkPaired(const _REC& counterpart) {
  const auto w = g_walked.find(counterpart.hAccount);
  if (w == g_walked.end()) return;
  const auto at = w->second->at.find(counterpart.lhRec);
  if (at == w->second->at.end()) return;
  _REC& kept = w->second->records[at->second];
  kept.hLinkAcct = counterpart.hLinkAcct;
  kept.lhLink = counterpart.lhLink;
  kept.hCat = counterpart.hCat;
}

bool LinkSearchWalks(const _REC& rec) {
  if (rec.hLinkAcct == rec.hAccount) return true;
  const auto at = g_candidates.find(rec.hLinkAcct);
  return at == g_candidates.end() || !at->second.walked || at->second.forAccount != rec.hAccount;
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
    k = &CandidatesOf(rec->hLinkAcct, rec->hAccount, profile);
    if (!k->walked) return 0;
    name = k->walked->name;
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
  ProgressReplaceLast(FoundLine(best.rec));
  return best.handle;
}
