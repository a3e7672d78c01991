// Printing a report on the PDF queue: page headings with page numbers, texts cut to their
// column, a stop, and the copy the print thread prints from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/NarrowFace.h"
#include "platform/testing/PrintedPdf.h"
#include "print/Print.h"
#include "reports/builders/ReportLines.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PrintReport.h"
#include "reports/tests/ReportFixture.h"
#include "store/LanguageText.h"

namespace {

using report_testing::ReportTest;

std::string PdfText(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", QStringList{"-layout", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(60000)) return {};
  return p.readAllStandardOutput().toStdString();
}

// The pages of the text, split at the form feeds.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == '\f') out.emplace_back();
    else out.back() += ch;
  }
  if (out.back().find_first_not_of(" \n") == std::string::npos) out.pop_back();
  return out;
}

class PrintReport : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    SplTestClearQueues();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    ASSERT_EQ(Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData"), 1);
    PageFontSet(String("10.Courier"));
    bReportCancel = 0;
    ReportType = kReportTransactions;
    bDate = bCode = bInfo = bMemo = bCat = bClr = 1;
    bAcct = 0;
  }
  void TearDown() override {
    Print_ClosePrinter();
    SplTestClearQueues();
    ReportTest::TearDown();
  }
  // Paginates a work file of n detail lines by the printer's own rows.
  void ReadForThePrinter(int n) {
    short cols = 0, rows = 0;
    Print_MeasureColsRows(PageFont(), &cols, &rows);
    PrinterCols = cols;
    ReportLinesPerPage = static_cast<short>(rows - 2);
    WriteWorkFile("qdreport.tmp", DetailLines(n));
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
  }
  std::string Printed() const { return PdfText(testing_support::PrintedPdf(home_).string()); }
};

TEST_F(PrintReport, PaginatedPagesEndTheirHeadingRowWithPageOfPages) {
  bPaginate = 1;
  short cols = 0, rows = 0;
  Print_MeasureColsRows(PageFont(), &cols, &rows);
  ASSERT_GT(rows, 10);
  ReadForThePrinter(2 * (rows - 8) + 5);
  ASSERT_EQ(ReportPageNumber, 3);
  EXPECT_EQ(tPrint(), 0);
  const auto pages = Pages(Printed());
  ASSERT_EQ(pages.size(), 3u) << Printed();
  const std::string of = StrFromTable(298).str() + " %d " + StrFromTable(913).str() + " 3";
  for (int page : {1, 2, 3}) {  // page 1 once had none
    const std::string heading = pages[static_cast<std::size_t>(page - 1)].substr(0, pages[static_cast<std::size_t>(page - 1)].find('\n'));
    char want[64];
    std::snprintf(want, sizeof want, of.c_str(), page);
    EXPECT_NE(heading.find(want), std::string::npos) << heading;
    EXPECT_EQ(heading.size() - heading.find_last_not_of(' ') - 1, 0u);
    EXPECT_EQ(heading.substr(heading.size() - std::string(want).size()), want) << heading;
    EXPECT_NE(heading.find(StrFromTable(301).str()), std::string::npos) << "the printed-on text";
  }
  EXPECT_NE(pages[2].find("Line " + std::to_string(2 * (rows - 8) + 5)), std::string::npos) << "the last line on page 3";
}

TEST_F(PrintReport, ATextLongerThanItsColumnEndsInDots) {
  struct Case {
    std::string text;
    short width;
    std::string printed;
  };
  const Case cases[] = {{"ABCDEFGHIJKLMNOPQRSTUVWXY", 20, "ABCDEFGHIJKLMNOPQ..."},
                        {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHIJKLMNOPQRST"},
                        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F" "abcd", 6, "\xC3\xA4\xC3\xB6\xC3\xBC..."},
                        {"ABCDEF", 2, "AB"}};
  for (const Case& c : cases) EXPECT_EQ(PrintCut(String(c.text), c.width).str(), c.printed) << c.text;

  ReadForThePrinter(0);
  ReportLines.resize(5);
  ReportLineCount = 5;
  _REPORTLINE& e = ReportLines[4];
  BuildResetStruct(4);
  std::snprintf(e.szCode, sizeof e.szCode, "%s", "ABCDEFGHIJKLMNOPQRSTUVWXY");
  std::snprintf(e.szAmount, sizeof e.szAmount, "%s", "12.50");
  WidthCode = 20;
  EXPECT_EQ(tPrint(), 0);
  const std::string text = Printed();
  EXPECT_NE(text.find("ABCDEFGHIJKLMNOPQ..."), std::string::npos) << text;
  EXPECT_EQ(text.find("ABCDEFGHIJKLMNOPQR"), std::string::npos) << text;
}

// The words of a PDF with their left and right edges in points (pdftotext -bbox), page 1.
struct Word {
  std::string text;
  double left, right;
};
std::vector<Word> Words(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", QStringList{"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(60000)) return {};
  std::vector<Word> out;
  static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(3).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return out;
}

// In a proportional font the heading "Category/Class" can be wider than its characters'
// cells (in a face of a narrow average width it ran over "Clr" by about 8 pt). On paper the
// columns are as wide as their texts measure: the heading and the categories stand whole
// before "Clr", and the cleared column stays clear of the amount's heading.
TEST_F(PrintReport, TheCategoryHeadingEndsBeforeTheClearedColumnInAProportionalFont) {
  const std::string heading = StrFromTable(110).str() + "/" + StrFromTable(114).str();
  const std::string narrow = testing_support::NarrowAverageFace();
  if (narrow.empty()) GTEST_SKIP() << "no DejaVu Sans file to make the narrow face of";
  const struct {
    std::string font;
    const char* amount;
    bool whole;  // the page has the room for every text
  } cases[] = {{"10." + narrow, "-4.20", true}, {"8." + narrow, "-4.20", true},  {"8." + narrow, "-1,234,567.89", true},
               {"8.Helv", "-4.20", true},       {"10.Helv", "-4.20", true},      {"10.Courier", "-1,234,567.89", false}};
  for (const auto& c : cases) {
    const std::string what = c.font + " " + c.amount;
    PageFontSet(String(c.font.c_str()));
    short cols = 0, rows = 0;
    Print_MeasureColsRows(PageFont(), &cols, &rows);
    PrinterCols = cols;
    ReportLinesPerPage = static_cast<short>(rows - 2);
    std::vector<std::string> work;
    for (const char* cat : {"Household:Kitchen", "Shopping"})
      work.insert(work.end(), {"O0", "D01/03/2026", "N101", "PCorner Bakery and Coffee Shop", "MMarch and April",
                               std::string("L") + cat, "C X", std::string("T") + c.amount, "^"});
    WriteWorkFile("qdreport.tmp", work);
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    testing_support::RemovePrintedPdfs(home_);
    ASSERT_EQ(tPrint(), 0) << what;
    const std::string pdf = testing_support::PrintedPdf(home_).string();
    const std::vector<Word> words = Words(pdf);
    const auto at = [&](const std::string& t) {
      return std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == t; });
    };
    const auto clr = at(StrFromTable(294).str()), amount = at(StrFromTable(372).str());
    if (std::getenv("QD_LOOK")) {
      std::printf("%s: %s\n", what.c_str(), pdf.c_str());
      for (const Word& w : words) std::printf("  %s %.1f-%.1f\n", w.text.c_str(), w.left, w.right);
    }
    ASSERT_NE(clr, words.end()) << what;
    ASSERT_NE(amount, words.end()) << what;
    for (const std::string& cat : {heading, std::string("Household:Kitchen"), std::string("Shopping")}) {
      // Whole, or where the page has no room its start and "…".
      const auto w = std::find_if(words.begin(), words.end(), [&](const Word& w) {
        if (w.text == cat) return true;
        const std::size_t cut = w.text.size() - std::string("\xE2\x80\xA6").size();
        return !c.whole && w.text.size() > 3 && w.text.substr(cut) == "\xE2\x80\xA6" && cat.rfind(w.text.substr(0, cut), 0) == 0;
      });
      ASSERT_NE(w, words.end()) << what << ": " << cat;
      EXPECT_LT(w->right, clr->left) << what << ": " << w->text << " ends at " << w->right << ", Clr starts at " << clr->left;
    }
    EXPECT_LT(clr->right, amount->left) << what;
  }
}

TEST_F(PrintReport, AStopAbortsTheJobAtTheNextLine) {
  ReadForThePrinter(30);
  bReportCancel = 1;
  EXPECT_EQ(tPrint(), 0) << "the thread ends normally";
  bReportCancel = 0;
  EXPECT_EQ(Printed().find("Line 1"), std::string::npos);
}

// What Print took is printed, whatever the preview reads meanwhile.
TEST_F(PrintReport, ThePrintThreadPrintsTheCopyTakenWhenPrintWasChosen) {
  ReadForThePrinter(3);
  PrintCopyTake();
  WriteWorkFile("qdreport.tmp", {"O0", "POther report", "^"});
  BuildReadFile();
  WidthPayee = 1;
  ReportTitle = "Changed";
  EXPECT_EQ(tPrint(), 0);
  const std::string text = Printed();
  EXPECT_NE(text.find("Line 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Other"), std::string::npos) << text;
  EXPECT_EQ(text.find("Changed"), std::string::npos) << text;
}

}  // namespace
