#pragma once
// A scratch installation with one card and two accounts, helpers to write the account's
// records and master data, and the find window loaded in this process as the program loads
// it ("qdsearch 1 <account> <book>").
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/tests/NationalFixture.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "search/Search.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/Memorized.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace search_test {

// "PM_National" of the scratch user profile; a "," decimal comes with day-first dates.
inline void SetNational(const char* thousands, const char* decimal, int digits) {
  const bool dayFirst = decimal[0] == ',';
  common_test::SetNationalAll(thousands, decimal, digits, dayFirst ? "." : "/", dayFirst ? "1" : "0");
}

struct Rec {
  short y, m, d;
  const char* payee;
  const char* amount = "-1000";
  std::int32_t cheque = 0, code = 0;
  short cleared = 0, deleted = 0, voided = 0;
  std::int32_t post = 0, parent = 0;
  std::int32_t cat = 0;
  short tax = 0;
};

class SearchFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;
  void SetUp() override {
    if (std::getenv("QD_LOOK_DE")) SetNational(".", ",", 2);
    else SetNational(",", ".", 2);
    GuiInitApp("qdsearch", "Find");
    GuiInitWindows();
    pmtest::EnableTestMode();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    if (folders) PrfClose(static_cast<HINI>(folders));
    account_ = NewAccount("Current");
    other_ = NewAccount("Visa");
  }
  void TearDown() override {
    CloseWindow();
    set_.Close();
    GuiExitWindows();
  }
  short NewAccount(const char* name) {
    _ACCOUNT a;
    a.szAccount = name;
    EXPECT_EQ(AccountWrite(profile_.cache(), kCard, &a), kStoreOk);
    return a.hAccount;
  }
  AccountSet& Set() {
    if (!set_.IsOpen()) {
      EXPECT_EQ(set_.Open(kCard, account_), 0);
    }
    return set_;
  }
  std::int32_t Write(const Rec& x) {
    _REC r;
    r.hAccount = account_;
    r.sYear = x.y;
    r.sMonth = x.m;
    r.sDay = x.d;
    r.lCheq = x.cheque;
    r.hCode = x.code;
    r.bCleared = x.cleared;
    r.bDeleted = x.deleted;
    r.bVoid = x.voided;
    r.hPost = x.post;
    r.lhParent = x.parent;
    r.hCat = x.cat;
    r.bTax = x.tax;
    RecSetText(r.szAmount, x.amount);
    RecSetText(r.szPayee, x.payee);
    AccountSet& set = Set();
    EXPECT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    return r.lhRec;
  }
  std::int32_t Code(const char* name) {
    std::int32_t h = 0;
    EXPECT_EQ(CodeWrite(profile_.cache(), kCard, &h, name), 0);
    return h;
  }
  // A path "Parent:Child" makes the levels it names.
  std::int32_t Category(const char* name, short type) {
    _CATEGORY c;
    c.szCat = name;
    c.sCatType = type;
    EXPECT_EQ(CategoryWrite(profile_.cache(), kCard, &c), 0);
    return c.hCat;
  }

  // The window, loaded as "qdsearch 1 <account> <book>" loads it.
  bool OpenWindow(const std::string& book = "0", const std::string& account = "") {
    set_.Close();
    profile_.Close();
    args_ = {"qdsearch", std::to_string(kCard), account.empty() ? std::to_string(account_) : account, book};
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    SearchStateReset();
    ReplRegister();
    DLG_Repl().Set(nullptr, kReplTemplate, "Dialog", DLG_ReplProc);
    const bool loaded = DLG_Repl().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    return loaded && Search().started;
  }
  void CloseWindow() {
    if (DLG_Repl().Handle()) DLG_Repl().Unload();
  }
  static HWND Dlg() { return DLG_Repl().Handle(); }
  static std::string Text(USHORT id) { return DLG_Repl()[id].GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)) != 0; }
  static bool MenuEnabled(USHORT id) {
    return WinSendMsg(WinWindowFromID(Dlg(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
  }
  static void PickField(short field) {
    DLG_Repl()[kField].Select(field);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kField, CBN_LBSELECT), 0);
  }
  static void PickStatus(short status) {
    DLG_Repl()[kStatus].Select(status);
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kStatus, CBN_LBSELECT), 0);
  }
  static void SetRange(short y1, short m1, short d1, short y2, short m2, short d2) {
    DLG_Repl()[kFromDate].SetText(DateFormat(y1, m1, d1));
    DLG_Repl()[kToDate].SetText(DateFormat(y2, m2, d2));
  }
  // Search, waiting until the worker has ended and the window has taken its end.
  static void RunSearch() {
    WinSendMsg(Dlg(), WM_COMMAND, kCmdSearch, 0);
    ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 20000));
  }
  // The record as stored now (lhRec 0 when it cannot be read).
  _REC Stored(std::int32_t handle) {
    AccountSet& set = Set();
    _REC r;
    r.hAccount = account_;
    r.lhRec = handle;
    if (RecordRead(set.file(), set.info(), kCard, &r) != 0) r.lhRec = 0;
    return r;
  }
  // A search of the field for the value over January of the given year.
  static void SearchFor(short field, const char* value, short year) {
    SetRange(year, 1, 1, year, 1, 31);
    PickField(field);
    DLG_Repl()[kValue].SetText(String(value));
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    RunSearch();
  }
  static void SelectLines(std::initializer_list<SHORT> lines) {
    DLG_Repl()[kResults].DeselectAll();
    for (SHORT i : lines) DLG_Repl()[kResults].Select(i);
  }
  static std::vector<SHORT> SelectedLines() {
    std::vector<SHORT> out;
    for (LONG i = DLG_Repl()[kResults].Selection(); i != LIT_NONE; i = DLG_Repl()[kResults].Selection(i))
      out.push_back(i);
    return out;
  }
  static void Command(USHORT id) { WinSendMsg(Dlg(), WM_COMMAND, id, 0); }
  // The texts of the message boxes shown since the last call.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : pmtest::MessageBoxes()) out.push_back(b.text);
    pmtest::ClearMessageBoxes();
    return out;
  }
  // The error log on for this process's next lines, and what it holds.
  static void DebugOn() {
    HINI h = PrfOpen(kSettingsProfile);
    short one = 1;
    PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
    PrfClose(h);
  }
  std::string Log() const { return testing_support::ReadFileBytes(home_.file("qderror.log")); }

  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    _WINDOW& list = DLG_Repl()[kResults];
    for (LONG i = 0; i < list.ItemCount(); ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }

  testing_support::TempHome home_{true};
  ProfileHandle profile_;
  AccountSet set_;
  short account_ = 0, other_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace search_test
