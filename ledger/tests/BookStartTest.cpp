// The book's start: the command line, the modules it needs, the year pages it makes, the
// announcement to the desk and the end state it posts, and its title in the task list.
#include <filesystem>
#include <set>

#include "common/testing/Programs.h"
#include "ledger/tests/BookFixture.h"
#include "platform/testing/ChildProcess.h"
#include "store/LanguageText.h"

namespace ledger_test {
namespace {

using testing_support::Listing;

// Runs the real program as a child process with none, one and two arguments, so the value checked
// is its exit code.
TEST(BookProgram, WrongArgumentsEndWithOneAndWriteNothing) {
  testing_support::TempHome home(true);
  const auto before = Listing(home.install());
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"0"}, {"0", "1"}}) {
    testing_support::ChildProcess book(testing_support::SuiteProgram("qdledger"), args);
    ASSERT_TRUE(book.started());
    EXPECT_EQ(book.wait(), 1) << args.size() << " arguments";
  }
  EXPECT_EQ(Listing(home.install()), before) << "nothing is written into the installation";
}

// Calls BookMain inside the test process, because the message boxes it raises can then be read
// back. Each module is removed from a new home, so one missing file cannot hide the other.
TEST(BookProgram, AMissingModuleIsLoggedToldAndEndsWithOne) {
  for (const char* missing : {"qd_str.dll", "du_vodu.dll"}) {
    testing_support::TempHome home(true);
    std::filesystem::remove(home.file(missing));
    DebugOn();
    // Boxes left from the previous pass would spoil the count of one below.
    pmtest::ClearMessageBoxes();
    pmtest::EnableTestMode();
    // argv needs writable characters, so the words live in strings that outlast the call.
    std::string a0 = "qdledger", a1 = "0", a2 = "1", a3 = "1";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
    EXPECT_EQ(BookMain(4, argv), 1) << missing;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << missing;
    EXPECT_EQ(boxes[0].text, std::string("File not found: ") + missing + "\n\nPlease verify installation.\n");
    EXPECT_EQ(boxes[0].title, "Quondar");
    EXPECT_EQ(boxes[0].style & MB_ERROR, MB_ERROR);
    const std::string log = testing_support::ReadFileBytes(home.file("qderror.log"));
    // The log puts a blank before the colon and the message box does not, so the two texts are
    // compared separately.
    EXPECT_NE(log.find(std::string("File not found : ") + missing), std::string::npos) << log;
  }
}

// A book for an account that does not exist (the card is missing, the number is out of
// range or no number) says so, ends with 1 and makes no file: it would open empty and create
// the account's record files.
TEST(BookProgram, AnAccountThatCannotBeReadIsToldAndNothingIsMade) {
  // 32767 still fits a short but names no account, while 99999 does not fit. The others are a
  // word, a missing card, a negative number and a call with a fourth argument.
  const std::vector<std::vector<std::string>> cases = {
      {"0", "1", "32767"}, {"0", "1", "99999"}, {"0", "1", "abc"}, {"0", "7", "1"}, {"0", "1", "-1"},
      {"0", "1", "32767", "4"}};
  for (const auto& args : cases) {
    const std::string label = ::testing::PrintToString(args);
    testing_support::TempHome home(true);
    // The card's folder is there but holds no account, so the cases for card 1 do not fail merely
    // for want of a folder.
    std::filesystem::create_directory(home.file("folio.1"));
    const auto before = Listing(home.install());
    pmtest::ClearMessageBoxes();
    pmtest::EnableTestMode();
    std::vector<std::string> words = {"qdledger"};
    words.insert(words.end(), args.begin(), args.end());
    // Pointers are taken only when words is complete; adding a word later could move the strings
    // and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    EXPECT_EQ(BookMain(static_cast<int>(argv.size()), argv.data()), 1) << label;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << label;
    EXPECT_EQ(boxes[0].text, "The account could not be read.") << label;
    EXPECT_EQ(boxes[0].style & MB_ERROR, MB_ERROR) << label;
    auto after = Listing(home.install());
    // The error log may be written by the refusal, so it is left out of the comparison.
    after.erase(home.file("qderror.log").string());
    EXPECT_EQ(after, before) << label << ": nothing is made in the installation";
  }
}

class BookStart : public BookFixture {};

TEST_F(BookStart, PagesOnlyForTheYearsThatHoldRecordsTheCurrentYearFirst) {
  // years are those given records, today is the year the clock shows and tabs is the expected
  // order. The current year leads only if it holds records, and the rest run downwards: 1998, 2000
  // and 2001 seen from 2000 give 2000, 2001, 1998. With no records at all the current year gets
  // the single page.
  struct Case {
    std::vector<short> years;
    int today;
    std::vector<std::string> tabs;
  } cases[] = {
      {{1998, 2001}, 2000, {"2001", "1998"}},
      {{1998, 2001}, 2026, {"2001", "1998"}},
      {{1998, 2000, 2001}, 2000, {"2000", "2001", "1998"}},
      {{1998, 1999, 2001}, 2001, {"2001", "1999", "1998"}},
      {{}, 2000, {"2000"}},
  };
  MakeCard();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.years) + " in " + std::to_string(c.today));
    // The card is made once, before the loop, so only the other files of earlier passes are
    // cleared and accts.dat stays.
    for (const auto& e : std::filesystem::directory_iterator(home_.file("folio.1")))
      if (e.path().filename() != "accts.dat") std::filesystem::remove(e.path());
    // Year and number of years together make each name unique: the first pass gives "Account
    // 20002", the third "Account 20003".
    MakeAccount(("Account " + std::to_string(c.today) + std::to_string(c.years.size())).c_str());
    for (short y : c.years) {
      // Two records in one year must still make one tab.
      Write(y, 3, 10, "100");
      Write(y, 7, 1, "-40");
    }
    // The clock has to be set before the book opens, since the pages are made then. The year is
    // copied into the function, which outlives this pass of the loop.
    GuiSetClock([t = c.today] { return GuiDateTime(t, 6, 15, 12); });
    BookStateReset();
    ASSERT_TRUE(OpenBook());
    EXPECT_EQ(Tabs(), c.tabs);
    // Loading the window asks for no records yet; that begins when it is shown.
    EXPECT_EQ(bLoadRequested, 0);
    // The next pass loads the same Frame again, so it is unloaded here and not left to the
    // teardown.
    Frame.Unload();
  }
}

TEST_F(BookStart, TitleNamesCardAndAccountAndALongOneIsStillFound) {
  // Both names have 32 characters, so the title has 4 + 32 + 3 + 32 + 1 = 72, more than the 63
  // checked below.
  const std::string card(32, 'C'), account = "Savings account with a long name";
  MakeCard(card.c_str());
  MakeAccount(account.c_str());
  ASSERT_TRUE(OpenBook());
  const std::string title = "QD [" + card + "] [" + account + "]";
  EXPECT_EQ(Frame.GetText().str(), title);
  ASSERT_GT(title.size(), 63u);
  EXPECT_EQ(GetHWND(title), Frame.Handle()) << "the lookup by the whole title finds the cut entry";
  EXPECT_EQ(GetHWND("QD [" + card + "]"), Frame.Handle());
  // The difference lies at the 40th character, well inside the part of the title that is kept, so
  // a cut entry must not match.
  EXPECT_EQ(GetHWND("QD [" + card + "] [Other"), 0u);
}

TEST_F(BookStart, StoredColoursOfAnotherSizeGiveTheDefaults) {
  MakeCard();
  MakeAccount();
  HINI ini = PrfOpen(kSettingsProfile);
  // Nine fields of four bytes, each byte 0x11, so a colour wrongly taken from the stored block
  // would differ visibly from the defaults.
  std::vector<std::byte> short36(36, std::byte{0x11});
  PrfPutStruct(ini, AccountApplication(kCard, account_, ".colours"), "Colours2", short36.data(), 4, 9);
  PrfClose(ini);
  ASSERT_TRUE(OpenBook());
  EXPECT_EQ(LedgerColoursInUse, kDefaultLedgerColours);
}

// The book announces itself to a desk that runs as a second program.
class BookDesk : public BookFixture {
 protected:
  // Starts the desk with one fixed answer to both state messages and has it print each as number,
  // mp1 and the two halves of mp2. Waiting for "ready" and then for its titled window matters: a
  // book opened earlier could find no desk to announce itself to.
  void Start(int answer) {
    const std::string line = "{msg} {mp1} {mp2.lo} {mp2.hi}", n = std::to_string(answer);
    desk_ = std::make_unique<testing_support::ChildProcess>(
        testing_support::TestProgram("stand_in_desk"),
        std::vector<std::string>{"--log", "UM_BOOK_STATE=" + line, "--log", "UM_BOOK_STATE_ID=" + line, "--answer",
                                 "UM_BOOK_STATE=" + n, "--answer", "UM_BOOK_STATE_ID=" + n});
    ASSERT_EQ(desk_->readLine(), "ready");
    ASSERT_NE(programs_testing::WaitForWindow(String("QD [") + StrFromTable(kDeskTitleText) + "]"), 0u);
  }
  std::unique_ptr<testing_support::ChildProcess> desk_;
};

TEST_F(BookDesk, AnOpenCardSkipsThePasswordAndTheCloseIsPosted) {
  MakeCard("Household", "secret");
  MakeAccount();
  Write(static_cast<short>(GuiYear(GuiNow())), 1, 5, "1000");
  Start(1);
  // The queued action is a trap: it would cancel a password dialog and set the flag. It must still
  // be pending at the end, which the count of 1 confirms.
  bool asked = false;
  pmtest::QueueDialogAction([&](HWND d) {
    asked = true;
    WinDismissDlg(d, DID_CANCEL);
  });
  ASSERT_TRUE(OpenBook("0"));
  EXPECT_EQ(desk_->readLine(), "4129 " + std::to_string(account_) + " 1 1") << "UM_BOOK_STATE_ID, opened, card 1";
  EXPECT_EQ(bFolderAccess, 1);
  ShowAndLoad();
  EXPECT_FALSE(asked) << "no password asked for a card the desk has open";
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 1u);
  pmtest::DropQueuedAnswers();  // the guard against a password dialog was not needed
  EXPECT_EQ(Lines(ListOnShow()).size(), 1u);
  FrameM_CloseClick();
  Frame.Unload();
  // The low half of mp2 is the state: 1 when the book opened, 0 now that it has closed. The
  // account and the card are the same in both lines.
  EXPECT_EQ(desk_->readLine(), "4129 " + std::to_string(account_) + " 0 1") << "the end state is posted";
}

TEST_F(BookDesk, AClosedCardAsksThePasswordAndARefusalClosesTheBook) {
  MakeCard("Household", "secret");
  MakeAccount();
  Write(static_cast<short>(GuiYear(GuiNow())), 1, 5, "1000");
  Start(0);
  int asked = 0;
  // One refusal may bring the dialog up again, so three are queued and the check below asks only
  // for at least one.
  for (int i = 0; i < 3; ++i)
    pmtest::QueueDialogAction([&](HWND d) {
      ++asked;
      WinDismissDlg(d, DID_CANCEL);
    });
  // A desk record other than 0 makes the book send UM_BOOK_STATE with that record; with "0", as in
  // the test before, it sends UM_BOOK_STATE_ID with the account number.
  ASSERT_TRUE(OpenBook("77"));
  EXPECT_EQ(desk_->readLine(), "4116 77 1 1") << "UM_BOOK_STATE with the desk's record";
  EXPECT_EQ(bFolderAccess, 0);
  WinShowWindow(Frame.Handle(), TRUE);
  ASSERT_TRUE(pmtest::WaitFor([] { return ThreadRecsLoad.IsNull(); }, 20000));
  EXPECT_GE(asked, 1);
  pmtest::DropQueuedAnswers();  // answers for further tries of the dialog
  EXPECT_EQ(hFolder, 0);
  EXPECT_EQ(bCloseWhenIdle, 1);
  bool told = false;
  // Other boxes may have been shown too, so it is enough that one of them carries this text.
  for (const auto& b : pmtest::MessageBoxes()) told |= b.text == StrFromTable(463).str();
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace ledger_test
