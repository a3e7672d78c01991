#pragma once
// A card with one account in a scratch installation directory, national settings of our
// own, and helpers that write transactions and postdated items through the record store.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "balances/Module.h"
#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "isam/high/isamhigh.h"
#include "platform/dos/ModuleFormat.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/Posts.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"
#include "store/TransactionRecord.h"

namespace balances_test {

// "PM_National" of the scratch user profile, read in by the libraries.
inline void SetNational(const char* thousands, const char* decimal, int digits, const char* dateSep = "/",
                        const char* dateOrder = "0") {
  common_test::SetNationalAll(thousands, decimal, digits, dateSep, dateOrder);
}

// A language module of the test's own texts in the installation directory.
inline void WriteTexts(const testing_support::TempHome& home,
                       const std::vector<std::pair<std::uint32_t, std::string>>& texts) {
  std::vector<dos::module::Resource> resources;
  for (const auto& [id, text] : texts) {
    const auto* b = reinterpret_cast<const std::byte*>(text.data());
    resources.push_back({dos::RT_STRING, id, std::vector<std::byte>(b, b + text.size())});
  }
  const std::vector<std::byte> image = dos::module::EncodeModule(std::move(resources));
  testing_support::WriteFileBytes(home.file("qd_str.dll"),
                                  std::string(reinterpret_cast<const char*>(image.data()), image.size()));
}

// Turns the error log on for this process (read once per process, so set before any log).
inline void DebugOn() {
  HINI h = PrfOpen(kSettingsProfile);
  short one = 1;
  PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
  PrfClose(h);
}

class CardFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;

  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    SetNational(",", ".", 2);
    BalancesModuleReset();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    if (folders != 0) PrfClose(static_cast<HINI>(folders));
    ASSERT_EQ(folder.hFolder, kCard);
  }
  void TearDown() override {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }

  short MakeAccount(const char* name, short type = kAccountBank, const char* rate1 = "", const char* rate2 = "") {
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = type;
    a.szInterest1 = rate1;
    a.szInterest2 = rate2;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, a.hAccount), 0);
    account_ = a.hAccount;
    return a.hAccount;
  }

  // A new transaction; returns its handle.
  std::int32_t Write(short y, short m, short d, const char* amount, const char* payee = "Payee",
                     std::int32_t cheque = 0) {
    _REC r = Rec(y, m, d, amount, payee, cheque);
    return Write(r);
  }
  std::int32_t Write(_REC& r) {
    r.hAccount = account_;
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0) << "writing " << RecText(r.szPayee).str();
    return r.lhRec;
  }
  static _REC Rec(short y, short m, short d, const char* amount, const char* payee = "Payee",
                  std::int32_t cheque = 0) {
    _REC r;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    r.lCheq = cheque;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    return r;
  }
  // Totals the running balances from the first record on.
  void Sum() {
    _REC from;
    from.hAccount = account_;
    from.sYear = 1901;
    from.sMonth = 1;
    from.sDay = 1;
    ASSERT_EQ(AccountSum(file_, &info_, cache_, kCard, &from), 0);
  }
  // A postdated item repeating every month (interest kind as given).
  std::int32_t MonthlyPost(const char* name, short interest = 0) {
    _POST p;
    p.szPost = name;
    p.sOption = kPostSimple;
    p.sMonths = 1;
    p.sInterest = interest;
    EXPECT_EQ(PostWrite(&cache_, kCard, &p), 0);
    return p.hPost;
  }
  std::int32_t OncePost(const char* name) {
    _POST p;
    p.szPost = name;
    p.sOption = kPostOneTime;
    EXPECT_EQ(PostWrite(&cache_, kCard, &p), 0);
    return p.hPost;
  }
  void UseAccount() {
    BalancesModule().card = kCard;
    BalancesModule().account = account_;
  }

  testing_support::TempHome home_;
  ProfileCache cache_ = 0;
  short file_ = 0;
  AInfo info_{};
  short account_ = 0;
};

// The nine fields of a detail line.
inline std::vector<std::string> Fields(const String& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line.str()) {
    if (c == '\t') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

}  // namespace balances_test
