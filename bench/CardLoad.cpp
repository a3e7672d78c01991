/*
 * Builds a scratch installation with one card and fills it with generated records for the benches.
 * Open or OpenStore comes first and makes the installation, which g_home holds until the process
 * exits. The Add calls then create accounts and names, whose handles go into a Records plan, and
 * Load makes each record from its index and writes it raw, through a batch or singly.
 * LoadHousehold joins these steps into a whole household, and SqliteCopy reads an account back
 * into a database table.
 */
#include "bench/CardLoad.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Exchange.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/RecordBatch.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace bench_card {
namespace {

// Shared by Open and OpenStore, so the first call decides what the installation contains; later
// calls return it unchanged, whatever their arguments.
testing_support::TempHome* g_home = nullptr;

// The installation goes with the process: a card of the benches' size is some hundred MB.
void Remove() {
  delete g_home;
  g_home = nullptr;
}

short NameCard() {
  _FOLDER folder;
  folder.szFolder = "Bench";
  ProfileCache fc = 0;
  const bool written = FolderWrite(&fc, &folder) == 0;
  // FolderWrite leaves the profile it opened in fc, so it is closed here, whether or not the write
  // succeeded.
  if (fc) PrfClose(static_cast<HINI>(fc));
  return written ? folder.hFolder : 0;
}

void Date(const Records& plan, int i, _REC& r) {
  // Months count from January of firstYear as 0. With 100000 records over 120 months from January
  // 2015, record 50000 gets month 60, January 2020, and record 99999 month 119, December 2024. The
  // product is taken in 64 bits so that a large plan cannot overflow, and days stop at 28 to exist
  // in every month.
  const int month = plan.firstMonth - 1 + static_cast<int>(static_cast<long long>(i) * plan.months / plan.count);
  r.sYear = static_cast<short>(plan.firstYear + month / 12);
  r.sMonth = static_cast<short>(month % 12 + 1);
  r.sDay = static_cast<short>(1 + i % 28);
}

_REC Top(const Records& plan, int i) {
  _REC r;
  r.hAccount = plan.account;
  Date(plan, i, r);
  // Comes after the date, so that dress can replace it.
  if (plan.dress) plan.dress(i, r);
  return r;
}

void WriteRaw(const Records& plan, AccountSet& set) {
  std::int32_t handle = 1000;
  std::map<short, long> perYear;
  for (int i = 0; i < plan.count; ++i) {
    _REC r = Top(plan, i);
    r.lhRec = ++handle;
    std::array<char, TransRecord::kSize> raw{};
    TransRecord::encode(r, 0, raw);
    WRITEINDEXRECORD(set.file(), raw.data());
    // Counted by the year the record ends up with, as dress may have moved it.
    ++perYear[r.sYear];
  }
  for (const auto& [year, n] : perYear) {
    // The count is stored as four bytes, lowest first: 10000 is 0x2710 and becomes 10 27 00 00.
    const std::uint8_t count[4] = {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>((n >> 8) & 0xFF),
                                   static_cast<std::uint8_t>((n >> 16) & 0xFF), static_cast<std::uint8_t>(n >> 24)};
    PrfPutStruct(static_cast<HINI>(set.profile()), AccountApplication(kCard, plan.account, kRecordsSuffix),
                 GuiStr(year), count, 4, 1);
  }
}

// The lines of split record i under top, dated and parented as the store wants them.
template <typename WriteLine>
void Lines(const Records& plan, int i, const _REC& top, WriteLine write) {
  // top must have been written already, since the lines take its handle as their parent.
  if (top.bSplit != 1 || !plan.lines) return;
  for (_REC s : plan.lines(i, top)) {
    s.hAccount = top.hAccount;
    s.sYear = top.sYear;
    s.sMonth = top.sMonth;
    s.sDay = top.sDay;
    s.lhParent = top.lhRec;
    write(s);
  }
}

// A mirror is asked for only where the record names another account.
short Mirrored(const _REC& r) { return r.hLinkAcct != 0 ? 1 : 0; }

}  // namespace

testing_support::TempHome& Open(const char* app, const char* title, bool folders) {
  if (g_home) return *g_home;
  // The last argument 0 keeps a platform already set in the environment. Qt reads the variable
  // when the application is made, so this has to precede GuiInitApp.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
  std::atexit(Remove);
  if (folders) {
    std::filesystem::create_directory("folio.0");
    std::filesystem::create_directory("folio.1");
  }
  GuiInitApp(app, title);
  GuiInitWindows();
  pmtest::EnableTestMode();
  NameCard();
  return *g_home;
}

testing_support::TempHome& OpenStore() {
  if (g_home) return *g_home;
  g_home = new testing_support::TempHome();
  std::atexit(Remove);
  MakeCard();
  return *g_home;
}

short MakeCard() {
  std::filesystem::create_directory("folio.0");
  std::filesystem::create_directory("folio.1");
  return NameCard();
}

short AddAccount(const std::string& name, short type, short currency) {
  ProfileHandle card;
  _ACCOUNT a;
  a.szAccount = name;
  a.sType = type;
  a.sCurrency = currency;
  AccountWrite(card.cache(), kCard, &a);
  return a.hAccount;
}

std::int32_t AddCategory(const std::string& name, short type) {
  ProfileHandle card;
  _CATEGORY cat;
  cat.szCat = String(name);
  cat.sCatType = type;
  CategoryWrite(card.cache(), kCard, &cat);
  return cat.hCat;
}

std::int32_t AddCode(const std::string& name) {
  ProfileHandle card;
  std::int32_t h = 0;
  CodeWrite(card.cache(), kCard, &h, String(name));
  return h;
}

std::int32_t AddClass(const std::string& name) {
  ProfileHandle card;
  std::int32_t h = 0;
  ClassWrite(card.cache(), kCard, &h, String(name));
  return h;
}

// The set is opened before the clock starts and closed after the result is computed. The batch
// lives in an inner block, so whatever its destruction does is part of the time.
double Load(const Records& plan) {
  AccountSet set(kCard, plan.account);
  const auto start = std::chrono::steady_clock::now();
  if (plan.write == Records::Write::Raw) {
    WriteRaw(plan, set);
  } else if (plan.write == Records::Write::Batch) {
    RecordBatch batch(set.file(), set.info(), set.profile(), kCard, plan.account);
    if (plan.count > 0) {
      // Record 0 is made twice, here only for its date, so dress must give the same record for the
      // same i.
      const _REC first = Top(plan, 0);
      batch.Expect(first.sYear, first.sMonth, 1);
    }
    for (int i = 0; i < plan.count; ++i) {
      _REC r = Top(plan, i);
      batch.Write(&r, Mirrored(r));
      Lines(plan, i, r, [&](_REC& s) { batch.Write(&s, Mirrored(s)); });
    }
  } else {
    for (int i = 0; i < plan.count; ++i) {
      _REC r = Top(plan, i);
      RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, Mirrored(r));
      Lines(plan, i, r, [&](_REC& s) { RecordWrite(set.file(), set.info(), set.profile(), kCard, &s, Mirrored(s)); });
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

std::vector<std::int32_t> HouseholdCategories() {
  std::vector<std::int32_t> cats;
  // Parts 0 to 2 are income, the other 17 expense; even numbers go under Work, odd ones under
  // Home.
  for (int i = 0; i < 20; ++i)
    cats.push_back(AddCategory((i % 2 ? "Home:Part " : "Work:Part ") + std::to_string(i), i < 3 ? kCategoryIncome : kCategoryExpense));
  return cats;
}

std::string Amount(long long units) { return std::to_string(units); }

// Record i's own fields (see Household).
void HouseholdDress(const Household& h, int i, _REC& r) {
  const std::vector<std::int32_t>& cats = h.categories;
  r.bCleared = i % 3 == 0;
  r.bVoid = i % 97 == 50;
  // A cheque number goes before a code: record 55 is a multiple of 5 and of 11 and gets only
  // cheque 1055.
  if (i % 5 == 0) r.lCheq = 1000 + i;
  else if (i % 11 == 0) r.hCode = h.code;
  if (i % 7 == 0) r.hClass = h.klass;
  // Amounts are in hundredths: record 8 receives 250008, or 2,500.08, and record 1 pays 1250 + 37
  // = 1287, or 12.87.
  RecSetText(r.szAmount, String(Amount(i % 8 == 0 ? 250000 + i % 1000 : -(1250 + (i * 37) % 9000))));
  RecSetText(r.szPayee, String("Payee " + std::to_string(i % 1000)));
  RecSetText(r.szMemo, String("memo " + std::to_string(i % 7)));
  // The order decides: record 3 is split and record 27 a transfer, so neither gets a category
  // although both are multiples of 3.
  if (i % 10 == 3) {
    r.bSplit = 1;
  } else if (i % 20 == 7) {
    const short others[] = {h.savings, h.visa, h.euro};
    // Transfers take turns: record 7 goes to savings, 27 to visa, 47 to euro and 67 to savings
    // again.
    r.hLinkAcct = others[(i / 20) % 3];
    r.hCat = kTransferCategoryBase + r.hLinkAcct;
  } else if (i % 3 == 0) {
    r.hCat = cats[static_cast<std::size_t>(i) % cats.size()];
  }
}

// Split record i's lines: two or three shares of its amount, the last one the rest; one in
// three leaves its transaction a rest (of either sign), a three-line one has an uncategorized
// line, and one in six of those a transfer line to the savings account.
std::vector<_REC> HouseholdLines(const Household& h, int i, const _REC& top) {
  const std::vector<std::int32_t>& cats = h.categories;
  const long long whole = GuiVal(RecText(top.szAmount)).ToInt64();
  const int count = i % 20 == 3 ? 2 : 3;
  const long long rest = i % 30 == 3 ? 100 : i % 30 == 13 ? -100 : 0;
  std::vector<_REC> lines(static_cast<std::size_t>(count));
  long long left = whole - rest;
  for (int l = 0; l < count; ++l) {
    _REC& s = lines[static_cast<std::size_t>(l)];
    // The last line takes what is left, so rounding loses nothing. Record 13 has -1731 and a rest
    // of -100, which leaves -1631 to share: -1631 / 3 = -543, then -1088 / 3 = -362, and last
    // -726.
    const long long part = l + 1 == count ? left : left / 3;
    left -= part;
    RecSetText(s.szAmount, String(Amount(part)));
    RecSetText(s.szMemo, String("line " + std::to_string(l)));
    if (count == 3 && l == 1) {
      // True for records 13, 73, 133 and so on, every sixth split record.
      if (i % 60 == 13) {
        s.hLinkAcct = h.savings;
        s.hCat = kTransferCategoryBase + h.savings;
      }
      continue;  // uncategorized (or the transfer)
    }
    s.hCat = cats[static_cast<std::size_t>(i + l + 1) % cats.size()];
  }
  return lines;
}

}  // namespace

Household LoadHousehold(const HouseholdPlan& plan) {
  Household h;
  {
    // Currency 2 gets its name and rate before the Euro account refers to it.
    ProfileHandle settings{String(kSettingsProfile)};
    const String name("Euro"), rate(kEuroRate);
    PrfPutString(settings.get(), "Currencies", "2", &name, 1);
    PrfPutString(settings.get(), kCurrencyRatesApp, "2", &rate, 1);
  }
  h.categories = plan.categories.empty() ? HouseholdCategories() : plan.categories;
  h.code = AddCode("Transfer");
  h.klass = AddClass("Office");
  h.current = AddAccount("Current");
  h.savings = AddAccount("Savings");
  h.visa = AddAccount("Visa", kAccountCreditCard);
  h.euro = AddAccount("Euro", kAccountBank, 2);
  h.transactions = plan.transactions;
  Records records(h.current, plan.transactions, plan.firstYear, plan.months, plan.firstMonth);
  records.write = Records::Write::Batch;
  records.dress = [&h](int i, _REC& r) { HouseholdDress(h, i, r); };
  records.lines = [&h](int i, const _REC& top) { return HouseholdLines(h, i, top); };
  // Load's own figure is not used, as it leaves out the opening and closing of the set and the
  // balances.
  const auto start = std::chrono::steady_clock::now();
  Load(records);
  // Transfers put mirrors into the other three accounts, so their balances have to be made as
  // well.
  for (const short account : {h.current, h.savings, h.visa, h.euro}) {
    AccountSet set(kCard, account);
    RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, account);
  }
  h.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return h;
}

sqlite3* SqliteCopy(const char* path, short account) {
  sqlite3* db = nullptr;
  sqlite3_open(path, &db);
  // The journal mode cannot be switched to WAL inside a transaction, so it is set first. BEGIN
  // stays open until the COMMIT after the loop, which makes the inserts one transaction instead of
  // one each.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE tx(h INTEGER PRIMARY KEY, y, m, d, rec BLOB);"
                   "CREATE INDEX date ON tx(y, m, d, h); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO tx VALUES(?,?,?,?,?)", -1, &st, nullptr);
  AccountSet set(kCard, account);
  _REC r;
  short started = 0;
  while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) {
    std::array<char, TransRecord::kSize> raw{};
    TransRecord::encode(r, 0, raw);
    sqlite3_bind_int(st, 1, r.lhRec);
    sqlite3_bind_int(st, 2, r.sYear);
    sqlite3_bind_int(st, 3, r.sMonth);
    sqlite3_bind_int(st, 4, r.sDay);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on raw, which
    // ends with each turn.
    sqlite3_bind_blob(st, 5, raw.data(), static_cast<int>(raw.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // The open connection passes to the caller, who has to close it.
  return db;
}

}  // namespace bench_card
