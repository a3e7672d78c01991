#pragma once
// The shared installation with one card and one account, the book's window loaded on it in
// this process (as the program's main routine loads it), and helpers to write records.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/National.h"
#include "common/testing/Card.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmrich.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildProcess.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace ledger_test {

using programs_testing::DebugOn;
using programs_testing::SetNational;

class BookFixture : public programs_testing::ProgramTest {
 protected:
  BookFixture() : ProgramTest("qdledger", "Account") {}
  void SetUp() override {
    ProgramTest::SetUp();
    BookStateReset();
    BookClassesRegister();
  }
  void TearDown() override {
    CloseSet();
    if (Frame.Handle()) {
      // As the book's own close does, the end of a test waits for every thread of the book,
      // with the timer stopped so that no tick starts another: a journal pass still running
      // would read the pages Unload frees (the sanitizer build saw it, under Shred).
      for (int i = 0; i < 5; ++i) {
        pmtest::WaitFor([] { return ThreadIt.IsNull() && ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull(); }, 20000);
        Frame.Control(kTimer)->Disable();
        pmtest::ProcessEvents(50);
        if (ThreadIt.IsNull() && ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull()) break;
      }
      Frame.Unload();
    }
    ProgramTest::TearDown();
  }

  // The book's threads have ended and no load is asked for.
  static bool Idle() { return ThreadIt.IsNull() && ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }
  // Idle, then a tick later (which starts the journal pass for what was written) idle again.
  static void Settle() {
    ASSERT_TRUE(pmtest::WaitFor([] { return Idle(); }, 20000));
    pmtest::ProcessEvents(1200);
    ASSERT_TRUE(pmtest::WaitFor([] { return Idle(); }, 20000));
  }
  // The next line a second program prints, read on a thread of its own while this one keeps
  // the book's messages going (the program sends to the book before it prints); empty when
  // none came. The line is looked at only once the reader has ended.
  static std::string SaidBy(testing_support::ChildProcess& child) {
    std::string said;
    std::atomic<bool> read{false};
    std::thread reader([&] {
      said = child.readLine();
      read = true;
    });
    EXPECT_TRUE(pmtest::WaitFor([&] { return read.load(); }, 30000));
    reader.join();
    return said;
  }
  // A record of the book's account as it is stored now.
  _REC Stored(std::int32_t h) {
    const _REC r = programs_testing::StoredRecord(account_, h);
    EXPECT_NE(r.lhRec, 0) << "reading " << h;
    return r;
  }
  // The page on show with only these lines selected.
  static void SelectOnly(std::vector<LONG> indices) {
    const HWND list = ListOnShow();
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    for (LONG i : indices) WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  }

  void MakeCard(const char* name = "Household", const char* password = "") {
    ASSERT_EQ(programs_testing::MakeCard(name, password), kCard);
  }
  short MakeAccount(const char* name = "Current") {
    account_ = programs_testing::MakeAccount(&cache_, {name});
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
    return account_;
  }
  void CloseSet() {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    file_ = 0;
    cache_ = 0;
  }
  std::int32_t Write(short y, short m, short d, const char* amount, const char* payee = "Payee",
                     short deleted = 0, short voided = 0, std::int32_t post = 0) {
    return programs_testing::WriteRecord(file_, &info_, cache_, account_,
                                         {.y = y, .m = m, .d = d, .amount = amount, .payee = payee,
                                          .deleted = deleted, .voided = voided, .post = post});
  }
  void Sum() { programs_testing::SumAccount(file_, &info_, cache_, account_); }

  // Loads the book window for the card and account, as "qdledger 0 1 <account>" does.
  bool OpenBook(const std::string& desk = "0") {
    CloseSet();
    SaveCommandLine({desk, std::to_string(kCard), std::to_string(account_)});
    Frame.Set(nullptr, kFrameId, "Frame", FrameProc, 0);
    return Frame.Load(GuiDesktopWindow());
  }
  // The card, its account with one record ("Shop", 1 May 2024) and the book open on it.
  void OpenOneRecordBook() {
    MakeCard();
    MakeAccount();
    Write(2024, 5, 1, "-1000", "Shop");
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
  }
  // Shows the window (its first page loads) and waits for the loader.
  void ShowAndLoad() {
    WinShowWindow(Frame.Handle(), TRUE);
    ASSERT_TRUE(pmtest::WaitFor([] { return ThreadRecsLoad.IsNull() && !bLoadRequested; }, 20000));
  }
  static std::vector<std::string> Tabs() {
    std::vector<std::string> out;
    ULONG id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
    while (id) {
      char t[16] = {};
      BOOKTEXT bt{t, sizeof t};
      WinSendMsg(hwndNotebook, BKM_QUERYTABTEXT, id, reinterpret_cast<MPARAM>(&bt));
      out.emplace_back(t);
      id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, BKA_MAJOR)));
    }
    return out;
  }
  static HWND ListOnShow() {
    PageOnShow p;
    return LedgerPageOnShow(&p) ? ListOf(p.page) : 0;
  }
  static std::vector<_LEDGERLINE*> Lines(HWND list) {
    std::vector<_LEDGERLINE*> out;
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) out.push_back(LineOf(list, i));
    return out;
  }

  ProfileCache cache_ = 0;
  short file_ = 0;
  AInfo info_{};
  short account_ = 0;
};

}  // namespace ledger_test
