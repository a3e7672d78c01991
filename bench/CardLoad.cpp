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
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace bench_card {
namespace {

testing_support::TempHome* g_home = nullptr;

short NameCard() {
  _FOLDER folder;
  folder.szFolder = "Bench";
  ProfileCache fc = 0;
  const bool written = FolderWrite(&fc, &folder) == 0;
  if (fc) PrfClose(static_cast<HINI>(fc));
  return written ? folder.hFolder : 0;
}

void Date(const Records& plan, int i, _REC& r) {
  const int month = plan.firstMonth - 1 + static_cast<int>(static_cast<long long>(i) * plan.months / plan.count);
  r.sYear = static_cast<short>(plan.firstYear + month / 12);
  r.sMonth = static_cast<short>(month % 12 + 1);
  r.sDay = static_cast<short>(1 + i % 28);
}

_REC Top(const Records& plan, int i) {
  _REC r;
  r.hAccount = plan.account;
  Date(plan, i, r);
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
    ++perYear[r.sYear];
  }
  for (const auto& [year, n] : perYear) {
    const std::uint8_t count[4] = {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>((n >> 8) & 0xFF),
                                   static_cast<std::uint8_t>((n >> 16) & 0xFF), static_cast<std::uint8_t>(n >> 24)};
    PrfPutStruct(static_cast<HINI>(set.profile()), AccountApplication(kCard, plan.account, kRecordsSuffix),
                 GuiStr(year), count, 4, 1);
  }
}

}  // namespace

testing_support::TempHome& Open(const char* app, const char* title, bool folders) {
  if (g_home) return *g_home;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_home = new testing_support::TempHome(true);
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
  MakeCard();
  return *g_home;
}

short MakeCard() {
  std::filesystem::create_directory("folio.0");
  std::filesystem::create_directory("folio.1");
  return NameCard();
}

short AddAccount(const std::string& name) {
  ProfileHandle card;
  _ACCOUNT a;
  a.szAccount = name;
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

double Load(const Records& plan) {
  AccountSet set(kCard, plan.account);
  const auto start = std::chrono::steady_clock::now();
  if (plan.write == Records::Write::Raw) {
    WriteRaw(plan, set);
  } else if (plan.write == Records::Write::Batch) {
    RecordBatch batch(set.file(), set.info(), set.profile(), kCard, plan.account);
    for (int i = 0; i < plan.count; ++i) {
      _REC r = Top(plan, i);
      batch.Write(&r, 0);
    }
  } else {
    for (int i = 0; i < plan.count; ++i) {
      _REC r = Top(plan, i);
      RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, r.hLinkAcct != 0 ? 1 : 0);
      if (r.bSplit != 1 || !plan.lines) continue;
      for (_REC s : plan.lines(i, r)) {
        s.hAccount = r.hAccount;
        s.sYear = r.sYear;
        s.sMonth = r.sMonth;
        s.sDay = r.sDay;
        s.lhParent = r.lhRec;
        RecordWrite(set.file(), set.info(), set.profile(), kCard, &s, 0);
      }
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

sqlite3* SqliteCopy(const char* path, short account) {
  sqlite3* db = nullptr;
  sqlite3_open(path, &db);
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
    sqlite3_bind_blob(st, 5, raw.data(), static_cast<int>(raw.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace bench_card
