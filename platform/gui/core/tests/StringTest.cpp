/*
 * Checks the String type and the GuiStr helpers around it. A String is either null or holds bytes,
 * and null is distinct from empty in comparison and concatenation. Lengths, positions and order go
 * by bytes, not characters; GuiStrFill is the helper tested for keeping UTF-8 characters whole.
 * The later tests follow text into fixed-width fields, back out again, and through GuiVal into a
 * Scaled number.
 */
#include "platform/gui/core/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/core/Scaled.h"

namespace {

TEST(GuiString, NullDiffersFromEmpty) {
  const String null;
  const String empty("");
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(null.Length(), 0);
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_STREQ(null.c_str(), "");
  EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_FALSE(String(std::string()).IsNull());
  // A default string_view has a null data pointer, yet it makes an empty String; null comes from a
  // null char pointer or the default constructor.
  EXPECT_FALSE(String(std::string_view()).IsNull());
  EXPECT_EQ(null, String());
  EXPECT_NE(null, empty);
  EXPECT_LT(null, empty);
  EXPECT_GT(empty, null);
  EXPECT_LT(null, String("a"));
  // A sum is null when both sides are; one empty side is enough to make it empty instead.
  EXPECT_TRUE((null + null).IsNull());
  EXPECT_FALSE((null + empty).IsNull());
  EXPECT_EQ(null + String("ab"), String("ab"));
}

TEST(GuiString, OrderIsBytewiseUnsigned) {
  // Each pair: a sorts strictly before b.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "a"},        {"a", "b"},       {"A", "a"},  {"ab", "abc"}, {"Z", "a"},
      {"z", "\xC3\xA9"},  // 0x7A before 0xC3: unsigned, so UTF-8 letters sort after ASCII
      {"\x7F", "\x80"},   {"a\x01", "a\xFF"}, {"1", "10"}, {"10", "9"},
  };
  // Text order is not number order, so "10" sorts before "9". Bytes from 0x80 up must compare as
  // unsigned: with a signed char they would be negative and sort before ASCII.
  for (const auto& [a, b] : cases) {
    SCOPED_TRACE("\"" + a + "\" < \"" + b + "\"");
    const String x(a), y(b);
    EXPECT_TRUE(x < y);
    EXPECT_TRUE(x <= y);
    EXPECT_TRUE(y > x);
    EXPECT_TRUE(y >= x);
    EXPECT_TRUE(x != y);
    EXPECT_LT(String::Compare(x, y), 0);
    EXPECT_GT(String::Compare(y, x), 0);
  }
  EXPECT_EQ(String("abc"), "abc");
  EXPECT_EQ(String("abc"), std::string("abc"));
  // The length is passed so that the zero byte becomes part of the text; Length counts past it.
  EXPECT_EQ(String(std::string("a\0b", 3)).Length(), 3);
}

TEST(GuiString, Concatenation) {
  String s("12");
  s += ".";
  s += String("50");
  EXPECT_EQ(s, "12.50");
  EXPECT_EQ(String("a") + "b" + String("c"), "abc");
}

TEST(GuiString, Helpers) {
  struct Case {
    const char* what;
    String got;
    String want;
  };
  const String s("  Hello World  ");
  // Trimming removes blanks but not tabs. Positions in GuiStrMid start at 0, so 2 and 3 on abcdef
  // give cde, and a range that runs over the end is shortened. A negative count on the left gives
  // empty text. Upper case changes ASCII letters and leaves the two bytes of é as they are.
  const std::vector<Case> cases = {
      {"trim", GuiStrTrim(s), "Hello World"},
      {"trim left", GuiStrTrimLeft(s), "Hello World  "},
      {"trim right", GuiStrTrimRight(s), "  Hello World"},
      {"trim keeps tabs", GuiStrTrim(String("\t a \t")), "\t a \t"},
      {"trim blanks", GuiStrTrim(String("    ")), ""},
      {"trim null", GuiStrTrim(String()), String()},
      {"mid", GuiStrMid(String("abcdef"), 2, 3), "cde"},
      {"mid from 0", GuiStrMid(String("abcdef"), 0, 1), "a"},
      {"mid rest", GuiStrMid(String("abcdef"), 4), "ef"},
      {"mid past end", GuiStrMid(String("abcdef"), 4, 10), "ef"},
      {"mid beyond", GuiStrMid(String("abc"), 7, 2), ""},
      {"left", GuiStrLeft(String("abcdef"), 2), "ab"},
      {"left long", GuiStrLeft(String("ab"), 5), "ab"},
      {"left negative", GuiStrLeft(String("ab"), -1), ""},
      {"right", GuiStrRight(String("abcdef"), 2), "ef"},
      {"right long", GuiStrRight(String("ab"), 5), "ab"},
      {"upper", GuiStrUpper(String("abc Z\xC3\xA9")), "ABC Z\xC3\xA9"},
      {"lower", GuiStrLower(String("ABC z")), "abc z"},
      {"str of number", GuiStr(-1234), "-1234"},
      {"str of short", GuiStr(static_cast<std::int16_t>(42)), "42"},
      {"str of long", GuiStr(static_cast<std::int32_t>(1300000000)), "1300000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
    // A wanted "" is an empty String, not a null one. So GuiStrMid beyond the end must return
    // empty text, while trimming null must stay null.
    EXPECT_EQ(c.got.IsNull(), c.want.IsNull());
  }
  EXPECT_EQ(GuiStrLen(String("h\xC3\xA9")), 3);
}

// The number of fields is the number of tabs plus one: a lone tab gives two empty fields and "x\t"
// gives x and an empty one. Null text also gives one field, which is empty and not null, so a
// caller can always read the first field.
TEST(GuiString, FieldsKeepEmptyOnes) {
  const struct {
    String text;
    std::vector<std::string> want;
  } cases[] = {
      {String(), {""}},
      {String(""), {""}},
      {String("one"), {"one"}},
      {String("a\tb\t3"), {"a", "b", "3"}},
      {String("a\t\tb"), {"a", "", "b"}},
      {String("\t"), {"", ""}},
      {String("x\t"), {"x", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const String& f : GuiStrFields(c.text, '\t')) {
      EXPECT_FALSE(f.IsNull());
      got.push_back(f.str());
    }
    EXPECT_EQ(got, c.want) << "text \"" << c.text.str() << "\"";
  }
}

TEST(GuiString, Search) {
  struct Case {
    const char* text;
    const char* what;
    int start;
    int want;
  };
  // The result counts from the start of the text, not from the start position: searching abcabc
  // for bc from 2 passes the match at 1 and returns 4. A start beyond the end finds nothing.
  const std::vector<Case> cases = {
      {"abcabc", "bc", 0, 1},  {"abcabc", "bc", 2, 4}, {"abcabc", "x", 0, -1},
      {"abcabc", "a", 0, 0},   {"abc", "", 0, 0},      {"abc", "c", 5, -1},
      {"", "a", 0, -1},        {"Abc", "a", 0, -1},    {"abc", "abcd", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.what + " from " + std::to_string(c.start));
    EXPECT_EQ(GuiStrSearch(String(c.text), String(c.what), c.start), c.want);
  }
}

TEST(GuiString, FillPadsAndCutsOnWholeCharacters) {
  struct Case {
    const char* what;
    String text;
    int width;
    std::string want;
  };
  // The width is in bytes. When the cut falls inside a character, the bytes of it that would fit
  // are dropped and blanks take their place: a and a 4-byte character in a width of 4 leave a and
  // three blanks.
  const std::vector<Case> cases = {
      {"pads", String("ab"), 5, "ab   "},
      {"exact", String("abcde"), 5, "abcde"},
      {"cuts", String("abcdefg"), 5, "abcde"},
      {"empty", String(""), 3, "   "},
      {"null", String(), 3, "   "},
      // "é" is C3 A9: a cut between its two bytes would leave half a character.
      {"cut before split 2-byte", String("abcd\xC3\xA9"), 5, "abcd "},
      {"whole 2-byte fits", String("abc\xC3\xA9z"), 5, "abc\xC3\xA9"},
      // "€" is E2 82 AC.
      {"cut inside 3-byte at 1", String("ab\xE2\x82\xAC"), 3, "ab "},
      {"cut inside 3-byte at 2", String("ab\xE2\x82\xAC"), 4, "ab  "},
      {"whole 3-byte", String("ab\xE2\x82\xAC"), 5, "ab\xE2\x82\xAC"},
      // "😀" is F0 9F 98 80.
      {"cut inside 4-byte", String("a\xF0\x9F\x98\x80"), 4, "a   "},
      {"decimal key", GuiStr(1234), 11, "1234       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The field sits between guard bytes: nothing is written outside it, no terminator.
    std::string buffer(static_cast<std::size_t>(c.width) + 2, '#');
    // The field starts one byte in, after the front guard.
    GuiStrFill(buffer.data() + 1, c.width, c.text);
    EXPECT_EQ(buffer.substr(1, static_cast<std::size_t>(c.width)), c.want);
    EXPECT_EQ(buffer.front(), '#');
    EXPECT_EQ(buffer.back(), '#');
  }
  std::byte bytes[4];
  // This form takes the width from the span, here 4 bytes.
  GuiStrFill(std::span<std::byte>(bytes), String("xy"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "xy  ");
}

TEST(GuiString, FieldReadsBackTrimmed) {
  char field[8];
  GuiStrFill(field, 8, String("  Rent"));
  // Padding cannot be told from blanks that were in the text, so trimming also loses the two in
  // front of Rent.
  EXPECT_EQ(GuiStrTrim(GuiStrFromField(field, 8)), "Rent");
  const char withNul[6] = {'a', 'b', '\0', 'c', 'd', 'e'};
  // A zero byte ends the field early, so c, d and e are not read. A field of width 0 gives empty
  // text, not null.
  EXPECT_EQ(GuiStrFromField(withNul, 6), "ab");
  EXPECT_FALSE(GuiStrFromField(withNul, 0).IsNull());
}

TEST(GuiString, ValReadsNumericPrefix) {
  struct Case {
    const char* text;
    const char* want;  // text form of the result
  };
  // Reading skips leading blanks, takes a sign, digits and one point, and stops at the first byte
  // that does not fit: 3.14.15 gives 3.14. A tab is not skipped, and a blank after the sign ends
  // the number, so both give 0. The scale is kept, as in 12.50, and 22 digits come through exactly
  // although they exceed 64 bits.
  const std::vector<Case> cases = {
      {"12abc", "12"},         {"0000000123 ", "123"},  {"000000000a", "0"},  {"          ", "0"},
      {"", "0"},               {"abc", "0"},            {"-", "0"},           {"-12", "-12"},
      {"+7", "7"},             {"  42", "42"},          {"12.50", "12.50"},   {"-0.5x", "-0.5"},
      {".5", "0.5"},           {"12.", "12"},           {"1-2", "1"},         {"- 5", "0"},
      {"1234567890123456789012", "1234567890123456789012"},
      {"3.14.15", "3.14"},     {"1,234", "1"},          {"\t5", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("GuiVal(\"") + c.text + "\")");
    EXPECT_EQ(GuiVal(String(c.text)).ToString(), c.want);
  }
  EXPECT_EQ(GuiVal(String()).ToString(), "0");
}

}  // namespace
