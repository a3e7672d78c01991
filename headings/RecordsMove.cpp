// What follows a category when it moves: its records in every account of the card, its
// memorized items and split lines, and its budget years (every year, its frequency and
// weekday kept as stored).
//
// A move of records is noted before its first write. The note ("Cats.Move" of the card
// profile: the handle the records leave, the one they go to, and whether the category they
// leave goes at the end) is written in the same update of the card profile as the category
// change that asks for the move, so the two stand or fall together. The records then move as
// one change plan of the record store (all of it or nothing, finished by the next open of an
// account if the program stops), and the memorized items, the category left behind and the
// note go in one last update. A stop anywhere leaves the note; the category editor's next
// start, or the next move it makes, finishes it, and a move made again finds nothing left.
#include <vector>

#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Budgets.h"
#include "store/ChangePlan.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/ProfileRecords.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

constexpr std::int32_t kTextRefresh = 76, kTextCopy = 66, kTextBudget = 287;
constexpr const char* kMoveApp = "Cats.Move";

void Field(const String& text) { Frame1()[kStatusField].SetText(text); }

// The handles of the category's records first, then each rewritten: rewriting the category
// moves the record in the very index the listing walks, which would meet it again, or skip
// others, when both are done in one walk.
std::vector<std::int32_t> RecordsOf(AccountSet& set, short account, std::int32_t category) {
  std::vector<std::int32_t> out;
  _REC r;
  r.hAccount = account;
  r.hCat = category;
  r.sYear = 0;
  short started = 0;
  while (RecordsListCategory(set.file(), set.info(), Cats().CatsFolder, &r, &started) == 0) {
    out.push_back(r.lhRec);
    r.hCat = category;
    r.sYear = 0;
  }
  return out;
}

std::vector<_ACCOUNT> CardAccounts() {
  ProfileHandle cache;
  std::vector<_ACCOUNT> accounts;
  _ACCOUNT a;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), Cats().CatsFolder, &a, &started, &keys, 1) == 0) accounts.push_back(a);
  return accounts;
}

void NotePut(HINI ini, const char* key, std::int32_t value) {
  char b[4];
  PutLong(b, value);
  PrfPutStruct(ini, kMoveApp, key, b, 4, 1);
}
std::int32_t NoteGet(HINI ini, const char* key) {
  char b[4];
  return PrfGetStruct(ini, kMoveApp, key, b, 4, 1) == 0 ? GetLong(b) : -1;
}

// The memorized items and split lines of the category given the other one.
short MemorizedMove(ProfileCache* cache, std::int32_t from, std::int32_t to) {
  std::vector<_MEMORIZED> items;
  _MEMORIZED m;
  short started = 0;
  String keys;
  while (MemsList(cache, Cats().CatsFolder, &m, &started, &keys) == 0)
    if (m.hCat == from) items.push_back(m);
  for (_MEMORIZED& item : items) {
    item.hCat = to;
    if (const short r = MemWrite(cache, Cats().CatsFolder, &item); r != 0) return r;
  }
  return 0;
}

// The records of the category in one account, read, that a move gives another category.
std::vector<_REC> RecordsToMove(AccountSet& set, short account, std::int32_t category) {
  std::vector<_REC> out;
  for (std::int32_t handle : RecordsOf(set, account, category)) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = account;
    if (RecordRead(set.file(), set.info(), Cats().CatsFolder, &r) == 0 && r.hCat == category) out.push_back(r);
  }
  return out;
}

}  // namespace

long CatsRecordsCount(std::int32_t handle) {
  long n = 0;
  for (const _ACCOUNT& account : CardAccounts()) {
    AccountSet set(Cats().CatsFolder, account.hAccount);
    if (set.IsOpen()) n += static_cast<long>(RecordsToMove(set, account.hAccount, handle).size());
  }
  return n;
}

bool CatsRecordsMove(std::int32_t oldHandle, std::int32_t newHandle) {
  const std::vector<_ACCOUNT> accounts = CardAccounts();
  std::vector<short> numbers;
  for (const _ACCOUNT& a : accounts) numbers.push_back(a.hAccount);
  ChangePlan plan(Cats().CatsFolder, numbers, StrFromTable(kTextRefresh));
  if (!plan.held()) return false;
  std::vector<String> done;
  for (const _ACCOUNT& account : accounts) {
    Field(String("Updating account: ") + GuiStrTrim(account.szAccount) + String("..."));
    AccountSet set(Cats().CatsFolder, account.hAccount);
    if (!set.IsOpen()) return false;
    for (_REC& r : RecordsToMove(set, account.hAccount, oldHandle)) {
      r.hCat = newHandle;
      plan.PutRecord(r);
    }
    done.push_back(GuiStrTrim(account.szAccount));
  }
  const short rc = plan.Run();
  if (rc != 0) Field(String("RecordWrite == ") + GuiStr(rc));
  else
    for (const String& name : done) StatusLine(String("   ") + StrFromTable(kTextRefresh) + String(" : ") + name);
  if (rc == 0) Field(String(""));
  return rc == 0;
}

CatsBudgets CatsBudgetsTake(ProfileCache* cache, std::int32_t handle) {
  CatsBudgets out;
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return out;
  const HINI ini = static_cast<HINI>(*cache);
  const String app = BudgetApplication(handle);
  for (const String& key : PrfKeyNames(ini, app)) {
    const ULONG size = PrfGetSize(ini, app, key);
    std::string bytes(size, '\0');
    if (size > 0 && size < 0x7FFF && PrfGetStruct(ini, app, key, bytes.data(), static_cast<std::int16_t>(size), 1) == 0)
      out.push_back({key, bytes});
  }
  return out;
}

short CatsBudgetsPut(ProfileCache* cache, std::int32_t handle, const CatsBudgets& budgets) {
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return kStoreRefused;
  const HINI ini = static_cast<HINI>(*cache);
  const String app = BudgetApplication(handle);
  for (const auto& [key, bytes] : budgets) {
    if (const short r = PrfPutStruct(ini, app, key, bytes.data(), static_cast<std::int16_t>(bytes.size()), 1); r != 0)
      return r;
    char raw[BudgetRecord::kSize];
    if (bytes.size() == sizeof raw) {
      std::copy(bytes.begin(), bytes.end(), raw);
      StatusLine(String("   ") + StrFromTable(kTextCopy) + String(" : ") + StrFromTable(kTextBudget) + String(" (") +
                 GuiStr(BudgetRecord::decode(raw).year) + String(")"));
    }
  }
  return kStoreOk;
}

void CatsMoveNote(ProfileCache* cache, std::int32_t from, std::int32_t to, bool dropFrom) {
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return;
  const HINI ini = static_cast<HINI>(*cache);
  NotePut(ini, "from", from);
  NotePut(ini, "to", to);
  NotePut(ini, "drop", dropFrom ? 1 : 0);
}

bool CatsMoveFinish() {
  std::int32_t from = -1, to = -1, drop = 0;
  {
    ProfileHandle cache;
    if (CardProfileOpen(cache.cache(), Cats().CatsFolder) != kStoreOk) return true;
    from = NoteGet(cache.get(), "from");
    to = NoteGet(cache.get(), "to");
    drop = NoteGet(cache.get(), "drop");
  }
  if (from < 1 || to < 0) return true;  // nothing noted
  if (!CatsRecordsMove(from, to)) return false;
  ProfileHandle cache;
  if (CardProfileOpen(cache.cache(), Cats().CatsFolder) != kStoreOk) return false;
  const HINI ini = cache.get();
  // The memorized items, the category left behind and the note: one update.
  if (!PrfBeginUpdate(ini)) return false;
  short r = MemorizedMove(cache.cache(), from, to);
  if (r == 0 && drop == 1) {
    _CATEGORY gone;
    gone.hCat = from;
    short deleted = 0;
    if (CategoryRead(cache.cache(), Cats().CatsFolder, &gone, 1, &deleted) == 0)
      r = CategoryDelete(cache.cache(), Cats().CatsFolder, from, 1);
  }
  if (r == 0) r = PrfDeleteApp(ini, kMoveApp) == 0 ? 0 : kStoreProfileFailed;
  return PrfEndUpdate(ini, r == 0) && r == 0;
}

bool CatsMovePending() {
  ProfileHandle cache;
  if (CardProfileOpen(cache.cache(), Cats().CatsFolder) != kStoreOk) return false;
  return NoteGet(cache.get(), "from") >= 1;
}

bool CatsMoveSettled() {
  if (!CatsMovePending()) return true;
  CatsMoveFinish();
  CatsReload(kSideBoth);
  return false;
}
