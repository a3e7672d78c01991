// The search's tests of a record and its walk over the range, on a stand-in record source
// that counts the records read.
#include <map>

#include <gtest/gtest.h>

#include "platform/gui/core/Date.h"
#include "search/Search.h"
#include "search/SearchCore.h"
#include "search/tests/Fixture.h"

namespace search_test {
namespace {

// The defaults date a record 15 January 2026, inside the range that Options sets, so a test that
// gives no date never loses a record to the range. Amounts are written in hundredths: "10000" is
// what a typed 100.00 compares equal to.
_REC Record(const char* payee, const char* amount = "-1000", short y = 2026, short m = 1, short d = 15) {
  _REC r;
  RecSetText(r.szPayee, payee);
  RecSetText(r.szAmount, amount);
  r.sYear = y;
  r.sMonth = m;
  r.sDay = d;
  return r;
}

// Hands out its records in the order given. `reads` is both the cursor and the count of records
// delivered; the call that finds the end is not counted. A source therefore serves one walk, and a
// second would go on where the first ended.
class FakeSource : public RecordSource {
 public:
  std::vector<_REC> records;
  std::map<std::int32_t, String> codes;
  int reads = 0;
  short Next(_REC* rec) override {
    if (reads >= static_cast<int>(records.size())) return 1;
    *rec = records[reads++];
    return 0;
  }
  // An unknown handle answers false and leaves the name untouched, which is how a test stands for
  // a code that cannot be read.
  bool CodeName(std::int32_t h, String* name) override {
    auto it = codes.find(h);
    if (it == codes.end()) return false;
    *name = it->second;
    return true;
  }
  bool CategoryName(std::int32_t, String*) override { return false; }
  bool ClassName(std::int32_t, String*) override { return false; }
};

// The value goes through PreparedValue with the same case flag as the options, so without case it
// is upper case, "ab" becoming "AB". The range is January 2026, both days included. Comparison,
// amount, status and omitSplits stay as SearchOptions starts them until a test sets them.
SearchOptions Options(short field, const char* typed, short caseSensitive = 0, short exact = 0) {
  SearchOptions o;
  o.field = field;
  o.caseSensitive = caseSensitive;
  o.exact = exact;
  o.value = PreparedValue(String(typed), caseSensitive);
  o.first = GuiDateTime(2026, 1, 1);
  o.last = GuiDateTime(2026, 1, 31);
  return o;
}

class SearchMatch : public SearchFixture {};

// Without case "ab" is found inside "Cab fare" and "ABC" too; exact match wants the whole payee,
// so only "AB" and "ab" remain. The names are compared in the order of the payee list.
TEST_F(SearchMatch, PayeesByCaseAndExactMatch) {
  struct Case {
    short caseSensitive, exact;
    std::vector<std::string> found;
  } cases[] = {{0, 0, {"Cab fare", "ABC", "AB", "ab"}}, {1, 0, {"Cab fare", "ab"}}, {0, 1, {"AB", "ab"}}};
  for (const Case& c : cases) {
    FakeSource none;
    std::vector<std::string> found;
    for (const char* payee : {"Cab fare", "ABC", "AB", "ab", "Rent"}) {
      const _REC r = Record(payee);
      if (RecordIsHit(Options(kFieldPayee, "ab", c.caseSensitive, c.exact), r, none)) found.push_back(payee);
    }
    EXPECT_EQ(found, c.found) << "case " << c.caseSensitive << " exact " << c.exact;
  }
}

// A closing + or - goes together with the blank before it, but " 12 " ends in no sign and keeps
// its blanks. A sign alone leaves an empty value.
TEST_F(SearchMatch, ACalculatorSignAfterTheValueIsDropped) {
  const struct { const char* typed; const char* value; } cases[] = {
      {"12+", "12"}, {"12 -", "12"}, {" 12 ", " 12 "}, {"ab", "AB"}, {"+", ""}};
  for (const auto& c : cases) EXPECT_EQ(PreparedValue(String(c.typed), 0).str(), c.value) << c.typed;
}

// Code 7 has a name and code 8 has none. A readable code hides the cheque number altogether: 105
// does not find the record that carries both. A code of 0 or one that cannot be read falls back to
// the cheque.
TEST_F(SearchMatch, TheNumberFieldSearchesTheCodeBeforeTheCheque) {
  FakeSource source;
  source.codes[7] = String("Rent");
  _REC withCode = Record("Landlord");
  withCode.lCheq = 105;
  withCode.hCode = 7;
  _REC chequeOnly = withCode;
  chequeOnly.hCode = 0;
  _REC unreadableCode = withCode;
  unreadableCode.hCode = 8;
  EXPECT_EQ(RecordText(kFieldNumber, withCode, source).str(), "Rent");
  EXPECT_EQ(RecordText(kFieldNumber, chequeOnly, source).str(), "105");
  EXPECT_EQ(RecordText(kFieldNumber, unreadableCode, source).str(), "105");
  EXPECT_FALSE(RecordIsHit(Options(kFieldNumber, "105"), withCode, source));
  EXPECT_TRUE(RecordIsHit(Options(kFieldNumber, "rent"), withCode, source));
}

// The sign counts: -150.00 is not above 100.00, though its size is, and it passes "<=". Unequal is
// written "!="; "<>" gives no hit even for 150.00.
TEST_F(SearchMatch, AmountsCompareAsSignedNumbers) {
  FakeSource none;
  const struct { const char* op; const char* amount; bool hit; } cases[] = {
      {">", "15000", true}, {">", "-15000", false}, {">", "10000", false}, {">=", "10000", true},
      {"<", "9999", true}, {"<=", "-15000", true}, {"=", "10000", true}, {"!=", "10000", false},
      {"!=", "2000", true}, {"<>", "15000", false}};
  for (const auto& c : cases) {
    SearchOptions o = Options(kFieldAmount, "100.00");
    o.comparison = String(c.op);
    o.amount = DollarToScaled(String("100.00"));
    EXPECT_EQ(RecordIsHit(o, Record("Pay", c.amount), none), c.hit) << c.op << " " << c.amount;
  }
}

// With an empty value the status alone decides. The deleted record stands twice, with others
// between, so the walk has to go on after its first hit.
TEST_F(SearchMatch, AStatusWithoutValueAdmitsExactlyItsRecords) {
  FakeSource source;
  _REC deleted = Record("Gone");
  deleted.bDeleted = 1;
  _REC voided = Record("Void");
  voided.bVoid = 1;
  _REC posted = Record("Later");
  posted.hPost = 3;
  source.records = {Record("Open"), deleted, voided, posted, deleted};
  SearchOptions o = Options(kFieldPayee, "");
  o.status = kStatusDeleted;
  std::vector<std::string> found;
  SearchWalk(o, source, [] { return false; }, [&](const _REC& r) { found.push_back(GuiStrTrim(RecText(r.szPayee)).str()); });
  EXPECT_EQ(found, (std::vector<std::string>{"Gone", "Gone"}));
}

// The walk relies on records in date order, since the first one past the range ends it. The one of
// 31 December is read and passed over, which makes four reads for two hits.
TEST_F(SearchMatch, TheWalkListsTheLastDayAndEndsAtTheFirstRecordAfter) {
  FakeSource source;
  source.records = {Record("Dec", "1", 2025, 12, 31), Record("First", "1", 2026, 1, 1), Record("Last", "1", 2026, 1, 31),
                    Record("Feb", "1", 2026, 2, 1), Record("Later", "1", 2026, 2, 2), Record("More", "1", 2026, 3, 1)};
  SearchOptions o = Options(kFieldPayee, "");
  o.status = kStatusAny;
  o.value = String("");
  std::vector<std::string> found;
  SearchWalk(o, source, [] { return false; }, [&](const _REC& r) { found.push_back(GuiStrTrim(RecText(r.szPayee)).str()); });
  EXPECT_EQ(found, (std::vector<std::string>{"First", "Last"}));
  EXPECT_EQ(source.reads, 4);  // the record of 1 February ends the walk; nothing after it is read
}

// The stop is asked for once a record has been read and before it is tested: the third hit raises
// the request, the fourth record is read and the walk ends without counting it.
TEST_F(SearchMatch, AStopRequestEndsTheWalkAtTheNextRecord) {
  FakeSource source;
  for (int i = 0; i < 10; ++i) source.records.push_back(Record("Pay"));
  int hits = 0;
  const WalkEnd end = SearchWalk(Options(kFieldPayee, "pay"), source, [&] { return hits == 3; }, [&](const _REC&) { ++hits; });
  EXPECT_EQ(end, WalkEnd::kStopped);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(source.reads, 4);
}

// A split record has bSplit set and no parent, and stays; a line is known by its lhParent,
// whatever its value.
TEST_F(SearchMatch, OmitSplitsLeavesOutSplitLinesOnly) {
  FakeSource source;
  _REC parent = Record("Shop");
  parent.bSplit = 1;
  _REC split = Record("Shop");
  split.lhParent = 5;
  source.records = {parent, split};
  SearchOptions o = Options(kFieldPayee, "shop");
  o.omitSplits = 1;
  int hits = 0;
  SearchWalk(o, source, [] { return false; }, [&](const _REC& r) { EXPECT_EQ(r.lhParent, 0); ++hits; });
  EXPECT_EQ(hits, 1);
}

// The all-fields test looks into each text on its own; it must find what the joined text of
// all fields would give, a value across two texts (with its TAB) and exact match included.
TEST_F(SearchMatch, AllFieldsFindsWhatTheJoinedTextHolds) {
  _REC r = Record("Cab fare", "-125050");
  RecSetText(r.szMemo, "to the airport");
  r.lCheq = 105;
  const char* values[] = {"cab", "airport", "105", "1,250.50", "-1,2", "50", "fare\t-1", "\tto the",
                          "x", "cab fare", "105\tCab fare\t-1,250.50\tto the airport\t"};
  for (short exact : {0, 1}) {
    for (const char* v : values) {
      // A new source for each value, because the last walk left its cursor at the end.
      FakeSource source;
      source.records = {r};
      const SearchOptions o = Options(kFieldAll, v, 0, exact);
      const String joined = GuiStrUpper(RecordText(kFieldAll, r, source));
      // The expected answer is worked out from the joined text, not written in the table. That
      // text is put in upper case because the value was prepared without case. A find at position
      // 0 counts, hence >= 0.
      const bool expected = exact ? joined.str() == o.value.str() : GuiStrSearch(joined, o.value) >= 0;
      int hits = 0;
      SearchWalk(o, source, [] { return false; }, [&](const _REC&) { ++hits; });
      EXPECT_EQ(hits == 1, expected) << "\"" << v << "\" exact " << exact;
    }
  }
}

}  // namespace
}  // namespace search_test
