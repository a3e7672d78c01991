// The amount in words: the groups with their scale words, the hyphen between tens and units,
// the fraction, zero groups, both separator conventions, and input outside the format (an
// empty or several-byte thousands separator, too many groups) kept within eight groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cheques/shared/AmountInWords.h"
#include "platform/testing/TempHome.h"
#include "store/LanguageText.h"

namespace {

// A word by its text number, or a literal part (numbers below 100 are not text numbers).
struct Part {
  std::int32_t text = 0;
  const char* literal = nullptr;
  Part(std::int32_t n) : text(n) {}
  Part(const char* s) : literal(s) {}
};
// Words joined by "-" within one element: {853, "-", 834} is twenty-one.
using Word = std::vector<Part>;

std::string Expected(const std::vector<Word>& words) {
  std::string out;
  for (const Word& w : words) {
    if (!out.empty()) out += ' ';
    for (const Part& p : w) out += p.literal ? std::string(p.literal) : StrFromTable(p.text).str();
  }
  return out;
}

class AmountInWordsTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kAnd = 725;
  testing_support::TempHome home_{true};
  static ChequeNational National(const char* thousands, const char* decimal, short digits) {
    return ChequeNational{thousands, decimal, digits};
  }
};

struct WordsCase {
  const char* amount;  // with "," thousands and "." decimals
  std::vector<Word> words;
};

// "1,234.56" in the other convention: "1.234,56".
std::string Swapped(std::string s) {
  for (char& c : s) c = c == ',' ? '.' : c == '.' ? ',' : c;
  return s;
}

TEST_F(AmountInWordsTest, TwoDecimalsInBothConventions) {
  const std::vector<WordsCase> cases = {
      {"1.00", {{834}, {725}, {"00/100"}}},
      {"100.00", {{834}, {728}, {725}, {"00/100"}}},
      {"105.00", {{834}, {728}, {838}, {725}, {"00/100"}}},
      {"115.00", {{834}, {728}, {848}, {725}, {"00/100"}}},
      {"120.00", {{834}, {728}, {853}, {725}, {"00/100"}}},
      {"121.00", {{834}, {728}, {853, "-", 834}, {725}, {"00/100"}}},
      {"20.00", {{853}, {725}, {"00/100"}}},
      {"99.00", {{860, "-", 842}, {725}, {"00/100"}}},
      {"1,234.56", {{834}, {729}, {835}, {728}, {854, "-", 837}, {725}, {"56/100"}}},
      {"12,345,678.90",
       {{845}, {730}, {836}, {728}, {855, "-", 838}, {729}, {839}, {728}, {858, "-", 841}, {725}, {"90/100"}}},
      // A group of zeros adds nothing, its scale word included.
      {"1,000,000.00", {{834}, {730}, {725}, {"00/100"}}},
      {"1,000.00", {{834}, {729}, {725}, {"00/100"}}},
      {"2,000,005.00", {{835}, {730}, {838}, {725}, {"00/100"}}},
  };
  for (const WordsCase& c : cases) {
    EXPECT_EQ(AmountInWords(c.amount, National(",", ".", 2)).str(), Expected(c.words)) << c.amount;
    const std::string other = Swapped(c.amount);
    EXPECT_EQ(AmountInWords(other.c_str(), National(".", ",", 2)).str(), Expected(c.words)) << other;
  }
}

TEST_F(AmountInWordsTest, NoWholeUnitsBeginsWithABlank) {
  EXPECT_EQ(AmountInWords("0.50", National(",", ".", 2)).str(), " " + Expected({{725}, {"50/100"}}));
}

TEST_F(AmountInWordsTest, TheDecimalsDecideTheFraction) {
  struct Case {
    const char* amount;
    short digits;
    std::vector<Word> words;
  } cases[] = {
      {"1", 0, {{834}}},
      {"1,234", 0, {{834}, {729}, {835}, {728}, {854, "-", 837}}},
      {"105.560", 3, {{834}, {728}, {838}, {725}, {"560/1000"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmountInWords(c.amount, National(",", ".", c.digits)).str(), Expected(c.words)) << c.amount;
}

// The edges the wording turns on: a hundred thousand (a zero-free scale word over zero
// groups below), one-decimal currencies (tenths), and digits grouped by fours as some
// conventions write them, which are worded by their value, grouped by threes.
TEST_F(AmountInWordsTest, HundredThousandTenthsAndFourDigitGroups) {
  struct Case {
    const char* amount;
    const char *thousands, *decimal;
    short digits;
    std::vector<Word> words;
  } cases[] = {
      {"100,000.00", ",", ".", 2, {{834}, {728}, {729}, {725}, {"00/100"}}},
      {"100.000,00", ".", ",", 2, {{834}, {728}, {729}, {725}, {"00/100"}}},
      {"100,001.00", ",", ".", 2, {{834}, {728}, {729}, {834}, {725}, {"00/100"}}},
      {"99,999.99", ",", ".", 2, {{860, "-", 842}, {729}, {842}, {728}, {860, "-", 842}, {725}, {"99/100"}}},
      {"12.5", ",", ".", 1, {{845}, {725}, {"5/10"}}},
      {"1.234,5", ".", ",", 1, {{834}, {729}, {835}, {728}, {854, "-", 837}, {725}, {"5/10"}}},
      {"0.1", ",", ".", 1, {{725}, {"1/10"}}},
      {"100,000.0", ",", ".", 1, {{834}, {728}, {729}, {725}, {"0/10"}}},
      {"1,2345.00", ",", ".", 2, {{845}, {729}, {836}, {728}, {855, "-", 838}, {725}, {"00/100"}}},
      {"10,0000.00", ",", ".", 2, {{834}, {728}, {729}, {725}, {"00/100"}}},
      {"1,0000,0000.00", ",", ".", 2, {{834}, {728}, {730}, {725}, {"00/100"}}},
  };
  for (const Case& c : cases) {
    std::string expected = Expected(c.words);
    if (c.words.front().front().text == kAnd) expected = " " + expected;  // no whole units
    EXPECT_EQ(AmountInWords(c.amount, National(c.thousands, c.decimal, c.digits)).str(), expected) << c.amount;
  }
}

// A national thousands separator of several bytes (a no-break space in UTF-8), or none at
// all: then the integer digits are grouped by threes from the right.
TEST_F(AmountInWordsTest, SeveralByteOrEmptySeparators) {
  const std::string expected = Expected({{845}, {730}, {836}, {728}, {855, "-", 838}, {729}, {839}, {728},
                                         {858, "-", 841}, {725}, {"90/100"}});
  EXPECT_EQ(AmountInWords("12\xC2\xA0" "345\xC2\xA0" "678,90", National("\xC2\xA0", ",", 2)).str(), expected);
  EXPECT_EQ(AmountInWords("12345678.90", National("", ".", 2)).str(), expected);
  // Digits typed without the separator that is set are grouped the same way.
  EXPECT_EQ(AmountInWords("12345678.90", National(",", ".", 2)).str(), expected);
  EXPECT_EQ(AmountInWords("1000000.00", National("", ".", 2)).str(), Expected({{834}, {730}, {725}, {"00/100"}}));
}

// More than eight groups never reach past the working groups: the last eight are worded.
TEST_F(AmountInWordsTest, MoreThanEightGroupsKeepTheLastEight) {
  const std::string many = "5,000,000,000,000,000,000,000,001.00";  // nine groups
  EXPECT_EQ(AmountInWords(many.c_str(), National(",", ".", 2)).str(), Expected({{834}, {725}, {"00/100"}}));
  const std::string digits(40, '9');  // fourteen groups of nines
  std::vector<Word> words;
  for (int position = 7; position >= 0; --position) {
    words.insert(words.end(), {{842}, {728}, {860, "-", 842}});
    if (position >= 1 && position <= 6) words.push_back({728 + position});
  }
  words.insert(words.end(), {{725}, {"00/100"}});
  EXPECT_EQ(AmountInWords((digits + ".00").c_str(), National("", ".", 2)).str(), Expected(words));
}

TEST_F(AmountInWordsTest, NumberWordsAndGroups) {
  EXPECT_EQ(NumberWord(0).str(), "");
  EXPECT_EQ(NumberWord(21).str(), "");
  EXPECT_EQ(NumberWord(35).str(), "");
  EXPECT_EQ(NumberWord(20), StrFromTable(853));
  EXPECT_EQ(NumberWord(90), StrFromTable(860));
  EXPECT_EQ(GroupInWords(0).str(), "");
  EXPECT_EQ(GroupInWords(999).str(), Expected({{842}, {728}, {860, "-", 842}}));
  EXPECT_EQ(GroupInWords(310).str(), Expected({{836}, {728}, {843}}));
}

}  // namespace
