#pragma once
// A card "Household" with a bank account "Bank", a credit card account "Visa" and a second
// bank account "Savings" in a scratch installation (the built language module included), a
// code, a class and two categories, and helpers to read the windows by control id.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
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

class SettingsFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;

  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    SetNational(",", ".", 2);
    GuiInitApp("qdposting_settings_tests", "Settings tests");
    GuiInitWindows();  // the task list between programs too
    pmtest::EnableTestMode();
    GuiSetClock([] { return GuiDateTime(2024, 3, 25, 10); });
    PostingStart();
    SettingsStart();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), 0);
    if (folders != 0) PrfClose(static_cast<HINI>(folders));
    bank_ = MakeAccount("Bank", kAccountBank);
    visa_ = MakeAccount("Visa", 1);
    savings_ = MakeAccount("Savings", kAccountBank);
    _CATEGORY c;
    c.szCat = "Food";
    c.sCatType = 0;
    ASSERT_EQ(CategoryWrite(&cache_, kCard, &c), 0);
    food_ = c.hCat;
    ASSERT_EQ(CodeWrite(&cache_, kCard, &atm_, "ATM"), 0);
    ASSERT_EQ(ClassWrite(&cache_, kCard, &home_class_, "Home"), 0);
    CloseCache();
    Entry().hFolder = kCard;
    Entry().hAccount = bank_;
    pmtest::ClearMessageBoxes();  // the category's question
  }
  void TearDown() override {
    if (PostDialogWindow()) PostDialog()->Unload();
    for (auto& [account, file] : files_) CLOSEINDEXFILE(file);
    CloseCache();
    pmtest::ClearMessageBoxes();
    GuiResetClock();
    GuiExitWindows();  // the bus lives in this test's runtime directory
  }
  void CloseCache() {
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    cache_ = 0;
  }
  short MakeAccount(const char* name, short type) {
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = type;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), 0);
    return a.hAccount;
  }
  short File(short account) {
    auto it = files_.find(account);
    if (it != files_.end()) return it->second;
    short file = 0;
    EXPECT_EQ(RecordOpenFile(&file, &infos_[account], &cache_, kCard, account), 0);
    files_[account] = file;
    return file;
  }
  std::int32_t Store(short account, _REC r) {
    const short f = File(account);
    r.hAccount = account;
    EXPECT_EQ(RecordWrite(f, &infos_[account], cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  _REC Stored(short account, std::int32_t handle) {
    const short f = File(account);
    _REC r;
    r.hAccount = account;
    r.lhRec = handle;
    if (RecordRead(f, &infos_[account], kCard, &r) != 0) r.lhRec = 0;
    return r;
  }
  static _REC Rec(short y, short m, short d, const char* amount, const char* payee) {
    _REC r;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    return r;
  }
  static std::string T(HWND dlg, USHORT id) { return WinQueryWindowString(WinWindowFromID(dlg, id)); }
  static void Set(HWND dlg, USHORT id, const std::string& text) { WinSetDlgItemText(dlg, id, text.c_str()); }
  static void Cmd(HWND dlg, USHORT id) { WinSendMsg(dlg, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }
  static bool On(HWND dlg, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dlg, id)) != 0; }
  static bool Shown(HWND dlg, USHORT id) { return WinIsWindowVisible(WinWindowFromID(dlg, id)) != 0; }
  static bool Checked(HWND dlg, USHORT id) { return WinQueryButtonCheckstate(dlg, id) != 0; }
  static std::vector<std::string> Items(HWND dlg, USHORT box) {
    std::vector<std::string> out;
    const HWND h = WinWindowFromID(dlg, box);
    for (LONG i = 0; i < WinQueryLboxCount(h); ++i) out.push_back(WinQueryLboxItemString(h, i));
    return out;
  }
  static std::string Text(std::int32_t n) { return StrFromTable(n).str(); }

  testing_support::TempHome home_{true};
  ProfileCache cache_ = 0;
  std::map<short, short> files_;
  std::map<short, AInfo> infos_;
  short bank_ = 0, visa_ = 0, savings_ = 0;
  std::int32_t food_ = 0, atm_ = 0, home_class_ = 0;
};

}  // namespace settings_test
