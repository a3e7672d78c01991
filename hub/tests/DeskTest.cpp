// The desk's main window driven as a user would: the first start, cards and accounts with
// their balances, the card password, the start-up pass over the data directory, opening an
// account's book (a real second program), and balances changed by another program.
#include "hub/tests/DeskFixture.h"
#include "common/WinPos.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"

using namespace desk_test;
using testing_support::ReadFileBytes;


TEST_F(DeskTest, FirstStartOnAnEmptyInstallationShowsTheDeskAndOffersANewCard) {
  bool asked = false;
  pmtest::QueueDialogAction([&](HWND d) {
    asked = true;
    EXPECT_EQ(WinQueryWindowString(d), std::string(Text(151).c_str()));
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK))) << "no name yet";
    pmtest::Click(d, DID_CANCEL);
  });
  Open();
  EXPECT_TRUE(asked) << "the New dialog opens once the desk is up";
  EXPECT_TRUE(WinIsWindowVisible(FrameHandle()));
  EXPECT_EQ(WinQueryWindowString(FrameHandle()), "Quondar - Service Desk");
  EXPECT_TRUE(Cards().empty());
  // Passing false also counts lines the container filters out, so a hidden leftover account would
  // be noticed here.
  EXPECT_TRUE(Lines(false).empty());
  EXPECT_NE(GetHWND(String("QD [Service Desk]")), 0u) << "the other programs find the desk by this title";
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: ---"));
  EXPECT_EQ(FieldText(kFieldBalance), String("Balance: ---"));
  EXPECT_FALSE(MenuItemEnabled(kMenuAccounts));
  EXPECT_FALSE(FileExists(String("folio.1")));
}

// With no place stored the desk opens inside the screen's free area on a small screen and a
// large one (its template at the dialog font is wider than a screen 1024 pixels wide, and
// opened past both edges), and the first dialog it shows stands above it and inside too.
TEST_F(DeskTest, AtItsDefaultSizeTheDeskAndItsFirstDialogLieInsideTheScreen) {
  // Each round sets a screen size, opens the desk and clears up after itself. The dialog can be
  // measured only while it is up, so its action stores the findings in locals that are checked
  // after Open. The text "not shown" differs from the empty string that stands for nothing outside
  // the screen, so an action that never ran cannot look like a good result.
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    std::string dialogOutside = "not shown";
    bool asked = false, above = false;
    pmtest::QueueDialogAction([&](HWND d) {
      asked = true;
      dialogOutside = testing_support::WindowsOutsideTheScreen();
      above = pmtest::KeptAboveOwner(d);
      testing_support::PauseForALook();
      pmtest::Click(d, DID_CANCEL);
    });
    Open();
    ASSERT_TRUE(asked);
    EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "");
    SWP desk{};
    WinQueryWindowPos(FrameHandle(), &desk);
    // Lying inside the screen alone would also be met by a desk shrunk to almost nothing, so its
    // width must exceed half the screen's.
    EXPECT_GT(desk.cx, screen.width / 2) << "still a wide window";
    EXPECT_EQ(dialogOutside, "") << "the desk and its dialog";
    EXPECT_TRUE(above) << "the dialog stands above the desk";
    // The order matters: the window is unloaded first, then the desk's state is reset, then the
    // stored places are deleted. A place written while the window goes down is thus removed too
    // and cannot decide where the next round opens.
    Frame().Unload();
    DeskReset();
    HINI ini = PrfOpen(String(kWinPosProfile));
    PrfDeleteApp(ini, String(kWinPosApp));  // the next screen opens with no place stored again
    PrfClose(ini);
  }
}

// Set and Load are called directly because Open demands a successful Load, while here the start
// has to fail. The card is written before the module is removed, so an empty card list shows that
// the start stopped before reading cards, not that there were none. Old message boxes are cleared
// so that the second round cannot find the first one's text.
TEST_F(DeskTest, AMissingModuleEndsTheStartWithExitCode1) {
  for (const char* module : {"qd_str.dll", "du_vodu.dll"}) {
    testing_support::TempHome scratch(true);
    Card("Household");
    std::filesystem::remove(scratch.file(module));
    pmtest::ClearMessageBoxes();
    Frame().Set(nullptr, kFrameId, "Frame", FrameProc);
    Frame().Load(GuiDesktopWindow());
    EXPECT_EQ(GuiExitCode(), 1) << module;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_FALSE(boxes.empty()) << module;
    EXPECT_EQ(boxes.back().text, std::string("File not found: ") + module + "\n\nPlease verify installation.\n");
    EXPECT_TRUE(Cards().empty()) << "no card is read";
    Frame().Unload();
    DeskReset();
  }
}

// A card made in the New dialog gets number 1 on an empty installation, and its directory is named
// after that number, folio.1. It is not open yet, so it is selected and opened by command before
// the accounts menu becomes available.
TEST_F(DeskTest, ACardAndABankAccountShowZeroBalanceAndNetWorth) {
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::TypeText(d, 3032, "Household");
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK)));
    pmtest::Click(d, DID_OK);
  });
  Open();
  ASSERT_EQ(Cards().size(), 1u);
  EXPECT_STREQ(Cards()[0]->text, "Household");
  EXPECT_EQ(Cards()[0]->hFolder, 1u);
  EXPECT_TRUE(FileExists(String("folio.1")));
  Select(Cards()[0]);
  Command(kMenuCardAccess);
  EXPECT_TRUE(CardIsOpen(Cards()[0]));
  EXPECT_TRUE(MenuItemEnabled(kMenuAccounts));

  // The account editor saves a bank account and tells the desk.
  AddAccount({1, "Cheque account", kAccountBank, 0});
  // AddAccount writes the record to the card's profile only; the running desk learns of it through
  // this message. Before it the sums are dashes, after it one account with a zero balance makes
  // them 0.00, so "no accounts" and "nothing owned" stay distinct.
  WinSendMsg(FrameHandle(), UM_ACCOUNT_SAVED, MAKELONG(1, 1), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_STREQ(lines[0]->name, "Cheque account");
  EXPECT_STREQ(lines[0]->balance, "0.00");
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 0.00"));
  EXPECT_STREQ(Cards()[0]->netWorth, "0.00");
  EXPECT_EQ(FieldText(kFieldCount), String("1 account loaded.")) << "one account, one word";
}

// Ending balances are given in hundredths, so 100000 is 1,000.00. The Visa and the loan are stored
// as positive amounts and subtracted by their account type. Currency 3 has the rate 1.5, which
// turns 10.00 into 15.00; currency 4 has none and counts unconverted. The rate is written before
// Open so that the desk finds it when it lists the accounts.
TEST_F(DeskTest, BalancesInTheDomesticCurrencyMakeTheNetWorth) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 100000});
  AddAccount({card, "Visa", kAccountCreditCard, 25050});
  AddAccount({card, "Loan", kAccountLiability, 10000});
  AddAccount({card, "Euro", kAccountCash, 1000, "", 3});
  AddAccount({card, "Pounds", kAccountCash, 1000, "", 4});
  HINI ini = PrfOpen(String(kSettingsProfile));
  const String rate[1] = {String("1.5")};
  PrfPutString(ini, "CurrencyRates", "3", rate, 1);
  PrfClose(ini);
  Open();  // one card: opened at once
  ASSERT_TRUE(CardIsOpen(Cards()[0]));
  std::map<std::string, std::string> shown;
  for (_ACCOUNTITEM* l : Lines()) shown[l->name] = l->balance;
  EXPECT_EQ(shown["Bank"], "1,000.00");
  EXPECT_EQ(shown["Visa"], "250.50");
  EXPECT_EQ(shown["Euro"], "15.00") << "converted by its rate";
  EXPECT_EQ(shown["Pounds"], "10.00") << "no rate: as it stands";
  // 1000.00 - 250.50 - 100.00 + 15.00 + 10.00
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 674.50"));
  // Sorted by name, then by balance: amounts, not texts.
  FrameM_SortBalanceClick();
  std::vector<std::string> order;
  for (_ACCOUNTITEM* l : Lines()) order.push_back(l->name);
  // Compared as texts, "1,000.00" would come before "10.00" and "100.00" before "15.00", giving
  // Bank, Pounds, Loan, Euro, Visa. The expected order also shows that the converted amount
  // counts, as Euro and Pounds have the same stored balance, and that debts sort by the size
  // shown, not as negative numbers.
  EXPECT_EQ(order, (std::vector<std::string>{"Pounds", "Euro", "Loan", "Visa", "Bank"}));
}

TEST_F(DeskTest, CardPasswordsAreStoredAsHashesAndSetupKeepsAnUntouchedOne) {
  pmtest::QueueDialogAction([](HWND d) {
    pmtest::TypeText(d, 3032, "Private");
    pmtest::TypeText(d, 3034, "s3cret");
    pmtest::Click(d, DID_OK);
  });
  Open();
  ASSERT_EQ(Cards().size(), 1u);
  _FOLDER f;
  f.hFolder = 1;
  // The cache starts at 0 and holds the opened profile's handle after FolderRead. The password
  // checks below use the same handle, so it is closed once, after the last of them. A result of 0
  // means success or a matching password.
  ProfileCache c = 0;
  ASSERT_EQ(FolderRead(&c, &f), 0);
  EXPECT_NE(f.szPassword, String("s3cret")) << "never stored in the clear";
  EXPECT_EQ(FolderCheckPassword(&c, 1, String("s3cret")), 0);
  EXPECT_NE(FolderCheckPassword(&c, 1, String("wrong")), 0);
  PrfClose(static_cast<HINI>(c));
  // The raw bytes are searched as well, after the profile has been closed, since reading through
  // the folder functions would not reveal a clear copy elsewhere in the same file.
  EXPECT_EQ(ReadFileBytes(home_.file("folio.0/folios.dat")).find("s3cret"), std::string::npos);

  // Setup: the password passes, the field shows a stand-in (never the hash), and a rename
  // that leaves it alone keeps the password.
  Select(Cards()[0]);
  // Setup brings up two dialogs in turn, so two actions are queued in that order: the first
  // answers the password box, the second works in the Setup dialog. Swapping them would send each
  // to the wrong window.
  pmtest::QueueDialogAction([](HWND d) {  // the card's password
    WinSetDlgItemText(d, 3002, "s3cret");
    WinSendMsg(WinWindowFromID(d, 3003), BM_CLICK, 0, 0);
  });
  pmtest::QueueDialogAction([](HWND d) {
    const std::string shown = WinQueryWindowString(WinWindowFromID(d, 3034));
    EXPECT_EQ(shown, std::string(kSecretUnchanged));
    WinSetDlgItemText(d, 3032, "Private money");
    pmtest::Click(d, DID_OK);
  });
  Command(kMenuCardSetup);
  EXPECT_STREQ(Cards()[0]->text, "Private money");
  EXPECT_FALSE(CardIsOpen(Cards()[0])) << "Setup leaves a closed card closed";
  c = 0;
  EXPECT_EQ(FolderCheckPassword(&c, 1, String("s3cret")), 0);
  PrfClose(static_cast<HINI>(c));
}

// The account editor tells the desk of a saved account with a send it waits on: the open
// card lists its accounts anew without asking its password again (a password box there
// would hold the account editor until someone answers it).
TEST_F(DeskTest, ASavedAccountIsListedWithoutAskingTheOpenCardsPasswordAgain) {
  Card("Household", "s3cret");
  pmtest::QueueDialogAction([](HWND d) {  // the only card is opened at the start
    WinSetDlgItemText(d, 3002, "s3cret");
    WinSendMsg(WinWindowFromID(d, 3003), BM_CLICK, 0, 0);
  });
  Open();
  ASSERT_TRUE(CardIsOpen(Cards()[0]));
  bool asked = false;
  // This action is a trap meant to stay unused. If a password box appeared, it would cancel it and
  // set the flag instead of letting the send hang. Dropping the queue afterwards must report
  // exactly one action left, which confirms that no dialog took it and keeps it from answering a
  // later one.
  pmtest::QueueDialogAction([&asked](HWND d) {
    asked = true;
    WinSendMsg(d, WM_COMMAND, DID_CANCEL, 0);
  });
  AddAccount({1, "Cheque account", kAccountBank, 0});
  WinSendMsg(FrameHandle(), UM_ACCOUNT_SAVED, MAKELONG(1, 1), 0);
  EXPECT_FALSE(asked) << "no password box for a card already open";
  EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 1u);
  EXPECT_TRUE(CardIsOpen(Cards()[0]));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_STREQ(lines[0]->name, "Cheque account");
}

TEST_F(DeskTest, StartUpLeavesDirectoriesAndFilesItDoesNotExpectAndLogsThem) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  // These names mark what the start-up pass accepts: 12 is taken as a card number, while 1000, -1
  // and a word are not. The entries have to exist before Open, as the pass runs during the start.
  for (const char* d : {"folio.1000", "folio.-1", "folio.bak", "folio.12"}) std::filesystem::create_directory(home_.file(d));
  testing_support::WriteFileBytes(home_.file("folio.1000/keep.txt"), "data");
  testing_support::WriteFileBytes(home_.file("folio.1/1000.DTA"), "data");
  testing_support::WriteFileBytes(home_.file("folio.1/1000.IDX"), "data");
  testing_support::WriteFileBytes(home_.file("folio.1/5.DTA"), "");
  // The switch turns the error log on, and the checks below need that log. With folio.12 taken in
  // there are two cards, listed by name, so "Card:12" comes before "Household" and Household is
  // the card at index 1.
  Open({"/debug"});
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(std::filesystem::exists(home_.file("folio.1000/keep.txt")));
  EXPECT_TRUE(std::filesystem::exists(home_.file("folio.-1")));
  EXPECT_TRUE(std::filesystem::exists(home_.file("folio.bak")));
  const std::string log = ReadFileBytes(home_.file("qderror.log"));
  EXPECT_NE(log.find("folio.1000 left in place"), std::string::npos) << log;
  EXPECT_NE(log.find("folio.-1 left in place"), std::string::npos) << log;
  // folio.12 has no card record: it becomes a card.
  std::vector<std::string> names;
  for (_CARDITEM* c : Cards()) names.push_back(c->text);
  EXPECT_EQ(names, (std::vector<std::string>{"Card:12", "Household"}));
  // Open Household: 5.DTA becomes an account; 1000.* stay.
  Select(Cards()[1]);
  Command(kMenuCardAccess);
  EXPECT_TRUE(std::filesystem::exists(home_.file("folio.1/1000.DTA")));
  EXPECT_TRUE(std::filesystem::exists(home_.file("folio.1/1000.IDX")));
  std::vector<std::string> accounts;
  for (_ACCOUNTITEM* l : Lines()) accounts.push_back(l->name);
  EXPECT_EQ(accounts, (std::vector<std::string>{"Account:5", "Bank"}));
  // The log is read again because the earlier copy was taken before Household was opened, and
  // opening the card is what goes through its data files.
  EXPECT_NE(ReadFileBytes(home_.file("qderror.log")).find("1000.DTA left in place"), std::string::npos);
}

TEST_F(DeskTest, DebugSwitchTurnsTheLogOnOnlyWithOneLeadingMark) {
  // One slash or one dash is accepted and capitals do not matter; a doubled dash or no mark is not
  // the switch. The order of the cases counts: "--debug" follows a round that stored 1, so it
  // passes only if the start writes 0 over the old setting.
  struct Case { const char* arg; short debug; } cases[] = {{"/debug", 1}, {"-DEBUG", 1}, {"--debug", 0}, {"debugx", 0}};
  for (const Case& c : cases) {
    GuiSaveCmdLine(2, std::array<char*, 2>{const_cast<char*>("qdhub"), const_cast<char*>(c.arg)}.data());
    Frame().Set(nullptr, kFrameId, "Frame", FrameProc);
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
    ASSERT_TRUE(Frame().Load(GuiDesktopWindow()));
    pmtest::ProcessEvents(20);
    HINI ini = PrfOpen(String(kSettingsProfile));
    // The value -1 matches no case, so a setting that was not filled in fails for 0 as well as for
    // 1.
    short debug = -1;
    PrfGetStruct(ini, "Debug", "Debug", &debug, sizeof debug, 1);
    PrfClose(ini);
    EXPECT_EQ(debug, c.debug) << c.arg;
    Frame().Unload();
  }
}

// FrameClose returns 0 when the desk stays and 1 when it may close. The card has to exist for the
// backup question to come up; Cancel answers it with "stay", No declines the backup and lets the
// close go on.
TEST_F(DeskTest, ClosingAsksAboutABackupOnlyWithCardsAndCancelKeepsTheDesk) {
  Card("Household");
  Open();
  pmtest::QueueMessageBoxAnswer(MBID_CANCEL);
  EXPECT_EQ(FrameClose(), 0);
  auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, std::string(Text(636).c_str()));
  EXPECT_TRUE(FrameHandle() != 0);
  HINI ini = PrfOpen(String(kSettingsProfile));
  std::int32_t xSize = 0;
  EXPECT_EQ(PrfGetStruct(ini, "Desk", "xSize", &xSize, sizeof xSize, 1), 0) << "written before the question";
  PrfClose(ini);
  pmtest::ClearMessageBoxes();
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  EXPECT_EQ(FrameClose(), 1);
}

TEST_F(DeskTest, OpeningAnAccountStartsOneBookWithALineTokenAndThenActivatesIt) {
  const short card = Card("Household");
  const short account = AddAccount({card, "Cheque account", kAccountBank, 0});
  // Without the account's desktop object the desk starts the book program itself.
  Open();
  // Opening the card made this object, and an account that has one is started through it with
  // token 0. Removing it after Open forces the direct start, whose first argument is the line's
  // own token.
  if (HOBJECT o = WinQueryObject(String("<QDACC322_1_1>"))) WinDestroyObject(o);
  ASSERT_EQ(Lines().size(), 1u);
  _ACCOUNTITEM* line = Lines()[0];
  SetEmphasis(AccountsCnr(), &line->core, CRA_SELECTED, true);
  Command(kMenuAccountAccess);
  // The book is a separate process, so its log is polled for up to 20 seconds. Waiting for "reply"
  // rather than "args" means the desk has already answered, so the in-use mark and the cleared
  // start mark can be checked at once. With token 7, card 1 and account 1 the log would begin
  // "args 7 1 1".
  ASSERT_TRUE(pmtest::WaitFor([] { return Log().find("reply") != std::string::npos; }, 20000)) << Log();
  const std::string expected = "args " + std::to_string(line->lLineId) + " " + std::to_string(card) + " " +
                               std::to_string(account) + "\n";
  EXPECT_EQ(Log().substr(0, expected.size()), expected);
  EXPECT_NE(Log().find("reply 1"), std::string::npos) << "the card is open in the desk";
  EXPECT_TRUE(HasEmphasis(&line->core, CRA_INUSE));
  EXPECT_EQ(line->lStartMark, 0);
  EXPECT_EQ(String(line->accessed), Today());

  Command(kMenuAccountAccess);  // again: the book is activated, nothing is started
  // A second book would need time to start and write its own "args" line, so events run for half a
  // second before the count.
  pmtest::ProcessEvents(500);
  EXPECT_EQ(Count(Log(), "args"), 1) << Log();

  Command(kMenuAccountClose);
  // The book posts its end to the desk before it writes "ended": wait for both.
  ASSERT_TRUE(pmtest::WaitFor([&] { return !HasEmphasis(&line->core, CRA_INUSE); }, 20000));
  EXPECT_TRUE(pmtest::WaitFor([] { return Log().find("ended") != std::string::npos; }, 20000)) << Log();
  EXPECT_EQ(Count(Log(), "args"), 1) << "no second book came up meanwhile: " << Log();
}

// No real book runs in the first half: the message is sent by the test itself, with 1 for open or
// 0 for ended in the low word and the card in the high word. That holds the state in which the
// account is in use but no title can be found, where a search by title alone would start a second
// book.
TEST_F(DeskTest, ABookThatHasAnnouncedItselfButIsNotYetInTheTaskListIsNotStartedAgain) {
  const short card = Card("Household");
  AddAccount({card, "Cheque account", kAccountBank, 0});
  Open();
  if (HOBJECT o = WinQueryObject(String("<QDACC322_1_1>"))) WinDestroyObject(o);
  _ACCOUNTITEM* line = Lines()[0];
  SetEmphasis(AccountsCnr(), &line->core, CRA_SELECTED, true);
  // The book announces itself first and enters its title in the task list afterwards.
  EXPECT_EQ(WinSendMsg(FrameHandle(), UM_BOOK_STATE, static_cast<MPARAM>(line->lLineId), MPFROM2SHORT(1, card)), 1u);
  ASSERT_TRUE(HasEmphasis(&line->core, CRA_INUSE));
  ASSERT_EQ(line->lStartMark, 0);
  for (short key : {1, 0}) {
    AccountBooksOpen(line, key);
    EXPECT_EQ(line->lStartMark, 0) << "nothing asked for, key " << key;
  }
  // Once the book has ended, the account opens again.
  WinSendMsg(FrameHandle(), UM_BOOK_STATE, static_cast<MPARAM>(line->lLineId), MPFROM2SHORT(0, card));
  ASSERT_FALSE(HasEmphasis(&line->core, CRA_INUSE));
  Command(kMenuAccountAccess);
  // The start mark is read right after the command, before waiting, because the book's
  // announcement sets it back to 0.
  EXPECT_EQ(line->lStartMark, 1);
  ASSERT_TRUE(pmtest::WaitFor([] { return Log().find("reply") != std::string::npos; }, 20000)) << Log();
  Command(kMenuAccountClose);
  EXPECT_TRUE(pmtest::WaitFor([] { return Log().find("ended") != std::string::npos; }, 20000)) << Log();
}

TEST_F(DeskTest, ABookAnnouncingAnUnknownTokenChangesNothing) {
  const short card = Card("Household");
  AddAccount({card, "Cheque account", kAccountBank, 0});
  Open();
  _ACCOUNTITEM* line = Lines()[0];
  // Tokens are line identifiers that must match a listed line. Zero, the next unused number, a
  // negative value and the record's own address are refused with 0, and the line is left unmarked.
  for (LONG token : std::initializer_list<LONG>{0, line->lLineId + 1, -5, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(line))}) {
    EXPECT_EQ(WinSendMsg(FrameHandle(), UM_BOOK_STATE, static_cast<MPARAM>(token), MPFROM2SHORT(1, card)), 0u) << token;
    EXPECT_FALSE(HasEmphasis(&line->core, CRA_INUSE)) << token;
  }
  // By card and account, as a book started from its desktop object does.
  EXPECT_EQ(WinSendMsg(FrameHandle(), UM_BOOK_STATE_ID, 1, MPFROM2SHORT(1, card)), 1u);
  EXPECT_TRUE(HasEmphasis(&line->core, CRA_INUSE));
  EXPECT_EQ(WinSendMsg(FrameHandle(), UM_BOOK_STATE_ID, 7, MPFROM2SHORT(1, card)), 0u) << "no such line";
}

TEST_F(DeskTest, ATransactionSavedByAnotherProgramRenewsBalanceAndNetWorth) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  AddAccount({card, "Visa", kAccountCreditCard, 5000});
  Open();
  ASSERT_EQ(Lines().size(), 2u);
  // This pointer is kept while the other program saves, and the wait below reads the new balance
  // through it. The desk therefore has to renew the existing record in place; replacing it would
  // leave the pointer dangling.
  _ACCOUNTITEM* bank = AccountLineFind(card, 1);
  ASSERT_NE(bank, nullptr);
  SetEmphasis(AccountsCnr(), &bank->core, CRA_SELECTED, true);
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: -50.00"));
  // The third argument is the amount in hundredths, 12.50. Net worth was 0.00 - 50.00 and becomes
  // 12.50 - 50.00 = -37.50. The desk gets no message from the test; it has to notice the save
  // itself.
  testing_support::ChildProcess saver(testing_support::TestProgram("hub_save_record"),
                                      {"1", "1", "1250", "2026", "1", "5"});
  ASSERT_TRUE(saver.started());
  ASSERT_TRUE(pmtest::WaitFor([&] { return std::string(bank->balance) == "12.50"; }, 20000)) << bank->balance;
  EXPECT_EQ(saver.readLine(), "0 0");
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: -37.50"));
  EXPECT_STREQ(Cards()[0]->netWorth, "-37.50");
  EXPECT_EQ(FieldText(kFieldBalance), String("Balance: 12.50")) << "the selected account";
}

// Two national settings times two font choices give four rounds on the same data, each with its
// own picture. The balance 1234567 must read 12,345.67 or 12.345,67 depending on the round's
// separators.
TEST_F(DeskTest, APictureOfTwoCardsAndFiveAccounts) {
  struct Setting { const char* name; std::vector<std::pair<const char*, const char*>> national; const char* balance; };
  const Setting settings[] = {
      {"en_US", {{"sThousand", ","}, {"sDecimal", "."}, {"iDigits", "2"}, {"sDate", "/"}, {"iDate", "0"}}, "12,345.67"},
      {"de_DE", {{"sThousand", "."}, {"sDecimal", ","}, {"iDigits", "2"}, {"sDate", "."}, {"iDate", "1"}}, "12.345,67"},
  };
  const short home1 = Card("Household");
  const short home2 = Card("Business");
  AddAccount({home1, "Cheque account", kAccountBank, 1234567, "12-3456-789"});
  AddAccount({home1, "Savings", kAccountAsset, 50000000, "Long term"});
  AddAccount({home1, "Visa", kAccountCreditCard, 75025});
  AddAccount({home2, "Petty cash", kAccountCash, 4200});
  AddAccount({home2, "Car loan", kAccountLiability, 1500000});
  for (const Setting& s : settings) {
    // A null key removes the whole section, so no value of the previous setting survives. Both
    // read calls follow the writes and precede Open, as the desk formats amounts and dates from
    // what they load.
    PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
    for (const auto& [k, v] : s.national) PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, k, v);
    NationalSettingsRead();
    NationalFormatRead();
    for (const char* font : {"", "14.Helv"}) {
      HINI ini = PrfOpen(String(kSettingsProfile));
      const short on = 1;
      PrfPutStruct(ini, "Desk", "DetailsView", &on, sizeof on, 1);
      // The split position is deleted in each round, so the one stored by a large-font round does
      // not carry over into the next.
      PrfDeleteKey(ini, "Desk", "DetailsViewPos");
      if (*font) {
        // A larger font: the window and the split bar as the person widened them.
        const std::int32_t wide[4] = {0, 0, 1400, 700}, split = 700;
        PrfPutStruct(ini, "WinPos", "Desk", wide, sizeof wide[0], 4);
        PrfPutStruct(ini, "Desk", "DetailsViewPos", &split, sizeof split, 1);
        const String f[1] = {String(font)};
        PrfPutString(ini, "Desk", "szFont", f, 1);
      }
      PrfClose(ini);
      Open();
      for (_CARDITEM* c : Cards()) {
        Select(c);
        Command(kMenuCardAccess);
      }
      // The loop leaves the last card selected, so Household is selected explicitly. It is at
      // index 1 because "Business" sorts before it, although it was created first.
      Select(Cards()[1]);  // Household
      _ACCOUNTITEM* cheque = AccountLineFind(home1, 1);
      ASSERT_NE(cheque, nullptr);
      SetEmphasis(AccountsCnr(), &cheque->core, CRA_SELECTED, true);
      WinSendMsg(FrameHandle(), UM_BOOK_STATE_ID, 1, MPFROM2SHORT(1, home1));
      pmtest::ProcessEvents(100);
      EXPECT_STREQ(cheque->balance, s.balance) << s.name;
      EXPECT_EQ(String(cheque->accessed), Today()) << s.name;
      EXPECT_TRUE(DetailsViewOn());
      EXPECT_TRUE(Desk().accountFields[4]->flData & CFA_RIGHT) << "balances right-aligned";
      // Every status field shows its whole text.
      for (USHORT id : {kFieldProduct, kFieldCount, kFieldNetWorth, kFieldBalance, kFieldAccessed, kFieldReconciled}) {
        // The fields sit on two status bars, and the comparison picks the parent: identifiers up
        // to kFieldNetWorth belong to the top one, higher ones to the bottom. A field added to
        // either bar has to keep to this order, or its window is looked up under the wrong parent.
        auto* label = qobject_cast<QLabel*>(pmtest::WidgetOf(WinWindowFromID(
            WinWindowFromID(FrameHandle(), id <= kFieldNetWorth ? kStatusTop : kStatusBottom), id)));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << s.name << " " << font << " field " << id << " " << label->text().toStdString();
        EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height()) << s.name << " " << font;
      }
      const std::string picture = std::string(QD_TEST_DIR) + "/hub-desk-" + s.name + (*font ? "-large" : "") + ".png";
      EXPECT_TRUE(pmtest::SaveGrab(FrameHandle(), picture));
      Frame().Unload();
      DeskReset();
    }
  }
}

TEST_F(DeskTest, ProgramsNotInstalledAreNotStartedAndBackupGetsItsControlsBack) {
  Card("Household");
  Open();
  // Boxes from the start are cleared so that the emptiness check covers only the four commands.
  // The backup tool and menu item must be usable after the failed start, or the user could not try
  // again.
  pmtest::ClearMessageBoxes();
  for (USHORT id : {kMenuCalculator, kMenuCalendar, kMenuArchives, kMenuAccountNew}) Command(id);
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "a failed start shows nothing";
  EXPECT_TRUE(ToolEnabled(kTbBackup)) << "archives.exe cannot be started";
  EXPECT_TRUE(MenuItemEnabled(kMenuArchives));
  EXPECT_TRUE(WinIsWindowVisible(FrameHandle()));
  // A backup program that is up announces itself and gets its controls back.
  EnableTool(kTbBackup, false);
  // The tool was disabled by hand just before, standing in for a backup that is running, so it can
  // only be this message that enables it again.
  WinSendMsg(FrameHandle(), UM_CHILD_READY, MAKELONG(4, 1), 0);
  EXPECT_TRUE(ToolEnabled(kTbBackup));
}

TEST_F(DeskTest, AnAccountWithADesktopObjectIsOpenedThroughItAndAnnouncedByAccount) {
  const short card = Card("Household");
  AddAccount({card, "Cheque account", kAccountBank, 0});
  Open();
  // The start made the suite's folder and the card's; opening the card made the account's.
  EXPECT_NE(WinQueryObject(String("<QDFOLDER322>")), 0u);
  EXPECT_NE(WinQueryObject(String("<QDFOLI3221>")), 0u);
  const HOBJECT object = WinQueryObject(String("<QDACC322_1_1>"));
  ASSERT_NE(object, 0u);
  const auto info = wps::QueryObjectInfo(object);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->title, "Cheque account");
  // The object's parameters are a token of 0, then card 1 and account 1. Line tokens belong to the
  // desk's current list, so a stored object cannot carry one. The book started from it announces
  // itself by card and account instead, since token 0 is refused.
  EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS").value_or(""), "0 1 1");
  _ACCOUNTITEM* line = Lines()[0];
  SetEmphasis(AccountsCnr(), &line->core, CRA_SELECTED, true);
  Command(kMenuAccountAccess);
  ASSERT_TRUE(pmtest::WaitFor([] { return Log().find("reply") != std::string::npos; }, 20000)) << Log();
  // The expected text is 11 characters long including the line break, so the comparison covers the
  // complete first line and a longer argument list would fail.
  EXPECT_EQ(Log().substr(0, 11), "args 0 1 1\n");
  EXPECT_NE(Log().find("reply 1"), std::string::npos);
  EXPECT_TRUE(HasEmphasis(&line->core, CRA_INUSE));
  Command(kMenuAccountClose);
  ASSERT_TRUE(pmtest::WaitFor([&] { return !HasEmphasis(&line->core, CRA_INUSE); }, 20000));
}
