// The queue line: built from a transaction record (month names cut or whole, the amount
// without sign in the national format, payee and memo trimmed) and split into its fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "cheques/shared/QueueLine.h"
#include "common/tests/NationalFixture.h"
#include "platform/testing/TempHome.h"

namespace {

class QueueLineTest : public ::testing::Test {
 protected:
  void SetUp() override { common_test::SetAmounts(",", ".", 2); }
  void TearDown() override { common_test::SetAmounts(",", ".", 2); }
  testing_support::TempHome home_{true};
};

_REC Cheque(std::int32_t number, short y, short m, short d, const char* payee, const char* amount, const char* memo) {
  _REC r;
  r.lCheq = number;
  r.sYear = y, r.sMonth = m, r.sDay = d;
  RecSetText(r.szPayee, payee);
  RecSetText(r.szAmount, amount);
  RecSetText(r.szMemo, memo);
  return r;
}

TEST_F(QueueLineTest, ARecordMakesItsLine) {
  struct Case {
    _REC rec;
    const char *thousands, *decimal;
    int digits;
    const char* line;
  } cases[] = {
      {Cheque(1042, 1996, 3, 5, "Acme", "125000", "Rent"), ",", ".", 2, "1042\t5\tMar\t1996\tAcme\t1,250.00\tRent\t0"},
      {Cheque(1042, 1996, 3, 5, "Acme", "125000", "Rent"), ".", ",", 2, "1042\t5\tMar\t1996\tAcme\t1.250,00\tRent\t0"},
      // A month name of four letters or fewer stays whole; a debit shows without its sign.
      {Cheque(7, 2024, 6, 30, "  Shop  ", "-125050", " Food "), ",", ".", 2, "7\t30\tJune\t2024\tShop\t1,250.50\tFood\t0"},
      {Cheque(8, 2024, 5, 1, "", "125", ""), ",", ".", 0, "8\t1\tMay\t2024\t\t125\t\t0"},
      {Cheque(9, 2024, 9, 1, "X", "1250", "M"), ",", ".", 3, "9\t1\tSep\t2024\tX\t1.250\tM\t0"},
  };
  for (const Case& c : cases) {
    common_test::SetAmounts(c.thousands, c.decimal, c.digits);
    EXPECT_EQ(QueueLineOf(c.rec).str(), c.line) << c.line;
  }
}

TEST_F(QueueLineTest, SplitTakesTheFieldsItFinds) {
  _QUEUELINE q;
  QueueLineSplit("1042\t5\tMar\t1996\tAcme\t1,250.00\tRent\t1", &q);
  EXPECT_EQ(q.szCheque.str(), "1042");
  EXPECT_EQ(q.szDay.str(), "5");
  EXPECT_EQ(q.szMonth.str(), "Mar");
  EXPECT_EQ(q.szYear.str(), "1996");
  EXPECT_EQ(q.szPayee.str(), "Acme");
  EXPECT_EQ(q.szAmount.str(), "1,250.00");
  EXPECT_EQ(q.szMemo.str(), "Rent");
  EXPECT_EQ(q.sPrinted, 1);
  EXPECT_EQ(QueueLineJoin(q).str(), "1042\t5\tMar\t1996\tAcme\t1,250.00\tRent\t1");

  // Seven fields leave the mark as it was; fields past the eighth are ignored.
  QueueLineSplit("1\t2\t3\t4\t5\t6\t7", &q);
  EXPECT_EQ(q.sPrinted, 1);
  EXPECT_EQ(q.szMemo.str(), "7");
  QueueLineSplit("1\t2\t3\t4\t5\t6\t7\t0\textra", &q);
  EXPECT_EQ(q.sPrinted, 0);

  // A text without TAB is all cheque number; the other fields keep their values.
  _QUEUELINE one;
  one.szPayee = "kept";
  QueueLineSplit("no tabs here", &one);
  EXPECT_EQ(one.szCheque.str(), "no tabs here");
  EXPECT_EQ(one.szPayee.str(), "kept");
}

// A TAB in a payee or memo (a QIF import stores them) is joined as a blank: the line keeps
// its eight fields, the amount and the mark in their places, whatever the field holds.
TEST_F(QueueLineTest, ATabInAFieldNeverShiftsTheOthers) {
  const struct {
    const char *payee, *memo, *linePayee, *lineMemo;
  } cases[] = {
      {"Land\tlord", "Rent\t1", "Land lord", "Rent 1"},
      {"\tLead", "Trail\t", "Lead", "Trail"},  // a TAB at an end goes as the blanks there do
      {"A\t\tB", "\t", "A  B", ""},
  };
  for (const auto& c : cases) {
    const String line = QueueLineOf(Cheque(101, 2024, 3, 5, c.payee, "125000", c.memo));
    const std::string& t = line.str();
    EXPECT_EQ(std::count(t.begin(), t.end(), '\t'), 7) << t;
    _QUEUELINE q;
    QueueLineSplit(line, &q);
    EXPECT_EQ(q.szPayee.str(), c.linePayee) << t;
    EXPECT_EQ(q.szMemo.str(), c.lineMemo) << t;
    EXPECT_EQ(q.szAmount.str(), "1,250.00") << t;
    EXPECT_EQ(q.sPrinted, 0) << t;
    q.sPrinted = 1;
    q.szMemo = "x\ty";
    const String again = QueueLineJoin(q);
    _QUEUELINE back;
    QueueLineSplit(again, &back);
    EXPECT_EQ(back.szMemo.str(), "x y");
    EXPECT_EQ(back.sPrinted, 1) << again.str();
  }
}

// An entry whose transaction cannot be read: its text in the payee's place, no amount, and
// the unreadable mark, which survives a split and a join.
TEST_F(QueueLineTest, AnUnreadableEntryKeepsItsMark) {
  const String line = QueueLineUnreadable("cannot be read");
  _QUEUELINE q;
  QueueLineSplit(line, &q);
  EXPECT_TRUE(QueueLineIsUnreadable(q));
  EXPECT_EQ(q.szPayee.str(), "cannot be read");
  EXPECT_TRUE(q.szAmount.IsEmpty());
  EXPECT_EQ(QueueLineJoin(q), line);
  _QUEUELINE printed;
  QueueLineSplit("1\t2\t3\t4\t5\t6\t7\t1", &printed);
  EXPECT_FALSE(QueueLineIsUnreadable(printed));
}

TEST_F(QueueLineTest, TheLeadingNumberOrdersTheLines) {
  EXPECT_EQ(QueueLineNumber("105\t1\tJan"), 105);
  EXPECT_EQ(QueueLineNumber("42"), 42);
  EXPECT_EQ(QueueLineNumber(""), 0);
}

}  // namespace
