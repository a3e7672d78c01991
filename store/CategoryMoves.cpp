#include "store/CategoryMoves.h"

#include <vector>

#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/ProfileRecords.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

constexpr const char* kMoveApp = "Cats.Move";
// Where the records of a category a move removed went: key its handle, value the handle they
// went to (0: none), so that a save made from what another program read before the move
// follows them.
constexpr const char* kGoneApp = "Cats.Gone";
constexpr std::int32_t kTextRefresh = 76;

struct MoveNote {
  std::int32_t from = -1, to = -1, drop = 0;
  bool noted() const { return from >= 1 && to >= 0; }
};

void NotePut(HINI card, const char* key, std::int32_t value) {
  char b[4];
  PutLong(b, value);
  PrfPutStruct(card, kMoveApp, key, b, 4, 1);
}

std::int32_t NoteGet(HINI card, const char* key) {
  char b[4];
  return PrfGetStruct(card, kMoveApp, key, b, 4, 1) == 0 ? GetLong(b) : -1;
}

MoveNote NoteRead(short hFolder) {
  ProfileCache cache = 0;
  MoveNote n;
  if (CardProfileOpen(&cache, hFolder) == kStoreOk) {
    const HINI card = static_cast<HINI>(cache);
    n.from = NoteGet(card, "from");
    n.to = NoteGet(card, "to");
    n.drop = NoteGet(card, "drop");
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  return n;
}

std::vector<_ACCOUNT> CardAccounts(short hFolder) {
  ProfileCache cache = 0;
  std::vector<_ACCOUNT> accounts;
  _ACCOUNT a;
  short started = 0;
  String keys;
  while (AccountsList(&cache, hFolder, &a, &started, &keys, 1) == 0) accounts.push_back(a);
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  return accounts;
}

// The handles of the category's records first, then each rewritten: rewriting the category
// moves the record in the very index the listing walks, which would meet it again, or skip
// others, when both are done in one walk.
std::vector<std::int32_t> RecordsOf(short file, AInfo* info, short hFolder, short account, std::int32_t category) {
  std::vector<std::int32_t> out;
  _REC r;
  r.hAccount = account;
  r.hCat = category;
  r.sYear = 0;
  short started = 0;
  while (RecordsListCategory(file, info, hFolder, &r, &started) == 0) {
    out.push_back(r.lhRec);
    r.hCat = category;
    r.sYear = 0;
  }
  return out;
}

// The records of the category in one account, read, that a move gives another category.
std::vector<_REC> RecordsToMove(short file, AInfo* info, short hFolder, short account, std::int32_t category) {
  std::vector<_REC> out;
  for (std::int32_t handle : RecordsOf(file, info, hFolder, account, category)) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = account;
    if (RecordRead(file, info, hFolder, &r) == 0 && r.hCat == category) out.push_back(r);
  }
  return out;
}

// The account's records of the category, given the other one, as steps of the plan.
short PlanAccount(ChangePlan& plan, short hFolder, short account, short sFile, AInfo* pAInfo, const MoveNote& n) {
  AccountSet own;
  if (sFile <= 0) {
    if (own.Open(hFolder, account) != 0) return kStoreRefused;
    sFile = own.file();
    pAInfo = own.info();
  }
  for (_REC& r : RecordsToMove(sFile, pAInfo, hFolder, account, n.from)) {
    r.hCat = n.to;
    plan.PutRecord(r);
  }
  return kStoreOk;
}

// The memorized items and split lines of the category given the other one.
short MemorizedMove(ProfileCache* cache, short hFolder, std::int32_t from, std::int32_t to) {
  std::vector<_MEMORIZED> items;
  _MEMORIZED m;
  short started = 0;
  String keys;
  while (MemsList(cache, hFolder, &m, &started, &keys) == 0)
    if (m.hCat == from) items.push_back(m);
  for (_MEMORIZED& item : items) {
    item.hCat = to;
    if (const short r = MemWrite(cache, hFolder, &item); r != 0) return r;
  }
  return kStoreOk;
}

// The memorized items, the category left behind and the note: one update.
short MoveEnd(short hFolder, const MoveNote& n) {
  ProfileCache cache = 0;
  if (CardProfileOpen(&cache, hFolder) != kStoreOk) return kStoreRefused;
  const HINI card = static_cast<HINI>(cache);
  short r = PrfBeginUpdate(card) ? kStoreOk : kStoreRefused;
  if (r == kStoreOk) {
    r = MemorizedMove(&cache, hFolder, n.from, n.to);
    if (r == kStoreOk && n.drop == 1) {
      _CATEGORY gone;
      gone.hCat = n.from;
      short deleted = 0;
      if (CategoryRead(&cache, hFolder, &gone, 1, &deleted) == kStoreOk) r = CategoryDelete(&cache, hFolder, n.from, 1);
      if (r == kStoreOk) {
        char to[4];
        PutLong(to, n.to);
        r = PrfPutStruct(card, kGoneApp, HandleKey(n.from), to, 4, 1) == 0 ? short(kStoreOk) : short(kStoreProfileFailed);
      }
    }
    if (r == kStoreOk && PrfDeleteApp(card, kMoveApp) != 0) r = kStoreProfileFailed;
    r = EndUpdate(card, r);
  }
  PrfClose(card);
  return r;
}

thread_local bool g_finishing = false;

}  // namespace

void CategoryMoveNote(HINI card, std::int32_t from, std::int32_t to, bool dropFrom) {
  NotePut(card, "from", from);
  NotePut(card, "to", to);
  NotePut(card, "drop", dropFrom ? 1 : 0);
}

bool CategoryMovePending(short hFolder) { return NoteRead(hFolder).noted(); }

long CategoryRecordsCount(short hFolder, std::int32_t hCat) {
  long n = 0;
  for (const _ACCOUNT& account : CardAccounts(hFolder)) {
    AccountSet set;
    if (set.Open(hFolder, account.hAccount) == 0)
      n += static_cast<long>(RecordsToMove(set.file(), set.info(), hFolder, account.hAccount, hCat).size());
  }
  return n;
}

std::int32_t CategoryCarriedTo(HINI card, std::int32_t hCat) {
  // A chain of moves (merged, then merged again) is followed to its end; a category that
  // stands again under the handle (a new one given it) keeps its records.
  for (int step = 0; step < 16; ++step) {
    if (hCat < 1 || hCat >= kTransferCategoryBase ||
        ProfileValuePresent(card, kCategoryApp, HandleKey(hCat), CategoryRecord::kSize))
      return hCat;
    char to[4];
    if (PrfGetStruct(card, kGoneApp, HandleKey(hCat), to, 4, 1) != 0) return hCat;
    hCat = GetLong(to);
  }
  return hCat;
}

short CategoryMoveFinish(short hFolder, short hAccount, short sFile, AInfo* pAInfo, const CategoryMoveProgress* progress) {
  if (hFolder < 1 || g_finishing || !NoteRead(hFolder).noted()) return kStoreOk;
  g_finishing = true;
  struct Reset {
    ~Reset() { g_finishing = false; }
  } reset;
  const std::vector<_ACCOUNT> accounts = CardAccounts(hFolder);
  std::vector<short> numbers;
  for (const _ACCOUNT& a : accounts) numbers.push_back(a.hAccount);
  // Held until the last update: a save of any account waits for the move, then finds the
  // category gone.
  ChangePlan plan(hFolder, numbers, StrFromTable(kTextRefresh));
  if (!plan.held()) return isamhigh::kLockedElsewhere;
  if (hAccount >= 1 && sFile > 0) plan.UseSet(hAccount, sFile, pAInfo);
  const MoveNote n = NoteRead(hFolder);  // another program may have finished it meanwhile
  if (!n.noted()) return kStoreOk;
  for (const _ACCOUNT& account : accounts) {
    if (progress && progress->reading) progress->reading(GuiStrTrim(account.szAccount));
    const bool given = account.hAccount == hAccount && sFile > 0;
    if (const short r = PlanAccount(plan, hFolder, account.hAccount, given ? sFile : short(0), given ? pAInfo : nullptr, n))
      return r;
  }
  if (const short r = plan.Run()) return r;
  if (progress && progress->moved)
    for (const _ACCOUNT& account : accounts) progress->moved(GuiStrTrim(account.szAccount));
  const short r = MoveEnd(hFolder, n);
  if (r != kStoreOk) errorlog(String("CategoryMoveFinish : the move's last update == ") + GuiStr(r));
  return r;
}
