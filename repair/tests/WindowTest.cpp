// The repair window: its texts, the tree of cards and the accounts that no book has open,
// the OK rule, closing while the tree fills, help, and the program as the user starts it.
#include <QAbstractButton>
#include <QImage>
#include <QTimer>

#include "common/tests/NationalFixture.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TemplateFit.h"
#include "repair/tests/Fixture.h"
#include "repair/tests/SampleIcons.h"
#include "store/tests/WindowProgram.h"

using namespace repair_test;

namespace {

class RepairWindow : public RepairFixture {};

TEST_F(RepairWindow, ShowsItsTextsWithDistinctMnemonicsThatFit) {
  Card(1, "Household");
  Account(1, 1, "Checking");
  std::string title, ok, close, help, backup;
  bool okOn = true, backupChecked = true;
  const int code = Run([&](HWND w) {
    WaitFilled();
    title = WinQueryWindowString(w);
    ok = Text(w, kRepairOk);
    close = Text(w, kRepairClose);
    help = Text(w, kRepairHelp);
    backup = Text(w, kRepairBackup);
    okOn = Enabled(w, kRepairOk);
    backupChecked = WinQueryButtonCheckstate(w, kRepairBackup) != 0;
    for (USHORT id : {kRepairOk, kRepairClose, kRepairHelp, kRepairBackup}) {
      auto* b = qobject_cast<QAbstractButton*>(pmtest::WidgetOf(WinWindowFromID(w, id)));
      ASSERT_NE(b, nullptr) << id;
      const int room = id == kRepairBackup ? 24 : 8;  // the check box's box beside its text
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')) + room, b->width()) << id;
    }
    WinSendMsg(Tree(w), CM_EXPANDTREE, reinterpret_cast<MPARAM>(RowRecords(w).front()), 0);
    Select(w, "Checking");
    pmtest::ProcessEvents(50);
    EXPECT_TRUE(pmtest::SaveGrab(w, QD_TEST_DIR "/qdrepair-window.png"));
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(title, "Data Repair");
  EXPECT_EQ(ok, "~OK");
  EXPECT_EQ(close, "~Close");
  EXPECT_EQ(help, "~Help");
  EXPECT_EQ(backup, "~Backup");
  EXPECT_FALSE(okOn) << "OK starts disabled";
  EXPECT_FALSE(backupChecked);
  const QImage shot(QD_TEST_DIR "/qdrepair-window.png");
  EXPECT_FALSE(shot.isNull());
}

// Every template of the program fits its texts in every test face, and the open window with
// a card and an account fits its own under English and German national settings.
TEST_F(RepairWindow, EveryTemplateAndTheOpenWindowFitTheirTextsUnderBothSettings) {
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  Card(1, "Household");
  Account(1, 1, "Girokonto für den Haushalt");
  common_test::SetNationalAll(",", ".", 2, "/", "0");
  int opened = 0;
  std::vector<testing_support::Misfit> templates, window[2];
  const int code = Run([&](HWND w) {
    WaitFilled();
    WinSendMsg(Tree(w), CM_EXPANDTREE, reinterpret_cast<MPARAM>(RowRecords(w).front()), 0);
    pmtest::ProcessEvents(50);
    templates = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""}, [&](const pmtest::TemplateEntry& e) {
      ++opened;
      return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, e.module, e.id, nullptr);
    });
    for (int german = 0; german < 2; ++german) {
      const std::string lang = german ? "de" : "en";
      if (german) common_test::SetNationalAll(".", ",", 2, ".", "1");
      window[german] = testing_support::WhatDoesNotFit(w, "qdrepair " + lang);
      testing_support::SavePicture(w, "repair-" + lang);
    }
    testing_support::PauseForALook();
  });
  const StoreModuleData en;
  StoreModule().decimalSeparator = en.decimalSeparator;
  StoreModule().decimalDigits = en.decimalDigits;
  EXPECT_EQ(code, 0);
  EXPECT_GE(opened, 1);
  EXPECT_TRUE(templates.empty()) << testing_support::Describe(templates);
  EXPECT_TRUE(window[0].empty()) << "en\n" << testing_support::Describe(window[0]);
  EXPECT_TRUE(window[1].empty()) << "de\n" << testing_support::Describe(window[1]);
}

// The tree lists every card, and under it the accounts whose book is not open (a closed one
// in parentheses); the book is a window of another program, found by its title.
TEST_F(RepairWindow, LeavesOutTheAccountsWhoseBookIsOpen) {
  Card(1, "Household");
  Card(3, "Business");
  Account(1, 1, "Checking");
  Account(1, 2, "Savings", kAccountBank, true);
  Account(1, 5, "Visa", kAccountCreditCard);
  Account(3, 12, "Office");
  Card(4, "Empty");
  store_testing::WindowProgram book("QD [Household] [Checking]", home_.root() / "book.log");
  ASSERT_TRUE(book.ready());
  store_testing::WindowProgram other("QD [Business] [Office cash]", home_.root() / "other.log");
  ASSERT_TRUE(other.ready());
  WinInitialize(0);
  MakeSampleIcons(home_.install());
  std::vector<Row> rows;
  std::map<std::string, HPOINTER> icons;
  Run([&](HWND w) {
    ASSERT_TRUE(WaitFilled());
    rows = Rows(w);
    for (RECORDCORE* r : RowRecords(w)) icons[r->pszTree] = r->hptrIcon;
  });
  EXPECT_EQ(rows, (std::vector<Row>{{"Household", false},
                                    {"(Savings)", true},
                                    {"Visa", true},
                                    {"Business", false},
                                    {"Office", true},
                                    {"Empty", false}}))
      << "a book titled with a longer account name does not hide \"Office\"";
  // Each row shows the icon of its kind: the card's, or the account type's.
  EXPECT_NE(icons["Household"], 0u);
  EXPECT_EQ(icons["Household"], icons["Business"]);
  EXPECT_EQ(icons["(Savings)"], icons["Office"]) << "both bank accounts";
  EXPECT_NE(icons["Visa"], icons["Office"]);
  EXPECT_NE(icons["Visa"], 0u);
  EXPECT_NE(icons["Visa"], icons["Household"]);
}

TEST_F(RepairWindow, WithNoCardsTheTreeIsEmptyAndOkStaysOff) {
  std::size_t rows = 1;
  bool okOn = true;
  Run([&](HWND w) {
    WaitFilled();
    rows = RowRecords(w).size();
    Press(w, kRepairOk);
    okOn = Enabled(w, kRepairOk);
  });
  EXPECT_EQ(rows, 0u);
  EXPECT_FALSE(okOn);
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << MessageTexts();
}

// OK is on exactly while an account row is selected, whichever way the selection moves;
// with nothing selected it is off, and pressing it does nothing.
TEST_F(RepairWindow, OkIsEnabledOnAccountRowsOnly) {
  Card(1, "Household");
  Card(2, "Business");
  Account(1, 1, "Checking");
  Account(1, 2, "Savings", kAccountBank, true);
  Account(2, 1, "Office");
  struct Step {
    const char* row;
    bool ok;
  } steps[] = {{"Household", false}, {"Checking", true}, {"Household", false}, {"(Savings)", true},
               {"Checking", true},   {"Business", false}, {"Office", true},   {"Household", false}};
  std::vector<bool> got;
  bool offWithNothingSelected = false;
  std::vector<dos::Tone> tones;
  dos::ToneRecorder recorder;
  Run([&](HWND w) {
    WaitFilled();
    for (const Step& s : steps) {
      Select(w, s.row);
      got.push_back(Enabled(w, kRepairOk));
    }
    RECORDCORE* checking = Select(w, "Checking");
    WinSendMsg(Tree(w), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(checking), MPFROM2SHORT(FALSE, CRA_SELECTED));
    pmtest::ProcessEvents(20);
    offWithNothingSelected = !Enabled(w, kRepairOk);
    // OK pressed with no account row selected: nothing happens.
    WinSendMsg(w, WM_COMMAND, kRepairOk, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    Select(w, "Household");
    WinSendMsg(w, WM_COMMAND, kRepairOk, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    tones = recorder.take();
  });
  ASSERT_EQ(got.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(got[i], steps[i].ok) << i << " " << steps[i].row;
  EXPECT_TRUE(offWithNothingSelected);
  EXPECT_TRUE(tones.empty());
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << MessageTexts();
  EXPECT_FALSE(fs::exists(home_.file("folio.1/1.DTA"))) << "no file made";
}

// Closing waits for the fill: Close and the close request do nothing while it runs (the
// window meanwhile serves the user, a repair included); once it has ended, Close ends the
// program with 0.
TEST_F(RepairWindow, CloseDuringTheFillDoesNothingAndAfterItEndsTheProgram) {
  Card(1, "Household");
  Card(2, "Business");
  Account(1, 1, "Checking");
  Account(2, 1, "Office");
  {
    Set s;
    Open(s, 1, 1);
    Put(s, Tx{10, 2026, 5, 1, 2500});
  }
  FillHold hold;
  dos::ToneRecorder recorder;
  bool upAfterClose = false, upAfterCloseRequest = false, endedByClose = false;
  std::vector<dos::Tone> repairedMeanwhile;
  std::vector<Row> meanwhile;
  const int code = Run([&](HWND w) {
    ASSERT_TRUE(pmtest::WaitFor([&] { return hold.held(); }));
    Press(w, kRepairClose);
    upAfterClose = WinIsWindow(0, w) && WinIsWindowVisible(w);
    WinPostMsg(w, WM_CLOSE, 0, 0);
    pmtest::ProcessEvents(50);
    upAfterCloseRequest = WinIsWindow(0, w) && WinIsWindowVisible(w);
    meanwhile = Rows(w);
    Select(w, "Checking");
    Press(w, kRepairOk);
    repairedMeanwhile = recorder.take();
    hold.release();
    ASSERT_TRUE(WaitFilled());
    pmtest::Click(w, kRepairClose);
    endedByClose = true;
  });
  EXPECT_TRUE(upAfterClose);
  EXPECT_TRUE(upAfterCloseRequest);
  EXPECT_EQ(meanwhile, (std::vector<Row>{{"Household", false}, {"Checking", true}})) << "the first card only";
  EXPECT_EQ(repairedMeanwhile, (std::vector<dos::Tone>{{1100, 75}, {1200, 50}})) << "a repair during the fill";
  EXPECT_TRUE(endedByClose);
  EXPECT_EQ(code, 0);
}

// After the fill the close request (system menu, Alt+F4) ends the program with 0 as well.
TEST_F(RepairWindow, TheCloseRequestAfterTheFillEndsTheProgram) {
  Card(1, "Household");
  bool endedByRequest = true;
  // Should the request not end the window's loop, Close does, and the test fails. The timer
  // is the test's own and stops with it: one left armed would fire in a later test, into
  // this one's stack.
  QTimer fallback;
  fallback.setSingleShot(true);
  pmtest::QueueDialogAction([&](HWND w) {
    ASSERT_TRUE(WaitFilled());
    WinPostMsg(w, WM_CLOSE, 0, 0);
    QObject::connect(&fallback, &QTimer::timeout, [w, &endedByRequest] {
      endedByRequest = false;
      WinSendMsg(w, WM_COMMAND, kRepairClose, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    fallback.start(3000);
  });
  char name[] = "qdrepair";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RepairProgram(1, argv), 0);
  fallback.stop();
  EXPECT_TRUE(endedByRequest);
}

TEST_F(RepairWindow, HelpShowsPanel1273FromTheButtonAndTheTree) {
  Card(1, "Household");
  std::vector<ULONG> panels;
  Run([&](HWND w) {
    WaitFilled();
    Press(w, kRepairHelp);
    panels.push_back(pmtest::LastHelpPanel());
    WinSendMsg(w, WM_CONTROL, MPFROM2SHORT(kRepairTree, CN_HELP), 0);
    panels.push_back(pmtest::LastHelpPanel());
  });
  EXPECT_EQ(panels, (std::vector<ULONG>{kRepairHelpPanel, kRepairHelpPanel}));
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << MessageTexts();
}

// The program as the user starts it: its window is listed as "QD [qdrepair]", and Close,
// once the tree is filled, ends it with 0.
TEST_F(RepairWindow, TheProgramListsItsWindowAndEndsWithZeroOnClose) {
  Card(1, "Household");
  Account(1, 1, "Checking");
  WinInitialize(0);
  store_testing::JoinBus();
  testing_support::ChildProcess program(testing_support::SuiteProgram("qdrepair"), {});
  ASSERT_TRUE(program.started());
  HWND window = 0;
  ASSERT_TRUE(pmtest::WaitFor([&] { return (window = GetHWND(String(kRepairTitle))) != 0; }, 10000));
  // Close is refused while the tree fills: the user presses it again.
  int code = -1;
  for (int i = 0; i < 100 && code < 0; ++i) {
    WinPostMsg(window, WM_COMMAND, kRepairClose, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    if (pmtest::WaitFor([&] { return GetHWND(String(kRepairTitle)) == 0; }, 200)) code = program.wait();
  }
  EXPECT_EQ(code, 0);
}

}  // namespace

// Without its language module the window would come up blank: the program says what is
// missing, as the other programs do, and ends with 1 without a window.
TEST(RepairStart, WithoutItsLanguageModuleItSaysWhatIsMissing) {
  testing_support::TempHome home(true);
  std::filesystem::remove(home.file("qd_str.dll"));
  // The start joined the bus in this test's runtime directory: leave it with the test, as the
  // program leaves it when it ends, or the next test's look-ups ask this one's directory.
  struct LeaveBus {
    ~LeaveBus() { GuiExitWindows(); }
  } leave;
  pmtest::EnableTestMode();
  pmtest::ClearMessageBoxes();
  std::string name = "qdrepair";
  char* argv[] = {name.data()};
  EXPECT_EQ(RepairProgram(1, argv), 1);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "File not found: qd_str.dll\n\nPlease verify installation.\n");
  EXPECT_EQ(boxes[0].title, "Quondar");
  EXPECT_EQ(boxes[0].style & MB_ERROR, MB_ERROR);
  EXPECT_EQ(Repair().main.Handle(), 0u) << "no window is made";
}
