// Printing the queued cheques on the PDF queue: the page and the place of every field, the
// choices and stub settings kept for the next run (and none after a cancelled one), the stub
// and address lines at their pitch, a run after a run, and the test print of the layout on
// screen. The cheque dialogs run as the print thread runs them, answered as a user answers.
#include <algorithm>

#include "cheques/ChequeDialog.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/AmountInWords.h"
#include "store/RecordRead.h"
#include "cheques/tests/Fixture.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TemplateFit.h"
#include "print/Print.h"

namespace cheques_test {
namespace {

struct Printed {
  std::string text, font;
  std::int32_t x, y, offset;
};

class PrintTest : public ChequesFixture {
 protected:
  void SetUp() override {
    ChequesFixture::SetUp();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    FieldPrinted() = [this](const _PRINTFIELD& f, std::int32_t offset) {
      std::lock_guard lock(mutex_);
      printed_.push_back({f.szText.str(), f.szFont.str(), f.lX, offset + f.lY, offset});
    };
  }
  void TearDown() override {
    FieldPrinted() = nullptr;
    ChequesFixture::TearDown();
  }
  // A design 70 mm high with the payee at (30, 45) mm and the memo at (15, 17) mm.
  std::int32_t Seventy(short perPage, short stub = 0, short address = 0) {
    _DESIGN d;
    d.szDesign = "Seventy";
    d.sChequesPerPage = perPage;
    d.sWidth = 153;
    d.sHeight = 70;
    d.sScale = 4;
    d.sPrnNumber = 1;
    d.sPrnYear = 1;
    d.sPrnStub = stub;
    d.sPrnAddr = address;
    const short xy[kFieldSlots][2] = {{133, 60}, {92, 60}, {115, 60}, {30, 45}, {120, 45},
                                      {8, 37},   {15, 17}, {15, 7},   {15, 27}};
    for (int i = 0; i < kFieldSlots; ++i) {
      d.xPos[i] = xy[i][0];
      d.yPos[i] = xy[i][1];
      GuiStrFill(d.chFonts[i], kDesignFontWidth, i == kSlotPayee ? "12.Courier" : i == kSlotAddress ? "10.Helv" : "");
    }
    d.lMaxBaselineExt[0] = 20;
    d.lMaxBaselineExt[7] = 16;
    ProfileHandle card;
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    return d.hDesign;
  }
  // Print... then Print; each cheque dialog answered by answer (true: OK).
  static void PrintRun(const std::vector<std::function<bool(HWND)>>& cheques) {
    PrinterFixture::PrintRun(kPrintPrint, cheques);
  }
  std::vector<Printed> Named(const std::string& text) {
    std::lock_guard lock(mutex_);
    std::vector<Printed> out;
    for (const Printed& p : printed_)
      if (p.text == text) out.push_back(p);
    return out;
  }
  static std::int32_t TopClip() {
    std::int32_t w, h, l, b, r, t, xp, yp;
    Print_GetPageDims(&w, &h, &l, &b, &r, &t, &xp, &yp);
    return t;
  }
  std::mutex mutex_;
  std::vector<Printed> printed_;
};

TEST_F(PrintTest, FourChequesThreeToAPageMakeTwoPages) {
  Seventy(2);
  QueueCheques(4);
  Open();
  PrintRun({Ok(), Ok(), Ok(), Ok()});
  const std::int32_t top = TopClip();
  ASSERT_GT(top, 210);
  const std::int32_t bottoms[] = {(top - 70) * 10, (top - 140) * 10, (top - 210) * 10, (top - 70) * 10};
  for (int i = 0; i < 4; ++i) {
    const auto payee = Named("Payee" + std::to_string(i + 1));
    ASSERT_EQ(payee.size(), 1u) << i;
    EXPECT_EQ(payee[0].offset, bottoms[i]) << i;
    EXPECT_EQ(payee[0].x, 300);
    EXPECT_EQ(payee[0].y, bottoms[i] + 450);
    EXPECT_EQ(payee[0].font, "12.Courier");
    const auto number = Named(std::to_string(101 + i));
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].x, 1330);
    EXPECT_EQ(number[0].font, "10.Helv") << "a field without a font";
  }
  const std::string text = Pdf();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "two pages";
  EXPECT_NE(text.find("Payee4"), std::string::npos);
  // Every cheque is marked printed and has left the stored queue.
  for (const std::string& line : Lines()) EXPECT_EQ(line.back(), '1') << line;
  EXPECT_TRUE(QueueKeys().empty());
}

TEST_F(PrintTest, ARunKeepsTheChoicesAndACancelledOneKeepsNothing) {
  Seventy(2, 1);
  QueueCheques(3);
  Open();
  PrintRun({[](HWND d) {
              WinSendMsg(WinWindowFromID(d, kChqDate), LM_SELECTITEM, static_cast<MPARAM>(2), static_cast<MPARAM>(TRUE));
              pmtest::Click(d, static_cast<USHORT>(kChqFirstItem + static_cast<int>(kStubAmount)));
              return true;
            },
            Ok(), Ok()});
  EXPECT_EQ(Key("sLastDateIdx"), 2);
  EXPECT_EQ(Key("sLastYearIdx"), 0);
  EXPECT_EQ(Key("sLastAmountIdx"), 0);
  EXPECT_EQ(Key("sLastAmount2Idx"), 0);
  ProfileHandle hub(kSharedProfile);
  const StubSettings saved = StubSettingsRead(hub.get());
  EXPECT_EQ(saved.order[0], kStubAmount);
  EXPECT_EQ(saved.order[1], -1);
  EXPECT_EQ(PrfGetSize(hub.get(), "Designs", "sLinesPer"), 14u);
  EXPECT_EQ(PrfGetSize(hub.get(), "Designs", "sSingleLine"), 2u);
  hub.Close();

  EXPECT_TRUE(QueueKeys().empty()) << "the printed cheques have left the stored queue";

  // A new run, cancelled in the third cheque's dialog: the job goes, no key is written. The
  // book has queued the three cheques again.
  {
    ProfileHandle h(kSharedProfile);
    PrfDeleteApp(h.get(), "Designs");
  }
  Queue({Item(kQueued).GetItemHandle(0), Item(kQueued).GetItemHandle(1), Item(kQueued).GetItemHandle(2)});
  testing_support::RemovePrintedPdfs(home_);
  PrintRun({Ok(), Ok(), [](HWND) { return false; }});
  EXPECT_EQ(Key("sLastDateIdx"), -99);
  EXPECT_EQ(Key("sSingleLine"), -99);
  EXPECT_EQ(Pdf().find("Payee1"), std::string::npos) << "the aborted job prints nothing";
  // No cheque of the aborted job counts as printed, and none leaves the stored queue.
  for (const std::string& line : Lines()) EXPECT_EQ(line.back(), '0') << line;
  EXPECT_EQ(QueueKeys().size(), 3u);
}

TEST_F(PrintTest, StubAndAddressLinesKeepTheirPitch) {
  Seventy(2, 1, 1);
  {
    ProfileHandle hub(kSharedProfile);
    StubSettings s;
    s.order = {kStubDate, kStubDescription, kStubAmount, -1, -1, -1, -1};
    StubSettingsWrite(hub.get(), s);
    for (const auto& [key, line] : std::vector<std::pair<const char*, const char*>>{
             {"Line1", "1 High Street"}, {"Line2", "Springfield"}, {"Line4", "USA"}}) {
      const String text(line);
      PrfPutString(hub.get(), "Addr.Payee1", key, &text, 1);
    }
  }
  QueueCheques(2);
  Open();
  PrintRun({Ok(), Ok()});
  // The stub: three lines at the same places within each cheque.
  const auto first = Named("Payee1"), second = Named("Payee2");
  ASSERT_EQ(first.size(), 2u);  // the payee field and the stub's description line
  ASSERT_EQ(second.size(), 2u);
  const std::int32_t pitch = 15 + 16;  // the address font's gap (10 points) and the stub's line height
  ASSERT_EQ(FontLineSpacing("10.Helv"), 15);
  const auto stubLine = [](const std::vector<Printed>& v) { return v[0].x == 150 ? v[0] : v[1]; };
  EXPECT_EQ(stubLine(first).y - stubLine(first).offset, 70 - pitch);
  EXPECT_EQ(stubLine(second).y - stubLine(second).offset, 70 - pitch);
  // The address of lines 1, 2 and 4: three lines one pitch apart.
  const auto a1 = Named("1 High Street"), a2 = Named("Springfield"), a3 = Named("USA");
  ASSERT_EQ(a1.size(), 1u);
  ASSERT_EQ(a2.size(), 1u);
  ASSERT_EQ(a3.size(), 1u);
  EXPECT_EQ(a1[0].y - a1[0].offset, 270);
  EXPECT_EQ(a1[0].y - a2[0].y, 15 + 20);
  EXPECT_EQ(a2[0].y - a3[0].y, 15 + 20);
}

// A queued cheque whose record cannot be read at print time gets a stub without items; the
// run goes on and prints the next cheque's stub.
TEST_F(PrintTest, AnUnreadableRecordLeavesItsStubEmpty) {
  Seventy(2, 1);
  {
    ProfileHandle hub(kSharedProfile);
    StubSettings s;
    s.order = {kStubDescription, -1, -1, -1, -1, -1, -1};
    StubSettingsWrite(hub.get(), s);
  }
  QueueCheques(2);
  Open();
  Item(kQueued).SetItemHandle(0, 999999);
  PrintRun({Ok(), Ok()});
  EXPECT_EQ(Named("Payee1").size(), 1u) << "the payee field alone";
  EXPECT_EQ(Named("Payee2").size(), 2u) << "the payee field and the stub's description";
}

TEST_F(PrintTest, PrintAfterAFullRunPrintsTheWholeQueueAgain) {
  Seventy(4);
  QueueCheques(2);
  Open();
  PrintRun({Ok(), Ok()});
  ASSERT_EQ(Named("Payee1").size(), 1u);
  PrintRun({Ok(), Ok()});
  EXPECT_EQ(Named("Payee1").size(), 2u);
  EXPECT_EQ(Named("Payee2").size(), 2u);
}

TEST_F(PrintTest, PicturesOfThePrintDialogAndTheAddressList) {
  Seventy(2);
  QueueCheques(2);
  {
    ProfileHandle hub(kSharedProfile);
    const String name("Payee1");
    PrfPutString(hub.get(), "AddrNames", name, &name, 1);
  }
  Open();
  pmtest::QueueDialogAction([](HWND d) {
    EXPECT_EQ(WinQueryWindowString(d), StrFromTable(459).str() + "...");
    EXPECT_TRUE(testing_support::WhatDoesNotFit(d).empty());
    testing_support::SavePicture(d, "cheques-print");
    testing_support::PauseForALook();
    pmtest::Click(d, DID_CANCEL);
  });
  ASSERT_TRUE(Press(kPrint));
  ASSERT_TRUE(pmtest::Click(Dlg(), kAddress));
  pmtest::ProcessEvents(50);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(testing_support::WhatDoesNotFit(Dlg()).empty());
  testing_support::SavePicture(Dlg(), "cheques-addresses");
  testing_support::PauseForALook();
}

TEST_F(PrintTest, ThePrintDialogNamesTheSelectedPrinter) {
  Seventy(2);
  QueueCheques(1);
  ExpectThePrintDialogNamesTheSelectedPrinter(kPrintGroup, kPrintProgress, kPrintSetup, [this] { Open(); });
}

TEST_F(PrintTest, CancelBeforePrintEndsTheDialog) {
  Seventy(2);
  QueueCheques(1);
  Open();
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  ASSERT_TRUE(Press(kPrint));
  EXPECT_EQ(PrintChequesDialog().Handle(), 0u);
  EXPECT_TRUE(printed_.empty());
}

// The test print: one page of the layout on screen, "3" per page, sample texts; in test mode
// a second Print while it runs starts nothing, never a run of the queued cheques.
TEST_F(PrintTest, TheTestPrintPrintsTheLayoutOnScreen) {
  Seventy(2);
  QueueCheques(2);
  Open();
  ASSERT_TRUE(DesignWindowsOpen());
  GuiSpinSetValue(&DesignSetup()[kSetupPerPage], 2);
  GuiSetFont(&Field(kSlotMemo), "");
  std::atomic<bool> secondPressStarted{false};
  pmtest::QueueDialogAction([&](HWND d) {
    pmtest::Click(d, kPrintPrint);
    pmtest::Click(d, kPrintPrint);
    secondPressStarted = !ChequeState().ThreadPrint.IsNull();
  });
  ASSERT_TRUE(pmtest::Click(DesignSetup().Handle(), kSetupTest));
  pmtest::ProcessEvents(100);
  ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 30000));
  EXPECT_FALSE(secondPressStarted);
  EXPECT_EQ(Cheques().bTestDesign, 0);
  EXPECT_EQ(Named("John Doe").size(), 3u);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Named("****" + std::to_string(k) + ".00****").size(), 1u) << k;
  EXPECT_TRUE(Named("Payee1").empty()) << "no queued cheque printed";
  const auto memo = Named(StrFromTable(115).str() + " 1");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(memo[0].font, "10.Helv");
  const std::string text = Pdf();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
  for (const std::string& line : Lines()) EXPECT_EQ(line.back(), '0');
}

// The test print's sample amounts follow the national convention, as the queued cheques'
// amounts do (under de_DE they read "****1.00****").
TEST_F(PrintTest, TheSampleAmountsAreInTheNationalFormat) {
  const struct {
    const char *thousands, *decimal;
    int digits;
    const char* first;
  } cases[] = {{",", ".", 2, "****1.00****"}, {".", ",", 2, "****1,00****"}, {".", ",", 1, "****1,0****"},
               {",", ".", 0, "****1****"}};
  Seventy(2);
  for (const auto& c : cases) {
    common_test::SetNationalAll(c.thousands, c.decimal, c.digits);
    Open();
    ASSERT_TRUE(DesignWindowsOpen());
    {
      std::lock_guard lock(mutex_);
      printed_.clear();
    }
    pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
    ASSERT_TRUE(pmtest::Click(DesignSetup().Handle(), kSetupTest));
    pmtest::ProcessEvents(100);
    ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 30000));
    EXPECT_EQ(Named(c.first).size(), 1u) << c.first;
    DesignWindowsClose();
    CloseWindow();
  }
}

// Cancel while the test print runs: the job is aborted before the next cheque, so the
// spooler discards the page.
TEST_F(PrintTest, CancelAbortsTheTestPage) {
  Seventy(2);
  Open();
  ASSERT_TRUE(DesignWindowsOpen());
  GuiSpinSetValue(&DesignSetup()[kSetupPerPage], 2);
  FieldPrinted() = [this](const _PRINTFIELD& f, std::int32_t offset) {
    std::lock_guard lock(mutex_);
    printed_.push_back({f.szText.str(), f.szFont.str(), f.lX, offset + f.lY, offset});
    ChequeState().printStop = 1;  // as Cancel sets it while the first cheque prints
  };
  testing_support::RemovePrintedPdfs(home_);
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, kPrintPrint); });
  ASSERT_TRUE(pmtest::Click(DesignSetup().Handle(), kSetupTest));
  pmtest::ProcessEvents(100);
  ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadTest.IsNull() && !PrintChequesDialog().Handle(); }, 30000));
  EXPECT_EQ(Named("John Doe").size(), 1u) << "the second cheque never printed";
  EXPECT_EQ(Pdf().find("John"), std::string::npos) << "the aborted page reaches no file";
}

// A QIF import stores a TAB in a payee or memo as it comes: the queue line keeps its eight
// fields, and the cheque prints its amount, words and memo where they belong. The record
// keeps its texts.
TEST_F(PrintTest, ATabInPayeeAndMemoPrintsEveryFieldInItsPlace) {
  Seventy(2);
  const std::int32_t handle = Write(101, 2024, 3, 5, "Land\tlord", "125000", "Rent\t1");
  Queue({handle});
  Open();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "101\t5\tMar\t2024\tLand lord\t1,250.00\tRent 1\t0");
  PrintRun({Ok()});
  const auto at = [this](std::int32_t x) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Printed& p : printed_)
      if (p.x == x) out.push_back(p.text);
    return out;
  };
  EXPECT_EQ(at(300), std::vector<std::string>{"Land lord"});
  EXPECT_EQ(at(1200), std::vector<std::string>{"*****1,250.00"}) << "the amount, in the first form";
  EXPECT_EQ(at(80), std::vector<std::string>{"*" + AmountInWords("1,250.00").str() + "*"}) << "the words";
  EXPECT_EQ(at(150), std::vector<std::string>{"Rent 1"}) << "the memo";
  const std::string text = Pdf();
  for (const std::string& want : {std::string("Land lord"), std::string("1,250.00"), std::string("Rent 1"),
                                  StrFromTable(834).str() + " " + StrFromTable(729).str()})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  EXPECT_EQ(text.find("rd/100"), std::string::npos) << text;
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].back(), '1') << "printed: the mark is the line's last field";
  AccountSet set(kCard, account_);
  _REC rec;
  rec.lhRec = handle;
  rec.hAccount = account_;
  ASSERT_EQ(RecordRead(set.file(), set.info(), kCard, &rec), 0);
  EXPECT_EQ(RecText(rec.szPayee).str().substr(0, 9), "Land\tlord");
  EXPECT_EQ(RecText(rec.szMemo).str().substr(0, 6), "Rent\t1");
}

// Cancel pressed, or the window closed, while the first cheque prints: the run stops before
// the second, the job is aborted and reaches no file, and no cheque is marked printed or
// leaves the stored queue.
TEST_F(PrintTest, AStopWhileTheFirstChequePrintsAbortsTheRunAndMarksNothing) {
  Seventy(2);
  ExpectAStopWhileTheFirstChequePrintsMarksNothing(
      kPrintPrint, [this](const std::string& text) { return Named(text).size(); },
      [this] {
        std::lock_guard lock(mutex_);
        printed_.clear();
      });
}

// The spooler refuses the job's end: nothing is marked printed, the user is told.
TEST_F(PrintTest, AJobWhoseEndIsRefusedMarksNothingAndSaysSo) {
  Seventy(2);
  ExpectARefusedEndMarksNothing(kPrintPrint);
}

// A queued entry whose transaction cannot be read is shown, and no run prints it.
TEST_F(PrintTest, AnUnreadableQueuedEntryIsNotPrinted) {
  Seventy(2);
  QueueCheques(1);
  Queue({999999});
  Open();
  ASSERT_EQ(Lines().size(), 2u);
  PrintRun({Ok()});
  EXPECT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
  EXPECT_EQ(Named("Payee1").size(), 1u);
  EXPECT_TRUE(Named(StrFromTable(9722).str()).empty());
  const auto lines = Lines();
  EXPECT_EQ(lines[0].back(), '1');
  EXPECT_EQ(lines[1].substr(lines[1].rfind('\t') + 1), "-1") << "still unreadable, not printed";
  EXPECT_EQ(QueueKeys(), std::vector<String>{String("999999")});

  // Only the unreadable entry left: a run hands nothing to the spooler.
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(50);
  ASSERT_TRUE(Press(kRemove));
  testing_support::RemovePrintedPdfs(home_);
  PrintRun({});
  EXPECT_TRUE(testing_support::PrintedPdf(home_).empty());
}

}  // namespace
}  // namespace cheques_test
