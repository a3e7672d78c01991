// The tape kept in "qdhub.ini" (Save now, Recall, Save on exit) and printed from the print
// dialog on the PDF queue: pages, fonts, texts and columns, the dialog that is open already,
// and a close of the calculator while its tape prints.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "calculator/Tape.h"
#include "calculator/tests/CalcFixture.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TemplateFit.h"
#include "print/Print.h"
#include "print/tests/PrinterSetupChoice.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

using calc_test::CalcWindow;
using Texts = std::vector<std::string>;

namespace {

void Menu(USHORT id) {
  EXPECT_TRUE(pmtest::ChooseMenuItem(CalcFrame(), id)) << "menu " << id;
  pmtest::ProcessEvents(10);
}

Texts Saved() {
  ProfileHandle ini{kSettingsProfile};
  Texts out;
  for (const String& key : PrfKeyNames(ini.get(), kTapeApp)) {
    String text("");
    PrfGetString(ini.get(), kTapeApp, key, &text, 1);
    out.push_back(key.str() + "=" + text.str());
  }
  return out;
}

struct Printed {
  std::string font;
  short column = 0, row = 0;
  std::string text;
  std::string status;  // the dialog's status line as the line went out
  short columns = 0;   // the page's columns then
};

class Tape : public CalcWindow {
 protected:
  void SetUp() override {
    CalcWindow::SetUp();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    TapePrinting() = TapePrinterReal();
    PrintTape().ThreadPrintTape = Thread();
    PrintTape().closeAfterPrint = false;
  }
  void TearDown() override {
    TapePrinting() = TapePrinterReal();
    CalcWindow::TearDown();
  }
  // The print calls recorded and passed on to the printer.
  std::shared_ptr<std::vector<Printed>> Record(std::function<void(const Printed&)> then = nullptr) {
    auto out = std::make_shared<std::vector<Printed>>();
    auto font = std::make_shared<std::string>();
    TapePrinting().setFont = [font](const String& f) {
      *font = f.str();
      return Print_SetFont(f);
    };
    TapePrinting().printColRow = [out, font, then](short column, short row, const String& text, short align) {
      Printed p{*font, column, row, text.str(), PrintTape().dialog.Control(kPrintStatus)->GetText().str(), 0};
      short rows = 0;
      Print_GetColsRows(&p.columns, &rows);
      EXPECT_EQ(align, 2) << "right-aligned";
      out->push_back(p);
      if (then) then(p);
      return Print_PrintColRow(column, row, text, align);
    };
    return out;
  }
  // Print from the Tape menu, with Print pressed in the dialog; returns when it has closed.
  static void PrintNow() {
    pmtest::QueueDialogAction([](HWND dlg) { pmtest::Click(dlg, kPrintButton); });
    Frame1M_PrintClick();
  }
  // n result lines "1 = 0" put straight onto the tape below its lines, as calculations leave
  // them: the next digit begins a line of its own.
  static void PutLines(LONG n) {
    std::vector<const char*> texts(static_cast<std::size_t>(n), "1 = 0");
    LBOXINFO info;
    info.lItemIndex = LIT_END;
    info.ulItemCount = static_cast<ULONG>(n);
    WinSendMsg(CalcControl(kTape), LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info),
               reinterpret_cast<MPARAM>(texts.data()));
  }
  static LONG Count() { return WinQueryLboxCount(CalcControl(kTape)); }
  static std::vector<std::string> Questions() {
    std::vector<std::string> out;
    for (const auto& b : pmtest::MessageBoxes()) out.push_back(b.text);
    pmtest::ClearMessageBoxes();
    return out;
  }
  int PdfPages() const {
    QFile f(QString::fromStdString(testing_support::PrintedPdf(home_).string()));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString pdf = QString::fromLatin1(f.readAll());
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page[^s]")));
  }
};

TEST_F(Tape, SaveNowClearAndRecallBringTheLinesBackAsACalculationOfTheirOwn) {
  Open();
  Press("1+2+3+4=");
  const Texts five = Lines();
  ASSERT_EQ(five.size(), 5u);
  Menu(kMenuSaveNow);
  Texts expected;
  for (std::size_t i = 0; i < five.size(); ++i) expected.push_back(std::to_string(i) + "=" + five[i]);
  EXPECT_EQ(Saved(), expected) << "keys 0 to 4, each line as the tape holds it";
  Menu(kMenuClear);
  ASSERT_TRUE(Lines().empty());
  Menu(kMenuRecall);
  EXPECT_EQ(Lines(), five);
  Press("7");
  ASSERT_EQ(Lines().size(), 6u);
  EXPECT_EQ(Lines()[4], five[4]) << "the recalled result stays";
  EXPECT_EQ(LastValue(), "7") << "the digit began a calculation of its own";
  Menu(kMenuClear);
  Menu(kMenuRecall);
  Menu(kMenuRecall);
  Texts twice = five;
  twice.insert(twice.end(), five.begin(), five.end());
  EXPECT_EQ(Lines(), twice) << "recalled twice stands twice";
  Menu(kMenuClear);
  Menu(kMenuSaveNow);
  EXPECT_TRUE(Saved().empty()) << "an empty tape leaves none saved";
  Menu(kMenuRecall);
  EXPECT_TRUE(Lines().empty());
}

// Recall at the tape's limit: lines that fit are recalled without a question; one line
// more asks the tape-full question first, Yes clears the tape and recalls, No leaves it.
TEST_F(Tape, RecallPastTheLimitAsksTheTapeFullQuestionFirst) {
  constexpr LONG kSaved = 16384;
  Open();
  PutLines(kSaved);
  Menu(kMenuSaveNow);
  const std::string full = StrFromTable(kTextTapeFull).str();
  const struct {
    LONG before;      // lines on the tape at Recall
    USHORT answer;    // 0: no question expected
    LONG after;
  } cases[] = {{kTapeLimit - kSaved, 0, kTapeLimit},
               {kTapeLimit - kSaved + 1, MBID_NO, kTapeLimit - kSaved + 1},
               {kTapeLimit - kSaved + 1, MBID_YES, kSaved},
               {kTapeLimit, MBID_YES, kSaved}};
  for (const auto& c : cases) {
    Menu(kMenuClear);
    PutLines(c.before);
    CalcModule().CalcStart = static_cast<std::int16_t>(c.before);
    pmtest::ClearMessageBoxes();
    if (c.answer) pmtest::QueueMessageBoxAnswer(c.answer);
    Menu(kMenuRecall);
    EXPECT_EQ(Questions(), c.answer ? Texts{full} : Texts{}) << c.before << " " << c.answer;
    EXPECT_EQ(Count(), c.after) << c.before << " " << c.answer;
    EXPECT_EQ(CalcModule().CalcStart, c.after) << "the next number begins below every line";
  }
}

// Two recalls of 16,500 lines: the second asks; with the tape at its limit the next number
// asks again, and the sum after Yes is the sum of its own lines.
TEST_F(Tape, ATapeAtItsLimitAsksBeforeTheNextLineAndAddsRightAfterIt) {
  Open();
  PutLines(16500);
  Menu(kMenuSaveNow);
  Menu(kMenuClear);
  Menu(kMenuRecall);
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Menu(kMenuRecall);
  EXPECT_EQ(Questions().size(), 1u);
  ASSERT_EQ(Count(), 16500);
  Press("2+3=");
  EXPECT_EQ(LastValue(), "5") << "a calculation of its own below the recalled lines";
  PutLines(kTapeLimit - Count());
  ASSERT_EQ(Count(), kTapeLimit);
  CalcModule().CalcStart = kTapeLimit;
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Press("9");
  EXPECT_EQ(Questions(), Texts{StrFromTable(kTextTapeFull).str()});
  EXPECT_EQ(Count(), kTapeLimit) << "No: the tape takes no line past its limit";
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press("2+3=");
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Lines(), (Texts{"2  0", "3 + 1", "5 = 0"}));
}

// A tape at its limit prints every line, page after page; Cancel between lines drops the job.
TEST_F(Tape, AFullTapePrintsEveryLineAndCancelStopsBetweenLines) {
  Open();
  PutLines(kTapeLimit);
  LONG printed = 0;
  short lastRow = 0, rowsSeen = 0;
  int pages = 1;
  TapePrinting().setFont = [](const String&) { return 1; };
  TapePrinting().printColRow = [&](short, short row, const String& text, short) {
    printed += text.str() == "1";
    if (row == 1 && lastRow > 0) ++pages;
    rowsSeen = std::max(rowsSeen, row);
    lastRow = row;
    return static_cast<short>(0);
  };
  TapePrinting().newPage = [] { return static_cast<short>(0); };
  PrintNow();
  EXPECT_EQ(printed, kTapeLimit) << "every line";
  EXPECT_EQ(pages, (kTapeLimit + rowsSeen - 1) / rowsSeen);

  // Cancel pressed while the second page prints.
  testing_support::RemovePrintedPdfs(home_);
  Menu(kMenuClear);
  PutLines(500);
  std::atomic<LONG> lines{0};
  TapePrinting() = TapePrinterReal();
  const auto out = Record([&](const Printed& p) {
    ++lines;
    if (p.row != 1 || lines == 1) return;
    WinPostMsg(PrintTape().dialog.Handle(), WM_COMMAND, MPFROM2SHORT(kPrintCancel, 0), 0);
    for (int i = 0; i < 5000 && !PrintTape().bStopPrintTape; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  PrintNow();
  EXPECT_GT(out->size(), 1u);
  EXPECT_LT(out->size(), 500u) << "no line after Cancel";
  EXPECT_EQ(out->back().row, 1) << "the stop came before the next line";
  EXPECT_EQ(PdfPages(), 0) << "the job was dropped";
  EXPECT_FALSE(PrintTape().dialog.Handle()) << "the dialog closed";
  EXPECT_EQ(Count(), 500) << "the tape stays";
}

TEST_F(CalcWindow, SaveOnExitKeepsTheTapeForTheNextWindow) {
  Open();
  Press("12+30=");
  const Texts lines = Lines();
  pmtest::ChooseMenuItem(CalcFrame(), kMenuSaveOnExit);
  pmtest::ProcessEvents(10);
  WinSendMsg(CalcFrame(), WM_CLOSE, 0, 0);
  Close();
  Open();
  EXPECT_EQ(Lines(), lines);
}

TEST_F(Tape, ATapeLongerThanAPagePrintsOverSeveralPagesInItsFonts) {
  Open();
  std::string keys = "1";
  for (int i = 0; i < 149; ++i) keys += "+1";
  Press(keys + "=");
  const std::size_t n = Lines().size();
  const auto printed = Record();
  PrintNow();
  ASSERT_EQ(printed->size(), n);
  const std::string font = GuiGetFont(&CalcModule().frame[kTape]).str();
  ASSERT_EQ(font, "10.Helv") << "the tape's font when none is kept";
  int pages = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Printed& p = (*printed)[i];
    if (i > 0 && p.row == 1) ++pages;
    EXPECT_EQ(p.row, i == 0 ? 1 : (p.row == 1 ? 1 : (*printed)[i - 1].row + 1)) << i;
    EXPECT_EQ(p.status, StrFromTable(kTextPage).str() + ".." + std::to_string(pages)) << "line " << i;
    EXPECT_EQ(p.column, p.columns - 1) << "ends at the last column but one";
    _LBITEM line;
    std::int16_t at = static_cast<std::int16_t>(i);
    ParseCalcboxItem(&at, &line);
    EXPECT_EQ(p.font, line.sUnderline == 1 ? font + " Underscore" : font) << i;
  }
  EXPECT_GE(pages, 2);
  EXPECT_EQ(PdfPages(), pages);
  EXPECT_EQ((*printed)[0].text, " 1") << "the first operand: no operator, a blank, the value";
  EXPECT_EQ((*printed)[1].text, "+ 1");
  EXPECT_EQ(printed->back().text, "150") << "a result: the value alone";
  EXPECT_EQ((*printed)[n - 2].font, font + " Underscore") << "the operand above the result";
  EXPECT_FALSE(PrintTape().dialog.Handle()) << "the end of the print closes the dialog";
}

// The frame of the Print dialog names the selected printer as the setup window lists it, and
// the new one after Printer setup chose another; until a page prints the status line says
// where the job goes (it stood empty under "PDF file").
TEST_F(Tape, ThePrintDialogNamesTheSelectedPrinterAndFollowsPrinterSetup) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  Open();
  Press("1+1=");
  std::string before, status, after;
  pmtest::QueueDialogAction([&](HWND dlg) {
    before = WinQueryWindowString(WinWindowFromID(dlg, kPrintGroup));
    status = WinQueryWindowString(WinWindowFromID(dlg, kPrintStatus));
    after = print_test::ChooseInPrinterSetup(dlg, kPrintSetup, kPrintGroup, "Draft copies");
    pmtest::Click(dlg, kPrintCancel);
  });
  Frame1M_PrintClick();
  SplTestClearQueues();
  EXPECT_EQ(before, "PDF file");
  EXPECT_EQ(status, "The file goes to ~/Documents");
  EXPECT_EQ(after, "Draft copies");
}

TEST_F(Tape, PrintWhileTheDialogIsOpenIsRefused) {
  Open();
  Press("1+1=");
  pmtest::ClearMessageBoxes();
  pmtest::QueueDialogAction([](HWND dlg) {
    const auto misfits = testing_support::WhatDoesNotFit(dlg, "en");
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    testing_support::SavePicture(dlg, "calculator-print-en");
    testing_support::PauseForALook();
    Frame1M_PrintClick();
    pmtest::Click(dlg, kPrintCancel);
  });
  Frame1M_PrintClick();
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StrFromTable(kTextPrintOpen).str());
}

// The close waits for the print: the loop sees the stop between lines and drops the job,
// and the calculator closes only at the thread's end, its tape whole until then.
TEST_F(Tape, ClosingWhilePrintingStopsThePrintAndClosesAtItsEnd) {
  Open();
  std::string keys = "1";
  for (int i = 0; i < 20; ++i) keys += "+1";
  Press(keys + "=");
  const LONG n = static_cast<LONG>(Lines().size());
  std::atomic<LONG> tapeAtStop{-1};
  std::atomic<bool> closedAtStop{true};
  const auto printed = Record([&](const Printed& p) {
    if (p.row != 1) return;
    WinPostMsg(CalcFrame(), WM_CLOSE, 0, 0);
    for (int i = 0; i < 5000 && !PrintTape().bStopPrintTape; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tapeAtStop = WinQueryLboxCount(CalcControl(kTape));
    ProfileHandle ini{kSettingsProfile};
    closedAtStop = PrfGetSize(ini.get(), "Calc.Window", "SaveOnExit") > 0;
  });
  PrintNow();
  EXPECT_EQ(printed->size(), 1u) << "no line after the stop";
  EXPECT_EQ(tapeAtStop.load(), n) << "the tape stayed while the thread ran";
  EXPECT_FALSE(closedAtStop.load()) << "the close waited for the thread";
  EXPECT_EQ(PdfPages(), 0) << "the job was dropped";
  pmtest::ProcessEvents(10);
  ProfileHandle ini{kSettingsProfile};
  EXPECT_GT(PrfGetSize(ini.get(), "Calc.Window", "SaveOnExit"), 0u) << "the close followed the print's end";
}

}  // namespace
