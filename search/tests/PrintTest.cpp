// Printing the results: the pages as the print worker fills them (on a printer of 60-row
// pages that records what it is given), the styles and columns of the lines, the header of
// the options, a stop request, and a real job on the PDF queue.
#include <QProcess>
#include <algorithm>
#include <map>

#include "platform/prf/Prf.h"
#include "platform/testing/PrintedPdf.h"
#include "print/Print.h"
#include "search/Outside.h"
#include "search/ResultLines.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;
// The row numbers written out in the tests follow from these sizes, so a change of kRows changes
// the expected lines for each page as well.
constexpr short kCols = 100, kRows = 60;

// One call to print a text, together with the page and font in force at that moment. The call
// itself carries neither, so the fixture adds them from page_ and font_.
struct Printed {
  int page;
  short column, row;
  std::string text;
  short alignment;
  std::string font;
};

class SearchPrint : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    // The real job at the end goes to this queue; the other tests replace the printer's calls
    // before they print.
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  }
  // A printer of 60-row pages, 100 columns wide, that keeps what it is given.
  void RecordingPrinter() {
    // The calls write into the fixture's own fields. page_ starts at 1 and only newPage moves it,
    // so it is not set back when a test installs the printer again for another print.
    ResultPrinter& p = Outside().printer;
    p.beginJob = [this] {
      ++jobs_;
      return 1;
    };
    p.setFont = [this](const String& f) { font_ = f.str(); };
    p.colsRows = [](short* c, short* r) {
      *c = kCols;
      *r = kRows;
    };
    p.printColRow = [this](short c, short r, const String& t, short a) { printed_.push_back({page_, c, r, t.str(), a, font_}); };
    p.newPage = [this] { ++page_; };
    p.abortJob = [this] { ended_ = "aborted"; };
    p.resetFont = [] {};
    p.endJob = [this] { ended_ = "ended"; };
  }
  // The job runs on a worker, and ThreadFind stays set while it does; reading printed_ before it
  // clears would race with the worker. A timeout marks the test failed but returns only from this
  // helper, so the caller carries on.
  static void Print() {
    WinSendMsg(Dlg(), WM_COMMAND, kCmdPrint, 0);
    ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind; }, 60000));
  }
  // Puts lines straight into the list without a search or stored records. The numbered payees let
  // a test tell which line was printed where.
  static void AddLines(int n) {
    for (int i = 0; i < n; ++i) {
      _LBBOOKITEMS items;
      items.szKey = "k";
      items.szDate = DateFormat(kYear, 1, 1);
      items.szNumber = "";
      items.szPayee = String("Payee ") + GuiStr(i);
      items.szAmount = "-1.00";
      items.szBalance = "";
      const SHORT at = DLG_Repl()[kResults].InsertItem(ResultLineText(items, kStateOpen));
      DLG_Repl()[kResults].SetItemHandle(at, 1000 + i);
    }
  }
  // The rows of result lines (their payee column) on each page.
  std::map<int, std::vector<short>> PayeeRows() const {
    // A result line is known by a text that starts with "Payee ". Rows stay in print order, so
    // front and back are the first and last line of a page, and a page without lines has no entry.
    std::map<int, std::vector<short>> out;
    for (const Printed& p : printed_)
      if (p.text.rfind("Payee ", 0) == 0) out[p.page].push_back(p.row);
    return out;
  }
  // Gives the first text that matches in full, or null. The pointer reaches into printed_ and does
  // not outlive a clear or another print.
  const Printed* Find(const std::string& text) const {
    for (const Printed& p : printed_)
      if (p.text == text) return &p;
    return nullptr;
  }
  int jobs_ = 0, page_ = 1;
  std::string font_, ended_;
  std::vector<Printed> printed_;
};

// The 111 lines fill rows 16 to 60 of page 1 (45) and rows 5 to 60 of page 2 (56); the last 10
// take rows 5 to 14 of page 3.
TEST_F(SearchPrint, Page1Holds45LinesAndEachLaterPage56UnderItsNumber) {
  ASSERT_TRUE(OpenWindow());
  RecordingPrinter();
  AddLines(45 + 56 + 10);
  Print();
  EXPECT_EQ(ended_, "ended");
  const auto rows = PayeeRows();
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    int page;
    std::size_t lines;
    short first, last;
  } cases[] = {{1, 45, 16, 60}, {2, 56, 5, 60}, {3, 10, 5, 14}};
  for (const auto& c : cases) {
    const std::vector<short>& r = rows.at(c.page);
    EXPECT_EQ(r.size(), c.lines) << c.page;
    EXPECT_EQ(r.front(), c.first) << c.page;
    EXPECT_EQ(r.back(), c.last) << c.page;
  }
  for (int page : {2, 3}) {
    const Printed* label = Find(StrFromTable(298).str() + " " + std::to_string(page));
    ASSERT_NE(label, nullptr) << page;
    EXPECT_EQ(label->page, page);
    EXPECT_EQ(label->row, 1);
    EXPECT_EQ(label->column, kCols - 1);
    EXPECT_EQ(label->alignment, 2);
    int headings = 0;
    // Each later page repeats the column headings in row 3, two rows above its first line.
    for (const Printed& p : printed_) headings += p.page == page && p.row == 3;
    EXPECT_EQ(headings, 4) << page;
  }
  EXPECT_EQ(Find(StrFromTable(298).str() + " 1"), nullptr) << "page 1 carries the title instead";
}

TEST_F(SearchPrint, LinesTakeTheStyleOfTheirStateAndThePayeeFollowsTheNumberWidth) {
  Write({kYear, 1, 3, "A plain", "-100", 12});
  Write({kYear, 1, 4, "A gone", "-200", 0, 0, 0, 1});
  Write({kYear, 1, 5, "A void", "-300", 0, 0, 0, 0, 1});
  Write({kYear, 1, 6, "A later", "-400", 0, 0, 0, 1, 0, 7});
  ASSERT_TRUE(OpenWindow());
  SearchFor(kFieldPayee, "A ", kYear);
  ASSERT_EQ(Lines().size(), 4u);
  // The longest number is "12", so the search leaves a width of 2. Printing with it would put the
  // payee in column 22; the 24 expected below shows that the width was raised first.
  ASSERT_EQ(Search().ResultLayout.sNumberLen, 2);
  RecordingPrinter();
  Print();
  const std::string font = GuiGetFont(&DLG_Repl()[kResults]).str();
  // The style follows the font name after a blank, which stays even when there is no style. The
  // last record has the deleted mark and one more, and its styles are joined by a comma.
  const struct {
    const char* payee;
    std::string font;
  } cases[] = {{"A plain", font + " "}, {"A gone", font + " Strikeout"}, {"A void", font + " Underscore"},
               {"A later", font + " Italic,Strikeout"}};
  for (const auto& c : cases) {
    const Printed* p = Find(c.payee);
    ASSERT_NE(p, nullptr) << c.payee;
    EXPECT_EQ(p->font, c.font) << c.payee;
    EXPECT_EQ(p->column, 24) << c.payee << ": the number width raised to 4, and 20";
  }
  EXPECT_EQ(Search().ResultLayout.sNumberLen, 4) << "the list draws with the raised widths";
  EXPECT_GE(Search().ResultLayout.sPayeeLen, 11);
  EXPECT_GE(Search().ResultLayout.sAmountLen, 6);
  const Printed* number = Find("12");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->column, 16);
  const Printed* title = Find("Quondar - " + StrFromTable(540).str());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->row, 1);
  const Printed* account = Find("Current");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->row, 4);
  EXPECT_EQ(account->column, 25);
}

// The three check boxes print Yes or No; the split mark, the hits and the total print as
// the window shows them, the last two after a blank row below the last line.
TEST_F(SearchPrint, TheOptionsAnswerYesOrNoAndTheHitsTotalAndSplitMarksPrintAsShown) {
  // Written first because the part needs its handle as parent; that parent is what gives the part
  // its split mark.
  const std::int32_t whole = Write({kYear, 1, 3, "A whole", "-100"});
  Write({kYear, 1, 3, "A part", "-40", 0, 0, 0, 0, 0, 0, whole});
  Write({kYear, 1, 4, "A plain", "-7"});
  ASSERT_TRUE(OpenWindow());
  SearchFor(kFieldPayee, "A ", kYear);
  ASSERT_EQ(Lines().size(), 3u);
  const std::string hits = DLG_Repl()[kHits].GetText().str(), total = DLG_Repl()[kTotal].GetText().str();
  ASSERT_NE(hits.find('3'), std::string::npos) << hits;
  ASSERT_FALSE(total.empty());
  const struct {
    short caseSensitive, exact, omit;
  } cases[] = {{1, 0, 0}, {0, 1, 1}};
  for (const auto& c : cases) {
    // The boxes are set after the search and nothing is searched again. The header must show them
    // as they stand now, while the lines are those already listed: the part still prints with Omit
    // splits on.
    DLG_Repl()[kCaseSensitive].SetCheck(c.caseSensitive);
    DLG_Repl()[kExactMatch].SetCheck(c.exact);
    DLG_Repl()[kOmitSplits].SetCheck(c.omit);
    // Find returns the first match, which would otherwise come from the round before.
    printed_.clear();
    RecordingPrinter();
    Print();
    const short checks[] = {c.caseSensitive, c.exact, c.omit};
    for (short row = 9; row <= 11; ++row) {
      std::string value;
      for (const Printed& p : printed_)
        if (p.row == row && p.column == 25) value = p.text;
      EXPECT_EQ(value, checks[row - 9] ? "Yes" : "No") << "row " << row;
    }
    EXPECT_EQ(Find(StrFromTable(545).str()), nullptr) << "never the weekend adjustment's text";
    const Printed* part = Find("A part");
    ASSERT_NE(part, nullptr);
    const Printed* mark = Find(kSplitMark);
    ASSERT_NE(mark, nullptr) << "the split line's mark";
    EXPECT_EQ(mark->row, part->row);
    // Counted back from the right edge: with an amount width of 6 it is 99 - 7 - 2 = 90. The width
    // is read after printing, since printing may raise it.
    EXPECT_EQ(mark->column, kCols - 1 - (Search().ResultLayout.sAmountLen + 1) - 2);
    EXPECT_EQ(mark->alignment, 2);
    int marks = 0;
    for (const Printed& p : printed_) marks += p.text == kSplitMark;
    EXPECT_EQ(marks, 1) << "only the split line carries it";
    const Printed* hitsAt = Find(hits);
    const Printed* totalAt = Find(total);
    ASSERT_NE(hitsAt, nullptr) << hits;
    ASSERT_NE(totalAt, nullptr) << total;
    short last = 0;
    for (const Printed& p : printed_)
      if (p.text.rfind("A ", 0) == 0) last = std::max(last, p.row);
    EXPECT_EQ(hitsAt->row, last + 2);
    EXPECT_EQ(hitsAt->column, 1);
    EXPECT_EQ(totalAt->row, last + 2);
    EXPECT_EQ(totalAt->column, kCols - 1);
    EXPECT_EQ(totalAt->alignment, 2);
  }
}

// A list that fills page 1 to its last row puts the hits and the total on page 2.
TEST_F(SearchPrint, TheHitsAndTotalTurnThePageWhenTheLastRowIsTaken) {
  // The 44 lines take rows 16 to 59 and the blank takes row 60, so the hits go to row 5 of page 2,
  // where a result line would start.
  ASSERT_TRUE(OpenWindow());
  RecordingPrinter();
  AddLines(kRows - 16);  // page 1 holds rows 16 to 60: one row left, and the blank takes it
  // Set by hand, since no search has run to fill it.
  DLG_Repl()[kHits].SetText(String("Hits: 44"));
  Print();
  const Printed* hits = Find("Hits: 44");
  ASSERT_NE(hits, nullptr);
  EXPECT_EQ(hits->page, 2);
  EXPECT_EQ(hits->row, 5);
  ASSERT_NE(Find(StrFromTable(298).str() + " 2"), nullptr);
}

TEST_F(SearchPrint, AStopRequestAbortsTheJobAndASecondWorkerNeverStarts) {
  ASSERT_TRUE(OpenWindow());
  RecordingPrinter();
  AddLines(30);
  // The first line of the job asks the window to close, as a close request during printing does.
  Outside().printer.printColRow = [this](short c, short r, const String& t, short a) {
    printed_.push_back({page_, c, r, t.str(), a, font_});
    if (t.str() == "Payee 0") {
      WinSendMsg(Dlg(), WM_CLOSE, 0, 0);
      WinSendMsg(Dlg(), WM_COMMAND, kCmdPrint, 0);
    }
  };
  Print();
  EXPECT_EQ(ended_, "aborted");
  EXPECT_EQ(jobs_, 1);
  EXPECT_EQ(PayeeRows()[1].size(), 1u);
  EXPECT_NE(DLG_Repl().Handle(), 0u) << "the window stays";
}

TEST_F(SearchPrint, AJobOnThePdfQueueHoldsTheOptionsAndEveryLine) {
  ASSERT_TRUE(OpenWindow());
  short cols = 0, rows = 0;
  // A real page's rows depend on the font, so they are measured with the list's own.
  ASSERT_EQ(Print_MeasureColsRows(GuiGetFont(&DLG_Repl()[kResults]), &cols, &rows), 0);
  ASSERT_GT(rows, 16);
  // Page 1 holds rows - 15 lines, from row 16 down. With 60 rows that is 45, so 46 are added and
  // the last, "Payee 45", falls on page 2.
  AddLines(rows - 15 + 1);  // one line more than page 1 holds
  Print();
  QProcess p;
  p.start("pdftotext", {QString::fromStdString(testing_support::PrintedPdf(home_).string()), "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const std::string text = p.readAllStandardOutput().toStdString();
  for (const std::string& want : {"Quondar - " + StrFromTable(540).str(), std::string("Household"), std::string("Payee 0"),
                                  "Payee " + std::to_string(rows - 15), StrFromTable(298).str() + " 2"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
  // pdftotext ends each page with a form feed, so their count is the number of pages.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << "two pages";
}

}  // namespace
}  // namespace search_test
