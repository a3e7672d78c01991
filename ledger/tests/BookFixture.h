#pragma once
// A scratch installation with one card and one account, the book's window loaded on it in
// this process (as the program's main routine loads it), and helpers to write records.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace ledger_test {

// "PM_National" of the scratch user profile, read in by the libraries; a "," decimal comes
// with the day-first dates of the same countries.
inline void SetNational(const char* thousands, const char* decimal, int digits) {
  const bool dayFirst = decimal[0] == ',';
  common_test::SetNationalAll(thousands, decimal, digits, dayFirst ? "." : "/", dayFirst ? "1" : "0");
}

inline void DebugOn() {
  HINI h = PrfOpen(kSettingsProfile);
  short one = 1;
  PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
  PrfClose(h);
}

class BookFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;

  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    // QD_LOOK_DE: German national settings, for a look at the window on a real display.
    if (std::getenv("QD_LOOK_DE")) SetNational(".", ",", 2);
    else SetNational(",", ".", 2);
    GuiInitApp("qdledger", "Account");
    GuiInitWindows();
    pmtest::EnableTestMode();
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
    GuiResetClock();
    GuiExitWindows();
  }

  // The book's threads have ended and no load is asked for.
  static bool Idle() { return ThreadIt.IsNull() && ThreadRecsLoad.IsNull() && ThreadUpdates.IsNull() && !bLoadRequested; }
  // Idle, then a tick later (which starts the journal pass for what was written) idle again.
  static void Settle() {
    ASSERT_TRUE(pmtest::WaitFor([] { return Idle(); }, 20000));
    pmtest::ProcessEvents(1200);
    ASSERT_TRUE(pmtest::WaitFor([] { return Idle(); }, 20000));
  }
  // A record of the book's account as it is stored now.
  _REC Stored(std::int32_t h) {
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account_), 0);
    _REC r;
    r.hAccount = account_;
    r.lhRec = h;
    EXPECT_EQ(RecordRead(file, &info, kCard, &r), 0);
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    return r;
  }
  // The page on show with only these lines selected.
  static void SelectOnly(std::vector<LONG> indices) {
    const HWND list = ListOnShow();
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    for (LONG i : indices) WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  }

  void MakeCard(const char* name = "Household", const char* password = "") {
    _FOLDER folder;
    folder.szFolder = name;
    folder.szPassword = password;
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    if (folders != 0) PrfClose(static_cast<HINI>(folders));
    ASSERT_EQ(folder.hFolder, kCard);
  }
  short MakeAccount(const char* name = "Current") {
    _ACCOUNT a;
    a.szAccount = name;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    EXPECT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, a.hAccount), 0);
    account_ = a.hAccount;
    return a.hAccount;
  }
  void CloseSet() {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    file_ = 0;
    cache_ = 0;
  }
  std::int32_t Write(short y, short m, short d, const char* amount, const char* payee = "Payee",
                     short deleted = 0, short voided = 0, std::int32_t post = 0) {
    _REC r;
    r.hAccount = account_;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    r.bDeleted = deleted;
    r.bVoid = voided;
    r.hPost = post;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  void Sum() {
    _REC from;
    from.hAccount = account_;
    from.sYear = 1901;
    from.sMonth = 1;
    from.sDay = 1;
    ASSERT_EQ(AccountSum(file_, &info_, cache_, kCard, &from), 0);
  }

  // Loads the book window for the card and account, as "qdledger 0 1 <account>" does.
  bool OpenBook(const std::string& desk = "0") {
    CloseSet();
    args_ = {"qdledger", desk, std::to_string(kCard), std::to_string(account_)};
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    Frame.Set(nullptr, kFrameId, "Frame", FrameProc, 0);
    return Frame.Load(GuiDesktopWindow());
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

  testing_support::TempHome home_{true};
  ProfileCache cache_ = 0;
  short file_ = 0;
  AInfo info_{};
  short account_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace ledger_test
