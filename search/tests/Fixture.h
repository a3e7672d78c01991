#pragma once
// The shared installation with one card and two accounts, helpers to write the account's
// records and master data, and the find window loaded in this process as the program loads
// it ("qdsearch 1 <account> <book>").
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/testing/Card.h"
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

using programs_testing::SetNational;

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

class SearchFixture : public programs_testing::ProgramTest {
 protected:
  SearchFixture() : ProgramTest("qdsearch", "Find") {}
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    account_ = NewAccount("Current");
    other_ = NewAccount("Visa");
  }
  void TearDown() override {
    CloseWindow();
    set_.Close();
    ProgramTest::TearDown();
  }
  short NewAccount(const char* name) { return programs_testing::MakeAccount(profile_.cache(), {name}); }
  AccountSet& Set() {
    if (!set_.IsOpen()) {
      EXPECT_EQ(set_.Open(kCard, account_), 0);
    }
    return set_;
  }
  std::int32_t Write(const Rec& x) {
    AccountSet& set = Set();
    return programs_testing::WriteRecord(set.file(), set.info(), set.profile(), account_,
                                         {.y = x.y, .m = x.m, .d = x.d, .amount = x.amount, .payee = x.payee,
                                          .cleared = x.cleared, .deleted = x.deleted, .voided = x.voided,
                                          .post = x.post, .parent = x.parent, .cat = x.cat, .code = x.code,
                                          .cheque = x.cheque, .tax = x.tax});
  }
  // Into the open set of the account: a split record "Payee" of two lines on 9 March and a
  // void record "Payee" on 2 August of the year.
  static void WriteSplitAndVoid(AccountSet& set, short account, short year, const char* payee) {
    const auto write = [&](const programs_testing::RecordRow& row) {
      return programs_testing::WriteRecord(set.file(), set.info(), set.profile(), account, row);
    };
    const std::int32_t parent = write({.y = year, .m = 3, .d = 9, .amount = "-7000", .payee = payee, .split = 1});
    for (const char* amount : {"-3000", "-4000"})
      write({.y = year, .m = 3, .d = 9, .amount = amount, .payee = payee, .parent = parent});
    write({.y = year, .m = 8, .d = 2, .amount = "-9000", .payee = payee, .voided = 1});
  }
  std::int32_t Code(const char* name) { return programs_testing::MakeCode(profile_.cache(), name); }
  // A path "Parent:Child" makes the levels it names.
  std::int32_t Category(const char* name, short type) { return programs_testing::MakeCategory(profile_.cache(), name, type); }

  // The window, loaded as "qdsearch 1 <account> <book>" loads it.
  bool OpenWindow(const std::string& book = "0", const std::string& account = "") {
    set_.Close();
    profile_.Close();
    SaveCommandLine({std::to_string(kCard), account.empty() ? std::to_string(account_) : account, book});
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
    return programs_testing::ReadRecord(set.file(), set.info(), account_, handle);
  }
  // A search of the field for the value over January of the given year.
  static void SearchFor(short field, const char* value, short year) {
    SetRange(year, 1, 1, year, 1, 31);
    PickField(field);
    DLG_Repl()[kValue].SetText(String(value));
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    RunSearch();
  }
  // The window open on every record of the year whose payee holds `payee`: `lines` of them.
  void ListPayeeOverYear(const char* payee, short year, std::size_t lines) {
    ASSERT_TRUE(OpenWindow());
    SetRange(year, 1, 1, year, 12, 31);
    PickField(kFieldPayee);
    DLG_Repl()[kValue].SetText(String(payee));
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    RunSearch();
    ASSERT_EQ(Lines().size(), lines);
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
  static void DebugOn() { programs_testing::DebugOn(); }
  std::string Log() const { return testing_support::ReadFileBytes(home_.file("qderror.log")); }

  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    _WINDOW& list = DLG_Repl()[kResults];
    for (LONG i = 0; i < list.ItemCount(); ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }

  ProfileHandle profile_;
  AccountSet set_;
  short account_ = 0, other_ = 0;
};

}  // namespace search_test
