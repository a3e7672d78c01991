/*
 * Builds test data by filling store structures from short rows and passing them to the store's own
 * write functions. Functions given an open profile or record set work in it; those given just
 * names or numbers open one for the call. WriteRecords fills in split parents, then goes through
 * WriteRecord and RecordOf to RecordWrite, while SumAccount is a separate step the caller takes
 * afterwards. ReadRecord and RecordsOf fetch what is stored. A failed write is recorded as a test
 * failure without stopping the test, so the code after it still runs.
 */
#include "common/testing/Card.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Exchange.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/Posts.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace programs_testing {

const std::vector<AccountRow>& AccountsOfEachType() {
  // Built once and shared by reference. The rows give name and type alone, so closed, currency and
  // limit keep their default of 0.
  static const std::vector<AccountRow> rows{{"Current", kAccountBank},
                                            {"Visa", kAccountCreditCard},
                                            {"Wallet", kAccountCash},
                                            {"House", kAccountAsset},
                                            {"Loan", kAccountLiability}};
  return rows;
}

void MakeCurrency(short number, const char* name, const char* rate) {
  ProfileHandle settings{String(kSettingsProfile)};
  // Both sections use the same key, the currency's number as text, which is what ties a name to
  // its rate.
  const String key = GuiStr(number), shownName(name), rateText(rate);
  EXPECT_EQ(PrfPutString(settings.get(), "Currencies", key, &shownName, 1), 0) << name;
  EXPECT_EQ(PrfPutString(settings.get(), kCurrencyRatesApp, key, &rateText, 1), 0) << name;
}

// The directory comes after FolderWrite because its name needs hFolder: number 1 gives "folio.1",
// relative to the current directory. One that already exists is no error.
short MakeCard(const char* name, const char* password) {
  _FOLDER folder;
  folder.szFolder = name;
  folder.szPassword = password;
  ProfileHandle folders;
  EXPECT_EQ(FolderWrite(folders.cache(), &folder), kStoreOk) << name;
  std::filesystem::create_directory("folio." + std::to_string(folder.hFolder));
  return folder.hFolder;
}

short MakeAccount(ProfileCache* card, const AccountRow& row) {
  _ACCOUNT a;
  a.szAccount = row.name;
  a.sType = row.type;
  a.bClosed = row.closed;
  a.sCurrency = row.currency;
  a.szInterest1 = row.rate1;
  a.szInterest2 = row.rate2;
  a.szNumber = row.number;
  // A limit of 0 is not written at all, so iCreditLimit keeps the value a new _ACCOUNT has.
  if (row.limit) a.iCreditLimit = Scaled(row.limit);
  EXPECT_EQ(AccountWrite(card, kCard, &a), kStoreOk) << row.name;
  return a.hAccount;
}

// One profile serves all rows, and the number at index i belongs to the row at index i.
std::vector<short> MakeAccounts(const std::vector<AccountRow>& rows) {
  std::vector<short> numbers;
  ProfileHandle card;
  for (const AccountRow& row : rows) numbers.push_back(MakeAccount(card.cache(), row));
  return numbers;
}

std::int32_t MakeCategory(ProfileCache* card, const char* path, short type, short tax) {
  _CATEGORY c;
  c.szCat = path;
  c.sCatType = type;
  c.bTax = tax;
  EXPECT_EQ(CategoryWrite(card, kCard, &c), 0) << path;
  return c.hCat;
}

std::int32_t MakeCategory(const char* path, short type) {
  ProfileHandle card;
  return MakeCategory(card.cache(), path, type);
}

namespace {

// A code or a class: a name the card keeps under a handle of its own.
std::int32_t MakeNamed(short (*write)(ProfileCache*, short, std::int32_t*, const String&), ProfileCache* card,
                       const char* name) {
  // Starts at 0, so a write that fails without setting it hands 0 back to the caller.
  std::int32_t h = 0;
  EXPECT_EQ(write(card, kCard, &h, name), 0) << name;
  return h;
}

}  // namespace

std::int32_t MakeCode(ProfileCache* card, const char* name) { return MakeNamed(CodeWrite, card, name); }

std::int32_t MakeCode(const char* name) {
  ProfileHandle card;
  return MakeCode(card.cache(), name);
}

std::int32_t MakeClass(ProfileCache* card, const char* name) { return MakeNamed(ClassWrite, card, name); }

std::int32_t MakeClass(const char* name) {
  ProfileHandle card;
  return MakeClass(card.cache(), name);
}

std::int32_t MakePost(const char* name, short months, short interest) {
  ProfileHandle card;
  _POST p;
  p.szPost = name;
  // Zero months selects the one-time kind; 3 selects the simple repeating kind with sMonths 3.
  p.sOption = months ? kPostSimple : kPostOneTime;
  p.sMonths = months;
  p.sInterest = interest;
  EXPECT_EQ(PostWrite(card.cache(), kCard, &p), 0) << name;
  return p.hPost;
}

void MakeBudget(std::int32_t category, short year, const std::array<long long, 12>& months, short frequency,
                short weekday) {
  ProfileHandle card;
  _BUDGET b;
  b.hCat = category;
  b.sYear = year;
  // Scaled one month at a time. A shorter list in the caller's braces is filled up with zeros, so
  // {100} budgets the first month and leaves the other eleven at 0.
  for (int i = 0; i < 12; ++i) b.iBudget[i] = Scaled(months[i]);
  b.sFrequency = frequency;
  b.sDayOfWeek = weekday;
  EXPECT_EQ(BudgetWrite(card.cache(), kCard, &b), 0);
}

_REC RecordOf(short account, const RecordRow& row) {
  _REC r;
  r.hAccount = account;
  r.sYear = row.y;
  r.sMonth = row.m;
  r.sDay = row.d;
  RecSetText(r.szAmount, row.amount);
  RecSetText(r.szPayee, row.payee);
  RecSetText(r.szMemo, row.memo);
  // A null balance skips the call and leaves the field as a new _REC has it, which differs from
  // storing an empty text.
  if (row.balance) RecSetText(r.szBalance, row.balance);
  r.bCleared = row.cleared;
  r.bDeleted = row.deleted;
  r.bVoid = row.voided;
  r.hPost = row.post;
  r.lhParent = row.parent;
  r.bSplit = row.split;
  r.hCat = row.cat;
  r.hClass = row.cls;
  r.hCode = row.code;
  r.lCheq = row.cheque;
  r.bTax = row.tax;
  // Must follow the assignment of row.cat, which it replaces: linkTo 3 gives hCat
  // kTransferCategoryBase + 3, whatever category the row names.
  if (row.linkTo) {
    r.hLinkAcct = row.linkTo;
    r.hCat = kTransferCategoryBase + row.linkTo;
  }
  return r;
}

std::int32_t WriteRecord(short file, AInfo* info, ProfileCache card, short account, const RecordRow& row) {
  _REC r = RecordOf(account, row);
  // RecordWrite's last argument is 1 for a transfer row and 0 for any other. The handle is read
  // from r after the write.
  EXPECT_EQ(RecordWrite(file, info, card, kCard, &r, row.linkTo ? 1 : 0), 0) << "writing " << row.payee;
  return r.lhRec;
}

void SumAccount(short file, AInfo* info, ProfileCache card, short account, short fromYear) {
  _REC from;
  from.hAccount = account;
  from.sYear = fromYear;
  from.sMonth = 1;
  from.sDay = 1;
  EXPECT_EQ(AccountSum(file, info, card, kCard, &from), 0);
}

std::vector<std::int32_t> WriteRecords(short account, const std::vector<RecordRow>& rows) {
  std::vector<std::int32_t> handles;
  AccountSet set(kCard, account);
  EXPECT_TRUE(set.IsOpen());
  for (RecordRow row : rows) {
    // Rows count from 1 and handles from 0, so splitOf 1 takes handles[0]. The parent has to stand
    // earlier in the table: in the second row splitOf 2 fails the size test, as one handle exists
    // by then, and the row keeps the parent it came with. The loop copies each row so that the
    // caller's table stays unchanged.
    if (row.splitOf > 0 && static_cast<std::size_t>(row.splitOf) <= handles.size()) row.parent = handles[row.splitOf - 1];
    handles.push_back(WriteRecord(set.file(), set.info(), set.profile(), account, row));
  }
  return handles;
}

void SumAccount(short account, short fromYear) {
  AccountSet set(kCard, account);
  EXPECT_TRUE(set.IsOpen());
  SumAccount(set.file(), set.info(), set.profile(), account, fromYear);
}

_REC ReadRecord(short file, AInfo* info, short account, std::int32_t handle) {
  _REC r;
  r.hAccount = account;
  r.lhRec = handle;
  // Clearing the handle is how a failed read shows, since the result code is not passed on.
  if (RecordRead(file, info, kCard, &r) != 0) r.lhRec = 0;
  return r;
}

_REC StoredRecord(short account, std::int32_t handle) {
  AccountSet set(kCard, account);
  // A set that does not open gives a default _REC and no test failure, so the caller has to check
  // lhRec.
  if (!set.IsOpen()) return _REC{};
  return ReadRecord(set.file(), set.info(), account, handle);
}

std::vector<_REC> RecordsOf(short file, AInfo* info) {
  std::vector<_REC> out;
  _REC r;
  // Declared outside the loop, like r, because the same two variables go into every call of the
  // walk. Any non-zero result ends it, an error as well as the last record.
  short started = 0;
  while (RecordsListFwd(file, info, kCard, &r, &started) == 0) out.push_back(r);
  return out;
}

}  // namespace programs_testing
