// Printing on the PDF queue: cheques several to a page one cheque height apart, the date
// forms, the amount forms kept for the next cheque and the next run, a run cancelled in its
// third cheque, and the test pattern's rulers. The Cheque dialogs run as the print thread
// runs them, answered as a user answers.
#include <algorithm>
#include <mutex>

#include "cheques/shared/AmountInWords.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmrich.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TemplateFit.h"
#include "vouchers/ChequeDialog.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"
#include "vouchers/tests/Fixture.h"

namespace vouchers_test {
namespace {

class PrintTest : public VouchersFixture {
 protected:
  void SetUp() override {
    VouchersFixture::SetUp();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    TextPrinted() = [this](const PrintedText& t) {
      std::lock_guard lock(mutex_);
      printed_.push_back(t);
    };
  }
  void TearDown() override {
    TextPrinted() = nullptr;
    VouchersFixture::TearDown();
  }
  // Print... then Print; each Cheque dialog answered by answer (true: OK).
  static void PrintRun(const std::vector<std::function<bool(HWND)>>& cheques) {
    PrinterFixture::PrintRun(kPrintPrint, cheques);
  }
  std::vector<PrintedText> Named(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::vector<PrintedText> out;
    for (const PrintedText& p : printed_)
      if (p.text.str() == text) out.push_back(p);
    return out;
  }
  std::vector<PrintedText> At(short x) {
    std::lock_guard lock(mutex_);
    std::vector<PrintedText> out;
    for (const PrintedText& p : printed_)
      if (p.x == x) out.push_back(p);
    return out;
  }
  std::mutex mutex_;
  std::vector<PrintedText> printed_;
};

TEST_F(PrintTest, SevenChequesThreeToAPageMakeThreePages) {
  Design("Three", 2, 300);
  QueueCheques(7);
  Open();
  PrintRun({Ok(), Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
  const short payeeY = 100 + 20 * kSlotPayee;
  for (int i = 0; i < 7; ++i) {
    const auto payee = Named("Payee" + std::to_string(i + 1));
    ASSERT_EQ(payee.size(), 1u) << i;
    EXPECT_EQ(payee[0].x, 100 + 50 * kSlotPayee);
    EXPECT_EQ(payee[0].y, payeeY + (i % 3) * 300) << "cheque " << i + 1;
    EXPECT_EQ(payee[0].font.str(), "10.Helv") << "a blank font prints in the default";
  }
  const std::string text = Pdf();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << "three pages";
  EXPECT_NE(text.find("Payee7"), std::string::npos);
  for (const std::string& line : Lines()) EXPECT_EQ(line.back(), '1') << line;
}

TEST_F(PrintTest, ThePrintDialogNamesTheSelectedPrinter) {
  Design("Three", 2, 300);
  QueueCheques(1);
  ExpectThePrintDialogNamesTheSelectedPrinter(kPrintGroup, kPrintStatus, kPrintSetup, [this] { Open(); });
}

TEST_F(PrintTest, TheDateIsOneTextOrTwo) {
  const struct {
    short prnYear;
    const char* slot1;
    const char* slot2;
  } cases[] = {{0, "5 Sep 1999", nullptr}, {1, "5 Sep", "99"}};
  for (const auto& c : cases) {
    {
      ProfileHandle card;
      _DESIGN old;
      short started = 0, deleted = 0;
      String cursor;
      while (DesignsList(card.cache(), kCard, &old, &deleted, &started, &cursor) == 0)
        DesignDelete(card.cache(), kCard, old.hDesign, kDesignRemove);
    }
    Design("Dates", 0, 300, c.prnYear);
    Queue({Write(77, 1999, 9, 5, "Gas Board", "1250")});
    Open();
    {
      std::lock_guard lock(mutex_);
      printed_.clear();
    }
    PrintRun({Ok()});
    const auto date1 = At(100 + 50 * kSlotDate1), date2 = At(100 + 50 * kSlotDate2);
    ASSERT_EQ(date1.size(), 1u) << c.prnYear;
    EXPECT_EQ(date1[0].text.str(), c.slot1);
    if (c.slot2) {
      ASSERT_EQ(date2.size(), 1u);
      EXPECT_EQ(date2[0].text.str(), c.slot2);
    } else {
      EXPECT_TRUE(date2.empty());
    }
    CloseWindow();
  }
}

TEST_F(PrintTest, TheChosenWordsFormComesBackAndIsKept) {
  Design("Words", 4, 300);
  QueueCheques(2);
  Open();
  SHORT second = -2;
  PrintRun({[](HWND d) {
              WinSendMsg(WinWindowFromID(d, kChqWords), LM_SELECTITEM, static_cast<MPARAM>(7), static_cast<MPARAM>(TRUE));
              pmtest::ProcessEvents(20);
              return true;
            },
            [&second](HWND) {
              second = ChequeDialog()[kChqWords].Selection();
              return true;
            }});
  EXPECT_EQ(second, 7) << "preselected for the next cheque";
  EXPECT_EQ(Key(kLastAmount2Key), 7);
  EXPECT_EQ(Key(kLastAmountKey), 0);
  ProfileHandle hub(kSharedProfile);
  EXPECT_EQ(PrfGetSize(hub.get(), kFormatApp, kLastAmount2Key), 2u);
  EXPECT_EQ(Named("***" + AmountInWords("2.00").str()).size(), 1u) << "three asterisks before the words";
}

TEST_F(PrintTest, CancelInTheThirdChequeAbortsAndTheNextPrintResetsTheMarks) {
  Design("Cancel", 4, 300);
  QueueCheques(3);
  Open();
  PrintRun({Ok(), Ok(), [](HWND) { return false; }});
  EXPECT_EQ(Pdf().find("Payee1"), std::string::npos) << "the aborted job prints nothing";
  // No cheque of the aborted job counts as printed, and all stay queued.
  auto lines = Lines();
  for (const std::string& l : lines) EXPECT_EQ(l.back(), '0') << l;
  EXPECT_EQ(QueueKeys().size(), 3u);
  EXPECT_EQ(Key(kLastAmountKey), -99) << "nothing kept from an aborted run";
  std::string marksAtStart;
  PrintRun({[&marksAtStart](HWND) {
              for (const std::string& l : Lines()) marksAtStart += l.back();
              return true;
            },
            Ok(), Ok()});
  EXPECT_EQ(marksAtStart, "000");
  EXPECT_NE(Pdf().find("Payee3"), std::string::npos);
}

// A QIF import stores a TAB in a payee or memo as it comes: the queue line keeps its eight
// fields, and the cheque prints its amount, words and memo where they belong.
TEST_F(PrintTest, ATabInPayeeAndMemoPrintsEveryFieldInItsPlace) {
  Design("Tabs", 0, 300);
  Queue({Write(101, 2024, 3, 5, "Land\tlord", "125000", "Rent\t1")});
  Open();
  ASSERT_EQ(Lines(), std::vector<std::string>{"101\t5\tMar\t2024\tLand lord\t1,250.00\tRent 1\t0"});
  PrintRun({Ok()});
  const auto texts = [this](int slot) {
    std::vector<std::string> out;
    for (const PrintedText& p : At(static_cast<short>(100 + 50 * slot))) out.push_back(p.text.str());
    return out;
  };
  EXPECT_EQ(texts(kSlotPayee), std::vector<std::string>{"Land lord"});
  ASSERT_EQ(texts(kSlotAmount1).size(), 1u);
  EXPECT_NE(texts(kSlotAmount1)[0].find("1,250.00"), std::string::npos) << texts(kSlotAmount1)[0];
  ASSERT_EQ(texts(kSlotAmount2).size(), 1u);
  EXPECT_NE(texts(kSlotAmount2)[0].find(AmountInWords("1,250.00").str()), std::string::npos) << texts(kSlotAmount2)[0];
  EXPECT_EQ(texts(kSlotMemo), std::vector<std::string>{"Rent 1"});
  const std::string text = Pdf();
  for (const std::string& want : {std::string("Land lord"), std::string("1,250.00"), std::string("Rent 1"),
                                  StrFromTable(834).str() + " " + StrFromTable(729).str()})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  EXPECT_EQ(text.find("rd/100"), std::string::npos) << text;
  EXPECT_EQ(Lines()[0].back(), '1');
}

// Cancel pressed, or the window closed, while the first cheque prints: the run stops before
// the second, the job is aborted and reaches no file, and no cheque is marked printed or
// leaves the stored queue.
TEST_F(PrintTest, AStopWhileTheFirstChequePrintsAbortsTheRunAndMarksNothing) {
  Design("Stop", 4, 300);
  ExpectAStopWhileTheFirstChequePrintsMarksNothing(
      kPrintPrint, [this](const std::string& text) { return Named(text).size(); },
      [this] {
        std::lock_guard lock(mutex_);
        printed_.clear();
      });
}

// The spooler refuses the job's end: nothing is marked printed, the user is told.
TEST_F(PrintTest, AJobWhoseEndIsRefusedMarksNothingAndSaysSo) {
  Design("Refused", 4, 300);
  ExpectARefusedEndMarksNothing(kPrintPrint);
}

// A queued entry whose transaction cannot be read is shown, and no run prints it.
TEST_F(PrintTest, AnUnreadableQueuedEntryIsNotPrinted) {
  Design("Unreadable", 4, 300);
  QueueCheques(1);
  Queue({999999});
  Open();
  ASSERT_EQ(Lines().size(), 2u);
  PrintRun({Ok()});
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
  EXPECT_EQ(Named("Payee1").size(), 1u);
  const auto lines = Lines();
  EXPECT_EQ(lines[0].back(), '1');
  EXPECT_EQ(lines[1].substr(lines[1].rfind('\t') + 1), "-1") << "still unreadable, not printed";
  EXPECT_EQ(QueueKeys(), std::vector<String>{String("999999")});
}

// The test cheque prints the design as it stands in the Design Setup dialog, unsaved: entry 3
// ("4") gives four samples one cheque height apart, and the positions come back afterwards.
TEST_F(PrintTest, TheTestChequePrintsTheDesignBeingSetUp) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  short payeeY = -1;
  pmtest::QueueDialogAction([&payeeY](HWND setup) {
    DesignSetup()[kSetupName].SetText("Trial");
    pmtest::ProcessEvents(10);
    for (const auto& [id, value] : {std::pair<USHORT, LONG>{kSetupPerPage, 3}, {kSetupSize, 200}}) {
      GuiSpinSetValue(&DesignSetup()[id], value);
      WinSendMsg(setup, WM_CONTROL, MPFROM2SHORT(id, SPBN_CHANGE), 0);
    }
    DesignSetup()[kSetupCombine].SetCheck(1);
    pmtest::ProcessEvents(10);
    Vouchers().CurrentDesign.yPos[kSlotPayee] = 500;
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
    pmtest::Click(setup, kSetupTestCheque);
    pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 60000);
    payeeY = Vouchers().CurrentDesign.yPos[kSlotPayee];
    pmtest::Click(setup, DID_CANCEL);
  });
  ASSERT_TRUE(Press(kCreate));
  pmtest::ProcessEvents(50);
  EXPECT_EQ(payeeY, 500) << "the positions come back";
  const auto payees = Named("John Doe");
  ASSERT_EQ(payees.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(payees[i].y, 500 + 200 * static_cast<int>(i)) << i;
  EXPECT_EQ(Named("****1.00****").size(), 1u);
  EXPECT_EQ(Named("****4.00****").size(), 1u);
  const std::string year = std::to_string(GuiYear(GuiNow()));
  EXPECT_EQ(Named("1 " + StrFromTable(22).str().substr(0, 3) + " " + year).size(), 4u) << "one date text";
  EXPECT_TRUE(Named(year.substr(2)).empty());
  EXPECT_EQ(Item(kDesigns).ItemCount(), 0) << "nothing saved";
}

// The test cheque's sample amount follows the national convention, as the queued cheques'
// amounts do (under de_DE it read "****1.00****").
TEST_F(PrintTest, TheSampleAmountIsInTheNationalFormat) {
  const struct {
    const char *thousands, *decimal;
    int digits;
    const char* first;
  } cases[] = {{",", ".", 2, "****1.00****"}, {".", ",", 2, "****1,00****"}, {".", ",", 1, "****1,0****"},
               {",", ".", 0, "****1****"}};
  for (const auto& c : cases) {
    common_test::SetNationalAll(c.thousands, c.decimal, c.digits);
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
    {
      std::lock_guard lock(mutex_);
      printed_.clear();
    }
    pmtest::QueueDialogAction([](HWND setup) {
      DesignSetup()[kSetupName].SetText("Trial");
      pmtest::ProcessEvents(10);
      pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
      pmtest::Click(setup, kSetupTestCheque);
      pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 60000);
      pmtest::Click(setup, DID_CANCEL);
    });
    ASSERT_TRUE(Press(kCreate));
    pmtest::ProcessEvents(50);
    EXPECT_EQ(Named(c.first).size(), 1u) << c.first;
    CloseWindow();
  }
}

// Cancel while the test cheque prints its first sample: the thread stops before the next
// one and the aborted page reaches no file.
TEST_F(PrintTest, CancelAbortsTheTestCheque) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  TextPrinted() = [this](const PrintedText& t) {
    std::lock_guard lock(mutex_);
    printed_.push_back(t);
    if (t.text.str() == "John Doe") ChequeState().printStop = 1;  // as Cancel sets it
  };
  testing_support::RemovePrintedPdfs(home_);
  pmtest::QueueDialogAction([](HWND setup) {
    DesignSetup()[kSetupName].SetText("Trial");
    pmtest::ProcessEvents(10);
    GuiSpinSetValue(&DesignSetup()[kSetupPerPage], 3);
    WinSendMsg(setup, WM_CONTROL, MPFROM2SHORT(kSetupPerPage, SPBN_CHANGE), 0);
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
    pmtest::Click(setup, kSetupTestCheque);
    pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 60000);
    pmtest::Click(setup, DID_CANCEL);
  });
  ASSERT_TRUE(Press(kCreate));
  pmtest::ProcessEvents(50);
  EXPECT_EQ(Named("John Doe").size(), 1u) << "the second sample never printed";
  EXPECT_TRUE(testing_support::PrintedPdf(home_).empty()) << "the aborted page reaches no file";
}

TEST_F(PrintTest, TheTopRulerMarksEveryTwentyPels) {
  std::vector<std::string> marks;
  for (const PrintedText& m : TopRuler(250, 30)) {
    marks.push_back(m.text.str());
    EXPECT_EQ(m.y, 30);
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"1", "2", "4", "6", "8", "*", "2", "4", "6", "8", "*", "2", "4"}));
  EXPECT_EQ(TopRuler(250, 30).back().x, 241);
}

// A step that meets the top ruler's height is left out; the marks after it carry the numbers
// they would have had one step earlier.
TEST_F(PrintTest, TheLeftRulerSkipsTheTopRulersHeight) {
  std::vector<std::pair<short, std::string>> marks;
  for (const PrintedText& m : LeftRuler(110, 26)) marks.emplace_back(m.y, m.text.str());
  EXPECT_EQ(marks, (std::vector<std::pair<short, std::string>>{{1, "25"}, {51, "50"}, {76, "75"}, {101, "100"}}));
}

TEST_F(PrintTest, TheTestPatternPrintsBothRulers) {
  Design("Pattern");
  Open();
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
  PrintChequesRun(&VouchersWindow(), kPrintPattern);
  ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull(); }, 60000));
  EXPECT_FALSE(Named("*").empty());
  EXPECT_FALSE(Named("100").empty());
  EXPECT_EQ(Vouchers().PrintMode, kPrintQueued);
  EXPECT_NE(Pdf().find("*"), std::string::npos);
}

TEST_F(PrintTest, Picture) {
  Design("Payroll", 0, 300);
  Queue({Write(1042, 2024, 3, 5, "Acme Lettings", "125000", "Rent")});
  Open();
  PrintRun({[](HWND d) {
    pmtest::ProcessEvents(50);
    EXPECT_TRUE(testing_support::WhatDoesNotFit(d).empty());
    testing_support::SavePicture(d, "vouchers-cheque");
    testing_support::PauseForALook();
    return true;
  }});
}

}  // namespace
}  // namespace vouchers_test
