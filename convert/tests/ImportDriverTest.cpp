// A whole QIF file imported from the converter's window as the user imports it: the files
// banks and programs write, the passes' order, the account's set made whole after the
// register, and an account whose book is open refused.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "convert/tests/ImportFixture.h"
#include "isam/testing/TreeCheck.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/tests/WindowProgram.h"

using namespace convert_test;

namespace {

class ConvertImport : public ConvertImportFixture {
 protected:
  static std::string Sample(const char* name) { return std::string(QD_SAMPLES_DIR) + "/qif/" + name; }
  // The shared samples lie beside the project only on its own machines: the cases over them
  // are an extra check, skipped with the reason elsewhere (the project's own files in
  // convert/tests/qif are read on every clone).
  static std::string SharedSamplesMissing() {
    if (std::filesystem::is_directory(std::string(QD_SAMPLES_DIR) + "/qif")) return {};
    return std::string("no shared QIF samples at ") + QD_SAMPLES_DIR + "/qif (an extra check where they exist)";
  }
};

TEST_F(ConvertImport, BankAndCardFilesImportAsTheirReadmesSay) {
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* file;
    short order;
    const char* account;  // picked in the Import into Account dialog: no file has an account block
    short type;
    std::size_t count;
    long long sum;
    bool linkErrors;
  };
  // bank-mdy and the card file carry transfers to accounts the card lacks: link errors.
  const Case cases[] = {{"bank-mdy.qif", 0, "A bank", kAccountBank, 7, 71548, true},
                        {"ccard-crlf-nofinalnewline.qif", 0, "B card", kAccountCreditCard, 4, -1, true},
                        {"bank-dmy.qif", 1, "C checking", kAccountBank, 8, 180114, false}};
  for (const Case& c : cases) Account(c.account, c.type);
  int index = 0;
  for (const Case& c : cases) {
    const auto pick = [&](HWND d) {
      pmtest::ClickItem(d, 3036, index);
      pmtest::ProcessEvents(20);
      pmtest::Click(d, DID_OK);
    };
    ImportFile(Sample(c.file), {{kOptClasses, 1}, {kOptCategories, 1}}, c.order, pick,
               c.linkErrors ? std::function<void(HWND)>(CloseLinkErrors) : std::function<void(HWND)>());
    ++index;
    long long sum = 0;
    const short account = AccountNamed(c.account);
    const auto records = Top(account, &sum);
    EXPECT_EQ(records.size(), c.count) << c.file;
    EXPECT_EQ(sum, c.sum) << c.file;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), StrFromTable(763).str()) << c.file;
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const _REC& a, const _REC& b) { return DatedBefore(a, b); }))
        << c.file;
    EXPECT_EQ(Read(account).iEnd, Scaled(sum)) << c.file << ": the balances are made again";
  }
  for (const char* category : {"Salary", "Insurance"}) EXPECT_EQ(AccountNamed(category), 0) << "no account named after a category";
}

// A whole card's export: its classes and categories, and the register of the account its
// first "!Account" outside the account list names; the register ends at the next account.
TEST_F(ConvertImport, ACardExportBringsItsListsAndItsFirstRegister) {
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why;
  ImportFile(Sample("card-export.qif"), {{kOptClasses, 1}, {kOptCategories, 1}}, 0, CloseLinkErrors);
  const short joint = AccountNamed("Joint Checking");
  ASSERT_GT(joint, 0);
  EXPECT_EQ(AccountNamed("Visa Card"), 0) << "the account list makes no account";
  long long sum = 0;
  EXPECT_EQ(Top(joint, &sum).size(), 3u);
  EXPECT_EQ(sum, 245000 - 25000 - 15437);
  _CATEGORY water;
  water.szCat = "Utilities:Water";
  water.sCatType = kCategoryExpense;
  EXPECT_EQ(CategoryGetFromName(card.cache(), kCard, &water), 0);
  ASSERT_FALSE(Convert().LinkErrorList.empty()) << "the transfer to Savings, which the card lacks";
}

// The day-first file read month-first is refused with text 809, nothing of it written.
TEST_F(ConvertImport, ADayFirstFileInTheDefaultOrderIsRefusedWhole) {
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why;
  const short checking = Account("Checking");
  ImportFile(Sample("bank-dmy.qif"), {}, 0);
  long long sum = 0;
  EXPECT_TRUE(Top(checking, &sum).empty());
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text.rfind(StrFromTable(809).str(), 0), 0u) << boxes.back().text;
  EXPECT_EQ(lines.back(), (StrFromTable(756) + String(": ") + StrFromTable(757)).str());
}

// Headers in any case and without "!"; the account list inside the AutoSwitch bracket is
// passed over and the first "!Account" after it names the register's account.
TEST_F(ConvertImport, HeadersAreFoundAndTheAccountListIsPassedOver) {
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "type:class\r\nNBiz\r\n^\r\n!TYPE:CAT\r\nNFood\r\nE\r\n^\r\n!Option:AutoSwitch\r\n!Account\r\n"
                                  "NListed\r\nTBank\r\n^\r\n!Clear:AutoSwitch\r\n!Account\r\nNHousehold\r\nTBank\r\n^\r\n"
                                  "!Type:Bank\r\nD1/2/05\r\nT-5.00\r\nLFood/Biz\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {{kOptClasses, 1}, {kOptCategories, 1}});
  EXPECT_EQ(AccountNamed("Listed"), 0) << "the account list makes no account";
  const short household = AccountNamed("Household");
  ASSERT_GT(household, 0);
  long long sum = 0;
  const auto records = Top(household, &sum);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(sum, -500);
  EXPECT_GT(records[0].hCat, 0);
  EXPECT_GT(records[0].hClass, 0);
}

// A damaged register refuses the whole file before anything of it is written: no class,
// category or account of its lists and blocks, and the message names the line.
TEST_F(ConvertImport, ADamagedRegisterRefusesTheFileBeforeAnythingIsWritten) {
  const struct {
    const char* transaction;
    const char* line;
  } cases[] = {{"D1/2/05\r\nT-5.00\r\nN-5\r\n^\r\n", "Line 15."},
               {"D1/2/05\r\nT-5.00\r\n^\r\nT-6.00\r\nPNo date\r\n^\r\n", "Line 16."},
               {"D1/2/05\r\nT-5.00\r\nN99999999999\r\n^\r\n", "Line 15."}};
  for (const auto& c : cases) {
    testing_support::WriteFileBytes(home.file("in.qif"),
                                    std::string("!Type:Class\r\nNBiz\r\n^\r\n!Type:Cat\r\nNFood\r\nE\r\n^\r\n"
                                                "!Account\r\nNHousehold\r\nTBank\r\n^\r\n!Type:Bank\r\n") +
                                        c.transaction);
    pmtest::ClearMessageBoxes();
    ImportFile(home.file("in.qif").string(), {{kOptClasses, 1}, {kOptCategories, 1}});
    EXPECT_EQ(AccountNamed("Household"), 0) << c.line;
    std::int32_t handle = 0;
    short deleted = 0;
    EXPECT_NE(ClassGetFromName(card.cache(), kCard, &handle, "Biz", &deleted), 0) << c.line;
    _CATEGORY food;
    food.szCat = "Food";
    food.sCatType = kCategoryExpense;
    EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &food), 0) << c.line;
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.line;
    EXPECT_NE(boxes[0].text.find(c.line), std::string::npos) << boxes[0].text;
    EXPECT_EQ(lines.back(), Stopped());
  }
}

// A list ends at any "!" line: the account block behind a category list (as an export of
// a card writes it) is no category, and its "T" line no tax mark.
TEST_F(ConvertImport, AnAccountBlockBehindTheListsIsNoneOfTheirs) {
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Class\r\nNBiz\r\n^\r\n!Clear:AutoSwitch\r\n!Account\r\nNHome\r\nTBank\r\n^\r\n"
                                  "!Type:Cat\r\nNFood\r\nE\r\n^\r\n!Clear:AutoSwitch\r\n!Account\r\nNHousehold\r\n"
                                  "D12-3\r\nTBank\r\n^\r\n!Type:Bank\r\nD1/2/05\r\nT-5.00\r\nLFood\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {{kOptClasses, 1}, {kOptCategories, 1}});
  _CATEGORY household;
  household.szCat = "Household";
  household.sCatType = kCategoryExpense;
  EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &household), 0) << "the account is no category";
  household.sCatType = kCategoryIncome;
  EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &household), 0);
  std::int32_t handle = 0;
  short deleted = 0;
  EXPECT_NE(ClassGetFromName(card.cache(), kCard, &handle, "Home", &deleted), 0) << "nor a class";
  EXPECT_EQ(ClassGetFromName(card.cache(), kCard, &handle, "Biz", &deleted), 0);
  const short account = AccountNamed("Household");
  ASSERT_GT(account, 0);
  long long sum = 0;
  EXPECT_EQ(Top(account, &sum).size(), 1u);
}

// One register is read from a file; every other register it holds is named as left out, by
// the account record before it or else by its header. Other "!Type:" sections are no
// registers.
TEST_F(ConvertImport, TheFurtherRegistersOfAFileAreNamedAsLeftOut) {
  const std::string reg = "D1/2/05\r\nT-5.00\r\n^\r\n";
  const auto account = [](const char* name, const char* type) {
    return std::string("!Account\r\nN") + name + "\r\nT" + type + "\r\n^\r\n";
  };
  struct Case {
    const char* imported;  // the account whose register is read
    std::string file;
    std::vector<std::string> leftOut;
  } cases[] = {
      // A register after the first, without an account record: named by its header.
      {"First", account("First", "Bank") + "!Type:Bank\r\n" + reg + "!Type:Cash\r\n" + reg, {"!Type:Cash"}},
      // One before the account record, one after the imported register.
      {"Second", "!Type:Bank\r\n" + reg + account("Second", "Bank") + "!Type:Bank\r\n" + reg + account("Third", "Oth A") +
                     "!Type:Oth A\r\n" + reg,
       {"!Type:Bank", "Third"}},
      // Memorized items and a class list are no registers.
      {"Fourth", account("Fourth", "Bank") + "!Type:Bank\r\n" + reg + "!Type:Memorized\r\nPRent\r\nT-1.00\r\n^\r\n" +
                     "!Type:Class\r\nNBiz\r\n^\r\n",
       {}},
  };
  const std::string head = StrFromTable(9306).str() + ": ";
  for (const Case& c : cases) {
    testing_support::WriteFileBytes(home.file("in.qif"), c.file);
    ImportFile(home.file("in.qif").string(), {});
    std::vector<std::string> leftOut;
    for (const std::string& l : lines)
      if (l.rfind(head, 0) == 0) leftOut.push_back(l.substr(head.size()));
    EXPECT_EQ(leftOut, c.leftOut) << c.imported;
    long long sum = 0;
    EXPECT_EQ(Top(AccountNamed(c.imported), &sum).size(), 1u) << c.imported;
    EXPECT_EQ(AccountNamed("Third"), 0) << c.imported;
    EXPECT_EQ(lines.back(), Finished()) << c.imported;
  }
}

// Help asked for in what the import shows reaches its panel: a reader's message box on the
// import thread, and the Link Errors window.
TEST_F(ConvertImport, HelpInTheImportsBoxesAndWindowsShowsTheirPanels) {
  Account("Checking");
  Account("Savings");
  struct Case {
    const char* what;
    std::string file;
    ULONG panel;
  } cases[] = {
      {"the refused date's box", "!Type:Bank\r\nD31/1/05\r\nT-5.00\r\n^\r\n", 5000},
      {"the Link Errors window", "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\nD1/2/05\r\nT-5.00\r\nL[Savings]\r\n^\r\n",
       1027},
  };
  for (const Case& c : cases) {
    testing_support::WriteFileBytes(home.file("in.qif"), c.file);
    ULONG shown = 0;
    if (c.panel == 5000) {
      pmtest::QueueMessageBoxAnswer(MBID_HELP);
      pmtest::QueueMessageBoxAnswer(MBID_OK);
      ImportFile(home.file("in.qif").string(), {});
      shown = pmtest::LastHelpPanel();
    } else {
      ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND window) {
        WinSendMsg(window, WM_HELP, 0, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        shown = pmtest::LastHelpPanel();
        CloseLinkErrors(window);
      });
    }
    EXPECT_EQ(shown, c.panel) << c.what;
  }
}

// After an import the desk is told to close the card's list, and "qdconvert.ini" keeps only
// the cross-reference of the accounts the import wrote.
TEST_F(ConvertImport, TheDeskIsToldAndOnlyTheCrossReferenceStays) {
  testing_support::WriteFileBytes(home.file("in.qif"), "!Account\r\nNHousehold\r\nTBank\r\n^\r\n!Type:Bank\r\nD1/2/05\r\nT-5.00\r\n^\r\n");
  WinInitialize(0);
  store_testing::WindowProgram desk("QD [" + StrFromTable(19).str() + "]", home.root() / "desk.log");
  ASSERT_TRUE(desk.ready());
  std::vector<String> nameKeys, numberKeys;
  short household = 0;
  Run({"1", "1", "0"}, [&](HWND w) {
    SetFile(w, home.file("in.qif").string());
    Press(w, kImport);
    WaitIdle();
    household = AccountNamed("Household");
    nameKeys = PrfKeyNames(Convert().hIniConvert.get(), String("Household"));
    numberKeys = PrfKeyNames(Convert().hIniConvert.get(), GuiStr(household));
  });
  EXPECT_EQ(nameKeys, (std::vector<String>{"hFolder", "hAccount", "szAccount"}));
  EXPECT_EQ(numberKeys, (std::vector<String>{"xref"}));
  ASSERT_TRUE(pmtest::WaitFor([&] { return !desk.received().empty(); }, 10000));
  const auto got = desk.received();
  const bool told = std::any_of(got.begin(), got.end(), [](const auto& r) { return r.msg == 0x1016 && (r.mp1 & 0xFFFF) == kCard; });
  EXPECT_TRUE(told);
}

// Transfers without their other side are listed in the Link Errors window at the end of the
// import; Save as writes its lines with CR LF ends.
TEST_F(ConvertImport, LinkErrorsAreShownAndSaved) {
  Account("Checking");
  Account("Savings");
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\nD1/2/05\r\nT-5.00\r\nPMove\r\n"
                                  "L[Savings]\r\n^\r\n");
  std::vector<std::string> shown;
  bool cancelOff = false;
  const std::string saved = home.file("linkerror.txt").string();
  SWP at{}, over{};
  LONG screenX = 0, screenY = 0;
  ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND window) {
    testing_support::PauseForALook();
    shown = ItemTexts(window, 3023);
    cancelOff = !WinIsWindowEnabled(WinWindowFromID(Frame().Handle(), kCancel));
    WinQueryWindowPos(window, &at);
    WinQueryWindowPos(Frame().Handle(), &over);
    screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    GuiTestQueueFileDialog(String(saved));
    WinSendMsg(window, WM_COMMAND, 2001, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    WinSendMsg(window, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  });
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], StrFromTable(783).str() + ":");
  EXPECT_EQ(shown.back(), std::string(32, '-'));
  EXPECT_TRUE(cancelOff);
  // Over the converter's window, whole on the screen.
  EXPECT_GE(at.x, 0);
  EXPECT_GE(at.y, 0);
  EXPECT_LE(at.x + at.cx, screenX);
  EXPECT_LE(at.y + at.cy, screenY);
  EXPECT_LE(std::abs((at.x + at.cx / 2) - (over.x + over.cx / 2)), 1);
  EXPECT_LE(std::abs((at.y + at.cy / 2) - (over.y + over.cy / 2)), 1);
  std::string want;
  for (const std::string& l : shown) want += l + "\r\n";
  EXPECT_EQ(testing_support::ReadFileBytes(saved), want);
}

// The Link Errors window opens inside the screen's free area beside the converter, on a small
// screen and a large one (at 2 by 2 pixels from the lower left corner it once ran below the
// screen), and its texts fit.
TEST_F(ConvertImport, TheLinkErrorsWindowOpensInsideTheScreen) {
  Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\nD1/2/05\r\nT-5.00\r\nL[Savings]\r\n^\r\n");
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    std::string outside = "not shown";
    ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND window) {
      outside = testing_support::WindowsOutsideTheScreen();
      const auto misfits = testing_support::WhatDoesNotFit(window, screen.Name());
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::PauseForALook();
      CloseLinkErrors(window);
    });
    EXPECT_EQ(outside, "");
  }
}

// A whole card's file with transfers across every register (each side in its own account's
// register, the first register's naming accounts the card has not yet): the import runs
// through every register without a window, and the Link Errors window opens once, at the end,
// for what stays unpaired: a transfer to an account the file lacks, one whose other side is
// in no register, and one of two that claim the same other side. Afterwards each account's
// running balances are the sums of its records in date order.
TEST_F(ConvertImport, AWholeCardShowsItsLinkErrorsOnceAtTheEndForWhatStaysUnpaired) {
  const std::string file =
      "!Account\r\nNAlpha\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT100.00\r\nPOpening\r\nL[Alpha]\r\n^\r\n"
      "D1/2/05\r\nT-10.00\r\nPTo Beta\r\nL[Beta]\r\n^\r\n"
      "D1/3/05\r\nT-20.00\r\nPMarket\r\nS[Gamma]\r\n$-15.00\r\nSFood\r\n$-5.00\r\n^\r\n"
      "D1/4/05\r\nT-7.00\r\nPNowhere\r\nL[Atlantis]\r\n^\r\n"
      "D1/5/05\r\nT-8.00\r\nPOrphan\r\nL[Beta]\r\n^\r\n"
      "!Account\r\nNBeta\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Beta]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPTo Beta\r\nL[Alpha]\r\n^\r\n"
      "D1/6/05\r\nT-30.00\r\nPTo Gamma\r\nL[Gamma]\r\n^\r\n"
      "!Account\r\nNGamma\r\nTCash\r\n^\r\n!Type:Cash\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Gamma]\r\n^\r\n"
      "D1/3/05\r\nT15.00\r\nPMarket\r\nL[Alpha]\r\n^\r\n"
      "D1/6/05\r\nT30.00\r\nPTo Gamma\r\nL[Beta]\r\n^\r\n"
      "D1/6/05\r\nT30.00\r\nPTo Gamma\r\nL[Beta]\r\n^\r\n";
  testing_support::WriteFileBytes(home.file("card.qif"), file);
  int windows = 0;
  std::vector<std::string> shown, listed;
  LONG counted = -1;
  ImportFile(home.file("card.qif").string(), {{kOptAccounts, 1}}, 0, [&](HWND window) {
    ++windows;
    shown = ItemTexts(window, 3023);
    listed = ListLines(Frame().Handle());
    counted = GuiSpinValue(&Frame()[kCounter]);
    CloseLinkErrors(window);
  }, [&](HWND window) {
    ++windows;
    CloseLinkErrors(window);
  });
  pmtest::DropQueuedAnswers();  // the second window's answer, which none took
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(lines.back(), Finished());
  // Every register and its link pass read before the window: the last register's counter.
  const std::string linking = (StrFromTable(814) + String(" - ") + StrFromTable(275) + String("..")).str();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), linking), 3) << ::testing::PrintToString(listed);
  EXPECT_EQ(counted, 4) << "Gamma's transactions";
  const auto named = [&](const std::string& line) { return std::count(shown.begin(), shown.end(), line); };
  EXPECT_EQ(named(StrFromTable(785).str() + ":  Atlantis"), 1) << ::testing::PrintToString(shown);
  EXPECT_EQ(named(StrFromTable(106).str() + ":  Orphan"), 1) << ::testing::PrintToString(shown);
  EXPECT_EQ(named(StrFromTable(106).str() + ":  To Gamma"), 1) << "the second claim of one other side";
  EXPECT_EQ(named(StrFromTable(106).str() + ":  To Beta"), 0) << "paired by Beta's register";
  EXPECT_EQ(named(StrFromTable(106).str() + ":  Market"), 0) << "the split line paired by Gamma's";
  EXPECT_EQ(named(std::string(32, '-')), 3);

  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    long long sum = 0;
    const std::vector<_REC> records = Top(AccountNamed(name), &sum);
    ASSERT_FALSE(records.empty()) << name;
    Scaled running;
    for (const _REC& r : records) {
      running += RecAmount(r);
      EXPECT_EQ(GuiVal(String(RecTrimmed(r.szBalance))).ToString(), running.ToString())
          << name << " " << r.sMonth << "/" << r.sDay << " " << RecTrimmed(r.szPayee);
    }
    EXPECT_EQ(Read(AccountNamed(name)).iEnd.ToString(), running.ToString()) << name;
  }
  // Each index file a sound tree that ends at its header's highest node, as the store's own
  // writes leave it (no node slots past it).
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    for (const char* ext : {"IDX", "AI1", "AI2", "AI3", "AI4", "AI5", "AI6"}) {
      const fs::path index = home.file("folio.1/" + std::to_string(AccountNamed(name)) + "." + ext);
      const isam_testing::TreeReport tree = isam_testing::TreeChecker(index).run();
      EXPECT_EQ(tree.error, "") << name << " " << ext;
      EXPECT_EQ(fs::file_size(index), static_cast<std::uintmax_t>(tree.header.highest + 1) * 512u) << name << " " << ext;
    }
  }
  // Both sides of each pair point at each other.
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    AccountSet set(card.cache(), kCard, AccountNamed(name));
    _REC r;
    short walk = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &walk) == 0) {
      if (r.hLinkAcct < 1) continue;
      AccountSet other(card.cache(), kCard, r.hLinkAcct);
      _REC m;
      m.lhRec = r.lhLink;
      ASSERT_EQ(RecordRead(other.file(), other.info(), kCard, &m), 0) << name << " " << RecTrimmed(r.szPayee);
      EXPECT_EQ(m.lhLink, r.lhRec) << name << " " << RecTrimmed(r.szPayee);
    }
  }
  card.Close();
}

// Each register's search reads the other accounts as they then stand, though the walk of an
// account is kept for the whole run: a record an earlier register's link pass paired is no
// counterpart of a later one, and a record the account's own register added since the walk is.
TEST_F(ConvertImport, ALaterRegisterFindsTheOtherAccountAsTheEarlierRegistersLeftIt) {
  // The account list first, as the export writes it: every account stands before any register.
  const std::string file =
      "!Option:AutoSwitch\r\n!Account\r\n"
      "NBeta\r\nTBank\r\n^\r\nNAlpha\r\nTBank\r\n^\r\nNGamma\r\nTBank\r\n^\r\nNDelta\r\nTBank\r\n^\r\n"
      "!Clear:AutoSwitch\r\n"
      "!Account\r\nNBeta\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Beta]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPEarly\r\nL[Alpha]\r\n^\r\n"
      "!Account\r\nNAlpha\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT100.00\r\nPOpening\r\nL[Alpha]\r\n^\r\n"
      "D1/2/05\r\nT-10.00\r\nPMove\r\n^\r\n"
      "!Account\r\nNGamma\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Gamma]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPMove\r\nL[Alpha]\r\n^\r\n"
      "!Account\r\nNDelta\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Delta]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPMove\r\nL[Alpha]\r\n^\r\n";
  testing_support::WriteFileBytes(home.file("card.qif"), file);
  std::vector<std::string> shown;
  ImportFile(home.file("card.qif").string(), {{kOptAccounts, 1}}, 0, [&](HWND window) {
    shown = ItemTexts(window, 3023);
    CloseLinkErrors(window);
  });
  pmtest::DropQueuedAnswers();
  EXPECT_EQ(lines.back(), Finished());
  // Each register's record of that day.
  const auto moved = [&](const char* name) {
    long long sum = 0;
    for (const _REC& r : Top(AccountNamed(name), &sum))
      if (r.sDay == 2) return r;
    ADD_FAILURE() << "nothing on the 2nd in " << name << ": " << ::testing::PrintToString(lines);
    return _REC();
  };
  // Beta's register read Alpha before Alpha's own added its move; Gamma's after.
  const _REC alpha = moved("Alpha"), beta = moved("Beta"), gamma = moved("Gamma"), delta = moved("Delta");
  EXPECT_EQ(beta.hLinkAcct, 0);
  EXPECT_EQ(gamma.hLinkAcct, AccountNamed("Alpha"));
  EXPECT_EQ(gamma.lhLink, alpha.lhRec) << "Alpha's move, added after Beta's register read Alpha";
  EXPECT_EQ(alpha.hLinkAcct, AccountNamed("Gamma"));
  EXPECT_EQ(alpha.lhLink, gamma.lhRec);
  EXPECT_EQ(delta.hLinkAcct, 0) << "Alpha's move was paired by Gamma's register";
  const auto named = [&](const std::string& line) { return std::count(shown.begin(), shown.end(), line); };
  EXPECT_EQ(named(StrFromTable(784).str() + ":  Beta"), 1) << ::testing::PrintToString(shown);
  EXPECT_EQ(named(StrFromTable(784).str() + ":  Delta"), 1);
  EXPECT_EQ(named(StrFromTable(784).str() + ":  Gamma"), 0);
  card.Close();
}

// Another program's record written into an account between two registers that both read it
// is one the second register's search finds.
TEST_F(ConvertImport, ARecordWrittenBesideTheImportIntoAnAccountReadBeforeIsFoundByTheNextRegister) {
  const std::string file =
      "!Option:AutoSwitch\r\n!Account\r\n"
      "NAlpha\r\nTBank\r\n^\r\nNBeta\r\nTBank\r\n^\r\nNGamma\r\nTBank\r\n^\r\n"
      "!Clear:AutoSwitch\r\n"
      "!Account\r\nNAlpha\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT100.00\r\nPOpening\r\nL[Alpha]\r\n^\r\n"
      "D1/2/05\r\nT-10.00\r\nPMove\r\n^\r\n"
      "!Account\r\nNBeta\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Beta]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPMove\r\nL[Alpha]\r\n^\r\n"
      "!Account\r\nNGamma\r\nTBank\r\n^\r\n!Type:Bank\r\n"
      "D1/1/05\r\nT0.00\r\nPOpening\r\nL[Gamma]\r\n^\r\n"
      "D1/2/05\r\nT10.00\r\nPMove\r\nL[Alpha]\r\n^\r\n";
  testing_support::WriteFileBytes(home.file("card.qif"), file);
  // At Gamma's opening (the third register's first transaction), Alpha gets another move.
  int firsts = 0;
  std::int32_t beside = 0;
  RegisterCountSeen() = [&](std::int32_t written) {
    if (written != 1 || ++firsts != 3) return;
    ProfileHandle cache;
    const short alpha = AccountNamed("Alpha");
    AccountSet set(cache.cache(), kCard, alpha);
    _REC r;
    r.hAccount = alpha;
    r.sYear = 2005, r.sMonth = 1, r.sDay = 2;
    RecSetText(r.szAmount, "-1000");
    RecSetText(r.szPayee, "Move");
    if (RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0) == 0) beside = r.lhRec;
  };
  ImportFile(home.file("card.qif").string(), {{kOptAccounts, 1}}, 0, CloseLinkErrors);
  RegisterCountSeen() = nullptr;
  pmtest::DropQueuedAnswers();
  EXPECT_EQ(lines.back(), Finished());
  ASSERT_GT(beside, 0);
  long long sum = 0;
  _REC gamma;
  for (const _REC& r : Top(AccountNamed("Gamma"), &sum))
    if (r.sDay == 2) gamma = r;
  EXPECT_EQ(gamma.hLinkAcct, AccountNamed("Alpha"));
  EXPECT_EQ(gamma.lhLink, beside) << "the record written beside the import";
  card.Close();
}

// F3 closes the Link Errors window as Close does (the suite's close key), from the list that
// has the focus; the import then finishes.
TEST_F(ConvertImport, F3ClosesTheLinkErrorsWindow) {
  Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\nD1/2/05\r\nT-5.00\r\nL[Savings]\r\n^\r\n");
  bool closedByF3 = false;
  ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND window) {
    pmtest::SendKey(window, 3023, VK_F3);
    pmtest::ProcessEvents(20);
    closedByF3 = !WinIsWindowVisible(window) || !WinIsWindow(0, window);
    if (!closedByF3) CloseLinkErrors(window);
  });
  EXPECT_TRUE(closedByF3);
  EXPECT_EQ(lines.back(), Finished());
}

// An import into an account whose book is open is refused naming the book: the import's
// balance pass must not rewrite files in use.
TEST_F(ConvertImport, AnAccountWhoseBookIsOpenIsRefused) {
  const short checking = Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"), "!Type:Bank\r\nD1/2/05\r\nT-5.00\r\nL[Checking]\r\n^\r\nD1/3/05\r\nT-6.00\r\n^\r\n");
  WinInitialize(0);
  store_testing::WindowProgram book("QD [Household] [Checking]", home.root() / "book.log");
  ASSERT_TRUE(book.ready());
  ImportFile(home.file("in.qif").string(), {});
  long long sum = 0;
  EXPECT_TRUE(Top(checking, &sum).empty());
  const auto boxes = pmtest::MessageBoxes();
  const bool named = std::any_of(boxes.begin(), boxes.end(), [](const pmtest::MessageBoxRecord& b) {
    return b.text.find("QD [Household] [Checking]") != std::string::npos;
  });
  EXPECT_TRUE(named);
}

// An import that fails after writing records still makes the account whole: what it wrote
// shows in date order with right balances, and the transaction whose split line ended it
// (its category cannot be written, and the user stops) is taken back with its lines.
TEST_F(ConvertImport, AFailedImportStillMakesItsAccountWhole) {
  const short checking = Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Bank\r\nD1/2/05\r\nT-5.00\r\nL[Checking]\r\n^\r\nD1/1/05\r\nT-6.00\r\n^\r\n"
                                  "D1/3/05\r\nT-1.00\r\nSFood\r\n$-0.50\r\nS::\r\n$-0.50\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {});
  long long sum = 0;
  const auto records = Top(checking, &sum);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sDay, 1);
  EXPECT_EQ(Read(checking).iEnd, Scaled(-1100));
  AccountSet set(card.cache(), kCard, checking);
  _REC r;
  short walk = 0, all = 0;
  while (RecordsListFwd(set.file(), set.info(), kCard, &r, &walk) == 0) ++all;
  EXPECT_EQ(all, 2) << "no split line left";
  EXPECT_EQ(lines.back(), (StrFromTable(756) + String(": ") + StrFromTable(757)).str());
}

}  // namespace

// A file of memorized items alone is no register: it makes no account and no transaction,
// only its items, with their categories and split lines (one without a category).
TEST_F(ConvertImport, AMemorizedOnlyFileIsNoRegister) {
  const short checking = Account("Checking");
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Memorized\r\nKP\r\nT-40.00\r\nPFill up\r\nLCar:Fuel\r\n^\r\n"
                                  "KP\r\nT-30.00\r\nPMarket\r\nSFood\r\n$-10.00\r\nS\r\nEtip\r\n$-20.00\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {{kOptRegular, 1}, {kOptMemorized, 1}});
  EXPECT_EQ(AccountNamed("Car:Fuel"), 0) << "no account named after the first item's category";
  _ACCOUNT a;
  short started = 0;
  String keys;
  int accounts = 0;
  while (AccountsList(card.cache(), kCard, &a, &started, &keys, 1) == 0) ++accounts;
  EXPECT_EQ(accounts, 1);
  long long sum = 0;
  EXPECT_TRUE(Top(checking, &sum).empty());
  _MEMORIZED fill;
  fill.szMem = "Fill up";
  ASSERT_EQ(MemGetFromName(card.cache(), kCard, &fill), 0);
  EXPECT_EQ(fill.iAmount, Scaled(-4000));
  _CATEGORY fuel;
  fuel.szCat = "Car:Fuel";
  fuel.sCatType = kCategoryExpense;
  ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &fuel), 0);
  EXPECT_EQ(fill.hCat, fuel.hCat);
  _MEMORIZED market;
  market.szMem = "Market";
  ASSERT_EQ(MemGetFromName(card.cache(), kCard, &market), 0);
  std::vector<_MEMORIZED> splits;
  _MEMORIZED split;
  started = 0;
  while (MemsListSplits(card.cache(), kCard, market.handle, &split, &started, &keys) == 0) splits.push_back(split);
  ASSERT_EQ(splits.size(), 2u);
  const auto tip = std::find_if(splits.begin(), splits.end(), [](const _MEMORIZED& m) { return GuiStrTrim(m.szMemo) == String("tip"); });
  ASSERT_NE(tip, splits.end());
  EXPECT_EQ(tip->iAmount, Scaled(-2000));
  EXPECT_EQ(tip->hCat, 0);
}

// A file of a Windows program: its texts are Windows-1252 and reach the card as UTF-8;
// a file in UTF-8 stays as it is.
TEST_F(ConvertImport, AWindows1252FileReachesTheCardAsUtf8) {
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Account\r\nNHousehold\r\nTBank\r\n^\r\n!Type:Bank\r\nD1/2/05\r\nT-5.00\r\nPCaf\xE9 Cr\xE8me\r\nMJoe\x92s \x80\r\n"
                                  "LFr\xFC" "hst\xFC" "ck\r\n^\r\nD1/3/05\r\nT-6.00\r\nPCaf\xC3\xA9\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {});
  const short checking = AccountNamed("Household");
  ASSERT_GT(checking, 0);
  long long sum = 0;
  const auto records = Top(checking, &sum);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(RecTrimmed(records[0].szPayee), "Caf\xC3\xA9 Cr\xC3\xA8me");
  EXPECT_EQ(RecTrimmed(records[0].szMemo), "Joe\xE2\x80\x99s \xE2\x82\xAC");
  _CATEGORY cat;
  cat.hCat = records[0].hCat;
  short deleted = 0;
  ASSERT_EQ(CategoryRead(card.cache(), kCard, &cat, 1, &deleted), 0);
  EXPECT_EQ(GuiStrTrim(cat.szCat).str(), "Fr\xC3\xBChst\xC3\xBC" "ck");
  EXPECT_EQ(RecTrimmed(records[1].szPayee), "Caf\xC3\xA9");
}

// The budgets of a category list reach the card for the year they are written for: the
// amounts as unsigned figures, the card's frequency and weekday kept; a category whose
// twelve budgets are zero (as one without budget exports) overwrites nothing.
TEST_F(ConvertImport, ACategoryListsBudgetsAreKept) {
  const short year = static_cast<short>(GuiYear(GuiNow()));
  const std::int32_t food = Category("Food", kCategoryExpense);
  const std::int32_t rent = Category("Rent", kCategoryExpense);
  _BUDGET weekly;
  weekly.hCat = weekly.hBudget = food;
  weekly.sYear = year;
  weekly.sFrequency = 1, weekly.sDayOfWeek = 5;
  ASSERT_EQ(BudgetWrite(card.cache(), kCard, &weekly), 0);
  Budget(rent, year, 2, 50000);
  const auto b = [](const char* amount) { return "B" + std::string(32 - std::strlen(amount), ' ') + amount + "\r\n"; };
  std::string file = "!Type:Cat\r\nNFood\r\n";
  for (int m = 1; m <= 12; ++m) file += b(m == 1 ? "-12.00" : m == 12 ? "-1,234.56" : "-0.00");
  file += "E\r\n^\r\nNRent\r\n";
  for (int m = 1; m <= 12; ++m) file += b("-0.00");
  file += "E\r\n^\r\nNSalary\r\n";
  for (int m = 1; m <= 12; ++m) file += b(m == 3 ? "2,500.00" : "0.00");
  file += "I\r\n^\r\n";
  testing_support::WriteFileBytes(home.file("in.qif"), file);
  ImportFile(home.file("in.qif").string(), {{kOptCategories, 1}, {kOptRegular, 0}});
  _BUDGET got;
  got.hCat = got.hBudget = food;
  got.sYear = year;
  ASSERT_EQ(BudgetRead(card.cache(), kCard, &got), 0);
  EXPECT_EQ(got.iBudget[0], Scaled(1200));
  EXPECT_EQ(got.iBudget[1], Scaled(0));
  EXPECT_EQ(got.iBudget[11], Scaled(123456));
  EXPECT_EQ(got.sFrequency, 1) << "the card's frequency stays";
  EXPECT_EQ(got.sDayOfWeek, 5);
  _BUDGET kept;
  kept.hCat = kept.hBudget = rent;
  kept.sYear = year;
  ASSERT_EQ(BudgetRead(card.cache(), kCard, &kept), 0);
  EXPECT_EQ(kept.iBudget[1], Scaled(50000)) << "zeros overwrite nothing";
  _CATEGORY salary;
  salary.szCat = "Salary";
  salary.sCatType = kCategoryIncome;
  ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &salary), 0);
  _BUDGET income;
  income.hCat = income.hBudget = salary.hCat;
  income.sYear = year;
  ASSERT_EQ(BudgetRead(card.cache(), kCard, &income), 0);
  EXPECT_EQ(income.iBudget[2], Scaled(250000));
  _BUDGET other;
  other.hCat = other.hBudget = salary.hCat;
  other.sYear = static_cast<short>(year - 1);
  EXPECT_NE(BudgetRead(card.cache(), kCard, &other), 0) << "only the year the file was written for";
}

namespace {

class ConvertImportMasters : public ConvertImport {};

// Postdated items under their own handles, designs kept when the card has their name, and
// a plain memorized item with two split lines as three records.
TEST_F(ConvertImportMasters, PostdatedDesignsAndMemorizedComeBack) {
  _DESIGN kept;
  kept.szDesign = "Standard";
  kept.sWidth = 77;
  ASSERT_EQ(DesignWrite(card.cache(), kCard, &kept), 0);
  std::string fonts;
  for (int i = 0; i < 10; ++i) fonts += (i == 0 ? std::string("10.Helv") : std::string(" ")) + "\r\n";
  auto numbers = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "1\r\n";
    return s;
  };
  const std::string file = "!Type:Memorized\r\nKP\r\nT-30.00\r\nPMarket\r\nSFood\r\nEApples\r\n$-10.00\r\nSHouse\r\n$-20.00\r\n^\r\n"
                           "!Type:Postdated\r\nNMonthly\r\n4242\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n^\r\n"
                           "!Type:Designs\r\nNStandard\r\n" + numbers(28) + fonts + numbers(10) + "^\r\n"
                           "NFresh\r\n" + numbers(28) + fonts + numbers(10) + "^\r\n";
  testing_support::WriteFileBytes(home.file("in.qif"), file);
  ImportFile(home.file("in.qif").string(), {{kOptRegular, 0}, {kOptPostdated, 1}, {kOptDesigns, 1}, {kOptMemorized, 1}});
  _POST post;
  post.hPost = 4242;
  short deleted = 0;
  ASSERT_EQ(PostRead(card.cache(), kCard, &post, &deleted), 0);
  EXPECT_EQ(GuiStrTrim(post.szPost), String("Monthly"));
  EXPECT_EQ(post.sMonths, 1);
  _DESIGN standard;
  standard.szDesign = "Standard";
  ASSERT_EQ(DesignGetFromName(card.cache(), kCard, &standard), 0);
  EXPECT_EQ(standard.hDesign, kept.hDesign);
  EXPECT_EQ(standard.sWidth, 77) << "the card's design stays as it was";
  _DESIGN fresh;
  fresh.szDesign = "Fresh";
  ASSERT_EQ(DesignGetFromName(card.cache(), kCard, &fresh), 0);
  EXPECT_EQ(fresh.sWidth, 1);
  EXPECT_EQ(GuiStrTrim(GuiStrFromField(fresh.chFonts[1], kDesignFontWidth)), String("")) << "a blank line is no font";
  _MEMORIZED market;
  market.szMem = "Market";
  ASSERT_EQ(MemGetFromName(card.cache(), kCard, &market), 0);
  EXPECT_EQ(market.iAmount, Scaled(-3000));
  std::vector<_MEMORIZED> splits;
  _MEMORIZED split;
  short started = 0;
  String keys;
  while (MemsListSplits(card.cache(), kCard, market.handle, &split, &started, &keys) == 0) splits.push_back(split);
  ASSERT_EQ(splits.size(), 2u);
  EXPECT_EQ(splits[0].iAmount, Scaled(-1000));
  EXPECT_EQ(GuiStrTrim(splits[0].szMemo), String("Apples"));
  EXPECT_EQ(splits[1].iAmount, Scaled(-2000));
  EXPECT_EQ(lines.back(), StrFromTable(763).str());
}

}  // namespace
