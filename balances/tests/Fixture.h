#pragma once
// The shared card with one account, national settings of our own, and helpers that write
// transactions and postdated items into the account's open set.
#include <filesystem>
#include <string>
#include <vector>

#include "balances/Module.h"
#include "common/National.h"
#include "common/testing/Card.h"
#include "common/tests/LanguageFixture.h"
#include "isam/high/isamhigh.h"
#include "platform/prf/Prf.h"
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
  common_test::WriteLanguageModule(home, texts);
}

using programs_testing::DebugOn;

class CardFixture : public programs_testing::Installation {
 protected:
  CardFixture() : Installation(false) {}
  void SetUp() override {
    Installation::SetUp();
    SetNational(",", ".", 2);
    BalancesModuleReset();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
  }
  void TearDown() override {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }

  short MakeAccount(const char* name, short type = kAccountBank, const char* rate1 = "", const char* rate2 = "") {
    account_ = programs_testing::MakeAccount(&cache_, {.name = name, .type = type, .rate1 = rate1, .rate2 = rate2});
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
    return account_;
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
    return programs_testing::RecordOf(0, {.y = y, .m = m, .d = d, .amount = amount, .payee = payee, .cheque = cheque});
  }
  // Totals the running balances from the first record on.
  void Sum() { programs_testing::SumAccount(file_, &info_, cache_, account_); }
  // A postdated item repeating every month (interest kind as given).
  std::int32_t MonthlyPost(const char* name, short interest = 0) { return programs_testing::MakePost(name, 1, interest); }
  std::int32_t OncePost(const char* name) { return programs_testing::MakePost(name, 0); }
  void UseAccount() {
    BalancesModule().card = kCard;
    BalancesModule().account = account_;
  }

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
