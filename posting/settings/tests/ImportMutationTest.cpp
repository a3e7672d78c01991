// Damaged statements: every statement file of the tests (and the shared samples where they
// exist), mutated many ways from a fixed seed, is
// either read whole or refused with a message naming a line of the file, and a refused
// file hands over no transaction. Run with QD_IMPORT_MUTANTS=N (and QD_IMPORT_SEED) for a
// wider search than the sixty mutants per file of the ordinary run.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmpxx.h>
#include <random>
#include <regex>

#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "posting/settings/Imports.h"
#include "posting/settings/tests/Statements.h"

namespace {

class ImportMutation : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
  }
  testing_support::TempHome home_{true};
};

// The readers take a pointer to a stop flag. Zero lets them run to the end, so CheckOutcome may
// insist that no result says stopped.
const short kGo = 0;

// Binary mode keeps CR, LF and NUL bytes exactly as they stand in the file, which the mutations
// and line-end cases depend on. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An unset or empty variable gives the fallback. Anything else goes through atoi, so text that
// does not begin with a number counts as 0 and not as the fallback.
int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The pieces a mutation puts in: what banks and damaged transfers really produce.
const char* const kAmounts[] = {"99999999999999999999.99", "-99999999999999999999.99", "1e308", "1,2,3.4.5",
                                ".", "-", "+-1", "12.345.678,90", "0.000000000000000000001",
                                "-0", "999999999999999999.99", "NaN", "1 234,56", "٣٤"};
// The pool mixes dates that exist with dates that do not, so both outcomes of CheckOutcome are
// reached: 2/29/2024 is a real day and 2/29/2023 is not, and 1/1/1901 is the first day that passes
// its test for years above 1900, while 12/31/1900 just misses it.
const char* const kDates[] = {"13/45/99", "00000000", "99999999", "20241345", "0/0/0", "1/5", "99/99/9999",
                              "2/29/2023", "2/29/2024", "12/31/1900", "1/1/1901", "19000101", "2024",
                              "-1/-1/-1", "1/1/99999", "20240230120000.000[-5:EST]"};
// These are std::string and not char pointers because the last entry is a single NUL byte, which a
// C string would lose. Mutate puts an "e" after the piece in a text field, and that letter cannot
// complete a broken UTF-8 sequence.
const std::string kBytes[] = {"\xC3", "\xFF\xFE", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xE2\x82",
                               std::string(1, '\0')};
// Pieces of both forms are mixed on purpose. Since they go in at any offset, a QIF piece such as
// "^" or "D" acts as a code only when it lands at the start of a line; elsewhere it just dirties a
// value.
const char* const kTags[] = {"<STMTTRN>", "</STMTTRN>", "<OFX>", "</OFX>", "<", ">", "<TRNAMT>", "<DTPOSTED>",
                             "<NAME>", "&amp", "&", "<STMTTRN><STMTTRN>", "^", "!Type:Bank", "D", "T", "\r",
                             "!Type:Cat", "!Option:AutoSwitch"};

// The array length N is deduced, so a pool can grow without a count to keep in step. The
// distribution includes both its bounds, hence N - 1.
template <typename T, std::size_t N>
const T& Pick(std::mt19937& rng, const T (&a)[N]) {
  return a[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

// Gives a number from 0 to n - 1. The test for zero is needed because n - 1 would wrap round to
// the largest size_t and the result would be an index far outside the text.
std::size_t Below(std::mt19937& rng, std::size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// Line starts of the text (after each LF).
std::vector<std::size_t> LineStarts(const std::string& t) {
  // Offset 0 is a line start even in an empty text, so the list has at least one entry and callers
  // can index it with Below without a check. An LF that ends the text opens no further line: "a",
  // LF, "b", LF gives 0 and 2.
  std::vector<std::size_t> s{0};
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n' && i + 1 < t.size()) s.push_back(i + 1);
  return s;
}

// Where the values after one of these markers lie (a tag, or a QIF field code at a line
// start): to the next tag or line end. Scanned by hand: the texts hold very long lines.
using Markers = std::vector<std::string>;
// Returns offset and length pairs, grouped by marker and not sorted across markers. The marker "<"
// is special: it yields the whole tag with both brackets, while any other marker yields only the
// value after it.
std::vector<std::pair<std::size_t, std::size_t>> Values(const std::string& t, const Markers& markers) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const std::string& m : markers) {
    // Stepping on by the marker's length keeps the search moving and leaves a value that follows
    // directly to be found by the next marker.
    for (std::size_t at = 0; (at = t.find(m, at)) != std::string::npos; at += m.size()) {
      const std::size_t from = at + m.size();
      const std::size_t to = m == "<" ? t.find('>', from) : t.find_first_of(std::string("<\r\n", 3), from);
      // In "<NAME>Ab" the marker for NAME gives offset 6 and length 2, and the marker "<" gives
      // offset 0 and length 6. Without a closing end the piece runs to the end of the text. An
      // empty value gives length 0, so a replacement there becomes an insertion.
      out.emplace_back(m == "<" ? at : from, (to == std::string::npos ? t.size() : to + (m == "<")) - (m == "<" ? at : from));
    }
  }
  return out;
}

// Replaces one value chosen evenly among all matches. A text without the marker stays as it was,
// so a mutant can equal its base. The offsets in v hold for one edit only, because the replacement
// shifts everything behind it.
void ReplaceValue(std::mt19937& rng, std::string& t, const Markers& markers, const std::string& with) {
  const auto v = Values(t, markers);
  if (v.empty()) return;
  const auto& [at, n] = v[Below(rng, v.size())];
  t.replace(at, n, with);
}

// Makes one of thirteen kinds of damage in place, each equally likely. The bound given to Below
// has to match the number of cases: a case added without raising it would not be reached.
void Mutate(std::mt19937& rng, std::string& t, const std::string& other) {
  // The QIF codes carry the LF before them so that only a letter at a line start counts, not every
  // T or D inside a payee. After a mutation has turned all LF into CR, these markers find nothing.
  static const Markers amount{"<TRNAMT>", "\nT", "\n$"}, date{"<DTPOSTED>", "\nD"},
      text{"<NAME>", "<MEMO>", "\nP", "\nM"}, tag{"<"};
  switch (Below(rng, 13)) {
    case 0:  // flipped bits
      // One to four flips, each at its own random place. The same bit may be hit twice and so be
      // restored. The empty test matters because an earlier mutation may have cut the text to
      // nothing.
      for (std::size_t n = 1 + Below(rng, 4); n > 0 && !t.empty(); --n)
        t[Below(rng, t.size())] ^= static_cast<char>(1u << Below(rng, 8));
      break;
    case 1:  // cut short
      // The + 1 makes both ends possible: a text of 10 bytes is cut to anything from 0 to 10, so
      // it may vanish or stay whole.
      t.resize(Below(rng, t.size() + 1));
      break;
    case 2: {  // a line twice
      const auto s = LineStarts(t);
      const std::size_t i = Below(rng, s.size());
      // The line runs up to the next line's start and so includes its own line end. Doubling the
      // first line of "a", LF, "b", LF puts the copy in at offset 2.
      const std::size_t end = i + 1 < s.size() ? s[i + 1] : t.size();
      t.insert(end, t.substr(s[i], end - s[i]) + (end == t.size() ? "\n" : ""));
      break;
    }
    case 3: {  // a line gone
      const auto s = LineStarts(t);
      const std::size_t i = Below(rng, s.size());
      t.erase(s[i], (i + 1 < s.size() ? s[i + 1] : t.size()) - s[i]);
      break;
    }
    case 4:  // a very long line
      // Between 20000 and 219999 copies of one character. Depending on where they land, the digit,
      // blank, marks or bracket stretch an amount, a text or a run of unclosed tags.
      t.insert(Below(rng, t.size() + 1), std::string(20000 + Below(rng, 200000), "Ax9 .,<"[Below(rng, 7)]));
      break;
    case 5:  // NUL bytes and invalid UTF-8, in a text field or anywhere
      if (Below(rng, 2)) ReplaceValue(rng, t, text, std::string("Caf") + Pick(rng, kBytes) + "e");
      else t.insert(Below(rng, t.size() + 1), Below(rng, 2) ? std::string(1 + Below(rng, 8), '\0') : Pick(rng, kBytes));
      break;
    case 6:
      ReplaceValue(rng, t, amount, Pick(rng, kAmounts));
      break;
    case 7:
      ReplaceValue(rng, t, date, Pick(rng, kDates));
      break;
    case 8: {  // a tag gone
      const auto v = Values(t, tag);
      if (!v.empty()) {
        const auto& [at, n] = v[Below(rng, v.size())];
        t.erase(at, n);
      }
      break;
    }
    case 9:  // nested, unclosed and stray tags and codes
      t.insert(Below(rng, t.size() + 1), Pick(rng, kTags));
      break;
    case 10:  // other line ends
      // In a text that already has CR LF, the first form leaves two CR in a row and the second
      // gives CR CR LF. The step of 2 passes the LF just written; a smaller step would find it
      // again without end.
      if (Below(rng, 2)) std::replace(t.begin(), t.end(), '\n', '\r');
      else
        for (std::size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += 2) t.replace(at, 1, "\r\n");
      break;
    case 11:  // a piece of another statement
      // The piece comes from the next file in the list, which may be of the other form, so OFX
      // tags can end up inside a QIF statement. Its length runs from 0 to all that remains after
      // its start.
      if (!other.empty()) {
        const std::size_t from = Below(rng, other.size());
        t.insert(Below(rng, t.size() + 1), other.substr(from, Below(rng, other.size() - from + 1)));
      }
      break;
    case 12:  // a text far longer than its field
      // Picks one of the two bytes and repeats it 500 times. Either byte without its partner is
      // invalid UTF-8, so the text has to be converted as well as cut to its field.
      ReplaceValue(rng, t, text, std::string(500, "\xC3\xA9"[Below(rng, 2)]));
      break;
  }
}

// What either outcome of a reading must hold.
void CheckOutcome(const ImportResult& r, std::size_t lines, const std::string& what) {
  ASSERT_FALSE(r.stopped) << what;
  if (!r.error.IsNull()) {
    EXPECT_TRUE(r.items.empty()) << what << ": a refused file hands over nothing";
    static const std::regex named(R"(Line (\d+)[:.])");
    std::smatch m;
    // The match keeps iterators into the searched string, so the message must live in a named copy
    // as long as m is used.
    const std::string e = r.error.str();
    // A file with nothing to import is refused whole, saying so.
    if (e.find("The file holds no statement.") != std::string::npos ||
        e.find("The file holds no account section") != std::string::npos)
      return;
    ASSERT_TRUE(std::regex_search(e, m, named)) << what << ": " << e;
    const long line = std::stol(m[1]);
    EXPECT_TRUE(line >= 1 && static_cast<std::size_t>(line) <= std::max<std::size_t>(lines, 1)) << what << ": " << e;
    return;
  }
  for (const ImportTransaction& t : r.items) {
    // QDate rejects days that no month has, such as 30 February, so a reader that only checks
    // ranges would fail here.
    EXPECT_TRUE(t.rec.sYear > 1900 && QDate(t.rec.sYear, t.rec.sMonth, t.rec.sDay).isValid())
        << what << ": date " << t.rec.sYear << "-" << t.rec.sMonth << "-" << t.rec.sDay;
    EXPECT_TRUE(t.line >= 0 && static_cast<std::size_t>(t.line) <= lines) << what << ": line " << t.line;
    const std::string amount = GuiStrTrim(GuiStrFromField(t.rec.szAmount, 21)).str();
    // An accepted amount is a whole number of the smallest units, so "12.34" with two decimals
    // must arrive as 1234. A decimal mark, a blank, an exponent or an empty field in the record
    // breaks the pattern.
    EXPECT_TRUE(std::regex_match(amount, std::regex("-?[0-9]+"))) << what << ": amount " << amount;
  }
}

// The statement files of a folder with ofx/ and qif/, in name order.
std::vector<std::filesystem::path> StatementFiles(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const char* kind : {"ofx", "qif"})
    for (const auto& e : std::filesystem::directory_iterator(dir + "/" + kind))
      if (e.path().extension() == ".ofx" || e.path().extension() == ".qif") files.push_back(e.path());
  // A directory is listed in no fixed order. Without the sort, the same seed would meet the files
  // in another order and give other mutants, and each file would have another neighbour to borrow
  // from.
  std::sort(files.begin(), files.end());
  return files;
}

// Each mutant goes through the disk, because ImportReadLines takes a path and its line splitting
// is under test too. The first failure ends the run and keeps the offending text, so it can be
// studied or added as a statement file.
void ReadsOrRefusesEveryMutant(const std::vector<std::filesystem::path>& files) {
  const int perFile = EnvNumber("QD_IMPORT_MUTANTS", 60);
  const unsigned seed = static_cast<unsigned>(EnvNumber("QD_IMPORT_SEED", 20261226));
  // A wrong folder or a lost set of files would otherwise pass without testing much. It also keeps
  // the modulo below from dividing by zero.
  ASSERT_GE(files.size(), 10u);
  NationalSettings national;
  national.thousands = ",";
  national.decimal = ".";
  national.digits = 2;
  const std::string path = (std::filesystem::current_path() / "mutant.txt").string();
  // One generator serves all files in turn, so a mutant depends on every draw before it. Changing
  // the files or the number per file changes the later mutants even with the same seed. The
  // standard leaves the distributions' method open, so another library may give others as well.
  std::mt19937 rng(seed);
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string base = ReadAll(files[f]);
    const std::string other = ReadAll(files[(f + 1) % files.size()]);
    for (int i = 0; i < perFile; ++i) {
      std::string text = base;
      // One to three kinds of damage are stacked, each working on the result of the one before.
      // The text starts again from base for every mutant, so damage does not pile up from one to
      // the next.
      for (std::size_t n = 1 + Below(rng, 3); n > 0; --n) Mutate(rng, text, other);
      // The stream is a temporary that closes at the end of this statement, so the bytes are on
      // disk before ImportReadLines opens the file.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      std::vector<std::string> lines;
      ASSERT_TRUE(ImportReadLines(String(path), &lines));
      const std::string what = files[f].filename().string() + " mutant " + std::to_string(i);
      // Each reader meets the other's files too: a user may pick the wrong kind.
      CheckOutcome(OfxRead(lines, national, &kGo), lines.size(), what + " (OFX)");
      CheckOutcome(QifRead(lines, national, &kGo), lines.size(), what + " (QIF)");
      if (::testing::Test::HasFailure()) {
        std::ofstream(std::filesystem::path(QD_TEST_DIR) / ("failed-" + files[f].filename().string()),
                      std::ios::binary | std::ios::trunc)
            << text;
        FAIL() << what << " kept as failed-" << files[f].filename().string() << " in the tests folder";
      }
    }
  }
}

// Cuts each file at 0, 37, 74 and so on by default, beginning with the empty file and stopping
// short of the whole one. QD_IMPORT_CUT_STEP=1 tries every offset.
void ReadsOrRefusesEveryCut(const std::vector<std::filesystem::path>& files) {
  const std::size_t step = static_cast<std::size_t>(EnvNumber("QD_IMPORT_CUT_STEP", 37));
  NationalSettings national;
  national.thousands = ",";
  national.decimal = ".";
  national.digits = 2;
  const std::string path = (std::filesystem::current_path() / "cut.txt").string();
  for (const auto& file : files) {
    const std::string base = ReadAll(file);
    for (std::size_t cut = 0; cut < base.size(); cut += step) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << base.substr(0, cut);
      std::vector<std::string> lines;
      ASSERT_TRUE(ImportReadLines(String(path), &lines));
      const std::string what = file.filename().string() + " cut at " + std::to_string(cut);
      CheckOutcome(OfxRead(lines, national, &kGo), lines.size(), what);
      CheckOutcome(QifRead(lines, national, &kGo), lines.size(), what);
      // No copy is kept here: the file name and offset in the message are enough to make the same
      // cut again.
      ASSERT_FALSE(::testing::Test::HasFailure()) << what;
    }
  }
}

}  // namespace

TEST_F(ImportMutation, EveryMutatedStatementIsReadOrRefusedNamingALine) {
  ReadsOrRefusesEveryMutant(StatementFiles(QD_STATEMENTS_DIR));
}

TEST_F(ImportMutation, EveryMutatedSharedSampleIsReadOrRefusedNamingALine) {
  // The function returns the reason as text, and an empty reason means the samples are there. The
  // skip must come before StatementFiles, which throws when a folder does not exist.
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why;
  ReadsOrRefusesEveryMutant(StatementFiles(QD_SAMPLES_DIR));
}

TEST_F(ImportMutation, TruncationAtEveryNthOffset) { ReadsOrRefusesEveryCut(StatementFiles(QD_STATEMENTS_DIR)); }

TEST_F(ImportMutation, TruncationOfTheSharedSamplesAtEveryNthOffset) {
  if (const std::string why = SharedSamplesMissing(); !why.empty()) GTEST_SKIP() << why;
  ReadsOrRefusesEveryCut(StatementFiles(QD_SAMPLES_DIR));
}

TEST_F(ImportMutation, AnAmountTooLargeForTheRecordIsRefusedNamingItsLine) {
  NationalSettings national;
  national.thousands = ",";
  national.decimal = ".";
  national.digits = 2;
  const std::string path = (std::filesystem::current_path() / "large.txt").string();
  auto lines = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::vector<std::string> l;
    ImportReadLines(String(path), &l);
    return l;
  };
  auto ofx = [](const char* amount) {
    return std::string("<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>1.00</STMTTRN>\n<STMTTRN><DTPOSTED>20240106\n<TRNAMT>") +
           amount + "</STMTTRN></OFX>\n";
  };
  auto qif = [](const char* amount) { return std::string("!Type:Bank\nD1/2/24\nT-5\n^\nD1/3/24\nT") + amount + "\n^\n"; };
  // The largest amounts the record's field holds whole are kept to the last digit.
  for (const char* fits : {"-999999999999999999.99", "9999999999999999999.99", "99999999999999999999.99"}) {
    // Builds the expected units by dropping the mark: 18 nines with a sign, or 19 without one,
    // make 21 characters with the two decimals and just fill the field. Twenty nines make 22 and
    // must be refused.
    const std::string units = std::string(fits).substr(0, std::string(fits).find('.')) + "99";
    const bool whole = units.size() <= 21;
    const ImportResult o = OfxRead(lines(ofx(fits)), national, &kGo);
    const ImportResult q = QifRead(lines(qif(fits)), national, &kGo);
    for (const ImportResult* r : {&o, &q}) {
      if (whole) {
        ASSERT_TRUE(r->error.IsNull()) << fits << ": " << r->error.str();
        ASSERT_EQ(r->items.size(), 2u);
        EXPECT_EQ(GuiStrTrim(GuiStrFromField(r->items[1].rec.szAmount, 21)).str(), units);
      } else {
        ASSERT_FALSE(r->error.IsNull()) << fits << " was taken as "
                                        << GuiStrTrim(GuiStrFromField(r->items.at(1).rec.szAmount, 21)).str();
        EXPECT_TRUE(r->items.empty());
      }
    }
    if (!whole) {
      EXPECT_NE(o.error.str().find("Line 3: an amount too large to keep"), std::string::npos) << o.error.str();
      EXPECT_NE(q.error.str().find("Line 6: an amount too large to keep"), std::string::npos) << q.error.str();
    }
  }
  for (const char* large : {"-99999999999999999999.99", "123456789012345678901234567890"}) {
    EXPECT_FALSE(OfxRead(lines(ofx(large)), national, &kGo).error.IsNull()) << large;
    EXPECT_FALSE(QifRead(lines(qif(large)), national, &kGo).error.IsNull()) << large;
  }
}

TEST_F(ImportMutation, ARefusalNamesALineOfTheFile) {
  NationalSettings national;
  national.thousands = ",";
  national.decimal = ".";
  national.digits = 2;
  const struct {
    std::string text;
    const char* line;
  } cases[] = {
      {"<OFX>\n<TRNAMT>1.00\n</STMTTRN>\n</OFX>\n", "Line 3:"},               // an end without its start
      {"<OFX>\n</STMTTRN><STMTTRN><DTPOSTED>20240105<TRNAMT>1</STMTTRN></OFX>", "Line 2:"},
  };
  const std::string path = (std::filesystem::current_path() / "named.txt").string();
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    std::vector<std::string> lines;
    ASSERT_TRUE(ImportReadLines(String(path), &lines));
    const ImportResult r = OfxRead(lines, national, &kGo);
    ASSERT_FALSE(r.error.IsNull()) << c.text;
    EXPECT_NE(r.error.str().find(c.line), std::string::npos) << c.text << ": " << r.error.str();
    EXPECT_TRUE(r.items.empty());
  }
}

TEST_F(ImportMutation, EveryLineEndGivesTheSameStatementAndLines) {
  NationalSettings national;
  national.thousands = ",";
  national.decimal = ".";
  national.digits = 2;
  const std::string path = (std::filesystem::current_path() / "ends.txt").string();
  for (const char* name : {"qif/bank-mdy.qif", "ofx/checking.ofx"}) {
    std::string lf = ReadAll(Statement(name));
    // Strips any CR first, so that lf really has LF alone and the other two texts are derived from
    // the same content, whatever ends the file on disk has.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    std::string cr = lf, crlf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::vector<std::vector<std::string>> read;
    for (const std::string* text : {&lf, &cr, &crlf}) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << *text;
      read.emplace_back();
      ASSERT_TRUE(ImportReadLines(String(path), &read.back()));
    }
    EXPECT_EQ(read[1], read[0]) << name << " with CR alone";
    EXPECT_EQ(read[2], read[0]) << name << " with CR LF";
    const bool qif = std::string(name).starts_with("qif");
    // Reading only the CR version is enough, since the three line lists have just been compared
    // with each other.
    const ImportResult r = qif ? QifRead(read[1], national, &kGo) : OfxRead(read[1], national, &kGo);
    EXPECT_TRUE(r.error.IsNull()) << r.error.str();
    EXPECT_EQ(r.items.size(), qif ? 7u : 3u) << name;
  }
}
