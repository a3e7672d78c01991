/*
 * Keeps one account's record file and profile cache open for a test and lends them to the archive
 * runs. SetUp makes the card and account and opens file_, info_ and cache_, which the write and
 * read helpers use. Create, Restore and OpenWindow close that set first, so that the code under
 * test opens the account itself. Create and Restore then reopen it, so records read afterwards
 * come from the files and not from handles opened before the run.
 */
#pragma once
// The shared installation with one card and one account, helpers to write and read the
// account's records, and the year archives window loaded in this process as the program
// loads it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/National.h"
#include "common/testing/Card.h"
#include "platform/dos/Tone.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/CodesClasses.h"
#include "store/RecordDelete.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Archiving.h"
#include "yearfiles/YearFiles.h"

namespace yearfiles_test {

using programs_testing::SetNational;

// One record's date, amount and marks. Left at the defaults it is cleared and not voided, so
// {2024, 1, 5, "1000"} is enough for a plain record.
struct Line {
  short y, m, d;
  const char* amount;
  short cleared = 1;
  short voided = 0;
};

class YearFixture : public programs_testing::ProgramTest {
 protected:
  YearFixture() : ProgramTest("qdyearfiles", "Account") {}
  void SetUp() override {
    ProgramTest::SetUp();
    // The fault points outlive a test. They are cleared here and again in TearDown, so a fault set
    // by a test that ended early cannot reach the next one.
    ArchiveFaultPoints() = ArchiveFaults{};
    // The helpers below pass the constant kCard, so the card made here has to get that number.
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    account_ = programs_testing::MakeAccount(&cache_, {"Current"});
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  }
  void TearDown() override {
    GuiResetClock();
    CloseWindow();
    CloseSet();
    ArchiveFaultPoints() = ArchiveFaults{};
    ProgramTest::TearDown();
  }
  // Zeroing both handles makes a second call do nothing; TearDown relies on this after a test that
  // has already closed the set.
  void CloseSet() {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    file_ = 0;
    cache_ = 0;
  }
  // A failed ASSERT returns from this method alone: the calling helper goes on, with the failure
  // recorded.
  void Reopen() {
    CloseSet();
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  }

  // Returns the new record's handle. A split is written as a record with split 1, and its lines
  // are then written with that handle as parent.
  std::int32_t Write(const Line& l, const char* payee = "Payee", std::int32_t parent = 0, short split = 0,
                     std::int32_t code = 0, std::int32_t post = 0) {
    return programs_testing::WriteRecord(file_, &info_, cache_, account_,
                                         {.y = l.y, .m = l.m, .d = l.d, .amount = l.amount, .payee = payee,
                                          .cleared = l.cleared, .voided = l.voided, .post = post,
                                          .parent = parent, .split = split, .code = code});
  }
  void Sum() { programs_testing::SumAccount(file_, &info_, cache_, account_); }
  // Every record of the account in date order, split lines included.
  std::vector<_REC> Records() { return programs_testing::RecordsOf(file_, &info_); }
  std::vector<_REC> TopRecords() {
    std::vector<_REC> out;
    for (const _REC& r : Records())
      if (r.lhParent == 0) out.push_back(r);
    return out;
  }
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  _ACCOUNT Account() {
    _ACCOUNT a;
    a.hAccount = account_;
    EXPECT_EQ(AccountRead(&cache_, kCard, &a), 0);
    return a;
  }
  ArchiveTarget Target(short year) const { return {kCard, account_, year}; }
  String Path(short year) const { return ArchivePath(kCard, account_, year); }
  std::filesystem::path FilePath(short year) const { return FileSystemPath(Path(year)); }
  std::int64_t Size(short year) const { return FileSize(Path(year)); }

  // A smaller item ends the run at a month counted from 0: 0 is the end of January, 2 the end of
  // March.
  ArchiveOutcome Create(short year, short item = kWholeYearItem) {
    CloseSet();
    const ArchiveOutcome o = ArchiveCreate(Target(year), item, [](const String&) {});
    Reopen();
    return o;
  }
  // A restore runs on a later day than the records were written, as it does at home: the
  // handles it gives are not those the archived records had.
  ArchiveOutcome Restore(short year) {
    CloseSet();
    LaterDay();
    const ArchiveOutcome o = ArchiveRestore(Target(year), [](const String&) {});
    GuiResetClock();
    Reopen();
    return o;
  }
  static void LaterDay() {
    // The time is taken once and captured, so the clock stands still until it is reset.
    const double later = GuiNow() + 1;
    GuiSetClock([later] { return later; });
  }

  // The window, loaded as "qdyearfiles 1 <account> <book> <year>" loads it.
  bool OpenWindow(short year, const std::string& book = "0", const std::string& account = "") {
    // The set stays closed after this; a test that wants to read records calls Reopen first.
    CloseSet();
    SaveCommandLine({std::to_string(kCard), account.empty() ? std::to_string(account_) : account, book,
                     std::to_string(year)});
    // Window data left by an earlier opening in this process is dropped before the load.
    YearFiles() = YearFilesData{};
    ArcsRegister();
    ArcsWindow().Set(nullptr, kArcsTemplate, "Dialog", DLG_ArcsProc);
    const bool loaded = ArcsWindow().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    return loaded;
  }
  void CloseWindow() {
    if (ArcsWindow().Handle()) ArcsWindow().Unload();
  }
  static HWND Dlg() { return ArcsWindow().Handle(); }
  static std::string ItemText(USHORT id) {
    char t[256] = {};
    WinQueryDlgItemText(Dlg(), id, sizeof t, t);
    return t;
  }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)); }

  short file_ = 0;
  AInfo info_{};
  ProfileCache cache_ = 0;
  short account_ = 0;
};

}  // namespace yearfiles_test
