/*
 * Builds a scratch store through one shared profile cache, closes it, and points the editor's
 * Entry() at the bank account before a test starts. Tests put records in with Store and get them
 * back with Stored; both go through File, which opens an account's record file at its first use
 * and keeps it, with its AInfo, until TearDown. Most of the static helpers take a dialog handle
 * and a control id and keep no state.
 */
#pragma once
// The shared card "Household" with a bank account "Bank", a credit card account "Visa" and a
// second bank account "Savings" in a scratch installation (the built language module included), a
// code, a class and two categories, and helpers to read the windows by control id.
#include <filesystem>
#include <string>
#include <vector>

#include "common/National.h"
#include "common/testing/Card.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/window/guikit.h"
#include "platform/prf/Prf.h"
#include "posting/Posting.h"
#include "posting/Settings.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace settings_test {

// "PM_National" of the scratch user profile, read in by the libraries.
inline void SetNational(const char* thousands, const char* decimal, int digits, const char* dateSep = "/",
                        const char* dateOrder = "0") {
  common_test::SetNationalAll(thousands, decimal, digits, dateSep, dateOrder);
}

class SettingsFixture : public programs_testing::ProgramTest {
 protected:
  SettingsFixture() : ProgramTest("qdposting_settings_tests", "Settings tests") {}
  void SetUp() override {
    ProgramTest::SetUp();  // the task list between programs too
    // The clock stands at 25 March 2024, 10 o'clock, so nothing a test expects depends on the day
    // it runs.
    GuiSetClock([] { return GuiDateTime(2024, 3, 25, 10); });
    PostingStart();
    SettingsStart();
    // The helpers below name the card by the constant kCard, so any other number ends SetUp here.
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    bank_ = MakeAccount("Bank", kAccountBank);
    visa_ = MakeAccount("Visa", 1);
    savings_ = MakeAccount("Savings", kAccountBank);
    food_ = programs_testing::MakeCategory(&cache_, "Food", 0);
    atm_ = programs_testing::MakeCode(&cache_, "ATM");
    home_class_ = programs_testing::MakeClass(&cache_, "Home");
    CloseCache();
    Entry().hFolder = kCard;
    Entry().hAccount = bank_;
    pmtest::ClearMessageBoxes();  // the category's question
  }
  // The open dialog goes first, then the record files, then the profile cache.
  void TearDown() override {
    if (PostDialogWindow()) PostDialog()->Unload();
    for (auto& [account, file] : files_) CLOSEINDEXFILE(file);
    CloseCache();
    pmtest::ClearMessageBoxes();
    ProgramTest::TearDown();  // the bus lives in this test's runtime directory
  }
  // Setting cache_ to 0 makes a repeated call harmless: SetUp and TearDown both call this.
  void CloseCache() {
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    cache_ = 0;
  }
  short MakeAccount(const char* name, short type) { return programs_testing::MakeAccount(&cache_, {name, type}); }
  // Opens the file once per account. Map elements do not move when others are added, so the
  // address of infos_[account] stays good for later reads and writes.
  short File(short account) {
    auto it = files_.find(account);
    if (it != files_.end()) return it->second;
    short file = 0;
    EXPECT_EQ(RecordOpenFile(&file, &infos_[account], &cache_, kCard, account), 0);
    files_[account] = file;
    return file;
  }
  // Works on a copy of the record and overwrites its account, so the 0 that Rec puts there does no
  // harm. The returned handle is the one to give to Stored.
  std::int32_t Store(short account, _REC r) {
    const short f = File(account);
    r.hAccount = account;
    EXPECT_EQ(RecordWrite(f, &infos_[account], cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  _REC Stored(short account, std::int32_t handle) {
    return programs_testing::ReadRecord(File(account), &infos_[account], account, handle);
  }
  static _REC Rec(short y, short m, short d, const char* amount, const char* payee) {
    return programs_testing::RecordOf(0, {.y = y, .m = m, .d = d, .amount = amount, .payee = payee});
  }
  static std::string T(HWND dlg, USHORT id) { return WinQueryWindowString(WinWindowFromID(dlg, id)); }
  static void Set(HWND dlg, USHORT id, const std::string& text) { WinSetDlgItemText(dlg, id, text.c_str()); }
  // Sends the command straight to the dialog, not through the button, so a disabled button does
  // not hold it back; check On for that.
  static void Cmd(HWND dlg, USHORT id) { WinSendMsg(dlg, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }
  static bool On(HWND dlg, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dlg, id)) != 0; }
  static bool Shown(HWND dlg, USHORT id) { return WinIsWindowVisible(WinWindowFromID(dlg, id)) != 0; }
  // Any state but 0 counts, the third state of a three-state button included.
  static bool Checked(HWND dlg, USHORT id) { return WinQueryButtonCheckstate(dlg, id) != 0; }
  static std::vector<std::string> Items(HWND dlg, USHORT box) {
    std::vector<std::string> out;
    const HWND h = WinWindowFromID(dlg, box);
    for (LONG i = 0; i < WinQueryLboxCount(h); ++i) out.push_back(WinQueryLboxItemString(h, i));
    return out;
  }
  static std::string Text(std::int32_t n) { return StrFromTable(n).str(); }

  // 0 while no profile is open.
  ProfileCache cache_ = 0;
  std::map<short, short> files_;
  std::map<short, AInfo> infos_;
  short bank_ = 0, visa_ = 0, savings_ = 0;
  std::int32_t food_ = 0, atm_ = 0, home_class_ = 0;
};

}  // namespace settings_test
