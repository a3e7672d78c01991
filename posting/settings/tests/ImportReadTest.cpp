// The statement readers on the tests' statement files (and the real ones beside the project
// where they exist) and on damaged and edge-case ones:
// counts, signs, dates and payees, amounts in any number of decimals, dates in both QIF
// forms, and files refused whole with the line they fail on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "posting/settings/Imports.h"
#include "posting/settings/tests/Statements.h"

namespace {

// The refusals take their words from the built language module.
class ImportRead : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
  }
  testing_support::TempHome home_{true};
};

// Zero asks the readers to go on; AStopRequestEndsTheReading passes 1 to see them stop.
const short kGo = 0;

std::string Samples() { return QD_SAMPLES_DIR; }
// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on. It belongs first in a test, before
// any sample is opened.
#define SKIP_WITHOUT_SHARED_SAMPLES()                                         \
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why

// A file that cannot be read is reported with its path but does not end the test; the lines as
// they then stand go on to the reader.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  EXPECT_TRUE(ImportReadLines(String(path), &lines)) << path;
  return lines;
}

// Goes through a real file so that the text meets the same line splitting as an imported
// statement. Every call overwrites the one file, which is harmless because the lines are returned
// by value before the next call.
std::vector<std::string> Split(const std::string& text) {
  const std::string path = (std::filesystem::current_path() / "statement.txt").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::vector<std::string> lines;
  ImportReadLines(String(path), &lines);
  return lines;
}

// The defaults fit most tests: comma for groups, point for decimals, two decimals. An amount of
// 1.00 therefore appears as 100 in the expectations.
NationalSettings National(const char* thousands = ",", const char* decimal = ".", int digits = 2) {
  NationalSettings n;
  n.thousands = thousands;
  n.decimal = decimal;
  n.digits = static_cast<std::int16_t>(digits);
  return n;
}

std::string Amount(const ImportTransaction& t) { return GuiStrTrim(GuiStrFromField(t.rec.szAmount, 21)).str(); }
std::string Payee(const ImportTransaction& t) { return GuiStrTrim(GuiStrFromField(t.rec.szPayee, 32)).str(); }
std::string Date(const ImportTransaction& t) {
  char b[24];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.rec.sYear, t.rec.sMonth, t.rec.sDay);
  return b;
}

// The amounts are in smallest units. A null firstPayee means the payee is not checked, while an
// empty string demands a blank one. With a count of 0 the remaining members are not looked at and
// may be null.
struct Expected {
  const char* file;
  std::size_t count;
  const char* firstDate;
  const char* firstAmount;
  const char* firstPayee;
  const char* lastAmount;
};

void ExpectOfxStatements(const std::string& dir, std::initializer_list<Expected> cases) {
  for (const Expected& e : cases) {
    const ImportResult r = OfxRead(FileLines(dir + "/ofx/" + e.file), National(), &kGo);
    EXPECT_TRUE(r.error.IsNull()) << e.file << ": " << r.error.str();
    ASSERT_EQ(r.items.size(), e.count) << e.file;
    // A statement that lists only balances is accepted without an error and without items. Calling
    // front or back on its empty list would be undefined, so the loop moves on.
    if (e.count == 0) continue;
    EXPECT_EQ(Date(r.items.front()), e.firstDate) << e.file;
    EXPECT_EQ(Amount(r.items.front()), e.firstAmount) << e.file;
    if (e.firstPayee) {
      EXPECT_EQ(Payee(r.items.front()), e.firstPayee) << e.file;
    }
    EXPECT_EQ(Amount(r.items.back()), e.lastAmount) << e.file;
  }
}

struct Refused {
  const char* file;
  const char* line;
};

// Checks all three parts of a refusal: there is an error, it names the expected line, and no
// transaction is handed over, not even the good ones read before the damage.
void ExpectOfxRefusals(const std::string& dir, std::initializer_list<Refused> cases) {
  for (const Refused& c : cases) {
    const ImportResult r = OfxRead(FileLines(dir + "/ofx/" + c.file), National(), &kGo);
    ASSERT_FALSE(r.error.IsNull()) << c.file;
    EXPECT_NE(r.error.str().find(c.line), std::string::npos) << c.file << ": " << r.error.str();
    EXPECT_TRUE(r.items.empty()) << c.file;
  }
}

// Adds up smallest units in whole numbers, so no rounding can hide a wrong line. It suits the
// small test statements only: stoll throws on an amount beyond long long, which the 21-character
// field can hold.
long long Sum(const ImportResult& r) {
  long long sum = 0;
  for (const auto& t : r.items) sum += std::stoll(Amount(t));
  return sum;
}

}  // namespace

// One row per file, each written in its own style of OFX. The row of checking.ofx, for example,
// wants three transactions, the first of 0.01 on 2 May 2025 and the last of -40.00.
TEST_F(ImportRead, EveryOfxStatementImportsItsTransactions) {
  ExpectOfxStatements(QD_STATEMENTS_DIR,
                      {
                          {"checking.ofx", 3, "2025-05-02", "1", "INTEREST PAID FOR APRIL", "-4000"},
                          {"one-line-each.ofx", 3, "2025-03-03", "-475", "HILLTOP COFFEE & CAKE", "-1830"},
                          {"card-xml.ofx", 2, "2024-08-15", "-725", nullptr, "-3290"},
                          {"empty-tags.ofx", 1, "2023-06-09", "5678", "", "5678"},
                          {"balances-only.ofx", 0, nullptr, nullptr, nullptr, nullptr},
                          {"blank-balance.ofx", 1, "2022-01-14", "9500", "Lottery club", "9500"},
                      });
}

TEST_F(ImportRead, EverySharedOfxSampleImportsItsTransactions) {
  SKIP_WITHOUT_SHARED_SAMPLES();
  ExpectOfxStatements(Samples(), {
      {"anzcc.ofx", 1, "2017-05-08", "-550", nullptr, "-550"},
      {"bad-empty_balance.ofx", 1, "2011-03-08", "12000", "Foobar", "12000"},
      {"bank_medium.ofx", 3, "2009-04-01", "-660", "MCDONALD'S #112", "-2200"},
      {"checking.ofx", 3, "2011-03-31", "1", "DIVIDEND EARNED FOR PERIOD OF 03", "-2500"},
      {"multiple_accounts.ofx", 0, nullptr, nullptr, nullptr, nullptr},
      {"multiple_accounts2.ofx", 0, nullptr, nullptr, nullptr, nullptr},
      {"ofx-v102-empty-tags.ofx", 1, "2018-05-07", "1234", "", "1234"},
      {"suncorp.ofx", 1, "2013-12-15", "-1685", nullptr, "-1685"},
  });
}

TEST_F(ImportRead, OfxFieldsOfATransaction) {
  const ImportResult r = OfxRead(FileLines(Statement("ofx/checking.ofx")), National(), &kGo);
  ASSERT_EQ(r.items.size(), 3u);
  // The types (CREDIT, DEBIT, CHECK) name no code: the number column holds the cheque's number
  // or stays empty.
  for (const ImportTransaction& t : r.items) EXPECT_TRUE(t.code.IsEmpty()) << t.code.str();
  EXPECT_EQ(r.items[0].rec.lCheq, 0);
  // The third transaction is the cheque. The first keeps 0, the value that stands for no cheque
  // number.
  EXPECT_EQ(r.items[2].rec.lCheq, 512);
  // The expected text has 31 characters and the field 32. GuiStrTrim takes off outer blanks, so
  // only the cut up to the last visible character is checked.
  EXPECT_EQ(Payee(r.items[1]), "DIRECT DEBIT, HARBOUR WATER AND") << "cut to the payee field";
  // This memo has exactly 25 characters and so fills its field to the last byte; an import that
  // kept one byte back would lose the final N.
  EXPECT_EQ(GuiStrTrim(GuiStrFromField(r.items[2].rec.szMemo, 25)).str(), "CHECK # 512 TO THE GARDEN");
}

TEST_F(ImportRead, DamagedOfxFilesAreRefusedNamingTheLine) {
  ExpectOfxRefusals(QD_STATEMENTS_DIR, {
                                           {"bad-no-date.ofx", "Line 22:"},  // a transaction with no date at all
                                           {"bad-amount.ofx", "Line 19:"},
                                       });
}

TEST_F(ImportRead, DamagedSharedOfxSamplesAreRefusedNamingTheLine) {
  SKIP_WITHOUT_SHARED_SAMPLES();
  ExpectOfxRefusals(Samples(), {
                                   {"bad-date_missing.ofx", "Line 33:"},  // the first transaction has no date at all
                                   {"bad-decimal_error.ofx", "Line 36:"},
                               });
}

TEST_F(ImportRead, OfxSgmlAndXmlWithEitherLineEndAndNoFinalNewline) {
  // The SGML form leaves its values unclosed, so each ends at the next tag or line end. The second
  // transaction adds a time with a zone to its date and a plus sign without decimals to its
  // amount.
  const std::string sgml =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n"
      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12.34<NAME>Shop &amp; Co<MEMO>m\n"
      "</STMTTRN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240106120000[0:GMT]<TRNAMT>+100<NAME>Pay\n"
      "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
  // The XML form closes every tag, indents them and names the second payee by PAYEE instead of
  // NAME. It must give the same two transactions. Neither text ends with a line end.
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX>\n <STMTTRN>\n"
      "  <TRNTYPE>DEBIT</TRNTYPE>\n  <DTPOSTED>20240105</DTPOSTED>\n  <TRNAMT>-12.34</TRNAMT>\n"
      "  <NAME>Shop &amp; Co</NAME>\n </STMTTRN>\n <STMTTRN>\n  <DTPOSTED>20240106</DTPOSTED>\n"
      "  <TRNAMT>100.00</TRNAMT>\n  <PAYEE>Pay</PAYEE>\n </STMTTRN>\n</OFX>";
  for (const std::string& base : {sgml, xml}) {
    // Each form is read with LF and again with CR LF, four readings in all. A CR that stayed on a
    // line would show up in the amounts and payees compared below.
    for (bool crlf : {false, true}) {
      std::string text = base;
      if (crlf)
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
      const ImportResult r = OfxRead(Split(text), National(), &kGo);
      ASSERT_TRUE(r.error.IsNull()) << r.error.str();
      ASSERT_EQ(r.items.size(), 2u) << (crlf ? "CR LF" : "LF");
      EXPECT_EQ(Amount(r.items[0]), "-1234");
      EXPECT_EQ(Payee(r.items[0]), "Shop & Co");
      EXPECT_EQ(Date(r.items[1]), "2024-01-06");
      // Both "+100" and "100.00" mean 10000 units: missing decimals are filled with zeros and the
      // plus sign is dropped.
      EXPECT_EQ(Amount(r.items[1]), "10000");
      EXPECT_EQ(Payee(r.items[1]), "Pay");
    }
  }
}

TEST_F(ImportRead, OfxChequeNumberAndPayeeRules) {
  // The two transactions carry the number tags in opposite orders, so CHECKNUM must win by its
  // kind and not by its place. For the payee the later tag wins, even when it is empty.
  const std::string text =
      "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>1<CHECKNUM>77<REFNUM>5<NAME>First<PAYEEID>Second</STMTTRN>"
      "<STMTTRN><DTPOSTED>20240105<TRNAMT>1<REFNUM>5<CHECKNUM>78<NAME>Kept<PAYEE></STMTTRN></OFX>";
  const ImportResult r = OfxRead(Split(text), National(), &kGo);
  ASSERT_EQ(r.items.size(), 2u) << r.error.str();
  EXPECT_EQ(r.items[0].rec.lCheq, 77) << "a REFNUM after a CHECKNUM is ignored";
  EXPECT_EQ(Payee(r.items[0]), "Second");
  EXPECT_EQ(r.items[1].rec.lCheq, 78) << "a CHECKNUM after a REFNUM replaces it";
  EXPECT_EQ(Payee(r.items[1]), "") << "an empty PAYEE blanks the payee";
}

TEST_F(ImportRead, CutOrBadOfxImportsNothing) {
  const std::string good = "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>1.00<NAME>A</STMTTRN>\n";
  const struct {
    std::string text;
    const char* line;
  } cases[] = {
      {good + "<STMTTRN><DTPOSTED>20240106<TRNAMT>2.0", "Line 2:"},                  // cut inside a transaction
      {good + "<STMTTRN><DTPOSTED>20240106<TRNAMT>2</STMTTRN>\n", "Line 2:"},         // cut before the end
      {good + "<STMTTRN>\n<DTPOSTED>20241306<TRNAMT>2</STMTTRN></OFX>", "Line 3:"},   // month 13
      {good + "<STMTTRN><DTPOSTED>20240106\n<TRNAMT>12x</STMTTRN></OFX>", "Line 3:"},  // bad amount
      {good + "<STMTTRN><DTPOSTED>20240106\n<NAME>B</STMTTRN></OFX>", "Line 2:"},      // no amount
  };
  for (const auto& c : cases) {
    const ImportResult r = OfxRead(Split(c.text), National(), &kGo);
    ASSERT_FALSE(r.error.IsNull()) << c.text;
    EXPECT_NE(r.error.str().find(c.line), std::string::npos) << r.error.str();
    EXPECT_TRUE(r.items.empty());
  }
}

TEST_F(ImportRead, AmountsInAnyNumberOfDecimals) {
  // A comma under point settings is a group mark where three digits follow, so "1,234" is 123400
  // units, but "12,5" is read as 12.5 and gives 1250. The digits column scales the result: "12.5"
  // with three decimals is 12500, and "12.0" with none is 12.
  const struct {
    const char* text;
    const char* thousands;
    const char* decimal;
    int digits;
    // With true the point is the decimal mark even where the national settings use it for groups:
    // "-12.34" under "." and "," gives -1234. With false the settings count, and "1.234" under the
    // same pair is 1234.00.
    bool point;
    const char* units;
  } cases[] = {
      {"100", ",", ".", 2, false, "10000"},
      {"100.5", ",", ".", 2, false, "10050"},
      {"100.50", ",", ".", 2, false, "10050"},
      {"-1,234.56", ",", ".", 2, false, "-123456"},
      {"+100.00", ",", ".", 2, true, "10000"},
      {"-12.34", ",", ".", 2, true, "-1234"},
      {"1,234", ",", ".", 2, false, "123400"},
      {"12,5", ",", ".", 2, false, "1250"},
      {"1.234,56", ".", ",", 2, false, "123456"},
      {"-86,42", ".", ",", 2, false, "-8642"},
      {"1.234", ".", ",", 2, false, "123400"},
      {"-12.34", ".", ",", 2, true, "-1234"},
      {"12.3400", ",", ".", 2, false, "1234"},  // zeros beyond the national decimals lose nothing
      {"-12.340000000000000", ",", ".", 2, true, "-1234"},
      {"12.0", ",", ".", 0, false, "12"},
      {"12.5", ",", ".", 3, false, "12500"},
      {"12.345", ",", ".", 3, false, "12345"},
      {"1'234.50", "'", ".", 2, false, "123450"},
      {"- 5.00", ",", ".", 2, false, "-500"},
  };
  for (const auto& c : cases) {
    std::string units;
    // The outcome is asserted before units is compared, since units means something only after
    // kRead.
    ASSERT_EQ(ImportAmount(c.text, National(c.thousands, c.decimal, c.digits), c.point, &units), AmountRead::kRead)
        << c.text;
    EXPECT_EQ(units, c.units) << c.text << " with " << c.decimal << " and " << c.digits;
  }
  // A currency sign, a trailing minus, a doubled sign, letters and blanks alone are no amounts.
  // "1,2.3.4" shows that marks in an impossible order are not skipped over.
  for (const char* bad : {"", "  ", "$120", "12x", "abc", "1,2.3.4", "--5", "5-"}) {
    std::string units;
    EXPECT_EQ(ImportAmount(bad, National(), false, &units), AmountRead::kNotAnAmount) << bad;
  }
}

// A decimal the record cannot keep is never rounded away: the amount is refused, so that the
// statement is refused naming its line and nothing of it is booked.
TEST_F(ImportRead, AmountsWithMoreDecimalsThanKeptAreRefusedNotRounded) {
  // Only a decimal that is not zero causes this refusal. "12.3401" fails with two decimals, while
  // "12.3400" is accepted by the test above. The limit follows the digits setting: "12.5" already
  // has too many when none are kept.
  const struct {
    const char* text;
    const char* thousands;
    const char* decimal;
    int digits;
    bool point;
  } cases[] = {
      {"-12.345", ",", ".", 2, false},  {"12.344", ",", ".", 2, false},  {"-12.345", ",", ".", 2, true},
      {"0.001", ",", ".", 2, false},    {"12.3401", ",", ".", 2, false}, {"-12,345", ".", ",", 2, false},
      {"12,345", ".", ",", 2, true},    {"12.5", ",", ".", 0, false},    {"12.3456", ",", ".", 3, false},
      {"1.000000000000001", ",", ".", 2, false},
  };
  for (const auto& c : cases) {
    // The starting value proves that a refused amount leaves the output alone, so a caller never
    // finds a half-converted number in it.
    std::string units = "untouched";
    EXPECT_EQ(ImportAmount(c.text, National(c.thousands, c.decimal, c.digits), c.point, &units),
              AmountRead::kTooManyDecimals)
        << c.text << " with " << c.digits;
    EXPECT_EQ(units, "untouched") << c.text;
  }
  // The statement of such an amount is refused whole, at the amount's line, in either form.
  const std::string qif = "!Type:Bank\nD1/4/24\nT-1.00\n^\nD1/5/24\nT-12.345\n^\n";
  const std::string ofx = "<OFX><STMTTRN><DTPOSTED>20240104\n<TRNAMT>-1.00\n</STMTTRN>\n"
                          "<STMTTRN><DTPOSTED>20240105\n<TRNAMT>-12.345\n</STMTTRN></OFX>";
  // The initialisers run in the order written, so the QIF text is split and read before the OFX
  // text overwrites the shared file.
  const struct {
    const char* form;
    ImportResult read;
    const char* line;
  } forms[] = {
      {"QIF", QifRead(Split(qif), National(), &kGo), "Line 6: "},
      {"OFX", OfxRead(Split(ofx), National(), &kGo), "Line 5: "},
  };
  for (const auto& f : forms) {
    EXPECT_TRUE(f.read.items.empty()) << f.form;
    EXPECT_NE(f.read.error.str().find(std::string(f.line) + "an amount with more decimals"), std::string::npos)
        << f.form << ": " << f.read.error.str();
  }
}

// An amount is read as written or the file is refused at its line: never read as another
// amount. OFX knows no groups and takes either mark as its point, whatever the national
// settings; QIF goes by them.
TEST_F(ImportRead, StatementAmountsAreReadAsWrittenOrRefusedNamingTheLine) {
  // "12,345" shows the difference between the readers. OFX sees three decimals and refuses it
  // under either setting. QIF reads 12345.00 where the comma marks groups, and refuses it where
  // the comma is the decimal mark. "12.345" is its mirror image.
  const struct {
    const char* text;
    const char* ofxPoint;  // units under "." national settings, nullptr: refused
    const char* ofxComma;  // under ","
    // When both marks occur, the last one decides in QIF: "1,234.56" and "1.234,56" give 123456
    // under either setting. A mark that repeats, as in "-1,234,567", can only be a group mark and
    // gives the same amount under both.
    const char* qifPoint;
    const char* qifComma;
  } cases[] = {
      {"5,,00", nullptr, nullptr, nullptr, nullptr},
      {"1.2.3", nullptr, nullptr, nullptr, nullptr},
      {"0,5.5", nullptr, nullptr, nullptr, nullptr},
      {"5 5", nullptr, nullptr, nullptr, nullptr},
      {"1.23,45", nullptr, nullptr, nullptr, nullptr},
      {"1,23,456.00", nullptr, nullptr, nullptr, nullptr},
      {"-0,044", nullptr, nullptr, nullptr, nullptr},  // three decimals: never rounded
      {"-0,04", "-4", "-4", "-4", "-4"},
      {"12,345", nullptr, nullptr, "1234500", nullptr},
      {"12.345", nullptr, nullptr, nullptr, "1234500"},
      {"1,234.56", nullptr, nullptr, "123456", "123456"},
      {"1.234,56", nullptr, nullptr, "123456", "123456"},
      {"12.5", "1250", "1250", "1250", "1250"},
      {"-1,234,567", nullptr, nullptr, "-123456700", "-123456700"},
  };
  for (const auto& c : cases) {
    for (const bool comma : {false, true}) {
      const NationalSettings national = comma ? National(".", ",") : National(",", ".");
      const std::string ofx = std::string("<OFX><STMTTRN><DTPOSTED>20240105\n<TRNAMT>") + c.text + "\n</STMTTRN></OFX>";
      const std::string qif = std::string("!Type:Bank\nD1/5/24\nT") + c.text + "\n^\n";
      const struct {
        const char* form;
        ImportResult read;
        const char* expected;
      } forms[] = {
          {"OFX", OfxRead(Split(ofx), national, &kGo), comma ? c.ofxComma : c.ofxPoint},
          {"QIF", QifRead(Split(qif), national, &kGo), comma ? c.qifComma : c.qifPoint},
      };
      // A refusal must speak of an amount at the right line. An accepted one must give one item
      // with the expected units, so a number silently read as another fails as surely as an error.
      for (const auto& f : forms) {
        const std::string label = std::string(f.form) + " " + c.text + (comma ? " under ," : " under .");
        if (f.expected == nullptr) {
          ASSERT_FALSE(f.read.error.IsNull()) << label;
          EXPECT_NE(f.read.error.str().find(std::string("Line ") + (f.form[0] == 'O' ? "2" : "3") + ": an amount"),
                    std::string::npos)
              << label << ": " << f.read.error.str();
          EXPECT_TRUE(f.read.items.empty()) << label;
        } else {
          ASSERT_TRUE(f.read.error.IsNull()) << label << ": " << f.read.error.str();
          ASSERT_EQ(f.read.items.size(), 1u) << label;
          EXPECT_EQ(Amount(f.read.items[0]), f.expected) << label;
        }
      }
    }
  }
}

// "1'000'000...": n groups after the first digit.
namespace {
// Gives 1 + 4n characters, of which 1 + 3n are digits: n = 2 makes "1'000'000", and n = 30 makes
// 91 digits, far more than the 21-character field takes.
std::string GroupedDigits(int n) {
  std::string text = "1";
  for (int i = 0; i < n; ++i) text += "'000";
  return text;
}
}  // namespace

// Long fields are refused as too large, whatever they hold, before they are converted.
TEST_F(ImportRead, LongAmountsAreRefusedAsTooLarge) {
  // Two lengths of plain digits, one grouped number, and one short number between long runs of
  // blanks. The last is there to show that length is judged without the outer blanks.
  for (const std::string& text : {std::string(100, '9'), std::string(100000, '9'),
                                  GroupedDigits(30), std::string(1000, ' ') + "1" + std::string(1000, ' ')}) {
    std::string units;
    // The apostrophe is set as the group mark, so the grouped text is a well-formed number and
    // fails for its size alone.
    const AmountRead read = ImportAmount(text, National("'"), false, &units);
    // First and last non-blank positions are equal only if the text holds a single visible
    // character, which picks out the padded "1". That one must be read; the others are too large.
    if (text.find_first_not_of(' ') == text.find_last_not_of(' '))
      EXPECT_EQ(read, AmountRead::kRead) << "blanks around an amount do not count";
    else
      EXPECT_EQ(read, AmountRead::kTooLarge) << text.size();
  }
  const std::string qif = "!Type:Bank\nD1/5/24\nT" + std::string(100000, '9') + "\n^\n";
  const ImportResult r = QifRead(Split(qif), National(), &kGo);
  EXPECT_NE(r.error.str().find("Line 3: an amount too large"), std::string::npos) << r.error.str();
}

TEST_F(ImportRead, QifDatesBySeparatorsOrByPosition) {
  // Without separators the digits are taken by position, and a blank stands for a leading zero: "
  // 1 599" is 1 May 1999 read as month 1, day 5. Two-digit years fall in either century, 70 in
  // 1970 and 20 in 2020. Text after a third separator is ignored.
  const struct {
    const char* field;
    // Result 0 is a real date. Result 1 means three numbers were found but no such day exists, as
    // in 2/30/2024, and they are still handed back. Result 2 means the field is no date.
    int result, year, month, day;
  } cases[] = {
      {"12/25/2001", 0, 2001, 12, 25}, {" 1/ 5/99", 0, 1999, 1, 5}, {"12/25'01", 0, 2001, 12, 25},
      {"1/5/01", 0, 2001, 1, 5},       {"1/ 5'20", 0, 2020, 1, 5},  {"12/31'19", 0, 2019, 12, 31},
      {"01/02/2024", 0, 2024, 1, 2},   {"122501", 0, 2001, 12, 25}, {" 1 599", 0, 1999, 1, 5},
      {"12252001", 0, 2001, 12, 25},   {"1/5/70", 0, 1970, 1, 5},   {"1/5/00", 0, 2000, 1, 5},
      {"16/12/2024", 1, 2024, 16, 12}, {"2/30/2024", 1, 2024, 2, 30}, {"1501", 2, 0, 0, 0},
      {"1/5", 2, 0, 0, 0},             {"a/b/c", 2, 0, 0, 0},
      {"2024-01-15", 0, 2024, 1, 15},  {"2024/1/5", 0, 2024, 1, 5}, {"2024-02-30", 1, 2024, 2, 30},
      {"1/2/3/4", 0, 2003, 1, 2},      {"1/2/3/", 0, 2003, 1, 2},   {"1/ 5/1965", 0, 1965, 1, 5},
  };
  for (const auto& c : cases) {
    short y = 0, m = 0, d = 0;
    EXPECT_EQ(QifDate(c.field, &y, &m, &d), c.result) << c.field;
    // After result 2 there is nothing to compare, so year, month and day are not looked at.
    if (c.result == 2) continue;
    EXPECT_EQ(y, c.year) << c.field;
    EXPECT_EQ(m, c.month) << c.field;
    EXPECT_EQ(d, c.day) << c.field;
  }
}

namespace {

// What the four QIF statements of a folder hold, each file of its own form (see the
// statements' README).
struct QifFacts {
  // The sums and amounts are in smallest units. The initialisers are given by position, so a
  // member moved or added here must be moved or added in both tests that fill the struct.
  long long mdySum;
  const char *mdyFirstDate, *mdyFirstPayee, *mdySecondAmount;
  std::int32_t mdySecondCheque;
  const char *cardFirstDate, *cardThirdDate, *cardSecondPayee, *cardLastPayee;
  const char *exportFirstAmount, *exportLastAmount;
  std::int32_t exportLastCheque;
  const char* dmyRefused;  // the date quoted in the refusal
};

// Takes four files in turn, each in a block of its own. A failed ASSERT leaves the whole function,
// so the later files are then not checked.
void ExpectQifStatements(const std::string& dir, const QifFacts& f) {
  {
    const ImportResult r = QifRead(FileLines(dir + "/qif/bank-mdy.qif"), National(), &kGo);
    ASSERT_TRUE(r.error.IsNull()) << r.error.str();
    ASSERT_EQ(r.items.size(), 7u);
    // The sum covers all seven lines at once, so a wrong sign or a lost line in the middle is
    // noticed without listing every amount.
    EXPECT_EQ(Sum(r), f.mdySum);
    EXPECT_EQ(Date(r.items[0]), f.mdyFirstDate);
    EXPECT_EQ(Payee(r.items[0]), f.mdyFirstPayee);
    EXPECT_EQ(Amount(r.items[1]), f.mdySecondAmount);
    EXPECT_EQ(r.items[1].rec.lCheq, f.mdySecondCheque);
    EXPECT_EQ(r.items[1].rec.bCleared, 1);
    EXPECT_EQ(r.items[2].rec.bCleared, 0) << "an asterisk does not mark a line cleared";
  }
  {
    const ImportResult r = QifRead(FileLines(dir + "/qif/ccard-crlf-nofinalnewline.qif"), National(), &kGo);
    ASSERT_TRUE(r.error.IsNull()) << r.error.str();
    ASSERT_EQ(r.items.size(), 4u) << "the last transaction has no line end after it";
    // The card statement adds up to 0.01 in either folder, which is why this number is not part of
    // QifFacts. Nearly equal debits and credits make a flipped sign easy to see.
    EXPECT_EQ(Sum(r), 1);
    EXPECT_EQ(Date(r.items[0]), f.cardFirstDate);
    EXPECT_EQ(Date(r.items[2]), f.cardThirdDate);
    EXPECT_EQ(Payee(r.items[1]), f.cardSecondPayee) << "same date and amount: both lines are kept";
    EXPECT_EQ(Payee(r.items[3]), f.cardLastPayee);
  }
  {
    // A whole card: the first account register, its category and class lists passed over,
    // the account list after it ending the reading.
    const ImportResult r = QifRead(FileLines(dir + "/qif/card-export.qif"), National(), &kGo);
    ASSERT_TRUE(r.error.IsNull()) << r.error.str();
    // Three items means that neither the lists before the register nor anything from the account
    // list on was taken as a transaction.
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(Amount(r.items[0]), f.exportFirstAmount);
    EXPECT_EQ(Amount(r.items[2]), f.exportLastAmount);
    EXPECT_EQ(r.items[2].rec.lCheq, f.exportLastCheque);
  }
  {
    // Day/month order: refused whole before any line, naming the first impossible date.
    const ImportResult r = QifRead(FileLines(dir + "/qif/bank-dmy.qif"), National(), &kGo);
    ASSERT_FALSE(r.error.IsNull());
    EXPECT_TRUE(r.items.empty());
    EXPECT_NE(r.error.str().find(std::string("(") + f.dmyRefused + ")."), std::string::npos) << r.error.str();
    EXPECT_NE(r.error.str().find("Line 2."), std::string::npos) << r.error.str();
  }
}

}  // namespace

// In order: the sum of bank-mdy.qif (1640.68) with its first lines, the card's dates and payees,
// the export's amounts and cheque, and last the day/month date that must be quoted.
TEST_F(ImportRead, QifStatements) {
  ExpectQifStatements(QD_STATEMENTS_DIR, {164068, "2025-03-01", "Lakeside Clinic Payroll", "-95000", 2207, "2021-02-03",
                                          "2020-12-30", "Hill Farm Shop", "Payment received", "312000", "-12855", 2208,
                                          "23/11/2025"});
}

TEST_F(ImportRead, SharedQifSamples) {
  SKIP_WITHOUT_SHARED_SAMPLES();
  ExpectQifStatements(Samples(), {71548, "2024-01-02", "Northwind Payroll", "-120000", 1041, "2020-01-05", "2019-12-31",
                                  "Outdoor Outfitters", "Payment - thank you", "245000", "-15437", 1042, "16/12/2024"});
}

TEST_F(ImportRead, QifSectionsCodesAndDamage) {
  // Of the six records before the option line and after it, only the three under the exact
  // "!Type:Bank" header count. The header with a blank at its end opens no section, and the option
  // line closes the one that is open.
  const std::string text =
      "!Type:Cat\nNFood\nE\n^\n!Type:Bank \nD1/1/24\nT1\n^\n!Type:Bank\nD1/2/24\nT-5\nNATM\nCx\n^\n"
      "D1/3/24\nT-6\nN0\n^\nD1/4/24\nT-7\nN1024\n^\n!Option:AutoSwitch\nD1/5/24\nT9\n^\n";
  const ImportResult r = QifRead(Split(text), National(), &kGo);
  ASSERT_TRUE(r.error.IsNull()) << r.error.str();
  ASSERT_EQ(r.items.size(), 3u) << "the category list and the header with a blank are passed over";
  EXPECT_EQ(Date(r.items[0]), "2024-01-02");
  // Letters in the N field become the code and leave the cheque number to the plain numbers: N1024
  // below fills lCheq instead. Cx marks the line cleared.
  EXPECT_EQ(r.items[0].code.str(), "ATM");
  EXPECT_EQ(r.items[0].rec.bCleared, 1);
  EXPECT_EQ(Amount(r.items[0]), "-500");
  EXPECT_EQ(r.items[1].code.str(), "0") << "0 is taken as a code name";
  EXPECT_EQ(r.items[2].rec.lCheq, 1024);

  // Each text has one fault. A record cut off is reported at the last line of the file, a record
  // without a date at the line where it begins. 2147483648 is one more than a 32-bit number holds.
  const struct {
    std::string text;
    const char* part;
  } bad[] = {
      {"!Type:Bank\nD1/2/24\nT-5\n^\nD1/3/24\nT-6\nPCut", "Line 7:"},
      {"!Type:Bank\nD1/2/24\nT-5\n^\nD1/3/24\nTabc\n^\n", "Line 6:"},
      {"!Type:Bank\nD1/2/24\nT-5\n^\nD13/3/24\nT-6\n^\n", "(13/3/24)."},
      {"!Type:Bank\nD1/2/24\nT-5\n^\nD1/3\nT-6\n^\n", "Line 5:"},
      {"!Type:Bank\nD1/2/24\nT-5\n^\nT-6\n^\n", "Line 5:"},
      // A cheque number that would be kept as another number.
      {"!Type:Bank\nD1/2/24\nT-5\nN-5\n^\n", "Line 4: a cheque number that is not a whole number"},
      {"!Type:Bank\nD1/2/24\nT-5\nN1.5\n^\n", "Line 4: a cheque number that is not a whole number"},
      {"!Type:Bank\nD1/2/24\nT-5\nN99999999999\n^\n", "Line 4: a cheque number too large"},
      {"!Type:Bank\nD1/2/24\nT-5\nN2147483648\n^\n", "Line 4: a cheque number too large"},
  };
  for (const auto& c : bad) {
    const ImportResult b = QifRead(Split(c.text), National(), &kGo);
    ASSERT_FALSE(b.error.IsNull()) << c.text;
    EXPECT_NE(b.error.str().find(c.part), std::string::npos) << b.error.str();
    EXPECT_TRUE(b.items.empty());
  }
}

// A file in which nothing can be imported says so: no account section of a kind that is
// imported (QIF), no tag at all (OFX: nothing, blank lines, a header alone).
TEST_F(ImportRead, AFileWithNothingToImportSaysSo) {
  // This differs from a statement that has tags but no transactions: such an OFX file is accepted
  // with no items, as balances-only.ofx shows, while one without a single tag is refused.
  const struct {
    bool qif;
    std::string text;
    const char* said;
  } cases[] = {
      {true, "!Type:Cat\nNFood\n^\n", "The file holds no account section that can be imported"},
      {true, "", "The file holds no account section that can be imported"},
      {true, "!Type:Bank \nD1/5/24\nT1\n^\n", "The file holds no account section that can be imported"},
      {false, "", "The file holds no statement."},
      {false, "\n\n", "The file holds no statement."},
      {false, "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n", "The file holds no statement."},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = Split(c.text);
    // The flag picks the reader, because an empty text is refused by both but each words its
    // reason in its own way.
    const ImportResult r = c.qif ? QifRead(lines, National(), &kGo) : OfxRead(lines, National(), &kGo);
    ASSERT_FALSE(r.error.IsNull()) << c.text;
    EXPECT_NE(r.error.str().find("cannot be imported"), std::string::npos) << r.error.str();
    EXPECT_NE(r.error.str().find(c.said), std::string::npos) << c.text << ": " << r.error.str();
    EXPECT_TRUE(r.items.empty());
  }
}

// Editors on other systems begin a UTF-8 file with a byte-order mark: the header after it
// is found, in either reader.
TEST_F(ImportRead, AByteOrderMarkBeforeTheHeaderIsSkipped) {
  // The three bytes are the UTF-8 form of the mark. The statement after it also has an accented
  // payee, to show that the rest of the text is still read as UTF-8.
  const std::string mark = "\xEF\xBB\xBF";
  const ImportResult q = QifRead(Split(mark + "!Type:Bank\nD1/5/24\nPCaf\xC3\xA9\nT-4.50\n^\n"), National(), &kGo);
  ASSERT_TRUE(q.error.IsNull()) << q.error.str();
  ASSERT_EQ(q.items.size(), 1u);
  EXPECT_EQ(Amount(q.items[0]), "-450");
  EXPECT_EQ(Payee(q.items[0]), "Caf\xC3\xA9");
  const ImportResult o = OfxRead(Split(mark + "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>1</STMTTRN></OFX>"), National(), &kGo);
  ASSERT_TRUE(o.error.IsNull()) << o.error.str();
  EXPECT_EQ(o.items.size(), 1u);
  // The mark is already gone from the lines ImportReadLines returns, so neither reader has to know
  // about it.
  const std::vector<std::string> lines = Split(mark + "!Type:Bank\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "!Type:Bank") << "the mark is no part of the first line";
}

// ISO dates: a first field of four digits is the year. A refusal quotes the date field as
// the file has it, not as it was read.
TEST_F(ImportRead, QifIsoDatesAndRefusalsQuotingTheField) {
  // Both dates are valid only in year, month, day order, and the second is the last day of a year,
  // so a swap of month and day could not pass.
  const ImportResult r = QifRead(Split("!Type:Bank\nD2024-01-15\nT1\n^\nD2023-12-31\nT2\n^\n"), National(), &kGo);
  ASSERT_TRUE(r.error.IsNull()) << r.error.str();
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(Date(r.items[0]), "2024-01-15");
  EXPECT_EQ(Date(r.items[1]), "2023-12-31");
  const struct {
    const char* field;
    const char* quoted;
  } refused[] = {
      {"2024-02-30", "(2024-02-30)."},
      {"2024-13-01", "(2024-13-01)."},
      {"13/3/24", "(13/3/24)."},
      {"13/ 5'95", "(13/ 5'95)."},
  };
  for (const auto& c : refused) {
    const ImportResult b = QifRead(Split(std::string("!Type:Bank\nD1/2/24\nT1\n^\nD") + c.field + "\nT1\n^\n"),
                                   National(), &kGo);
    ASSERT_FALSE(b.error.IsNull()) << c.field;
    EXPECT_NE(b.error.str().find(c.quoted), std::string::npos) << c.field << ": " << b.error.str();
    EXPECT_NE(b.error.str().find("Line 5."), std::string::npos) << b.error.str();
    EXPECT_TRUE(b.items.empty());
  }
}

TEST_F(ImportRead, AStopRequestEndsTheReading) {
  // The flag is set before the reading starts, so each reader has to notice it within a short,
  // sound statement and report stopped.
  const short stop = 1;
  EXPECT_TRUE(OfxRead(FileLines(Statement("ofx/checking.ofx")), National(), &stop).stopped);
  EXPECT_TRUE(QifRead(FileLines(Statement("qif/bank-mdy.qif")), National(), &stop).stopped);
}

namespace {

// The same statement with its payee and memo bytes as given.
std::string QifWith(const std::string& payee, const std::string& memo) {
  // The cheque number is the largest a signed 32-bit field holds. It is checked along with the
  // texts, so converting the payee or memo must leave it as it is.
  return "!Type:Bank\nD1/2/24\nT-5\nN2147483647\nP" + payee + "\nM" + memo + "\n^\n";
}
// The header comes directly before the first tag and must bring its own line ends. The same bytes
// serve as payee and memo, so both fields can be held against one expected text.
std::string OfxWith(const std::string& header, const std::string& payee) {
  return header + "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>-1<NAME>" + payee + "<MEMO>" + payee +
         "</STMTTRN></OFX>";
}
std::string Memo(const ImportTransaction& t) { return GuiStrTrim(GuiStrFromField(t.rec.szMemo, 25)).str(); }

}  // namespace

// QIF names no character set: valid UTF-8 stays as it is, any other text is Windows-1252.
// OFX goes by its header; unnamed, as QIF.
TEST_F(ImportRead, TextsReachTheLinesAsUtf8WhateverTheFilesSet) {
  // The literals are split before the 5 because a hex escape takes in every hex digit that
  // follows: written as one piece, the 5 would become part of the escape.
  const struct {
    const char* bytes;
    const char* read;
  } texts[] = {
      {"Caf\xE9 Cr\xE8me", "Caf\xC3\xA9 Cr\xC3\xA8me"},
      {"Joe\x92s \x80" "5", "Joe\xE2\x80\x99s \xE2\x82\xAC" "5"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                  // UTF-8 already
      {"Caf\xC3", "Caf\xC3\x83"},                      // a cut sequence is no UTF-8
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // nor is an overlong form
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
      {"x\x81y", "x\xEF\xBF\xBDy"},                   // undefined in Windows-1252
      {"Plain", "Plain"},
  };
  for (const auto& t : texts) {
    const ImportResult q = QifRead(Split(QifWith(t.bytes, t.bytes)), National(), &kGo);
    ASSERT_EQ(q.items.size(), 1u) << q.error.str();
    EXPECT_EQ(Payee(q.items[0]), t.read) << t.bytes;
    EXPECT_EQ(Memo(q.items[0]), t.read) << t.bytes;
    EXPECT_EQ(q.items[0].rec.lCheq, 2147483647);
    // The empty header names no character set, so OFX must come to the same text as QIF for every
    // row.
    const ImportResult o = OfxRead(Split(OfxWith("", t.bytes)), National(), &kGo);
    ASSERT_EQ(o.items.size(), 1u) << o.error.str();
    EXPECT_EQ(Payee(o.items[0]), t.read) << "OFX without a set named: " << t.bytes;
  }
  // A named set wins over what the bytes look like. The two bytes of a UTF-8 "é" under
  // CHARSET:1252 become two characters, although they would be valid UTF-8. CHARSET:NONE alone
  // names nothing, so a lone E9 falls back to Windows-1252.
  const struct {
    const char* header;
    const char* bytes;
    const char* read;
  } named[] = {
      {"OFXHEADER:100\nENCODING:USASCII\nCHARSET:1252\n\n", "Caf\xC3\xA9", "Caf\xC3\x83\xC2\xA9"},
      {"OFXHEADER:100\nCHARSET:1252\n\n", "Joe\x92s", "Joe\xE2\x80\x99s"},
      {"OFXHEADER:100\nCHARSET:ISO-8859-1\n\n", "Caf\xE9", "Caf\xC3\xA9"},
      {"OFXHEADER:100\nENCODING:UTF-8\nCHARSET:NONE\n\n", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"OFXHEADER:100\nCHARSET:NONE\n\n", "Caf\xE9", "Caf\xC3\xA9"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", "Caf\xC3\xA9", "Caf\xC3\x83\xC2\xA9"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"<?xml version=\"1.0\"?>\n", "Caf\xC3\xA9", "Caf\xC3\xA9"},
  };
  for (const auto& n : named) {
    const ImportResult o = OfxRead(Split(OfxWith(n.header, n.bytes)), National(), &kGo);
    ASSERT_EQ(o.items.size(), 1u) << o.error.str();
    EXPECT_EQ(Payee(o.items[0]), n.read) << n.header;
    EXPECT_EQ(Memo(o.items[0]), n.read) << n.header;
  }
}

// Numbers are cheques as written, codes as written, or refused: never another number.
TEST_F(ImportRead, QifChequeNumbersAreReadAsWrittenOrRefused) {
  // Digits alone are a cheque number, and leading zeros are dropped: "007" is 7. A field with a
  // letter is a code, as is a plain "0". Signs, marks and numbers above 2147483647 would change
  // the value and are refused.
  const struct {
    const char* field;
    std::int32_t cheque;
    const char* code;  // nullptr: refused
  } cases[] = {
      {"1", 1, ""},          {"007", 7, ""},       {"2147483647", 2147483647, ""}, {"101A", 0, "101A"},
      {"ATM", 0, "ATM"},     {"0", 0, "0"},        {"-5", 0, nullptr},              {"+5", 0, nullptr},
      {"1.5", 0, nullptr},   {"1,000", 0, nullptr}, {"2147483648", 0, nullptr},     {"99999999999", 0, nullptr},
  };
  for (const auto& c : cases) {
    const ImportResult r = QifRead(Split(std::string("!Type:Bank\nD1/2/24\nT-5\nN") + c.field + "\n^\n"), National(), &kGo);
    // A null code marks a refusal; an empty one means the field was taken as a cheque number and
    // no code is set.
    if (c.code == nullptr) {
      EXPECT_FALSE(r.error.IsNull()) << c.field;
      EXPECT_TRUE(r.items.empty()) << c.field;
      continue;
    }
    ASSERT_EQ(r.items.size(), 1u) << c.field << ": " << r.error.str();
    EXPECT_EQ(r.items[0].rec.lCheq, c.cheque) << c.field;
    EXPECT_EQ(r.items[0].code.str(), c.code) << c.field;
  }
}

// OFX numbers as written too: a REFNUM that is no cheque number as written is none; a
// CHECKNUM that would be kept as another number refuses the statement at its line.
TEST_F(ImportRead, OfxChequeNumbersAreReadAsWrittenOrRefused) {
  // The same kind of value is treated differently by tag: "7.5" in a REFNUM just leaves the cheque
  // number at 0, but "1.5" in a CHECKNUM refuses the file. "A12" in a CHECKNUM also leaves 0, for
  // it is no number that could be altered.
  const struct {
    const char* tags;
    std::int32_t cheque;  // -1: refused
  } cases[] = {
      {"<CHECKNUM>2147483647", 2147483647}, {"<CHECKNUM>0042", 42},          {"<CHECKNUM>A12", 0},
      {"<REFNUM>202401051234567", 0},       {"<REFNUM>77", 77},             {"<REFNUM>7.5", 0},
      {"<CHECKNUM>2147483648", -1},         {"<CHECKNUM>-5", -1},           {"<CHECKNUM>1.5", -1},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>1\n") + c.tags + "\n</STMTTRN></OFX>";
    const ImportResult r = OfxRead(Split(text), National(), &kGo);
    if (c.cheque < 0) {
      EXPECT_NE(r.error.str().find("Line 2:"), std::string::npos) << c.tags << ": " << r.error.str();
      EXPECT_TRUE(r.items.empty()) << c.tags;
      continue;
    }
    ASSERT_EQ(r.items.size(), 1u) << c.tags << ": " << r.error.str();
    EXPECT_EQ(r.items[0].rec.lCheq, c.cheque) << c.tags;
  }
}
