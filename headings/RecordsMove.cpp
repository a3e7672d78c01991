// The records and budgets that follow a category: every record of one category, in every
// account of the card, given another; a category's budget years kept in the scratch profile
// and written to another category.
#include <vector>

#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

constexpr std::int32_t kTextRefresh = 76, kTextCopy = 66, kTextBudget = 287;

void Field(const String& text) { Frame1()[kStatusField].SetText(text); }

String BudgetApp(std::int32_t handle) { return String("Cats.Budget.") + GuiStr(handle); }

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

void AccountRecordsMove(const _ACCOUNT& account, std::int32_t oldHandle, std::int32_t newHandle) {
  Field(String("Updating account: ") + GuiStrTrim(account.szAccount) + String("..."));
  AccountSet set(Cats().CatsFolder, account.hAccount);
  if (!set.IsOpen()) return;
  for (std::int32_t handle : RecordsOf(set, account.hAccount, oldHandle)) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = account.hAccount;
    if (RecordRead(set.file(), set.info(), Cats().CatsFolder, &r) != 0 || r.hCat != oldHandle) continue;
    r.hCat = newHandle;
    // A record that cannot be rewritten keeps its old category; the code stays in the field.
    const short rc = RecordWrite(set.file(), set.info(), set.profile(), Cats().CatsFolder, &r, 0);
    if (rc != 0) Field(String("RecordWrite == ") + GuiStr(rc));
  }
  StatusLine(String("   ") + StrFromTable(kTextRefresh) + String(" : ") + GuiStrTrim(account.szAccount));
}

}  // namespace

void CatsRecordsMove(std::int32_t oldHandle, std::int32_t newHandle) {
  ProfileHandle cache;
  std::vector<_ACCOUNT> accounts;
  _ACCOUNT a;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), Cats().CatsFolder, &a, &started, &keys, 1) == 0) accounts.push_back(a);
  cache.Close();
  for (const _ACCOUNT& account : accounts) AccountRecordsMove(account, oldHandle, newHandle);
  Field(String(""));
}

void CatsBudgetsSave(std::int32_t handle) {
  ProfileHandle scratch{String(kScratchProfile)};
  if (!scratch) return;
  for (const String& app : PrfKeyNames(scratch.get(), String()))
    if (GuiStrLeft(app, 12) == String("Cats.Budget.")) PrfDeleteApp(scratch.get(), app);
  ProfileHandle cache;
  _BUDGET b;
  short started = 0;
  String keys;
  while (BudgetsList(cache.cache(), Cats().CatsFolder, handle, &b, &started, &keys) == 0) {
    BudgetRecord record;
    record.year = b.sYear;
    for (int m = 0; m < BudgetRecord::kMonths; ++m) record.amounts[m] = b.iBudget[m];
    char bytes[BudgetRecord::kSize];
    record.encode(bytes);
    PrfPutStruct(scratch.get(), BudgetApp(handle), GuiStr(b.sYear), bytes, BudgetRecord::kSize, 1);
  }
}

void CatsBudgetsRestore(std::int32_t oldHandle, std::int32_t newHandle) {
  ProfileHandle scratch{String(kScratchProfile)};
  if (!scratch) return;
  ProfileHandle cache;
  for (const String& key : PrfKeyNames(scratch.get(), BudgetApp(oldHandle))) {
    char bytes[BudgetRecord::kSize];
    if (PrfGetStruct(scratch.get(), BudgetApp(oldHandle), key, bytes, BudgetRecord::kSize, 1) != 0) continue;
    const BudgetRecord record = BudgetRecord::decode(bytes);
    _BUDGET b;
    b.hBudget = b.hCat = newHandle;
    b.sYear = record.year;
    for (int m = 0; m < BudgetRecord::kMonths; ++m) b.iBudget[m] = record.amounts[m];
    if (BudgetWrite(cache.cache(), Cats().CatsFolder, &b) == 0)
      StatusLine(String("   ") + StrFromTable(kTextCopy) + String(" : ") + StrFromTable(kTextBudget) + String(" (") +
                 GuiStr(record.year) + String(")"));
  }
}
