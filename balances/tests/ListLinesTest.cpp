/*
 * Checks how a record becomes a list line and how that line travels as TAB-separated text.
 * RecordFormatReconcileStr fills the column strings and a sort key from a record. DetailLineText
 * joins such an item into one string and ParseSubItemText splits it again, so both must agree on
 * the order of the nine fields. DetailWidthsRaise takes the column widths from the items.
 */
#include <gtest/gtest.h>

#include "balances/ListLines.h"
#include "balances/tests/Fixture.h"
#include "store/CodesClasses.h"

using balances_test::CardFixture;
using balances_test::Fields;

namespace {

class ListLines : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    MakeAccount("Cheque");
  }
};

}  // namespace

TEST_F(ListLines, FormatFillsTheColumnsAndKeepsHandleAndMark) {
  // Amounts are whole cents held as text: "-12345" comes out as -123.45. The payee loses its outer
  // blanks, and cheque number 0 leaves the number column empty. lHandle and sMark belong to the
  // caller, so they are set first and must survive the call.
  _REC r = Rec(2026, 3, 7, "-12345", "  Grocer  ", 0);
  RecSetText(r.szBalance, "99900");
  r.hPost = 17;
  _LBBOOKITEMS item;
  item.lHandle = 55;
  item.sMark = 3;
  RecordFormatReconcileStr(kCard, &r, &item, 0, 0, 0, 1, cache_);
  EXPECT_EQ(item.szKey.str(), "20260307") << "sortByColumn 0: the date key even when byPayee is set";
  EXPECT_EQ(item.szDate.str(), "03/07/2026");
  EXPECT_EQ(item.szNumber.str(), "");
  EXPECT_EQ(item.szPayee.str(), "Grocer");
  EXPECT_EQ(item.szAmount.str(), "-123.45");
  EXPECT_EQ(item.szBalance.str(), "999.00");
  EXPECT_EQ(item.hPost, 17);
  EXPECT_EQ(item.lHandle, 55);
  EXPECT_EQ(item.sMark, 3);
  // Formatting also leaves the card handle in the shared module state.
  EXPECT_EQ(BalancesModule().card, kCard);
}

TEST_F(ListLines, NumberColumnAndSortKeys) {
  // A record can still hold the handle of a code that was deleted later; gone plays that part.
  std::int32_t live = 0, gone = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &live, "ATM"), 0);
  ASSERT_EQ(CodeWrite(&cache_, kCard, &gone, "EFT"), 0);
  ASSERT_EQ(CodeDelete(&cache_, kCard, gone, 0), 0);
  // With byColumn set, byDate wins over the other two flags, and no flag at all falls back to the
  // date. The key pads a cheque number to ten digits so that text order is number order:
  // 0000000042 sorts before 0000000100, though "42" would sort after "100".
  struct Case {
    const char* name;
    std::int32_t cheque, code;
    short byColumn, byDate, byNumber, byPayee;
    const char* number;
    const char* key;
  } cases[] = {
      {"cheque, by number", 42, 0, 1, 0, 1, 0, "42", "0000000042"},
      {"no cheque no code, by number", 0, 0, 1, 0, 1, 0, "", ""},
      {"negative cheque", -5, 0, 1, 0, 1, 0, "", ""},
      {"code, by number", 0, live, 1, 0, 1, 0, "ATM", "ATM"},
      {"deleted code", 0, gone, 1, 0, 1, 0, "", ""},
      {"cheque, by date wins", 42, 0, 1, 1, 1, 1, "42", "20260102"},
      {"by payee", 42, 0, 1, 0, 0, 1, "42", "Shop"},
      {"no flag", 42, 0, 1, 0, 0, 0, "42", "20260102"},
  };
  for (const Case& c : cases) {
    _REC r = Rec(2026, 1, 2, "100", " Shop ", c.cheque);
    r.hCode = c.code;
    _LBBOOKITEMS item;
    RecordFormatReconcileStr(kCard, &r, &item, c.byColumn, c.byDate, c.byNumber, c.byPayee, cache_);
    EXPECT_EQ(item.szNumber.str(), c.number) << c.name;
    EXPECT_EQ(item.szKey.str(), c.key) << c.name;
  }
  // Without an open profile the code is still named, and no handle is left behind.
  _REC r = Rec(2026, 1, 2, "100");
  r.hCode = live;
  _LBBOOKITEMS item;
  RecordFormatReconcileStr(kCard, &r, &item, 0, 0, 0, 0, 0);
  EXPECT_EQ(item.szNumber.str(), "ATM");
}

TEST(ParseSubItemText, FieldsDefaultsAndRefusal) {
  _LBBOOKITEMS item;
  item.lHandle = 77;
  item.szKey = "keep";
  // Text without a TAB is refused before the key is overwritten.
  EXPECT_EQ(ParseSubItemText("no tab here", &item), -1);
  EXPECT_EQ(item.szKey.str(), "keep");

  // One TAB is enough. Missing fields are filled in: a blank for number and payee, "0" for amount
  // and balance.
  EXPECT_EQ(ParseSubItemText("k\td", &item), 0);
  EXPECT_EQ(item.szKey.str(), "k");
  EXPECT_EQ(item.szDate.str(), "d");
  EXPECT_EQ(item.szNumber.str(), " ");
  EXPECT_EQ(item.szPayee.str(), " ");
  EXPECT_EQ(item.szAmount.str(), "0");
  EXPECT_EQ(item.szBalance.str(), "0");
  EXPECT_EQ(item.sMark, 0);
  EXPECT_EQ(item.hPost, 0);
  EXPECT_EQ(item.lHandle, 77) << "lHandle keeps its value until the text gives one";

  // A field that is present but empty stays empty; the blank is for a missing one.
  EXPECT_EQ(ParseSubItemText("k\td\t\tp\t1.00\t2.00\t9x\t11\t300\textra\tmore", &item), 0);
  EXPECT_EQ(item.szNumber.str(), "") << "an empty field between two TABs";
  EXPECT_EQ(item.szPayee.str(), "p");
  EXPECT_EQ(item.szAmount.str(), "1.00");
  EXPECT_EQ(item.lHandle, 9) << "a number is read up to the first character that is no part of one";
  EXPECT_EQ(item.sMark, 11);
  EXPECT_EQ(item.hPost, 300) << "fields after the ninth are ignored";
}

TEST(DetailLines, TextFormRoundTripsAndIsCut) {
  _LBBOOKITEMS item;
  item.szKey = "20260110";
  item.szDate = "01/10/2026";
  item.szNumber = "12";
  item.szPayee = "Rent";
  item.szAmount = "-500.00";
  item.szBalance = "1,000.00";
  item.hPost = 4;
  // The mark comes from the second argument, not from item.sMark, and fills the eighth field.
  const String text = DetailLineText(item, kMarkPostdated);
  EXPECT_EQ(text.str(), "20260110\t01/10/2026\t12\tRent\t-500.00\t1,000.00\t0\t1\t4");
  _LBBOOKITEMS back;
  ASSERT_EQ(ParseSubItemText(text, &back), 0);
  EXPECT_EQ(back.szPayee.str(), "Rent");
  EXPECT_EQ(back.sMark, kMarkPostdated);

  item.szPayee = String(std::string(400, 'x') + "\xC3\xA9");
  EXPECT_LE(DetailLineText(item, 0).Length(), kDetailLineMax);
  item.szPayee = String(std::string(270, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  const std::string cut = DetailLineText(item, 0).str();
  EXPECT_LE(cut.size(), static_cast<std::size_t>(kDetailLineMax));
  // Both top bits are set only in the first byte of a longer sequence: a final \xC3 would have
  // lost its \xA9, while \xA9 itself gives 0x80 and passes.
  EXPECT_NE(static_cast<unsigned char>(cut.back()) & 0xC0, 0xC0u) << "never cut inside a UTF-8 sequence";
}

TEST(DetailLines, WidthsOnlyGrowAndBalanceFollowsAmount) {
  DetailWidths w;
  _LBBOOKITEMS item;
  item.szNumber = "123";
  item.szPayee = "Caf\xC3\xA9";  // four characters, five bytes
  item.szAmount = "-1,234,567.00";
  item.szBalance = "5.00";
  DetailWidthsRaise(&w, item);
  EXPECT_EQ(w.number, 3);
  EXPECT_EQ(w.payee, 4);
  EXPECT_EQ(w.amount, 13);
  EXPECT_EQ(w.balance, 13) << "an amount longer than any balance widens the balance column";
  item.szNumber = "1";
  item.szPayee = "ab";
  item.szAmount = "1.00";
  DetailWidthsRaise(&w, item);
  EXPECT_EQ(w.number, 3);
  EXPECT_EQ(w.payee, 4);
  item.szNumber = "123456";
  // With the default last argument, these six digits would raise the number width.
  DetailWidthsRaise(&w, item, false);
  EXPECT_EQ(w.number, 3) << "the balance pass leaves the number width alone";
}
