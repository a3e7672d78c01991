#pragma once
// A scratch installation with one card "Household" and its account "Current", records
// written into it through the record store, and the reconcile window loaded on it in this
// process as "qdmatch <card> <account> 0" loads it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "common/tests/NationalFixture.h"
#include "match/Reconcile.h"
#include "match/Services.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace match_test {

// stand_in_book as a book or the desk under title: says "ready <handle>" and writes each
// registration and reread it gets as "<message> <mp1> <mp2>" (message and mp1 in hexadecimal).
inline std::vector<std::string> Listener(const std::string& title) {
  return {"--title", title, "--ready-handle", "--log", "UM_CHILD_REGISTER={msg:x4} {mp1:x8} {mp2}",
          "--log", "UM_ACCOUNT_REREAD={msg:x4} {mp1:x8} {mp2}"};
}

struct Entry {
  short y, m, d;
  const char* amount;  // whole smallest units
  const char* payee;
  short cleared = 0, deleted = 0, voided = 0;
  std::int32_t post = 0;
};

class MatchFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;

  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    common_test::SetNationalAll(",", ".", 2, "/", "0");
    GuiInitApp("qdmatch", "Reconcile");
    GuiInitWindows();
    pmtest::EnableTestMode();
    Rec() = RecState{};
    Hooks() = RecHooks{};
    Services() = RecServicesReal();
    ReconcileClassesRegister();
    GuiInitDLLs();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileHandle folders;
    ASSERT_EQ(FolderWrite(folders.cache(), &folder), kStoreOk);
    _ACCOUNT a;
    a.szAccount = "Current";
    ProfileHandle card;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), 0);
    account_ = a.hAccount;
  }
  void TearDown() override {
    Hooks() = RecHooks{};
    Services() = RecServicesReal();
    if (FRec().Handle()) {
      pmtest::WaitFor([] { return !Rec().ThreadUncleared; }, 10000);
      pmtest::ProcessEvents(0);
      FRec().Unload();
    }
    GuiResetClock();
    GuiExitWindows();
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
  std::vector<std::int32_t> Write(const std::vector<Entry>& entries) {
    std::vector<std::int32_t> handles;
    AccountSet set(kCard, account_);
    EXPECT_TRUE(set.IsOpen());
    for (const Entry& e : entries) {
      _REC r;
      r.hAccount = account_;
      r.sYear = e.y, r.sMonth = e.m, r.sDay = e.d;
      RecSetText(r.szAmount, e.amount);
      RecSetText(r.szPayee, e.payee);
      r.bCleared = e.cleared, r.bDeleted = e.deleted, r.bVoid = e.voided, r.hPost = e.post;
      EXPECT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0) << e.payee;
      handles.push_back(r.lhRec);
    }
    _REC from;
    from.hAccount = account_;
    from.sYear = 1990, from.sMonth = 1, from.sDay = 1;
    AccountSum(set.file(), set.info(), set.profile(), kCard, &from);
    return handles;
  }

  bool Open(const std::vector<std::string>& args = {}) {
    args_ = args.empty() ? std::vector<std::string>{"qdmatch", "1", std::to_string(account_), "0"} : args;
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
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
    AccountSet set(kCard, account_);
    _REC r;
    r.hAccount = account_;
    r.lhRec = handle;
    EXPECT_EQ(RecordRead(set.file(), set.info(), kCard, &r), 0);
    return r;
  }
  _ACCOUNT StoredAccount() {
    ProfileHandle card;
    _ACCOUNT a;
    a.hAccount = account_;
    AccountRead(card.cache(), kCard, &a);
    return a;
  }

  testing_support::TempHome home_{true};
  short account_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace match_test
