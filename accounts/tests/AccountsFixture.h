#pragma once
// The shared installation with one card, the account editor's frame loaded on it in this
// process as "qdaccounts <card> <account> <help> <flag>" loads it, and helpers to drive the
// pages by control id and to read back what the save wrote.
#include <memory>
#include <string>
#include <vector>

#include "accounts/Accounts.h"
#include "common/testing/Card.h"
#include "common/testing/Programs.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/LanguageText.h"

namespace accounts_test {

inline void SetNational(bool german) {
  if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
  else common_test::SetNationalAll(",", ".", 2, "/", "0");
}

// The stand-in of a program that the save tells (text 19 the desk, 803 the converter).
class Listener : public programs_testing::ProgramWithWindow {
 public:
  explicit Listener(int titleText)
      : ProgramWithWindow(testing_support::TestProgram("stand_in_desk"),
                          {"--title-text", std::to_string(titleText), "--log",
                           "UM_ACCOUNT_SAVED={msg} {mp1.lo} {mp1.hi} {mp2}"},
                          String("QD [") + StrFromTable(titleText) + "]") {}
  // Every line it wrote, once it has ended.
  std::vector<std::string> Lines() { return End(); }
};

struct Opening {
  bool found = false;
  std::int32_t handle = 0;
  short year = 0, month = 0, day = 0;
  std::string amount, payee, memo;
  short cleared = 0;
  int count = 0;  // records in the account
};

class AccountsFixture : public programs_testing::ProgramTest {
 protected:
  AccountsFixture() : ProgramTest("qdaccounts", "QD [Account Management]") {}
  void SetUp() override {
    // The log is switched on before the first line of the process asks whether it is.
    programs_testing::DebugOn();
    ProgramTest::SetUp();
    Accounts() = AccountsState{};
    AccountsClassesRegister();
    GuiInitDLLs();  // as the program starts (a test that ran the program ended them)
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
  }
  void TearDown() override {
    if (MainFrame().Handle()) {
      AccountsUnloadAll();
      MainFrame().Unload();
    }
    guirun::SetProgramDir("");
    ProgramTest::TearDown();
  }

  // Loads the frame as the program's start does; false when the start ended the program.
  bool Open(short account = 0, short flag = 0, std::int32_t help = 0) {
    SaveCommandLine({std::to_string(kCard), std::to_string(account), std::to_string(help), std::to_string(flag)});
    MainFrame().Set(nullptr, kMainFrame, "Frame", FrameProc);
    if (!MainFrame().Load(GuiDesktopWindow())) return false;
    if (BasicPage().Handle() == 0 || GuiExitCode() != 0) return false;
    WinShowWindow(MainFrame().Handle(), TRUE);
    pmtest::ProcessEvents(0);
    return true;
  }
  // Closes the frame as the user does, answering the question; true when the window went.
  bool Close(USHORT answer = MBID_YES) {
    if (answer) pmtest::QueueMessageBoxAnswer(answer);
    WinSendMsg(MainFrame().Handle(), WM_CLOSE, 0, 0);
    if (BasicPage().Handle() != 0) return false;
    MainFrame().Unload();
    return true;
  }

  static HWND Page(_WINDOW& p) { return p.Handle(); }
  static std::string Text(_WINDOW& page, USHORT id) { return page.Control(id)->GetText().str(); }
  static void Type(_WINDOW& page, USHORT id, const std::string& text) {
    page.Control(id)->SetText("");
    ASSERT_TRUE(pmtest::TypeText(page.Handle(), id, text)) << id;
  }
  static bool Enabled(_WINDOW& page, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(page.Handle(), id)) != 0; }
  static void ClickType(USHORT id) {
    TurnTo(TypePage());
    ASSERT_TRUE(pmtest::Click(TypePage().Handle(), id)) << id;
  }
  static void Focus(_WINDOW& page, USHORT id) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(page.Handle(), id));
    pmtest::ProcessEvents(0);
  }
  // Turns the notebook to the page as a click on its tab does.
  static void TurnTo(_WINDOW& page) {
    const HWND book = Accounts().NotebookWindow;
    ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    while (id && static_cast<HWND>(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, id, 0)) != page.Handle())
      id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0)));
    ASSERT_NE(id, 0u);
    WinSendMsg(book, BKM_TURNTOPAGE, id, 0);
    pmtest::ProcessEvents(0);
  }
  static std::vector<std::string> Tabs() {
    std::vector<std::string> out;
    const HWND book = Accounts().NotebookWindow;
    ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    while (id) {
      char t[64] = {};
      BOOKTEXT bt{t, sizeof t};
      WinSendMsg(book, BKM_QUERYTABTEXT, id, reinterpret_cast<MPARAM>(&bt));
      out.emplace_back(t);
      id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, 0)));
    }
    return out;
  }

  // The stored account (hAccount 0 when it cannot be read).
  static _ACCOUNT Stored(short account) {
    _ACCOUNT a;
    a.hAccount = account;
    ProfileCache c = 0;
    if (AccountRead(&c, kCard, &a) != 0) a = _ACCOUNT{};
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return a;
  }
  // The numbers of the card's accounts.
  static std::vector<short> AccountNumbers() {
    std::vector<short> out;
    ProfileCache c = 0;
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(&c, kCard, &a, &started, &keys, 1) == 0) out.push_back(a.hAccount);
    if (c != 0) PrfClose(static_cast<HINI>(c));
    return out;
  }
  // The account's first record in date order, and how many it holds.
  static Opening FirstRecord(short account) {
    Opening o;
    AccountSet set(kCard, account);
    if (!set.IsOpen()) return o;
    for (const _REC& r : programs_testing::RecordsOf(set.file(), set.info())) {
      if (o.count++ == 0) {
        o.found = true;
        o.handle = r.lhRec;
        o.year = r.sYear;
        o.month = r.sMonth;
        o.day = r.sDay;
        o.amount = GuiStrTrim(RecText(r.szAmount)).str();
        o.payee = GuiStrTrim(RecText(r.szPayee)).str();
        o.memo = GuiStrTrim(RecText(r.szMemo)).str();
        o.cleared = r.bCleared;
      }
    }
    return o;
  }
  static String StoredDescription(short account) {
    HINI ini = PrfOpen(CardProfileName(kCard));
    String text[1] = {String()};
    const String app = GuiStr(kCard) + "." + GuiStr(account) + ".xdescription";
    if (PrfGetString(ini, app, "xdescription", text, 1) != 0) text[0] = String();
    PrfClose(ini);
    return text[0];
  }

  // A new account made through the editor; its number.
  short MakeAccount(const std::string& name, USHORT typeButton, const std::string& date, const std::string& amount) {
    if (!Open()) return 0;
    Type(BasicPage(), kName, name);
    Type(BasicPage(), kDate, date);
    Type(BasicPage(), kStartBalance, amount);
    ClickType(typeButton);
    const auto before = AccountNumbers();
    if (!Close(MBID_YES)) return 0;
    for (short n : AccountNumbers())
      if (std::find(before.begin(), before.end(), n) == before.end()) return n;
    return 0;
  }

};

}  // namespace accounts_test
