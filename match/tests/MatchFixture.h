#pragma once
// The shared installation with one card "Household" and its account "Current", records
// written into it through the record store, and the reconcile window loaded on it in this
// process as "qdmatch <card> <account> 0" loads it.
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/testing/Card.h"
#include "match/Reconcile.h"
#include "match/Services.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace match_test {

// stand_in_book as a book or the desk under title: says "ready <handle>" and writes each
// registration and reread it gets as "<message> <mp1> <mp2>" (message and mp1 in hexadecimal).
inline std::vector<std::string> Listener(const std::string& title) {
  return {"--title", title, "--ready-handle", "--log", "UM_CHILD_REGISTER={msg:x4} {mp1:x8} {mp2}",
          "--log", "UM_ACCOUNT_REREAD={msg:x4} {mp1:x8} {mp2}"};
}

class MatchFixture : public programs_testing::ProgramTest {
 protected:
  MatchFixture() : ProgramTest("qdmatch", "Reconcile") {}
  void SetUp() override {
    ProgramTest::SetUp();
    Rec() = RecState{};
    RealServices();
    ReconcileClassesRegister();
    GuiInitDLLs();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    account_ = programs_testing::MakeAccounts({{"Current"}}).front();
  }
  void TearDown() override {
    RealServices();
    if (FRec().Handle()) {
      pmtest::WaitFor([] { return !Rec().ThreadUncleared; }, 10000);
      pmtest::ProcessEvents(0);
      FRec().Unload();
    }
    ProgramTest::TearDown();
  }

  // No hook of a test's own, and the services the program uses.
  static void RealServices() {
    Hooks() = RecHooks{};
    Services() = RecServicesReal();
  }

  void Reconciled(short y, short m, short d) {
    ProfileHandle card;
    _ACCOUNT a;
    a.hAccount = account_;
    ASSERT_EQ(AccountRead(card.cache(), kCard, &a), 0);
    a.sReconYear = y, a.sReconMonth = m, a.sReconDay = d;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), 0);
  }

  // Writes the records and totals the account; their handles in the order given.
  std::vector<std::int32_t> Write(const std::vector<programs_testing::RecordRow>& entries) {
    const std::vector<std::int32_t> handles = programs_testing::WriteRecords(account_, entries);
    programs_testing::SumAccount(account_, 1990);
    return handles;
  }

  // args: those after the program's name.
  bool Open(const std::vector<std::string>& args = {}) {
    SaveCommandLine(args.empty() ? std::vector<std::string>{"1", std::to_string(account_), "0"} : args);
    FRec().Set(nullptr, kFRec, "FRec", FRecProc);
    if (!FRec().Load(GuiDesktopWindow()) || !Rec().started) return false;
    WinShowWindow(FRec().Handle(), TRUE);
    FRecLayout();
    pmtest::ProcessEvents(0);
    return true;
  }

  static _WINDOW* C(USHORT id) { return FRec().Control(id); }
  static std::string Text(USHORT id) { return C(id)->GetText().str(); }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (LONG i = 0, n = C(kUncleared)->ItemCount(); i < n; ++i) out.push_back(C(kUncleared)->GetItemText(i).str());
    return out;
  }
  static short MarkOf(SHORT i) {
    _LBBOOKITEMS item;
    ParseSubItemText(C(kUncleared)->GetItemText(i), &item);
    return item.sMark;
  }
  static void WaitLoaded() {
    ASSERT_TRUE(pmtest::WaitFor([] { return !Rec().ThreadUncleared; }, 10000));
    pmtest::ProcessEvents(0);
  }
  // A credit/debit item as the item dialog stores it (the amount in smallest units), with
  // its line in list 3005.
  static void AddItem(SHORT handle, const char* amount, bool debit, const char* description = "Fee") {
    const String texts[5] = {"0", description, "0", amount, debit ? "1" : "0"};
    PrfPutString(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(handle), texts, 5);
    const SHORT at = C(kItems)->InsertItem(GuiStr(handle));
    C(kItems)->SetItemHandle(at, handle);
  }
  _REC Stored(std::int32_t handle) {
    const _REC r = programs_testing::StoredRecord(account_, handle);
    EXPECT_NE(r.lhRec, 0) << "reading " << handle;
    return r;
  }
  _ACCOUNT StoredAccount() {
    ProfileHandle card;
    _ACCOUNT a;
    a.hAccount = account_;
    AccountRead(card.cache(), kCard, &a);
    return a;
  }

  short account_ = 0;
};

}  // namespace match_test
