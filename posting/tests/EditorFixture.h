/*
 * Gives each test a fixed clock, fixed number formats and a freshly filled card before the editor
 * is opened. Tests then drive the dialog through window messages and look at the outcome on two
 * levels: the lines the editor holds, and the records in the bank account's file. The store
 * helpers share one profile cache, one file handle and its info block. The file is opened on first
 * use, and TearDown releases file and cache after the editor has been unloaded.
 */
#pragma once
// The shared card "Household" with a bank account "Bank" and a second account "Savings" in a
// scratch installation (the built language module included), categories, a class and a
// code, and helpers that drive the editor window by control id as a user would.
#include <filesystem>
#include <string>
#include <vector>

#include "common/National.h"
#include "common/testing/Card.h"
#include "isam/high/isamhigh.h"
#include "platform/prf/Prf.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace posting_test {

// "PM_National" of the scratch user profile, read in by the libraries.
inline void SetNational(const char* thousands, const char* decimal, int digits, const char* dateSep = "/",
                        const char* dateOrder = "0") {
  common_test::SetNationalAll(thousands, decimal, digits, dateSep, dateOrder);
}

// The account, category, class and code numbers are filled in by SetUp, so a derived fixture has
// to run this SetUp before it uses them.
class EditorFixture : public programs_testing::Installation {
 protected:
  // The card's last cheque number, as the store keeps it for cheques numbered by card.
  static void CardLastCheque(std::int32_t cheque) {
    // The folder is read first and written back whole, so the card's other fields keep their
    // values. A local profile cache is used because a static method cannot reach cache_.
    _FOLDER folder;
    folder.hFolder = kCard;
    ProfileCache folders = 0;
    ASSERT_EQ(FolderRead(&folders, &folder), 0);
    // The field holds the last number used: with 100 stored here the editor proposes 101.
    folder.lNextCheque = cheque;
    ASSERT_EQ(FolderWrite(&folders, &folder), 0);
    PrfClose(static_cast<HINI>(folders));
  }

  void SetUp() override {
    Installation::SetUp();
    SetNational(",", ".", 2);
    WinInitialize(0);
    pmtest::EnableTestMode();
    // "Today" is 25 March 2024 for every test, which is why an untouched date field is expected to
    // read 03/25/2024.
    GuiSetClock([] { return GuiDateTime(2024, 3, 25, 10); });
    PostingStart();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    bank_ = MakeAccount("Bank", kAccountBank);
    savings_ = MakeAccount("Savings", kAccountBank);
    salary_ = MakeCategory("Salary", kCategoryIncome);
    food_ = MakeCategory("Food", kCategoryExpense);
    rent_ = MakeCategory("Rent", kCategoryExpense);
    home_class_ = programs_testing::MakeClass(&cache_, "Home");
    atm_ = programs_testing::MakeCode(&cache_, "ATM");
  }
  void TearDown() override {
    // A test may have closed the editor itself, so it is unloaded only while its dialog exists,
    // and before the file and cache below are closed.
    if (EntryDlg()) Entry().wTransMain.Unload();
    if (file_ > 0) CLOSEINDEXFILE(file_);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
    GuiResetClock();
  }

  short MakeAccount(const char* name, short type) { return programs_testing::MakeAccount(&cache_, {name, type}); }
  std::int32_t MakeCategory(const char* name, short type) { return programs_testing::MakeCategory(&cache_, name, type); }
  // Opens only the bank account's file, and only once; later calls find file_ set and do nothing.
  void OpenFiles() {
    if (file_ == 0) {
      ASSERT_EQ(RecordOpenFile(&file_, &info_, &cache_, kCard, bank_), 0);
    }
  }
  // Whatever account the record names is replaced by the bank. The handle returned is read from
  // the record after the write, so the caller's own r carries it too.
  std::int32_t Store(_REC& r) {
    OpenFiles();
    r.hAccount = bank_;
    EXPECT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  // The amount is text in hundredths: "-2500" is shown as 25.00 in the debit field. Account 0 is a
  // placeholder that Store overwrites.
  static _REC Rec(short y, short m, short d, const char* amount, const char* payee) {
    return programs_testing::RecordOf(0, {.y = y, .m = m, .d = d, .amount = amount, .payee = payee});
  }
  // The stored record (lhRec 0 when it cannot be read).
  _REC Stored(std::int32_t handle) {
    OpenFiles();
    return programs_testing::ReadRecord(file_, &info_, bank_, handle);
  }
  std::vector<_REC> StoredSplits(std::int32_t parent) {
    OpenFiles();
    std::vector<_REC> out;
    _REC s;
    s.hAccount = bank_;
    // Starts at 0 and is passed by address, so the listing keeps its state here from one call to
    // the next; a fresh walk needs a fresh zero.
    short started = 0;
    while (RecordListSplits(file_, &info_, kCard, parent, &s, &started) == 0) out.push_back(s);
    return out;
  }
  std::vector<_REC> StoredRecords() {
    OpenFiles();
    std::vector<_REC> out;
    _REC r;
    r.hAccount = bank_;
    // The walk starts from 1 January 1901, well before the 2024 dates used by the tests.
    r.sYear = 1901;
    r.sMonth = 1;
    r.sDay = 1;
    short started = 0;
    // The same r is both the position of the walk and its result. Records with a parent are splits
    // and are skipped; StoredSplits fetches those.
    while (RecordsListFwd(file_, &info_, kCard, &r, &started) == 0)
      if (r.lhParent == 0) out.push_back(r);
    return out;
  }

  // Account 0 stands for the bank. The result is 0 when a new editor opened, and 1 when one was
  // already open or the call was refused.
  short Open(short mode = kTransNew, HWND caller = 0, short account = 0) {
    return TransInvoke(kCard, account ? account : bank_, mode, "", nullptr, 0, static_cast<std::int32_t>(caller));
  }
  static HWND Dlg() { return EntryDlg(); }
  static std::string T(USHORT id) { return WinQueryWindowString(WinWindowFromID(Dlg(), id)); }
  static void Set(USHORT id, const std::string& text) { WinSetDlgItemText(Dlg(), id, text.c_str()); }
  // The message is sent, not posted, so the command has been carried out by the time this returns.
  static void Cmd(USHORT id) { WinSendMsg(Dlg(), WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  static bool On(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)) != 0; }
  static std::vector<std::string> Items(USHORT box) {
    std::vector<std::string> out;
    const HWND h = WinWindowFromID(Dlg(), box);
    for (LONG i = 0; i < WinQueryLboxCount(h); ++i) out.push_back(WinQueryLboxItemString(h, i));
    return out;
  }
  static std::string Text(std::int32_t n) { return StrFromTable(n).str(); }
  // Types a line into the fields and appends it (or enters it as a split of the selection).
  static void Enter(const std::string& date, const std::string& payee, const std::string& credit,
                    const std::string& debit, USHORT command = kMenuAppend) {
    // An empty date leaves the date field as it is, whereas the other three fields are always
    // overwritten and an empty string clears them.
    if (!date.empty()) Set(kDate, date);
    Set(kPayee, payee);
    Set(kCredit, credit);
    Set(kDebit, debit);
    Cmd(command);
  }
  static std::vector<_ENTRYLINE*> Lines() { return AllLines(); }
  // Amounts are held as text in hundredths with the sign of their column: 5.00 entered as a debit
  // reads back as "-500".
  static std::string Amount(const _ENTRYLINE* l) { return GuiStrTrim(String(l->amount)).str(); }

  // Zero in cache_ or file_ means not opened yet, and TearDown relies on that.
  ProfileCache cache_ = 0;
  short file_ = 0;
  AInfo info_;
  short bank_ = 0, savings_ = 0;
  std::int32_t salary_ = 0, food_ = 0, rent_ = 0, home_class_ = 0, atm_ = 0;
};

}  // namespace posting_test
