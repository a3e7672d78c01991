#pragma once
// A report run over a small card: accounts of each type, categories, classes and codes, and
// records written through the record store; the report profile open as a run holds it, the
// chosen accounts and period stored as the options dialog's OK stores them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/testing/Card.h"
#include "platform/gui/core/Files.h"
#include "reports/Register.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/WorkFiles.h"
#include "reports/tests/ReportFixture.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/RecordWrite.h"
#include "store/TransactionRecord.h"
#include "store/tests/TwoAccountCard.h"

namespace report_testing {

// One record to write: amount in smallest units (-5000 is -50.00).
struct Rec {
  short y = 2024, m = 3, d = 1;
  long long amount = 0;
  std::string payee = "Shop";
  std::int32_t cat = 0, cls = 0, cheq = 0, code = 0;
  long long balance = 0;
  short voided = 0, deleted = 0, cleared = 0, split = 0, tax = 0;
  std::int32_t parent = 0, post = 0;
  std::string memo = "";
};

class CardTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StoreModule().decimalSeparator = ".";
    StoreModule().decimalDigits = 2;
    store_test::MakeTwoAccountCard(home_.install());
    hFolder = store_test::kCard;
    hAccount = 0;
    report_ = PrfOpen("qdreport.ini");
    hIniReport = static_cast<std::int32_t>(report_);
    ReportBuildersRegister();
    pmtest::ClearMessageBoxes();
  }
  void TearDown() override {
    hIniReport = 0;
    PrfClose(report_);
    ReportTest::TearDown();
  }
  short AddAccount(const char* name, short type, short currency = 0) {
    ProfileHandle card;
    return programs_testing::MakeAccount(card.cache(), {.name = name, .type = type, .currency = currency});
  }
  std::int32_t Category(const char* path, short type) { return programs_testing::MakeCategory(path, type); }
  std::int32_t Class(const char* name) { return programs_testing::MakeClass(name); }
  std::int32_t Code(const char* name) { return programs_testing::MakeCode(name); }
  // Writes the record; its handle.
  std::int32_t Add(short account, const Rec& r) {
    const std::string amount = std::to_string(r.amount), balance = std::to_string(r.balance);
    return programs_testing::WriteRecords(
               account, {{.y = r.y, .m = r.m, .d = r.d, .amount = amount.c_str(), .payee = r.payee.c_str(),
                          .cleared = r.cleared, .deleted = r.deleted, .voided = r.voided, .post = r.post,
                          .parent = r.parent, .split = r.split, .cat = r.cat, .cls = r.cls, .code = r.code,
                          .cheque = r.cheq, .tax = r.tax, .memo = r.memo.c_str(), .balance = balance.c_str()}})
        .front();
  }
  // "PrintAccounts" as OK stores it: one key per account, its name.
  void Choose(const std::vector<std::pair<std::string, short>>& accounts) {
    PrfDeleteApp(report_, "PrintAccounts");
    for (const auto& [name, number] : accounts) {
      const std::int16_t n = number;
      PrfPutStruct(report_, "PrintAccounts", String(name), &n, 2, 1);
    }
  }
  void Period(short y1, short m1, short d1, short y2, short m2, short d2, short doStandard = 0, short adjust = 0) {
    const String from = DateFormat(y1, m1, d1), to = DateFormat(y2, m2, d2);
    PrfPutString(report_, "PrintOptions", "szFrom", &from, 1);
    PrfPutString(report_, "PrintOptions", "szTo", &to, 1);
    PrfPutStruct(report_, "PrintOptions", "AdjustUncategorized", &adjust, 2, 1);
    PrfPutStruct(report_, "PrintOptions", "bDoStandard", &doStandard, 2, 1);
  }
  // The lines of a run file; empty when it is missing.
  static std::vector<std::string> Lines(const char* name = kTransactionsWorkFile) {
    std::vector<std::string> out;
    GuiFile* f = nullptr;
    if (FileOpen(f, ReportRunFile(name), kFileRead | kFileText) != 0) return out;
    String line;
    while (FileGetLine(f, line) == 0) out.push_back(line.str());
    FileClose(f);
    return out;
  }
  // The entries of a work file: each the lines up to its "^", joined by "|".
  static std::vector<std::string> Entries(const char* name = kTransactionsWorkFile) {
    std::vector<std::string> out;
    std::string cur;
    for (const auto& l : Lines(name)) {
      if (l == "^") {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += cur.empty() ? l : "|" + l;
      }
    }
    return out;
  }
  static std::string ListValue(const char* app, const std::string& key) {
    ProfileHandle list(ReportRunFile(kReportListProfile));
    String v[1] = {String()};
    if (PrfGetString(list.get(), app, String(key), v, 1) != 0) return "<missing>";
    return v[0].str();
  }
  static std::int32_t ItemHandle(const char* app, const std::string& key) {
    ProfileHandle list(ReportRunFile(kReportListProfile));
    std::int32_t h = 0x7fffffff;
    ReportItemHandleRead(list.get(), app, String(key), &h);
    return h;
  }
  static std::vector<std::string> Keys(const char* app) {
    ProfileHandle list(ReportRunFile(kReportListProfile));
    std::vector<std::string> out;
    for (const String& k : PrfKeyNames(list.get(), app)) out.push_back(k.str());
    return out;
  }
  // The Subtotal dialog that the Transactions command runs: its OK with no grouping.
  static void QueueSubtotalOk() {
    pmtest::QueueDialogAction([](HWND subtotal) { pmtest::Click(subtotal, DID_OK); });
  }
  HINI report_ = 0;
};

inline std::string Amount(long long units) {
  return ScaledToDollar(Scaled(units), 1).str();
}

}  // namespace report_testing
