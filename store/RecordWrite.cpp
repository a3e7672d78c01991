#include "store/RecordWrite.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/AccountWriteLock.h"
#include "store/BatchBook.h"
#include "store/RecordBatch.h"
#include "store/ChangePlan.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include <cstdio>
#include "platform/prf/Prf.h"
#include "store/RecordRead.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/Folders.h"
#include "store/Handles.h"
#include "store/RecordIo.h"
#include "store/RecordSupport.h"
#include "store/Transfers.h"

namespace {

// The mirror as the other account gets it: everything of the record but its own flags,
// split state and balance; the amount still in this account's currency.
_REC MirrorOf(const _REC& rec) {
  _REC m;
  m.lhRec = rec.lhLink;
  m.hAccount = rec.hLinkAcct;
  m.sYear = rec.sYear;
  m.sMonth = rec.sMonth;
  m.sDay = rec.sDay;
  m.lCheq = rec.lCheq;
  m.hCode = rec.hCode;
  std::memcpy(m.szPayee, rec.szPayee, sizeof m.szPayee);
  std::memcpy(m.szAmount, rec.szAmount, sizeof m.szAmount);
  RecSetText(m.szBalance, "0");
  m.hCat = rec.hCat;
  m.hClass = rec.hClass;
  std::memcpy(m.szMemo, rec.szMemo, sizeof m.szMemo);
  m.bDeleted = rec.bDeleted;
  m.bVoid = rec.bVoid;
  m.hPost = rec.hPost;
  m.sFlag = rec.sFlag;
  m.hLinkAcct = rec.hAccount;
  m.lhLink = rec.lhRec;
  return m;
}

// Takes back a mirror that this call created when the record it mirrors could not be
// written: no mirror may point at a record that does not exist.
void RemoveNewMirror(recio::OtherSet& set, ProfileCache cache, short hFolder, const _REC& mirror) {
  recio::Buffer b = recio::WithHandle(mirror.lhRec);
  const short r = recio::Delete(set.file(), b, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordWrite : DeleteIndexRecord (link) == ") + GuiStr(r));
    return;
  }
  const HINI card = static_cast<HINI>(cache);
  UnclearedSet(card, hFolder, mirror.hAccount, mirror.lhRec, false);
  if (IsTopRecord(mirror)) {
    YearCounterAdd(card, hFolder, mirror.hAccount, mirror.sYear, -1);
    JournalWrite(0, hFolder, mirror.hAccount,
                 JournalEntry{mirror.lhRec, kJournalRemoved, mirror.sYear, mirror.sYear});
    _REC from = mirror;
    AccountSum(set.file(), set.info(), cache, hFolder, &from);
  }
}

// A new transfer is written in two accounts, its mirror first. Until the record itself is
// written, a note in the card profile names the mirror ("<account> <handle>" under the
// record's handle in the source account's ".linkpending"): a program stopped in between
// leaves the note, and the next opener of the source account takes the lone mirror back.
constexpr const char* kLinkPendingSuffix = ".linkpending";

// A note of the card profile under a record's handle, in the account's application of that
// suffix, and its removal.
void NotePut(HINI card, const char* suffix, short hFolder, short hAccount, std::int32_t handle,
             const std::string& value) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, suffix);
  PrfWriteProfileString(card, app.c_str(), std::to_string(handle).c_str(), value.c_str());
}

void NoteDrop(HINI card, const char* suffix, short hFolder, short hAccount, std::int32_t handle) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, suffix);
  PrfWriteProfileData(card, app.c_str(), std::to_string(handle).c_str(), nullptr, 0);
}

void LinkPendingNote(HINI card, short hFolder, short hAccount, std::int32_t handle, short linkAccount,
                     std::int32_t mirror) {
  NotePut(card, kLinkPendingSuffix, hFolder, hAccount, handle, std::to_string(linkAccount) + " " + std::to_string(mirror));
}

void LinkPendingDone(HINI card, short hFolder, short hAccount, std::int32_t handle) {
  NoteDrop(card, kLinkPendingSuffix, hFolder, hAccount, handle);
}

// A transfer rewritten in two accounts has its mirror rewritten first. Until the record itself
// is, a note in the card profile (".linkrewrite", under the record's handle) holds the record
// as it stood, the record as it is to be and the mirror as it stood: a program stopped in
// between leaves the mirror new and the record old, and the next opener of the record's account
// finishes the record, only while both still stand as the stop left them, so that a later
// save of either side is never undone.
constexpr const char* kLinkRewriteSuffix = ".linkrewrite";

std::string Hex(const recio::Buffer& b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(b.size() * 2);
  for (char c : b) {
    const auto u = static_cast<unsigned char>(c);
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

bool FromHex(std::string_view text, recio::Buffer* b) {
  if (text.size() != b->size() * 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < b->size(); ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    (*b)[i] = static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Two images of one record alike but for the running balance, which every sum rewrites.
bool SameButBalance(const recio::Buffer& a, const recio::Buffer& b) {
  const auto at = static_cast<std::size_t>(TransRecord::kBalance.offset);
  const auto width = static_cast<std::size_t>(TransRecord::kBalance.width);
  return std::memcmp(a.data(), b.data(), at) == 0 &&
         std::memcmp(a.data() + at + width, b.data() + at + width, a.size() - at - width) == 0;
}

void LinkRewriteNote(HINI card, short hFolder, short hAccount, std::int32_t handle, short linkAccount,
                     std::int32_t mirror, const recio::Buffer& ownBefore, const recio::Buffer& ownAfter,
                     const recio::Buffer& mirrorBefore) {
  NotePut(card, kLinkRewriteSuffix, hFolder, hAccount, handle,
          std::to_string(linkAccount) + " " + std::to_string(mirror) + " " + Hex(ownBefore) + " " + Hex(ownAfter) +
              " " + Hex(mirrorBefore));
}

void LinkRewriteDone(HINI card, short hFolder, short hAccount, std::int32_t handle) {
  NoteDrop(card, kLinkRewriteSuffix, hFolder, hAccount, handle);
}

// A note's value, "" when there is none.
std::string NoteGet(HINI card, const char* suffix, short hFolder, short hAccount, std::int32_t handle) {
  if (card == 0) return {};
  const String app = AccountApplication(hFolder, hAccount, suffix);
  std::string value(4096, '\0');
  PrfQueryProfileString(card, app.c_str(), std::to_string(handle).c_str(), "", value.data(),
                        static_cast<ULONG>(value.size()));
  value.resize(std::strlen(value.c_str()));
  return value;
}

thread_local bool g_recovering = false;

// The handles that an account's application of that suffix holds notes under. One recovery
// at a time: the other account's open must not recover back into this one.
std::vector<std::int32_t> NoteHandles(HINI card, short hFolder, short hAccount, const char* suffix) {
  std::vector<std::int32_t> handles;
  if (card == 0 || g_recovering) return handles;
  const String app = AccountApplication(hFolder, hAccount, suffix);
  ULONG size = 0;
  if (!PrfQueryProfileSize(card, app.c_str(), nullptr, &size) || size == 0) return handles;
  std::string names(size, '\0');
  if (!PrfQueryProfileData(card, app.c_str(), nullptr, names.data(), &size)) return handles;
  names.resize(size);
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    const std::string key = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? names.size() : end + 1;
    if (!key.empty()) handles.push_back(std::atoi(key.c_str()));
  }
  return handles;
}

// Each note of a save that died, finished by `finish` and then dropped. A note stands while
// its writer holds the writer locks of both accounts it names; a note whose accounts cannot be
// had in time is a living save's (or its locks are busy) and stays for a later open. The note
// is read again under the locks (its writer may have ended meanwhile) and dropped under them
// (a later save may note the same handle once they are given back).
using NoteFinish = std::function<void(std::int32_t handle, const std::string& value, short linkAccount)>;
void EachDeadNote(HINI card, short hFolder, short hAccount, const char* suffix, const NoteFinish& finish) {
  for (std::int32_t handle : NoteHandles(card, hFolder, hAccount, suffix)) {
    const short linkAccount = static_cast<short>(std::atoi(NoteGet(card, suffix, hFolder, hAccount, handle).c_str()));
    const AccountWriteLock lock(hFolder, {hAccount, linkAccount}, AccountWriteLock::kOpenWaitMs);
    if (!lock.held()) continue;
    const std::string value = NoteGet(card, suffix, hFolder, hAccount, handle);
    if (value.empty()) continue;
    g_recovering = true;
    finish(handle, value, static_cast<short>(std::atoi(value.c_str())));
    g_recovering = false;
    NoteDrop(card, suffix, hFolder, hAccount, handle);
  }
}

// The balance pass a stopped save owed an account, with its forward balance and year counters,
// which the save may have stopped before. The caller holds the account's writer lock.
void FinishOwedSum(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount, const char* what) {
  const HINI card = static_cast<HINI>(*phIni);
  if (CountsOwedRead(card, hFolder, hAccount)) {
    const short r = AccountCountsRedo(sFile, pAInfo, *phIni, hFolder, hAccount);
    if (r != 0) errorlog(String("AccountStoppedSaveFinish : AccountCountsRedo") + String(what) + String(" == ") + GuiStr(r));
    else CountsOwedDone(card, hFolder, hAccount);
  }
  _REC from;
  from.hAccount = hAccount;
  if (!SumPendingRead(card, hFolder, hAccount, &from.sYear, &from.sMonth, &from.sDay)) return;
  SETTLEINDEXFILE(sFile);  // the pass meets every record the stop left
  const short r = AccountSum(sFile, pAInfo, *phIni, hFolder, &from);
  if (r != 0) errorlog(String("AccountStoppedSaveFinish : AccountSum") + String(what) + String(" == ") + GuiStr(r));
}

// A stop during the mirror's own sum leaves that sum to finish here: the desk shows the other
// account too, and its book may not be opened soon.
void FinishLinkSum(ProfileCache* phIni, short hFolder, short linkAccount, recio::OtherSet& other) {
  FinishOwedSum(other.file(), other.info(), phIni, hFolder, linkAccount, " (link)");
}

// The lone mirror of a new transfer whose record never came: the record of the note's handle
// is missing, or is another record (a program beside took that handle after the writer died),
// while the mirror still links to that handle.
void TakeBackLoneMirror(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount,
                        std::int32_t handle, short linkAccount, std::int32_t mirrorHandle, recio::OtherSet& other) {
  _REC own;
  own.hAccount = hAccount;
  own.lhRec = handle;
  const bool ownWritten = RecordRead(sFile, pAInfo, hFolder, &own) == 0 && own.hLinkAcct == linkAccount &&
                          own.lhLink == mirrorHandle;
  _REC mirror;
  mirror.hAccount = linkAccount;
  mirror.lhRec = mirrorHandle;
  if (mirrorHandle >= 1 && !ownWritten && RecordRead(other.file(), other.info(), hFolder, &mirror) == 0 &&
      mirror.lhLink == handle && mirror.hLinkAcct == hAccount) {
    errorlog(String("AccountStoppedSaveFinish : the mirror ") + GuiStr(mirrorHandle) +
             String(" of a transfer never written taken back"));
    // The mirror's own save may have stopped before its counts: they are made again after.
    CountsOwedNote(static_cast<HINI>(*phIni), hFolder, linkAccount);
    RemoveNewMirror(other, *phIni, hFolder, mirror);
  }
}

// The note of one new transfer of a writer that died (see EachDeadNote).
void FinishLinkPending(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount,
                       std::int32_t handle, const std::string& value) {
  short linkAccount = 0;
  std::int32_t mirrorHandle = 0;
  std::sscanf(value.c_str(), "%hd %d", &linkAccount, &mirrorHandle);
  recio::OtherSet other;
  if (linkAccount < 1 || other.Open(phIni, hFolder, linkAccount) != 0) return;
  // A record half indexed by the stop counts as written once the sets are settled.
  SETTLEINDEXFILE(sFile);
  SETTLEINDEXFILE(other.file());
  TakeBackLoneMirror(sFile, pAInfo, phIni, hFolder, hAccount, handle, linkAccount, mirrorHandle, other);
  FinishLinkSum(phIni, hFolder, linkAccount, other);
}

}  // namespace

void LinkPendingRecover(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount) {
  EachDeadNote(static_cast<HINI>(*phIni), hFolder, hAccount, kLinkPendingSuffix,
               [&](std::int32_t handle, const std::string& value, short) {
                 FinishLinkPending(sFile, pAInfo, phIni, hFolder, hAccount, handle, value);
               });
}

void LinkRewriteRecover(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount) {
  EachDeadNote(static_cast<HINI>(*phIni), hFolder, hAccount, kLinkRewriteSuffix,
               [&](std::int32_t handle, const std::string& value, short) {
    short linkAccount = 0;
    std::int32_t mirrorHandle = 0;
    char before[TransRecord::kSize * 2 + 1] = {}, after[TransRecord::kSize * 2 + 1] = {},
         mirrorBefore[TransRecord::kSize * 2 + 1] = {};
    recio::Buffer ownBefore{}, ownAfter{}, mirrorWas{};
    const bool readable =
        std::sscanf(value.c_str(), "%hd %d %426s %426s %426s", &linkAccount, &mirrorHandle, before, after,
                    mirrorBefore) == 5 &&
        FromHex(before, &ownBefore) && FromHex(after, &ownAfter) && FromHex(mirrorBefore, &mirrorWas);
    recio::OtherSet other;
    if (!readable || linkAccount < 1 || other.Open(phIni, hFolder, linkAccount) != 0) return;
    SETTLEINDEXFILE(sFile);
    SETTLEINDEXFILE(other.file());
    recio::Buffer own = recio::WithHandle(handle), mirror = recio::WithHandle(mirrorHandle);
    // The mirror rewritten and the record not: the record is finished as the save meant it.
    if (recio::Get(sFile, own, kTransKeyLength) == 0 && SameButBalance(own, ownBefore) &&
        recio::Get(other.file(), mirror, kTransKeyLength) == 0 && !SameButBalance(mirror, mirrorWas)) {
      _REC rec;
      recio::Decode(ownAfter, rec);
      rec.hAccount = hAccount;
      errorlog(String("AccountStoppedSaveFinish : the transfer ") + GuiStr(handle) +
               String(" rewritten in its mirror only finished"));
      const short r = RecordWrite(sFile, pAInfo, *phIni, hFolder, &rec, 0);
      if (r != 0) errorlog(String("AccountStoppedSaveFinish : RecordWrite (rewrite) == ") + GuiStr(r));
    }
    FinishLinkSum(phIni, hFolder, linkAccount, other);
  });
}

void AccountStoppedSaveFinish(short sFile, AInfo* pAInfo, ProfileCache* phIni, short hFolder, short hAccount) {
  // The lone mirror first: taking it back sums the other account by itself.
  LinkPendingRecover(sFile, pAInfo, phIni, hFolder, hAccount);
  LinkRewriteRecover(sFile, pAInfo, phIni, hFolder, hAccount);
  // A change of many records a stopped program left: made whole, or taken back.
  ChangePlansFinish(hFolder, hAccount, sFile, pAInfo);
  // A living save's owed pass is its own to make, with its counts.
  const AccountWriteLock lock(hFolder, {hAccount}, AccountWriteLock::kOpenWaitMs);
  if (lock.held()) FinishOwedSum(sFile, pAInfo, phIni, hFolder, hAccount, "");
}

short AccountSetImporting(short bImporting) {
  StoreModule().importing = bImporting;
  return bImporting;
}

namespace {

// One save of RecordWrite, shared by its steps. The card profile, when the caller passed none,
// is opened by the first account call into `cache` and closed last (after the other set).
struct Save {
  struct OwnCache {
    ProfileCache cache;
    bool own;
    ~OwnCache() {
      if (own && cache != 0) PrfClose(static_cast<HINI>(cache));
    }
  } owner;
  ProfileCache& cache = owner.cache;
  short sFile;
  short hFolder;
  _REC* pRec;
  bool importing;
  bool isNew;
  _ACCOUNT account;
  _REC stored;
  recio::Buffer storedImage{};
  recio::OtherSet other;
  _REC mirror;
  bool mirrorCreated = false;
  bool rewriteNoted = false;
  bool amountsMoved = false;
  bool balanceChange = false;
  bool countsNoted = false;
  std::map<short, std::int32_t> years;  // the year counters the write moves
  std::string notedBefore;
  std::function<void()> mirrorSum;  // the mirror account's pass, made once the locks are given back

  Save(short file, ProfileCache hIni, short folder, _REC* rec)
      : owner{hIni, hIni == 0}, sFile(file), hFolder(folder), pRec(rec),
        importing(StoreModule().importing != 0), isNew(rec->lhRec < 1) {}
  HINI card() const { return static_cast<HINI>(cache); }
};

// A part below 1 is accepted on a rewrite outside importing (stored as it is); a month or day
// that cannot exist never is.
bool DateRefused(const Save& s) {
  const _REC& r = *s.pRec;
  const bool partMissing = r.sYear < 1 || r.sMonth < 1 || r.sDay < 1;
  if ((partMissing && (s.isNew || s.importing)) || DateImpossible(r.sYear, r.sMonth, r.sDay)) {
    errorlog(String("RecordWrite : pRec->sYear/pRec->sMonth/pRec->sDay == ") + RecordDateText(r));
    return true;
  }
  return false;
}

// The record as the set holds it (a rewrite), whose running balance the write keeps: AccountSum
// owns it. A new record starts with its amount as its balance.
short ReadStored(Save& s) {
  if (s.isNew) {
    std::memcpy(s.pRec->szBalance, s.pRec->szAmount, sizeof s.pRec->szBalance);
    return kStoreOk;
  }
  s.storedImage = recio::WithHandle(s.pRec->lhRec);
  const short r = recio::Get(s.sFile, s.storedImage, kTransKeyLength);
  if (r != 0) {
    errorlog(String("RecordWrite : GetIndexRecordUnlocked (orig) == ") + GuiStr(r));
    return r;
  }
  recio::Decode(s.storedImage, s.stored);
  std::memcpy(s.pRec->szBalance, s.stored.szBalance, sizeof s.pRec->szBalance);
  return kStoreOk;
}

// A transfer to an account that cannot be read is written as an ordinary record.
void DropUnreadableLink(Save& s) {
  if (s.pRec->hLinkAcct < 1) return;
  _ACCOUNT link;
  link.hAccount = s.pRec->hLinkAcct;
  if (AccountRead(&s.cache, s.hFolder, &link) != kStoreOk) {
    errorlog("RecordWrite : AccountRead (for link) != 0");
    s.pRec->hLinkAcct = 0;
    s.pRec->lhLink = 0;
  }
}

// A rewrite of both sides notes what the two stood as before the mirror changes.
void NoteRewrite(Save& s) {
  recio::Buffer mirrorBefore = recio::WithHandle(s.mirror.lhRec);
  if (recio::Get(s.other.file(), mirrorBefore, kTransKeyLength) != 0) return;
  recio::Buffer ownAfter;
  TransRecord::encode(*s.pRec, s.account.sType, std::span<char, TransRecord::kSize>(ownAfter));
  LinkRewriteNote(s.card(), s.hFolder, s.pRec->hAccount, s.pRec->lhRec, s.pRec->hLinkAcct, s.mirror.lhRec,
                  s.storedImage, ownAfter, mirrorBefore);
  s.rewriteNoted = true;
}

// A rewrite changes the other side only while it links back to the record. The handle the
// record names may be taken by an unrelated record once its own side went into a year archive:
// that one is left as it is, and the record is written alone (its link kept for the archive's
// return). A read that fails otherwise refuses the save, as before.
bool OtherSideLinksBack(Save& s, short* refused) {
  recio::Buffer image;
  _REC found;
  const short r = recio::GetLinkedBack(s.other.file(), *s.pRec, &image, &found);
  if (r == isamhigh::kNoSuchKey)
    errorlog(String("RecordWrite : the other side ") + GuiStr(s.pRec->lhLink) + String(" of account ") +
             GuiStr(s.pRec->hLinkAcct) + String(" does not link back: left as it is"));
  *refused = r == isamhigh::kNoSuchKey ? short(0) : r;
  return r == 0;
}

// The mirror goes first, so that the record is written with the mirror's handle. A mirror that
// cannot be written refuses the save: a transfer stands in both accounts or in neither, and the
// editor keeps the line to save again.
short WriteMirror(Save& s) {
  _REC& rec = *s.pRec;
  s.mirror = MirrorOf(rec);
  ExchangeOnDragged(&s.cache, s.hFolder, rec.hAccount, rec.hLinkAcct, &s.mirror);
  if (s.other.file() <= 0) return kStoreOk;  // the other set did not open
  const bool mirrorWasNew = s.mirror.lhRec < 1;
  if (short refused = 0; !s.isNew && !mirrorWasNew && !OtherSideLinksBack(s, &refused)) return refused;
  if (!s.isNew && !mirrorWasNew) NoteRewrite(s);
  // The note names the mirror's handle before any byte of the mirror is written.
  const auto noteMirror = [&](std::int32_t handle) {
    if (ChangeAddedActive()) ChangeAddedNote(s.hFolder, rec.hLinkAcct, {handle});
    LinkPendingNote(s.card(), s.hFolder, rec.hAccount, rec.lhRec, rec.hLinkAcct, handle);
  };
  const short w =
      RecordWriteLinkTelling(s.other.file(), s.other.info(), s.cache, s.hFolder, &s.mirror, noteMirror, &s.mirrorSum);
  if (w != 0) {
    errorlog("RecordWrite : RecordWriteLink != 0");
    if (mirrorWasNew) LinkPendingDone(s.card(), s.hFolder, rec.hAccount, rec.lhRec);
    if (s.rewriteNoted) LinkRewriteDone(s.card(), s.hFolder, rec.hAccount, rec.lhRec);
    s.rewriteNoted = false;
    return w;
  }
  rec.lhLink = s.mirror.lhRec;
  s.mirrorCreated = mirrorWasNew;
  return kStoreOk;
}

// Noted before the write: the caller's AccountSum follows, and a program stopped in between
// leaves the note for the account's next opener.
void NoteSumOwed(Save& s) {
  s.years = RecordYearsMoved(s.isNew, s.stored, *s.pRec);
  if (s.isNew || CountsForward(s.stored) || CountsForward(*s.pRec) || !s.years.empty())
    s.countsNoted = CountsOwedNote(s.card(), s.hFolder, s.pRec->hAccount);
  s.amountsMoved = AmountsMoved(s.isNew, s.stored, *s.pRec);
  s.balanceChange = s.amountsMoved || DateMoved(s.isNew, s.stored, *s.pRec);
  if (!s.balanceChange) return;
  const _REC& from = !s.isNew && DatedBefore(s.stored, *s.pRec) ? s.stored : *s.pRec;
  s.notedBefore = SumPendingNote(s.card(), s.hFolder, s.pRec->hAccount, from.sYear, from.sMonth, from.sDay);
}

// The record itself: added, or replaced keeping the running balance the file holds.
short WriteOwn(Save& s) {
  _REC& rec = *s.pRec;
  recio::Buffer out;
  TransRecord::encode(rec, s.account.sType, std::span<char, TransRecord::kSize>(out));
  short w = s.isNew ? recio::Write(s.sFile, out) : recio::UpdateKeepingBalance(s.sFile, out);
  // Another program may take the same new handle between the probe and the write (both
  // search from the same candidate): the next free one is taken and the write made again.
  // Not for a new transfer, whose mirror already carries the handle.
  for (int clash = 0; s.isNew && !s.mirrorCreated && w == isamhigh::kNotAdded && clash < 100; ++clash) {
    recio::Buffer probe = recio::WithHandle(rec.lhRec);
    if (recio::Get(s.sFile, probe, kTransKeyLength) != 0) break;  // not taken: another failure
    if (recio::NewHandle(s.sFile, &rec.lhRec, "RecordWrite") != kStoreOk) break;
    if (ChangeAddedActive()) ChangeAddedNote(s.hFolder, rec.hAccount, {rec.lhRec});
    TransRecord::encode(rec, s.account.sType, std::span<char, TransRecord::kSize>(out));
    w = recio::Write(s.sFile, out);
  }
  if (w == 0 && !s.isNew) std::memcpy(rec.szBalance, out.data() + TransRecord::kBalance.offset, sizeof rec.szBalance);
  if (w != 0)
    errorlog(String(s.isNew ? "RecordWrite : WriteIndexRecord == " : "RecordWrite : UpdateIndexRecord == ") + GuiStr(w));
  return w;
}

// The record was not written: what the save did before it is taken back.
short Refuse(Save& s, short w) {
  _REC& rec = *s.pRec;
  if (s.mirrorCreated) RemoveNewMirror(s.other, s.cache, s.hFolder, s.mirror);
  if (s.mirrorCreated) LinkPendingDone(s.card(), s.hFolder, rec.hAccount, rec.lhRec);
  if (s.balanceChange) SumPendingRestore(s.card(), s.hFolder, rec.hAccount, s.notedBefore);
  if (s.countsNoted) CountsOwedDone(s.card(), s.hFolder, rec.hAccount);
  if (s.isNew) rec.lhRec = 0;
  return w;
}

// The book moves a line that leaves its year's page off that page before it reads the
// journal: the notice goes first.
void MovedNotice(const Save& s, short previousYear) {
  const _REC& rec = *s.pRec;
  if (rec.sYear == previousYear) return;
  ProfileCache folders = 0;
  _FOLDER folder;
  folder.hFolder = s.hFolder;
  const bool haveFolder = FolderRead(&folders, &folder) == kStoreOk;
  if (folders != 0) PrfClose(static_cast<HINI>(folders));
  if (haveFolder) {
    StoreSendMessage(BookWindow(folder.szFolder, s.account.szAccount), UM_RECORD_MOVED,
                     MAKELONG(static_cast<USHORT>(rec.hAccount), static_cast<USHORT>(previousYear)),
                     static_cast<MPARAM>(static_cast<ULONG>(rec.lhRec)));
  }
}

// The journal entry the account's book reads, after the move notice it needs first.
JournalEntry JournalEntryOf(const Save& s) {
  const short previousYear = s.stored.sYear != 0 ? s.stored.sYear : s.pRec->sYear;
  return JournalEntry{s.pRec->lhRec, kJournalWritten, s.pRec->sYear, previousYear};
}

void JournalWritten(Save& s) {
  const HINI settings = PrfOpen(kSettingsProfile);
  if (settings == 0) return;
  const JournalEntry entry = JournalEntryOf(s);
  MovedNotice(s, entry.previousYear);
  JournalWrite(settings, s.hFolder, s.pRec->hAccount, entry);
  PrfClose(settings);
}

// What the other programs read beside the record, once it stands.
void AfterWrite(Save& s) {
  _REC& rec = *s.pRec;
  // Forward balance, and the account's last-write date, in one update with a fresh read so
  // that what another program wrote into the account meanwhile stays.
  AccountChange(&s.cache, s.hFolder, rec.hAccount, [&](_ACCOUNT& a) {
    if (!s.isNew && CountsForward(s.stored)) a.iFor -= RecAmount(s.stored);
    if (CountsForward(rec)) a.iFor += RecAmount(rec);
    return true;
  });
  if (!s.amountsMoved && !s.importing && IsTopRecord(rec)) JournalWritten(s);
  UnclearedSet(s.card(), s.hFolder, rec.hAccount, rec.lhRec, IsTopRecord(rec) && rec.bCleared == 0);
  for (const auto& [year, delta] : s.years) YearCounterAdd(s.card(), s.hFolder, rec.hAccount, year, delta);
  if (s.countsNoted) CountsOwedDone(s.card(), s.hFolder, rec.hAccount);
}

// A note a writer that died left under the handle this save is to take is finished first: the
// save's own note takes its place.
void FinishDeadNoteOf(Save& s, AInfo* pAInfo) {
  if (NoteGet(s.card(), kLinkPendingSuffix, s.hFolder, s.pRec->hAccount, s.pRec->lhRec).empty()) return;
  LinkPendingRecover(s.sFile, pAInfo, &s.cache, s.hFolder, s.pRec->hAccount);
}

// A transfer's notes go once the mirror account's pass is made too: a stop before leaves the
// pass to the source account's next opener, who finds the note (the record written, nothing is
// taken back) and makes it.
void TransferNotesDone(Save& s) {
  const _REC& rec = *s.pRec;
  if (s.mirrorCreated) LinkPendingDone(s.card(), s.hFolder, rec.hAccount, rec.lhRec);
  if (s.rewriteNoted) LinkRewriteDone(s.card(), s.hFolder, rec.hAccount, rec.lhRec);
}

// The steps of a save that the accounts' writer locks cover.
short WriteHeld(Save& s, AInfo* pAInfo, bool transfer) {
  // A change a stopped program left half made is made whole before a new handle is picked:
  // a record it wrote but did not index yet would otherwise look free.
  if (s.isNew) SETTLEINDEXFILE(s.sFile);
  if (s.isNew && recio::NewHandle(s.sFile, &s.pRec->lhRec, "RecordWrite") != kStoreOk) return kStoreRefused;
  // An import notes every record it adds before the record's first byte (ChangeAdded).
  if (s.isNew && ChangeAddedActive()) ChangeAddedNote(s.hFolder, s.pRec->hAccount, {s.pRec->lhRec});
  if (transfer) {
    if (s.isNew) FinishDeadNoteOf(s, pAInfo);
    if (const short w = WriteMirror(s)) return Refuse(s, w);
  }
  NoteSumOwed(s);
  if (const short w = WriteOwn(s)) return Refuse(s, w);
  AfterWrite(s);
  return kStoreOk;
}

}  // namespace

short RecordWrite(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec, short bLink) {
  if (pRec == nullptr || hFolder < 1) return kStoreRefused;
  Save s(sFile, hIni, hFolder, pRec);
  if (DateRefused(s)) return kRecordDateRefused;
  s.account.hAccount = pRec->hAccount;
  if (AccountRead(&s.cache, hFolder, &s.account) != kStoreOk) return kStoreRefused;
  if (const short r = ReadStored(s)) return r;
  DropUnreadableLink(s);
  // The other set opens first: its files exist then, and with them the byte its lock is on.
  const bool transfer = pRec->hLinkAcct >= 1 && bLink != 0;
  if (transfer) s.other.Open(&s.cache, hFolder, pRec->hLinkAcct);
  // A record this open still holds locked from an earlier step (the last one a balance pass
  // rewrote) may be the one the save being waited for needs: it is let go before the wait.
  UNLOCKCURRENTINDEXRECORD(sFile);
  short r = kStoreOk;
  {
    // Held to the last count: see AccountWriteLock.
    const AccountWriteLock lock(hFolder, {pRec->hAccount, transfer ? pRec->hLinkAcct : short(0)},
                                AccountWriteLock::kSaveWaitMs);
    if (!lock.held()) {
      errorlog("RecordWrite : another program's save of the account did not end");
      return isamhigh::kLockedElsewhere;
    }
    r = WriteHeld(s, pAInfo, transfer);
  }
  if (s.mirrorSum) s.mirrorSum();
  if (r == kStoreOk) TransferNotesDone(s);
  return r;
}

std::map<short, std::int32_t> RecordYearsMoved(bool isNew, const _REC& stored, const _REC& rec) {
  std::map<short, std::int32_t> moved;
  if (!isNew && IsTopRecord(stored)) --moved[stored.sYear];
  if (IsTopRecord(rec)) ++moved[rec.sYear];
  std::erase_if(moved, [](const auto& year) { return year.second == 0; });
  return moved;
}

short RecordWriteNewOwn(short sFile, ProfileCache hIni, short hFolder, const _ACCOUNT& account, _REC* pRec,
                        const std::function<void(_REC&)>& beforeWrite, std::int32_t reserved) {
  if (pRec == nullptr || hFolder < 1 || hIni == 0) return kStoreRefused;
  Save s(sFile, hIni, hFolder, pRec);
  if (DateRefused(s)) return kRecordDateRefused;
  s.account = account;
  if (const short r = ReadStored(s)) return r;
  if (reserved >= 1) {
    pRec->lhRec = reserved;
  } else {
    if (recio::NewHandle(sFile, &pRec->lhRec, "RecordWrite") != kStoreOk) return kStoreRefused;
    if (ChangeAddedActive()) ChangeAddedNote(hFolder, pRec->hAccount, {pRec->lhRec});
  }
  beforeWrite(*pRec);
  const short w = WriteOwn(s);
  if (w != 0) pRec->lhRec = 0;
  return w;
}

short RecordRewriteRead(short sFile, ProfileCache hIni, short hFolder, _REC* pRec, _REC* stored) {
  if (pRec == nullptr || pRec->lhRec < 1 || hFolder < 1 || hIni == 0) return kStoreRefused;
  Save s(sFile, hIni, hFolder, pRec);
  if (DateRefused(s)) return kRecordDateRefused;
  if (const short r = ReadStored(s)) return r;
  *stored = s.stored;
  return kStoreOk;
}

short RecordRewriteOwn(short sFile, ProfileCache hIni, short hFolder, const _ACCOUNT& account, _REC* pRec,
                       const _REC& stored, std::vector<JournalEntry>* journal) {
  if (pRec == nullptr || pRec->lhRec < 1 || hFolder < 1 || hIni == 0) return kStoreRefused;
  Save s(sFile, hIni, hFolder, pRec);
  s.account = account;
  s.stored = stored;
  s.amountsMoved = AmountsMoved(false, stored, *pRec);
  if (const short w = WriteOwn(s)) return w;
  if (s.amountsMoved || s.importing || !IsTopRecord(*pRec)) return kStoreOk;
  if (journal == nullptr) {
    JournalWritten(s);
    return kStoreOk;
  }
  journal->push_back(JournalEntryOf(s));
  MovedNotice(s, journal->back().previousYear);
  return kStoreOk;
}
