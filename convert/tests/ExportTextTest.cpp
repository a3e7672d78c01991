// The export's own amount and date texts against the shared functions they stand in for, at
// the edges of the 64-bit path and under every decimal setting; and the file's lines written
// a block at a time, whole, or refused as a failure.
#include <climits>
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/National.h"
#include "common/tests/NationalFixture.h"
#include "convert/Export.h"
#include "convert/tests/Fixture.h"
#include "posting/settings/QifFormat.h"
#include "store/RecordSupport.h"

using namespace convert_test;

namespace {

class ExportText : public ConvertFixture {};

struct National {
  const char *thousands, *decimal;
  int digits;
};
// Every number of decimals the settings take in use, with the separators of several lands
// (none, a blank, two bytes).
const National kNationals[] = {{",", ".", 0}, {",", ".", 1}, {",", ".", 2}, {".", ",", 2}, {" ", ",", 3},
                               {"'", ".", 4}, {"", ".", 5},  {"\xC2\xA0", ",", 6}, {",", ".", 9}};

std::string Appended(const Scaled& amount, bool turned) {
  std::string out = "T";
  QifAmountAppend(out, amount, turned, CommonNational());
  return out;
}

TEST_F(ExportText, AnAmountReadsAsTheAmountFunctionShowsItWithItsSign) {
  const std::vector<Scaled> amounts = {
      Scaled(0), Scaled(1), Scaled(-1), Scaled(mpz_class(1), 2), Scaled(mpz_class(-1), 2), Scaled(9), Scaled(10),
      Scaled(99), Scaled(-100), Scaled(999), Scaled(1000), Scaled(-1250), Scaled(32767), Scaled(32768),
      Scaled(-32767), Scaled(-32768), Scaled(99999), Scaled(100000), Scaled(-123456), Scaled(1234567),
      Scaled(2147483647LL), Scaled(-2147483648LL), Scaled(999999999999999999LL), Scaled(-999999999999999999LL),
      Scaled(LLONG_MAX), Scaled(LLONG_MIN), Scaled(LLONG_MIN + 1),
      Scaled(mpz_class("9223372036854775808"), 0), Scaled(mpz_class("-9223372036854775809"), 0),
      Scaled(mpz_class("123456789012345678901234"), 0), Scaled(mpz_class("-98765432109876543210"), 0),
      Scaled(mpz_class(-125099), 2), Scaled(mpz_class(5), 1), Scaled(mpz_class(-5), 1), Scaled(mpz_class(0), 3)};
  for (const National& n : kNationals) {
    common_test::SetNationalAll(n.thousands, n.decimal, n.digits);
    for (const Scaled& a : amounts)
      for (const bool turned : {false, true})
        EXPECT_EQ(Appended(a, turned), "T" + ScaledToDollar(turned ? -a : a, kAmountSigned).str())
            << a.ToString() << " turned " << turned << " with " << n.digits << " decimals";
  }
}

// A stored amount text reads as the record's amount does, also one that is no plain number.
TEST_F(ExportText, AStoredAmountReadsAsTheRecordsAmount) {
  const char* const texts[] = {"0", "-0", "+0", "1", "-1", "+5", "32767", "32768", "-32767", "-32768",
                               "100", "-100", "999999999999999999", "-999999999999999999", "1000000000000000000",
                               "-1000000000000000000", "9223372036854775807", "-9223372036854775808",
                               "99999999999999999999", "-18446744073709551617", "  123", "12.5", "-0.01", ".5",
                               "12x", "1 2", "", "-", "+", "abc", "--5", "007"};
  for (const National& n : kNationals) {
    common_test::SetNationalAll(n.thousands, n.decimal, n.digits);
    for (const char* text : texts) {
      _REC r;
      RecSetText(r.szAmount, String(text));
      for (const bool turned : {false, true}) {
        std::string got = "$";
        QifRecordAmountAppend(got, r, turned, CommonNational());
        const Scaled stored = RecAmount(r);
        EXPECT_EQ(got, "$" + ScaledToDollar(turned ? -stored : stored, kAmountSigned).str())
            << "\"" << text << "\" turned " << turned << " with " << n.digits << " decimals";
      }
    }
  }
}

TEST_F(ExportText, ADateReadsAsTheQifDateText) {
  const short years[] = {-32768, -1, 0, 1, 9, 99, 100, 999, 1000, 1969, 1970, 1999, 2000, 2009, 2069, 2070, 9999,
                         10000, 32767};
  const short months[] = {-1, 0, 1, 9, 10, 12, 13, 99, 100};
  const short days[] = {-1, 0, 1, 9, 10, 28, 31, 99, 100};
  for (const short y : years)
    for (const short m : months)
      for (const short d : days) {
        std::string got = "D";
        QifDateAppend(got, y, m, d);
        EXPECT_EQ(got, "D" + QifDateText(y, m, d).str()) << y << "-" << m << "-" << d;
      }
}

// More lines than one block: every line in its order with CR LF, the parts of each joined.
TEST_F(ExportText, LinesOfManyBlocksAreWrittenWholeInTheirOrder) {
  const fs::path path = home.file("blocks.qif");
  std::string expected;
  {
    QifOut out;
    ASSERT_EQ(out.Open(String(path.string())), kFileOk);
    for (int i = 0; i < 20000; ++i) {
      const std::string n = std::to_string(i);
      out.Put("N", n, i % 3 == 0 ? "/Class" : "");
      expected += "N" + n + (i % 3 == 0 ? "/Class" : "") + "\r\n";
      out.Put("^");
      expected += "^\r\n";
    }
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.Close(), kFileOk);
  }
  ASSERT_GT(expected.size(), std::size_t{3} << 16);
  EXPECT_EQ(testing_support::ReadFileBytes(path), expected);
}

// A block the device refuses ends the writing: the later lines are dropped, and the close
// reports the failure; a few lines refused only at the close are a failure too.
TEST_F(ExportText, ABlockThatCannotBeWrittenFailsTheFile) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  for (const int lines : {3, 20000}) {
    QifOut out;
    ASSERT_EQ(out.Open(String("/dev/full")), kFileOk);
    for (int i = 0; i < lines; ++i) out.Put("Payee ", std::to_string(i));
    if (lines > 10000) {
      EXPECT_FALSE(out.ok());
    }
    EXPECT_NE(out.Close(), kFileOk) << lines;
    EXPECT_FALSE(out.ok()) << lines;
  }
}

}  // namespace
