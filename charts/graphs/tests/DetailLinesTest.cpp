// The detail lines: their order in a list, the header, reading short lines, the lists by
// number, the handle of a replaced line, and names holding a TAB.
#include "charts/graphs/tests/GraphsFixture.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/National.h"
#include "platform/prf/Prf.h"

namespace graphs_test {
namespace {

class DetailLines : public GraphsFixture {
 protected:
  void SetUp() override {
    GraphsFixture::SetUp();
    Accounts({{"Current"}});
    ASSERT_TRUE(Open({"1", "0", "0"}));
    WaitBuilt();
    for (USHORT id : {kDetailList, kHiddenLines, kSummarizedLines, kZoomedLines}) C(id)->DeleteAll();
  }
  static _GRAPHLINE Line(short y, short m, short d, const char* item, std::int32_t handle = 7) {
    _GRAPHLINE l;
    l.sYear = y, l.sMonth = m, l.sDay = d;
    l.szNumber = "101", l.szPayee = "Grocer", l.szAmount = "-12.50", l.szAccount = "Current";
    l.szItem = item;
    l.iAmount = Scaled(-1250);
    l.sAcctType = 2, l.hItem = handle, l.sSeries = 2;
    return l;
  }
};

TEST_F(DetailLines, LinesRunByDateThenItemAndTheHeaderStaysFirst) {
  _GRAPHLINE l = Line(2024, 3, 2, "Food");
  EXPECT_EQ(DetailListItem(kDetailInsert, &l, kDetailRead, kListShown), 0);
  l = Line(2024, 3, 1, "Rent");
  EXPECT_EQ(DetailListItem(kDetailInsert, &l, kDetailRead, kListShown), 0) << "1 March goes before 2 March";
  l = Line(2024, 3, 1, "Books");
  EXPECT_EQ(DetailListItem(kDetailInsert, &l, kDetailRead, kListShown), 0) << "Books before Rent on the same day";
  EXPECT_EQ(DetailListItem(0, nullptr, kDetailHeader, kListShown), 0);
  l = Line(2023, 12, 31, "Old");
  EXPECT_EQ(DetailListItem(kDetailInsert, &l, kDetailRead, kListShown), 1) << "after the header";
  const char* items[] = {"", "Old", "Books", "Rent", "Food"};
  ASSERT_EQ(C(kDetailList)->ItemCount(), 5);
  for (SHORT i = 1; i < 5; ++i) {
    _GRAPHLINE r;
    ASSERT_EQ(DetailListItem(i, &r, kDetailRead, kListShown), 0);
    EXPECT_EQ(r.szItem.str(), items[i]) << i;
  }
  EXPECT_EQ(C(kDetailList)->GetItemHandle(0), 0);
  EXPECT_EQ(C(kDetailList)->GetItemHandle(1), 7) << "an inserted line's handle is its item's";
}

// The month graph's lean read gives what the whole read gives, for lines with names that
// hold TABs, an item and amount past 16 bits, and the header.
TEST_F(DetailLines, TheFiguresReadAsTheWholeLineReads) {
  const struct { short y, m; const char* item; std::int32_t handle; long long amount; short series; } cases[] = {
      {2024, 1, "Food", 7, -1250, 2}, {1999, 12, "Tab\tin name", 1300000005, 123456789012LL, 3},
      {2025, 2, "", -2, 0, 1}, {2024, 6, "Pay", 40000, 1, 1}};
  DetailListItem(0, nullptr, kDetailHeader, kListShown);
  for (const auto& c : cases) {
    _GRAPHLINE l = Line(c.y, c.m, 1, c.item, c.handle);
    l.iAmount = Scaled(c.amount);
    l.sSeries = c.series;
    DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
  }
  for (int i = 0; i < DetailLineCount(kListShown); ++i) {
    _GRAPHLINE whole;
    DetailLineFigures lean;
    ASSERT_EQ(DetailListItem(i, &whole, kDetailRead, kListShown), 0) << i;
    ASSERT_EQ(DetailListFigures(i, &lean, kListShown), 0) << i;
    EXPECT_EQ(lean.year, whole.sYear) << i;
    EXPECT_EQ(lean.month, whole.sMonth) << i;
    EXPECT_EQ(lean.amount, whole.iAmount) << i;
    EXPECT_EQ(lean.item, whole.hItem) << i;
    EXPECT_EQ(lean.series, whole.sSeries) << i;
  }
  DetailLineFigures none;
  EXPECT_EQ(DetailListFigures(DetailLineCount(kListShown), &none, kListShown), kDetailNoLine);
}

TEST_F(DetailLines, TheHeaderReadsBackAsZerosAndTheColumnTitles) {
  DetailListItem(0, nullptr, kDetailHeader, kListShown);
  _GRAPHLINE h = Line(1, 1, 1, "x");
  ASSERT_EQ(DetailListItem(0, &h, kDetailRead, kListShown), 0);
  EXPECT_EQ(h.sYear, 0);
  EXPECT_EQ(h.sMonth, 0);
  EXPECT_EQ(h.sDay, 0);
  EXPECT_EQ(h.szDate.str(), T(138));
  EXPECT_EQ(h.szNumber.str(), T(291));
  EXPECT_EQ(h.szPayee.str(), T(292));
  EXPECT_EQ(h.szAmount.str(), T(372));
  EXPECT_EQ(h.szAccount.str(), T(191));
  EXPECT_EQ(h.szItem.str(), T(564));
  EXPECT_TRUE(h.iAmount.IsZero());
  EXPECT_EQ(h.hItem, 0);
}

TEST_F(DetailLines, AShortLineReadsItsDateAndDefaultsTheRest) {
  C(kDetailList)->InsertItem("20010315x\t2001\t3\t15");
  _GRAPHLINE r = Line(1999, 1, 1, "other");
  ASSERT_EQ(DetailListItem(0, &r, kDetailRead, kListShown), 0);
  EXPECT_EQ(r.sYear, 2001);
  EXPECT_EQ(r.sMonth, 3);
  EXPECT_EQ(r.sDay, 15);
  EXPECT_EQ(r.szDate.str(), "03/15/2001") << "the national order: month, day, year";
  EXPECT_EQ(r.szAmount.str(), "0");
  EXPECT_TRUE(r.iAmount.IsZero());
  EXPECT_EQ(r.szItem.str(), "");
  EXPECT_EQ(r.hItem, 0);
  EXPECT_EQ(r.sSeries, 0);
}

TEST_F(DetailLines, EveryFieldComesBackAndATransferKeepsItsShownAmount) {
  _GRAPHLINE l = Line(2024, 5, 9, "Savings", 12);
  l.iAmount = Scaled(0);
  l.szAmount = "250.00";
  l.ZoomMark = 1;
  l.sSeries = 3;
  DetailListItem(kDetailInsert, &l, kDetailRead, kListZoomed);
  _GRAPHLINE r;
  ASSERT_EQ(DetailListItem(0, &r, kDetailRead, kListZoomed), 0);
  EXPECT_EQ(r.szNumber.str(), "101");
  EXPECT_EQ(r.szPayee.str(), "Grocer");
  EXPECT_EQ(r.szAmount.str(), "250.00");
  EXPECT_TRUE(r.iAmount.IsZero());
  EXPECT_EQ(r.szAccount.str(), "Current");
  EXPECT_EQ(r.szItem.str(), "Savings");
  EXPECT_EQ(r.sAcctType, 2);
  EXPECT_EQ(r.hItem, 12);
  EXPECT_EQ(r.sSeries, 3);
  EXPECT_EQ(r.ZoomMark, 1);
  EXPECT_EQ(r.szDate.str(), "05/09/2024");
}

TEST_F(DetailLines, AListNumberOutsideTheFourDoesNothing) {
  _GRAPHLINE l = Line(2024, 1, 1, "x");
  struct Case {
    const char* name;
    short index, mode, want;
  } cases[] = {{"read", 0, kDetailRead, kDetailNoLine}, {"insert", kDetailInsert, kDetailRead, 0},
               {"replace", 3, kDetailReplace, 3}};
  for (short list : {short(4), short(-1)})
    for (const auto& c : cases) EXPECT_EQ(DetailListItem(c.index, &l, c.mode, list), c.want) << c.name << " " << list;
  for (USHORT id : {kDetailList, kHiddenLines, kSummarizedLines, kZoomedLines}) EXPECT_EQ(C(id)->ItemCount(), 0);
}

TEST_F(DetailLines, ReplaceKeepsTheListHandleAndAnEmptyItemReadsNothing) {
  _GRAPHLINE l = Line(2024, 1, 1, "First", 5);
  DetailListItem(kDetailInsert, &l, kDetailRead, kListHidden);
  l = Line(2024, 2, 1, "Second", 9);
  EXPECT_EQ(DetailListItem(0, &l, kDetailReplace, kListHidden), 0);
  EXPECT_EQ(C(kHiddenLines)->GetItemHandle(0), 5);
  _GRAPHLINE r;
  DetailListItem(0, &r, kDetailRead, kListHidden);
  EXPECT_EQ(r.szItem.str(), "Second");
  C(kHiddenLines)->InsertItem("");
  _GRAPHLINE kept = Line(1990, 1, 1, "kept");
  EXPECT_EQ(DetailListItem(1, &kept, kDetailRead, kListHidden), kDetailNoLine);
  EXPECT_EQ(kept.szItem.str(), "kept") << "the record stays as it was";
}

TEST_F(DetailLines, ATabInANameIsWrittenAsABlankSoTheLineReadsIntoItsFields) {
  _GRAPHLINE l = Line(2024, 4, 4, "Car\tfuel");
  l.szPayee = "Shell\tStation";
  l.szNumber = "A\tB";
  l.szAccount = "My\taccount";
  DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
  _GRAPHLINE r;
  ASSERT_EQ(DetailListItem(0, &r, kDetailRead, kListShown), 0);
  EXPECT_EQ(r.szNumber.str(), "A B");
  EXPECT_EQ(r.szPayee.str(), "Shell Station");
  EXPECT_EQ(r.szAccount.str(), "My account");
  EXPECT_EQ(r.szItem.str(), "Car fuel");
  EXPECT_EQ(r.iAmount, Scaled(-1250));
  EXPECT_EQ(r.hItem, 7);
  EXPECT_EQ(r.sSeries, 2);
}

// The build's line text is its fields as the plain formats give them, TAB-joined: a key of
// "%04d%02d%02d" and the item, the numbers in decimal, the texts with a TAB as a blank and
// the graph amount as Scaled's text, for dates outside four and two digits, amounts of
// every scale up to where GMP's own text takes over and past 64 bits, and no amount.
TEST_F(DetailLines, TheComposedLineIsItsFieldsInTheirPlainFormats) {
  const auto parse = [](const char* t) { return *Scaled::Parse(t); };
  struct Case {
    short year, month, day;
    std::optional<Scaled> amount;
    std::int32_t handle;
    const char* item;
    const char* why;
  } cases[] = {
      {2024, 3, 5, Scaled(-1250), 17, "Food", "the usual line"},
      {0, 0, 0, Scaled(0), 0, "", "all zeros, empty item"},
      {9999, 99, 99, parse("0.5"), -2, "Top:Mid", "the last key of four and two digits"},
      {10000, 1, 1, parse("-0.05"), 2147483647, "Tab\there", "a year of five digits"},
      {-1, 12, 31, parse("12.345"), -2147483647 - 1, "X", "a negative year"},
      {2024, 100, -3, parse("-0.0000000000000000000000000000000000000001"), 5, "Y", "a scale of 40"},
      {2024, 1, 1, parse("0.00000000000000000000000000000000000000001"), 5, "Y", "a scale of 41: GMP's text"},
      {2024, 1, 1, parse("-92233720368547758080"), 5, "Z", "past 64 bits"},
      {2024, 1, 1, parse("9223372036854775807"), 5, "Z", "the largest long"},
      {2024, 1, 1, std::nullopt, 5, "Z", "no amount: 0"},
  };
  for (const Case& c : cases) {
    DetailLineParts parts;
    parts.year = c.year, parts.month = c.month, parts.day = c.day;
    parts.number = "N\t1", parts.payee = "", parts.amount = "-12.50", parts.account = "Current";
    parts.item = c.item;
    parts.graphAmount = c.amount ? &*c.amount : nullptr;
    parts.acctType = -32768, parts.itemHandle = c.handle, parts.series = 32767, parts.zoomMark = 1;
    char key[32];
    std::snprintf(key, sizeof key, "%04d%02d%02d", c.year, c.month, c.day);
    std::string item = c.item;
    std::replace(item.begin(), item.end(), '\t', ' ');
    const std::string want = key + item + "\t" + std::to_string(c.year) + "\t" + std::to_string(c.month) + "\t" +
                             std::to_string(c.day) + "\tN 1\t\t-12.50\tCurrent\t" + item + "\t" +
                             (c.amount ? c.amount->ToString() : std::string("0")) + "\t-32768\t" +
                             std::to_string(c.handle) + "\t32767\t1";
    EXPECT_EQ(DetailLineCompose(parts), want) << c.why;
    std::string kept = "before";
    DetailLineComposeAppend(&kept, parts);
    EXPECT_EQ(kept, "before" + want) << c.why;
  }
}

TEST_F(DetailLines, ColumnWidthsFollowTheLongestTextsInCharacters) {
  Graphs().DetailColWidth = {};
  _GRAPHLINE l = Line(2024, 4, 4, "Café");
  l.szPayee = "A much longer payee";
  DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
  const auto& w = Graphs().DetailColWidth;
  EXPECT_EQ(w[0], 3);   // number
  EXPECT_EQ(w[1], 19);  // payee
  EXPECT_EQ(w[2], 4) << "four characters, five bytes";
  EXPECT_EQ(w[3], 7);   // account
  EXPECT_EQ(w[4], 6);   // amount
}

// The build's own sort of many lines puts them as a stable sort by the lists' comparison
// does: letters folded, shorter first on a common start, equal lines in their first order,
// lines of one day among themselves and lines that do not come by date.
TEST_F(DetailLines, TheOwnSortOfManyLinesGivesTheListsOrder) {
  std::vector<std::vector<std::string>> cases = {
      {"20240302food\tb", "20240301Rent\ta", "20240301books\tc", "20240301BOOKS\tc", "20240301Books\td",
       "20240302Food\ta", "20240302food\tb"},
      {"20240301b", "2024030", "20240301", "20240301a", "2024", "20240301B", "", "20240301\xc3\xa9",
       "20240301\x7f", "20240301_", "20240301["},
      {"19991231z", "20000101a", "20000101a", "20000101A", "20000102", "20000102\tq"},
      {"zz", "ZZ", "a", "A", "20240301x", "Zz", "20240301X"},
      {"20240301Top 1:Mid 2:Leaf 3\tb", "20240301TOP 1:MID 2:LEAF 3\ta", "20240301Top 1:Mid 2:Leaf 2\tz",
       "20240301Top 1:Mid 2", "20240301Top 1:Mid 2:leaf 3", "20240301Top 1:Mi", "20240301Top 1:Mid"},
      {std::string("20240301AB\0\0", 12), "20240301AB", std::string("20240301AB\0", 11),
       std::string("20240301AB\0\0\0\0\0\0x", 17), std::string("20240301AB\0\0\0\0\0\0", 16)},
      // Differences about the 32nd byte (the end of the folded starts): before it, at it,
      // just after it, in case only, in a zero byte or in length alone.
      {"20240301Top 1:Mid 2:Leaf 3\t2024\tA", "20240301Top 1:Mid 2:Leaf 3\t2024\ta", "20240301Top 1:Mid 2:Leaf 3\t2024\t",
       "20240301Top 1:Mid 2:Leaf 3\t202", "20240301Top 1:Mid 2:Leaf 3\t2024\tAb", "20240301Top 1:Mid 2:Leaf 3\t2024\taB",
       "20240301Top 1:Mid 2:Leaf 3\t2024\tA0", "20240301Top 1:Mid 2:Leaf 3\t2023\tz", "20240301Top 1:Mid 2:Leaf 3\t2025",
       std::string("20240301Top 1:Mid 2:Leaf 3\t2024\0", 32), std::string("20240301Top 1:Mid 2:Leaf 3\t2024\t\0", 33),
       std::string("20240301Top 1:Mid 2:Leaf 3\t2024\0\0", 33)},
      // Long common starts: a difference or a folded one inside an eight-byte run, at its
      // first or last byte, in the last bytes after the runs, or only in length.
      {"20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\tx", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPAYEE A\tx",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\ty", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\tX",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee B\ta",
       "20240301top 1:mid 2:leaf 3\t2024\t3\t1\tpayee a\tw", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\tx",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\tx1", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tPayee A\tx0",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t2", "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\t"},
      // The bytes either side of the letters, in the folded starts and after them: '@' and
      // '[' beside the capitals, '`' and '{' beside the small letters, and bytes of the top
      // half whose low seven bits are letters (never folded).
      {"@", "A", "Z", "[", "`", "a", "z", "{", "\xc1", "\xe1", "\xfa", "\xda", "\xfb", "\xe0",
       "2024@", "2024a", "2024`", "2024{", "2024z", "2024Z", "2024\xe1", "2024\xc1",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t@", "20240301Top 1:Mid 2:Leaf 3\t2024\t`",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t{", "20240301Top 1:Mid 2:Leaf 3\t2024\t[",
       "20240301Top 1:Mid 2:Leaf 3\t2024\tz", "20240301Top 1:Mid 2:Leaf 3\t2024\tZ",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t\xe1", "20240301Top 1:Mid 2:Leaf 3\t2024\t\xc1",
       "20240301Top 1:Mid 2:Leaf 3\t2024\t\xfa", "20240301Top 1:Mid 2:Leaf 3\t2024\t\xda",
       "20240301aBc@`{[zZ\xe1\xc1qQ", "20240301AbC@`{[Zz\xc1\xe1Qq", "20240301abc@`{[zz\xe1\xe1qq"}};
  // Many lines of one day alike but for case, with a few that differ after their starts,
  // more than a sort places one by one: the alike keep their first order.
  std::vector<std::string> alike;
  for (int i = 0; i < 60; ++i)
    alike.push_back(i % 7 == 3 ? "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tB" + std::to_string(i)
                    : i % 2    ? "20240301Top 1:Mid 2:Leaf 3\t2024\t3\t1\tsame"
                               : "20240301TOP 1:MID 2:LEAF 3\t2024\t3\t1\tSAME");
  cases.push_back(alike);
  for (const auto& texts : cases) {
    std::vector<DetailListLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) lines.emplace_back(texts[i], static_cast<ULONG>(i));
    std::vector<DetailListLine> expected = lines;
    std::stable_sort(expected.begin(), expected.end(), DetailListOrder);
    std::vector<DetailListLine> got = lines;
    DetailListSort(&got);
    EXPECT_EQ(got, expected) << texts.front();
    std::vector<std::size_t> order = DetailListSortedOrder(lines);
    ASSERT_EQ(order.size(), lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(lines[order[i]], expected[i]) << i;
  }
}

// Many lines are sorted in parts at once: the order stays a stable sort's whatever the
// count either side of where the parts begin, whether the lines come by day (a day running
// across a part's edge, or one day alone) or not, with lines alike but for case in every part.
TEST_F(DetailLines, ManyLinesSortedInPartsKeepTheOrderOfOneStableSort) {
  enum Kind { kByDay, kOneDay, kNotByDay };
  const auto text = [](Kind kind, std::size_t i) {
    char day[32];
    std::snprintf(day, sizeof day, "2024%04zu", kind == kByDay ? i / 997 : kind == kOneDay ? 301 : 302 - i % 2);
    return std::string(day) + (i % 3 ? "Top 1:Mid 2:Leaf 3" : "TOP 1:MID 2:LEAF 3") + "\t2024\t3\t1\t" +
           std::to_string(i % 5);
  };
  for (std::size_t n : {16383, 16384, 16385, 40001})
    for (Kind kind : {kByDay, kOneDay, kNotByDay}) {
      std::vector<DetailListLine> lines;
      for (std::size_t i = 0; i < n; ++i) lines.emplace_back(text(kind, i), static_cast<ULONG>(i));
      std::vector<DetailListLine> expected = lines;
      std::stable_sort(expected.begin(), expected.end(), DetailListOrder);
      const std::vector<std::size_t> order = DetailListSortedOrder(lines);
      ASSERT_EQ(order.size(), n);
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < n; ++i) wrong += lines[order[i]] != expected[i];
      EXPECT_EQ(wrong, 0u) << n << " lines, kind " << kind;
    }
}

// A line's amount reads as the amount function shows it, under every national form of
// decimals and separators, at the edges of the thousands groups and of a long.
TEST_F(DetailLines, ALinesAmountIsShownAsTheAmountFunctionShowsIt) {
  const NationalSettings kept = CommonNational();
  const auto national = [](const char* thousands, const char* decimal, const char* digits) {
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", thousands);
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", decimal);
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDigits", digits);
    NationalSettingsRead();
  };
  const struct { const char *thousands, *decimal, *digits; } settings[] = {
      {",", ".", "2"}, {".", ",", "2"}, {"", ".", "0"}, {" ", ",", "3"}, {"'", ".", "1"}};
  const std::vector<Scaled> amounts = {
      Scaled(0), Scaled(1), Scaled(-1), Scaled(9), Scaled(99), Scaled(-100), Scaled(999), Scaled(1000),
      Scaled(-1250), Scaled(99999), Scaled(100000), Scaled(-123456), Scaled(1234567), Scaled(-12345678),
      Scaled(2147483647LL), Scaled(-9223372036854775807LL - 1), Scaled(9223372036854775807LL),
      Scaled(mpz_class("123456789012345678901234"), 0), Scaled(mpz_class("-98765432109876543210"), 0),
      Scaled(mpz_class(-125099), 2), Scaled(mpz_class(5), 1)};
  for (const auto& s : settings) {
    national(s.thousands, s.decimal, s.digits);
    for (const Scaled& a : amounts)
      EXPECT_EQ(DetailLineAmount(a).str(), ScaledToDollar(a, kAmountSigned).str()) << a.ToString() << " " << s.digits;
  }
  national(kept.thousands.c_str(), kept.decimal.c_str(), std::to_string(kept.digits).c_str());
  EXPECT_EQ(CommonNational().digits, kept.digits);
}

}  // namespace
}  // namespace graphs_test
