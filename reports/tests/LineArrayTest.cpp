// The line array: page breaks and page headings by the rows of a printed page, the last page
// filled, column widths measured and adjusted.
#include <gtest/gtest.h>

#include "reports/builders/ReportLines.h"
#include "reports/builders/Utilities.h"
#include "reports/tests/ReportFixture.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

using report_testing::ReportTest;
using report_testing::States;

class LineArray : public ReportTest {
 protected:
  void Read(int lines) {
    WriteWorkFile("qdreport.tmp", DetailLines(lines));
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
  }
  static std::string Info(std::int32_t i) { return ReportLines[static_cast<std::size_t>(i)].szInfo; }
};

TEST_F(LineArray, APageBreakComesWhenALineFillsThePrintedPage) {
  ReportLinesPerPage = 20;
  bPaginate = 0;
  Read(25);
  // Lines 1 to 15 in rows 5 to 19, the break, the page heading, subtitle, blank and heading,
  // the other ten lines in rows 5 to 14 of page 2, and the entry being filled.
  EXPECT_EQ(Info(4), "Line 1");
  EXPECT_EQ(Info(18), "Line 15");
  EXPECT_EQ(States(19, 23), (std::vector<short>{kLinePageBreak, kLinePageHeading, kLineSubtitle, kLineBlank, kLineHeading}));
  EXPECT_EQ(Info(24), "Line 16");
  EXPECT_EQ(Info(33), "Line 25");
  EXPECT_EQ(ReportLineCount, 35);
  EXPECT_EQ(ReportPageNumber, 2);
  EXPECT_STREQ(ReportLines[20].szInfo, "Quondar");
  EXPECT_EQ(std::string(ReportLines[20].szCode).rfind("Printed on: ", 0), 0u) << ReportLines[20].szCode;
  EXPECT_STREQ(ReportLines[20].szAmount, " ") << "no page number without pagination";

  Read(30);  // the thirtieth line brings page 2 to row 20: a third page follows it
  EXPECT_EQ(Info(38), "Line 30");
  EXPECT_EQ(States(39, 40), (std::vector<short>{kLinePageBreak, kLinePageHeading}));
  EXPECT_EQ(ReportPageNumber, 3);
}

// A page break that falls inside an account's totals repeats the account's name over them: the
// closing block once opened the next page with no name. A break among the details does not.
TEST_F(LineArray, APageBreakInAnAccountsTotalsRepeatsTheAccountsName) {
  ReportLinesPerPage = 20;
  bPaginate = 0;
  const auto Lines = [&](int details) {
    std::vector<std::string> v;
    for (const std::string& f : {std::string("O5"), "N" + StrFromTable(191).str() + ":", std::string("PCurrent"),
                                 std::string("T "), std::string("^")})
      v.push_back(f);
    const auto more = DetailLines(details);
    v.insert(v.end(), more.begin(), more.end());
    for (const char* f : {"O4", "^", "O5", "NTotal:", "T-10.00", "^", "O5", "NClosing:", "T90.00", "^"}) v.push_back(f);
    return v;
  };
  struct Case {
    int details;
    bool repeated;
  } cases[] = {
      {14, true},   // the break before the rule over the totals
      {13, true},   // before the period total
      {12, true},   // before the closing balance
      {11, false},  // the last line fills page 1: page 2 holds only its heading
      {20, false},  // among the details
  };
  for (const Case& c : cases) {
    WriteWorkFile("qdreport.tmp", Lines(c.details));
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    ASSERT_EQ(ReportPageNumber, 2) << c.details;
    std::int32_t afterHeading = -1;
    for (std::int32_t i = 0; i < ReportLineCount; ++i)
      if (ReportLines[static_cast<std::size_t>(i)].nState == kLinePageBreak) afterHeading = i + 5;
    ASSERT_GT(afterHeading, 0) << c.details;
    const _REPORTLINE& first = ReportLines[static_cast<std::size_t>(afterHeading)];
    const bool named = std::string(first.szCode) == StrFromTable(191).str() + ":" && std::string(first.szInfo) == "Current";
    EXPECT_EQ(named, c.repeated) << c.details << " details: " << first.szCode << first.szInfo;
    if (c.repeated) {
      EXPECT_NE(ReportLines[static_cast<std::size_t>(afterHeading + 1)].nState, kLineDetail) << c.details;
    }
  }
}

TEST_F(LineArray, WithPaginationLaterPagesHoldTwoLinesFewerAndTheirNumber) {
  ReportLinesPerPage = 20;
  bPaginate = 1;
  Read(30);
  EXPECT_STREQ(ReportLines[20].szAmount, "Page 2");
  EXPECT_EQ(Info(24), "Line 16");
  // Page 2 takes rows 7 to 19: thirteen lines, two fewer than the first page's fifteen.
  EXPECT_EQ(Info(36), "Line 28");
  EXPECT_EQ(States(37, 38), (std::vector<short>{kLinePageBreak, kLinePageHeading}));
  EXPECT_STREQ(ReportLines[38].szAmount, "Page 3");
}

TEST_F(LineArray, TheLastPageOfATransactionsReportIsFilledWhenAsked) {
  ReportLinesPerPage = 20;
  ReportType = kReportTransactions;
  bFillLastPage = 1;
  Read(7);  // row 12 after the last line: three pairs bring it to 18
  std::int32_t fills = 0;
  for (std::int32_t i = 0; i < ReportLineCount; ++i) fills += ReportLines[static_cast<std::size_t>(i)].nState == kLineFill;
  EXPECT_EQ(fills, 3);
  EXPECT_EQ(States(11, 17), (std::vector<short>{kLineFill, kLineBlank, kLineFill, kLineBlank, kLineFill, kLineBlank, kLineDetail}));

  ReportType = kReportUnreconciled;
  Read(7);
  EXPECT_EQ(ReportLineCount, 12) << "only the Transactions report is filled";
}

TEST_F(LineArray, ColumnsAreAsWideAsTheirTextsButNumbersDoNotWidenThem) {
  struct Case {
    const char* name;
    std::string payee;
    short width;
  } cases[] = {
      {"a word", "Corner shop and bakery", 22},
      {"digits first", "7 Eleven and the corner shop", 28},  // once 11: a description is no number
      {"the words the other way", "Eleven 7 and the corner shop", 28},
  };
  for (const Case& c : cases) {
    WriteWorkFile("qdreport.tmp", {"O0", "P" + c.payee, "T1234.50", "^"});
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    EXPECT_EQ(WidthPayee, c.width) << c.name;
    EXPECT_EQ(WidthAmount, 6) << c.name << ": the heading \"Amount\", not the amount";
  }
}

// A column is as wide as its heading ("Description", 11) until a text of more characters
// than that: one character more widens it; more bytes in fewer characters do not.
TEST_F(LineArray, AColumnWidensOnlyForATextOfMoreCharactersThanItsWidth) {
  const std::string e = "\xC3\xA9";  // two bytes, one character
  struct Case {
    const char* name;
    std::string payee;
    short width;
  } cases[] = {
      {"as wide as the heading", std::string(11, 'p'), 11},
      {"one wider", std::string(12, 'p'), 12},
      {"one narrower", std::string(10, 'p'), 11},
      {"more bytes, as many characters", std::string(10, 'p') + e, 11},
      {"more bytes, one character more", std::string(11, 'p') + e, 12},
      {"twice the bytes, fewer characters", e + e + e + e + e + e + e + e + e + e + e, 11},
  };
  for (const Case& c : cases) {
    // The widest text first, then one as wide as the column: the later never narrows it.
    WriteWorkFile("qdreport.tmp", {"O0", "P" + c.payee, "^", "O0", "P" + std::string(11, 'q'), "^", "O0", "P", "^"});
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    EXPECT_EQ(WidthPayee, c.width) << c.name;
  }
}

// The reading leaves the gauge at the share of the lines read, all of them: the lines moved
// in groups at a time, the last group short of a whole one too; none to read is all read.
TEST_F(LineArray, TheGaugeEndsAtTheShareOfTheLinesRead) {
  for (const int lines : {0, 1, 15, 16, 17, 32, 33, 150, 250}) {
    Read(lines);
    EXPECT_EQ(GaugePos.load(), 100) << lines;
    EXPECT_EQ(GaugeDir.load(), 1) << lines;
  }
}

TEST_F(LineArray, StoredAdjustmentsReplaceTheMeasuredWidthsAndTheMeasuredOnesAreKept) {
  {
    HINI ini = PrfOpen("qdhub.ini");
    const std::int16_t twelve = 12;
    const std::int32_t code = 4;  // stored as four bytes: read from a four-byte value
    PrfPutStruct(ini, "Report", "AllPayeeAdjust", &twelve, 2, 1);
    PrfPutStruct(ini, "Report", "AllMemoAdjust", &twelve, 2, 1);
    PrfPutStruct(ini, "Report", "AllCodeAdjust", &code, 4, 1);  // not two bytes: ignored
    PrfClose(ini);
  }
  ReportType = kReportTransactions;
  WriteWorkFile("qdreport.tmp", {"O0", "P" + std::string(20, 'p'), "M ", "NABCDEFGHIJ", "^"});
  ReportWorkFile = "qdreport.tmp";
  BuildReadFile();
  EXPECT_EQ(WidthPayee, 12);
  EXPECT_EQ(WidthCode, 10) << "an adjustment of another size leaves the measured width";
  HINI ini = PrfOpen("qdhub.ini");
  std::int16_t stored = 0;
  EXPECT_EQ(PrfGetStruct(ini, "Report", "MaxPayee", &stored, 2, 1), 0);
  EXPECT_EQ(stored, 20);
  PrfClose(ini);

  // A column nobody measured stays 0 under an adjustment.
  ReportType = kReportSummary;
  WriteWorkFile("qdreport.tmp", {"O0", "^"});
  BuildReadFile();
  EXPECT_EQ(WidthMemo, 0);
}

TEST_F(LineArray, HeadingsFollowTheReportType) {
  struct Case {
    short type, item;
    const char* date;
    const char* code;
    const char* amount;
  } cases[] = {
      {kReportTransactions, 0, "Date", "Code", "Amount"}, {kReportChequeUsage, 0, "Date", "Number", "Amount"},
      {kReportBudgets, 0, "Type", "Category", " "},      {kReportSummary, 1, "Type", "Category", "Amount"},
      {kReportSummary, 0, " ", "Payee", "Amount"},       {kReportSummary, 7, " ", " ", "Amount"},
  };
  for (const Case& c : cases) {
    ReportType = c.type;
    SummaryItemKind = c.item;
    ReportWorkFile = "none.tmp";
    BuildReadFile();
    const _REPORTLINE& h = ReportLines[3];
    const std::string where = "type " + std::to_string(c.type) + " item " + std::to_string(c.item);
    EXPECT_EQ(h.nState, kLineHeading) << where;
    EXPECT_STREQ(h.szDate[0] ? h.szDate : " ", c.date) << where;
    EXPECT_STREQ(h.szCode[0] ? h.szCode : " ", c.code) << where;
    EXPECT_STREQ(h.szAmount[0] ? h.szAmount : " ", c.amount) << where;
  }
}

}  // namespace
