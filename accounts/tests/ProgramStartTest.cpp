// The editor's start: its arguments, the modules it needs, the account it cannot read, and
// what a new and an existing account show.
#include <set>

#include "accounts/tests/AccountsFixture.h"
#include "common/Dates.h"
#include "platform/prf/Prf.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"

namespace accounts_test {
namespace {

using testing_support::Listing;

TEST(AccountsProgram, WithoutACardItEndsWithZeroAndWritesNothing) {
  testing_support::TempHome home(true);
  const auto before = Listing(home.install());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"0"}, {"0", "0", "0", "0"}, {"x", "1"}, {"-3", "1", "0", "0"}}) {
    testing_support::ChildProcess editor(testing_support::SuiteProgram("qdaccounts"), args);
    ASSERT_TRUE(editor.started());
    EXPECT_EQ(editor.wait(), 0) << args.size() << " arguments";
  }
  EXPECT_EQ(Listing(home.install()), before) << "nothing is written into the installation";
}

// The program's end is final in a process, so these starts run in a process of their own.
std::vector<std::string> Probe(const std::vector<std::string>& args) {
  testing_support::ChildProcess editor(testing_support::TestProgram("accounts_probe"), args);
  // Bounded: a start that stays up (a window or a box left open) fails here, not by hanging.
  if (editor.waitFor(60000) == testing_support::ChildProcess::kStillRunning) return {"still running"};
  std::vector<std::string> lines;
  for (std::string l = editor.readLine(); !l.empty(); l = editor.readLine()) lines.push_back(l);
  return lines;
}

// Wrong arguments. Without a card (none, 0, below 0, not a number) the editor ends with 0 and
// shows nothing; an account that does not exist is told with its text and ends with 0 (further
// arguments change nothing; a number past 32767 counts as 32767). Neither makes a file: the
// frame's place would make the settings profile, a read of the card the card's profile.
TEST(AccountsProgram, WrongArgumentsEndWithZeroTellAMissingAccountAndMakeNothing) {
  const struct Case {
    std::vector<std::string> args;
    bool told;  // the account is told as unreadable
  } cases[] = {
      {{}, false},
      {{"0"}, false},
      {{"x", "y", "z", "w"}, false},
      {{"-1", "-1"}, false},
      {{"-99999", "1", "0", "0"}, false},
      {{"1", "2", "3", "4", "5", "6"}, true},
      {{"1", "99999", "0", "0"}, true},
      {{"99999", "99999"}, true},
      {{"1", "7abc", "0", "0"}, true},
      {{"2", "1", "0", "0"}, true},
  };
  for (const Case& c : cases) {
    const std::string label = ::testing::PrintToString(c.args);
    testing_support::TempHome home(true);
    std::filesystem::create_directory(home.file("folio.1"));
    const auto before = Listing(home.install());
    std::vector<std::string> lines = {"exit 0"};
    if (c.told) lines.insert(lines.begin(), "box Quondar|" + StrFromTable(90).str());
    EXPECT_EQ(Probe(c.args), lines) << label;
    EXPECT_EQ(Listing(home.install()), before) << label << ": nothing is made in the installation";
  }
}

void DebugOn() {
  HINI h = PrfOpen(kSettingsProfile);
  short one = 1;
  PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
  PrfClose(h);
}

TEST(AccountsProgram, WithoutTheLanguageModuleItSaysSoLogsAndEndsWithOne) {
  testing_support::TempHome home(true);
  std::filesystem::remove(home.file("qd_str.dll"));
  DebugOn();
  EXPECT_EQ(Probe({"1", "0", "0", "0"}), (std::vector<std::string>{
                                             "box Quondar|File not found: qd_str.dll||Please verify installation.|",
                                             "exit 1"}));
  const std::string log = testing_support::ReadFileBytes(home.file("qderror.log"));
  EXPECT_NE(log.find("File not found : qd_str.dll"), std::string::npos) << log;
}

TEST(AccountsProgram, AnAccountThatCannotBeReadIsToldAndTheProgramEndsWithZero) {
  testing_support::TempHome home(true);
  std::filesystem::create_directory(home.file("folio.0"));
  _FOLDER folder;
  folder.szFolder = "Household";
  ProfileCache folders = 0;
  ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
  PrfClose(static_cast<HINI>(folders));
  EXPECT_EQ(Probe({"1", "7", "0", "0"}),
            (std::vector<std::string>{"box Quondar|" + StrFromTable(90).str(), "exit 0"}));
}

// The program on its own: its frame is found by its task list title and closes on the close
// that another program sends it.
TEST(AccountsProgram, TheRunningEditorIsFoundByItsTitleAndEndsWhenClosed) {
  testing_support::TempHome home(true);
  std::filesystem::create_directory(home.file("folio.0"));
  _FOLDER folder;
  folder.szFolder = "Household";
  ProfileCache folders = 0;
  ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
  PrfClose(static_cast<HINI>(folders));
  GuiInitApp("qdaccounts_tests", "Tests");
  GuiInitWindows();
  testing_support::ChildProcess editor(testing_support::TestProgram("accounts_probe"), {"1", "0", "0", "0"});
  const String title = String("QD [") + StrFromTable(654) + "]";
  const HWND frame = programs_testing::WaitForWindow(title);
  ASSERT_NE(frame, 0u);
  WinPostMsg(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(editor.readLine(), "exit 0") << "a window without a name closes without a question";
  EXPECT_EQ(editor.wait(), 0);
  GuiExitWindows();
}

class AccountsStart : public AccountsFixture {};

TEST_F(AccountsStart, ANewAccountStartsAsABankAccountDatedTheFirstOfJanuary) {
  GuiSetClock([] { return GuiDateTime(2026, 6, 15, 12); });
  ASSERT_TRUE(Open());
  EXPECT_EQ(MainFrame().GetText().str(), StrFromTable(906).str() + " - " + StrFromTable(283).str());
  EXPECT_NE(GetHWND("QD [" + StrFromTable(654) + "]"), 0u) << "the task list entry";
  EXPECT_EQ(Text(BasicPage(), kCardName), "Household");
  EXPECT_EQ(Text(BasicPage(), kName), "");
  EXPECT_EQ(Text(BasicPage(), kDate), "01/01/2026");
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "0");
  EXPECT_EQ(TypeButtonQuery(), kAccountBank);
  EXPECT_EQ(Text(TypePage(), kTypeText), StrFromTable(866).str());
  EXPECT_EQ(WinQueryButtonCheckstate(LimitPage().Handle(), kByCard), 1);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{StrFromTable(191).str(), StrFromTable(3).str(),
                                              StrFromTable(658).str() + "/Cheque numbering",
                                              StrFromTable(241).str()}));
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  ASSERT_EQ(list->ItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0).str(), StrFromTable(438).str());
  EXPECT_EQ(list->Selection(), 0);
  for (USHORT id : {kDate, kDateButton, kStartBalance, kCalcButton}) EXPECT_TRUE(Enabled(BasicPage(), id)) << id;
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(BasicPage().Handle(), kName)) << "typing starts at the name";
  // The name field names the window as it is typed.
  Type(BasicPage(), kName, "  Savings ");
  EXPECT_EQ(MainFrame().GetText().str(), StrFromTable(906).str() + " - Savings");
}

TEST_F(AccountsStart, TheConvertersFlagLocksTheDateAndTheStartingBalance) {
  ASSERT_TRUE(Open(0, 1));
  for (USHORT id : {kDate, kDateButton, kStartBalance, kCalcButton}) EXPECT_FALSE(Enabled(BasicPage(), id)) << id;
  EXPECT_TRUE(Enabled(BasicPage(), kName));
}

TEST_F(AccountsStart, AnAccountWithoutTransactionsIsLoggedAndShowsNoOpeningRecord) {
  {
    HINI h = PrfOpen(kSettingsProfile);
    short one = 1;
    PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
    PrfClose(h);
  }
  _ACCOUNT a;
  a.szAccount = "Empty";
  a.szNumber = "12-34";
  ProfileCache c = 0;
  ASSERT_EQ(AccountWrite(&c, kCard, &a), 0);
  PrfClose(static_cast<HINI>(c));
  ASSERT_TRUE(Open(a.hAccount));
  EXPECT_EQ(Text(BasicPage(), kName), "Empty");
  EXPECT_EQ(Text(BasicPage(), kDescription), "12-34");
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "0.00");
  EXPECT_EQ(Accounts().OpeningRecord, 0);
  EXPECT_EQ(Text(BasicPage(), kDate), DateFormat(0, 0, 0).str());
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  EXPECT_NE(log.find("AccountCreateEdit : RecordsListFwd == "), std::string::npos) << log;
}

TEST_F(AccountsStart, AStoredPlaceIsRestored) {
  ASSERT_TRUE(Open());
  WinSetWindowPos(MainFrame().Handle(), 0, 40, 60, 700, 560, SWP_MOVE | SWP_SIZE);
  ASSERT_TRUE(Close(0)) << "a window without a name closes without a question";
  ASSERT_TRUE(Open());
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(MainFrame().Handle(), &swp));
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.y, 60);
  EXPECT_EQ(swp.cx, 700);
  EXPECT_EQ(swp.cy, 560);
}

}  // namespace
}  // namespace accounts_test
