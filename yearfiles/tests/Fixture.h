#pragma once
// A scratch installation with one card and one account, helpers to write and read the
// account's records, and the year archives window loaded in this process as the program
// loads it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "platform/dos/Tone.h"
#include "platform/gui/core/Files.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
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

// "PM_National" of the scratch user profile, read in by the libraries; a "," decimal comes
// with the day-first dates of the same countries.
inline void SetNational(const char* thousands, const char* decimal, int digits) {
  const bool dayFirst = decimal[0] == ',';
  common_test::SetNationalAll(thousands, decimal, digits, dayFirst ? "." : "/", dayFirst ? "1" : "0");
}

struct Line {
  short y, m, d;
  const char* amount;
  short cleared = 1;
  short voided = 0;
};

class YearFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;
  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    if (std::getenv("QD_LOOK_DE")) SetNational(".", ",", 2);
    else SetNational(",", ".", 2);
    GuiInitApp("qdyearfiles", "Account");
    GuiInitWindows();
    pmtest::EnableTestMode();
    ArchiveFaultPoints() = ArchiveFaults{};
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    if (folders) PrfClose(static_cast<HINI>(folders));
    _ACCOUNT a;
    a.szAccount = "Current";
    ASSERT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    account_ = a.hAccount;
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  }
  void TearDown() override {
    CloseWindow();
    CloseSet();
    ArchiveFaultPoints() = ArchiveFaults{};
    GuiExitWindows();
  }
  void CloseSet() {
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    file_ = 0;
    cache_ = 0;
  }
  void Reopen() {
    CloseSet();
    ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, account_), 0);
  }

  std::int32_t Write(const Line& l, const char* payee = "Payee", std::int32_t parent = 0, short split = 0,
                     std::int32_t code = 0, std::int32_t post = 0) {
    _REC r;
    r.hAccount = account_;
    r.sYear = l.y;
    r.sMonth = l.m;
    r.sDay = l.d;
    r.bCleared = l.cleared;
    r.bVoid = l.voided;
    r.lhParent = parent;
    r.bSplit = split;
    r.hCode = code;
    r.hPost = post;
    RecSetText(r.szAmount, l.amount);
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
  // Every record of the account in date order, split lines included.
  std::vector<_REC> Records() {
    std::vector<_REC> out;
    _REC r;
    short started = 0;
    while (RecordsListFwd(file_, &info_, kCard, &r, &started) == 0) out.push_back(r);
    return out;
  }
  std::vector<_REC> TopRecords() {
    std::vector<_REC> out;
    for (const _REC& r : Records())
      if (r.lhParent == 0) out.push_back(r);
    return out;
  }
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

  ArchiveOutcome Create(short year, short item = kWholeYearItem) {
    CloseSet();
    const ArchiveOutcome o = ArchiveCreate(Target(year), item, [](const String&) {});
    Reopen();
    return o;
  }
  ArchiveOutcome Restore(short year) {
    CloseSet();
    const ArchiveOutcome o = ArchiveRestore(Target(year), [](const String&) {});
    Reopen();
    return o;
  }

  // The window, loaded as "qdyearfiles 1 <account> <book> <year>" loads it.
  bool OpenWindow(short year, const std::string& book = "0", const std::string& account = "") {
    CloseSet();
    args_ = {"qdyearfiles", std::to_string(kCard), account.empty() ? std::to_string(account_) : account, book,
             std::to_string(year)};
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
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

  testing_support::TempHome home_{true};
  short file_ = 0;
  AInfo info_{};
  ProfileCache cache_ = 0;
  short account_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace yearfiles_test
