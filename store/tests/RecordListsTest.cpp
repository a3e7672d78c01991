#include "store/RecordLists.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gui/core/Files.h"
#include "store/Frame.h"
#include "store/RecordRead.h"
#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::TransactionFixture;

// Walks until a non-zero result; the handles seen and the result that ended the walk.
struct Walk {
  std::vector<std::int32_t> handles;
  short end = 0;
};

template <typename Fn>
Walk WalkAll(Fn step, _REC& rec, short& started) {
  Walk w;
  for (int guard = 0; guard < 1000; ++guard) {
    const short r = step(&rec, &started);
    if (r != 0) {
      w.end = r;
      return w;
    }
    w.handles.push_back(rec.lhRec);
  }
  return w;
}

class RecordListsTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
    // Date order: 1 (1996-12-31), 2 (1997-01-05), 3 (1997-09-05), 4 (1997-10-01, cheque 9),
    // 5 (1997-10-01, deposit), 6 (1998-02-02, deleted), with split lines 7 and 8 of
    // record 3 dated like it.
    Add(1, 1996, 12, 31, "10");
    Add(2, 1997, 1, 5, "20");
    Add(3, 1997, 9, 5, "30", [](_REC& r) { r.bSplit = 1; r.hCode = 5; });
    Add(4, 1997, 10, 1, "-40", [](_REC& r) { r.lCheq = 9; r.hCode = 5; r.hClass = 2; });
    Add(5, 1997, 10, 1, "50", [](_REC& r) { r.hCat = 8; });
    Add(6, 1998, 2, 2, "60", [](_REC& r) { r.bDeleted = 1; r.hPost = 3; });
    Add(7, 1997, 9, 5, "12", [](_REC& r) { r.lhParent = 3; r.lCheq = 1; r.hCode = 5; });
    Add(8, 1997, 9, 5, "18", [](_REC& r) { r.lhParent = 3; r.lCheq = 2; r.hCat = 8; });
  }
  template <typename Edit = void (*)(_REC&)>
  void Add(std::int32_t h, short y, short m, short d, const char* amount,
           Edit edit = [](_REC&) {}) {
    _REC r = Rec(bank_, y, m, d, amount);
    r.lhRec = h;
    edit(r);
    Put(r);
  }
  Walk Fwd(short y, short m, short d) {
    _REC rec = Rec(bank_, y, m, d, "0");
    short started = 0;
    return WalkAll([&](_REC* p, short* s) { return RecordsListFwd(File(bank_), Info(bank_), kCard, p, s); },
                   rec, started);
  }
  Walk Bck(short y, short m, short d) {
    _REC rec = Rec(bank_, y, m, d, "0");
    short started = 0;
    return WalkAll([&](_REC* p, short* s) { return RecordsListBck(File(bank_), Info(bank_), kCard, p, s); },
                   rec, started);
  }
  // One step of the date walk either way.
  short DateStep(bool forward, _REC* rec, short* started) {
    return forward ? RecordsListFwd(File(bank_), Info(bank_), kCard, rec, started)
                   : RecordsListBck(File(bank_), Info(bank_), kCard, rec, started);
  }
  // The date walk either way from the day of record 3 up to it.
  void WalkToRecord3(bool forward, _REC* rec, short* started) {
    *rec = Rec(bank_, 1997, 9, 5, "0");
    do {
      ASSERT_EQ(DateStep(forward, rec, started), 0);
    } while (rec->lhRec != 3);
  }
  short bank_ = 0;
};

using H = std::vector<std::int32_t>;

TEST_F(RecordListsTest, DateWalksStartAtTheirPrefixAndEndWithEndOfIndex) {
  struct Case {
    short y, m, d;
    H forward, backward;
    const char* why;
  } cases[] = {
      {0, 0, 0, {1, 2, 7, 8, 3, 4, 5, 6}, {6, 5, 4, 3, 8, 7, 2, 1}, "no year: the whole set"},
      {1997, 0, 0, {2, 7, 8, 3, 4, 5, 6}, {5, 4, 3, 8, 7, 2, 1}, "year alone"},
      {1997, 9, 0, {7, 8, 3, 4, 5, 6}, {3, 8, 7, 2, 1}, "year and month"},
      {1997, 9, 5, {7, 8, 3, 4, 5, 6}, {3, 8, 7, 2, 1}, "full date"},
      {1997, 0, 5, {2, 7, 8, 3, 4, 5, 6}, {5, 4, 3, 8, 7, 2, 1}, "a day without month is ignored"},
      {1997, 9, 6, {4, 5, 6}, {3, 8, 7, 2, 1}, "a date no record carries"},
      {1999, 1, 1, {}, {6, 5, 4, 3, 8, 7, 2, 1}, "after every record"},
      {1990, 1, 1, {1, 2, 7, 8, 3, 4, 5, 6}, {}, "before every record"},
  };
  for (const Case& c : cases) {
    const Walk f = Fwd(c.y, c.m, c.d);
    EXPECT_EQ(f.handles, c.forward) << "forward, " << c.why;
    EXPECT_EQ(f.end, isamhigh::kEndOfIndex) << "forward, " << c.why;
    EXPECT_EQ(StoreModule().listDirection, 0) << c.why;
    const Walk b = Bck(c.y, c.m, c.d);
    EXPECT_EQ(b.handles, c.backward) << "backward, " << c.why;
    EXPECT_EQ(b.end, isamhigh::kEndOfIndex) << "backward, " << c.why;
  }
}

TEST_F(RecordListsTest, DateWalkKeepsCallerFieldsAndResetsItsFlag) {
  _REC rec = Rec(bank_, 1998, 2, 2, "0");
  rec.lhPrev = 777;
  rec.hAccount = 99;
  short started = 0;
  ASSERT_EQ(RecordsListFwd(File(bank_), Info(bank_), kCard, &rec, &started), 0);
  EXPECT_EQ(rec.lhRec, 6);
  EXPECT_EQ(rec.bDeleted, 1) << "deleted records are walked";
  EXPECT_EQ(rec.lhPrev, 777);
  EXPECT_EQ(rec.hAccount, 99);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(StoreModule().listDirection, 1);
  EXPECT_EQ(RecordsListFwd(File(bank_), Info(bank_), kCard, &rec, &started), isamhigh::kEndOfIndex);
  EXPECT_EQ(rec.lhRec, 6) << "unchanged by the end";
  EXPECT_EQ(started, 0);
  EXPECT_EQ(StoreModule().listDirection, 0);
}

TEST_F(RecordListsTest, DateWalkReportsAClosedSet) {
  _REC rec = Rec(bank_, 0, 0, 0, "0");
  short started = 0;
  AInfo none{};
  none.key[0].sFile = 120;  // not open
  EXPECT_EQ(RecordsListFwd(0, &none, kCard, &rec, &started), isamhigh::kNotOpen);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(RecordsListBck(0, &none, kCard, &rec, &started), isamhigh::kNotOpen);
}

TEST_F(RecordListsTest, SplitLinesEndWithOtherKeyAndPutTheDateWalkBackOnTheParent) {
  struct Case {
    bool forward;
    std::int32_t next;
    const char* why;
  } cases[] = {{true, 4, "forward walk goes on after the parent"},
               {false, 8, "backward walk goes on before the parent"}};
  // A line of a later parent, so that the lines of 3 end on another key.
  Add(10, 1999, 1, 1, "1", [](_REC& r) { r.lhParent = 5; });
  for (const Case& c : cases) {
    // Walk by date up to record 3, list its lines, then take one more date step.
    _REC rec = Rec(bank_, 1997, 9, 5, "0");
    short started = 0;
    auto step = [&] {
      return c.forward ? RecordsListFwd(File(bank_), Info(bank_), kCard, &rec, &started)
                       : RecordsListBck(File(bank_), Info(bank_), kCard, &rec, &started);
    };
    do {
      ASSERT_EQ(step(), 0) << c.why;
    } while (rec.lhRec != 3);
    _REC line;
    line.hAccount = bank_;
    short splitStarted = 0;
    H lines;
    short r;
    while ((r = RecordListSplits(File(bank_), Info(bank_), kCard, 3, &line, &splitStarted)) == 0)
      lines.push_back(line.lhRec);
    EXPECT_EQ(lines, (H{7, 8})) << c.why;
    EXPECT_EQ(r, isamhigh::kOtherKey) << c.why;
    EXPECT_EQ(splitStarted, 0) << c.why;
    EXPECT_EQ(line.lhRec, 8) << "keeps the last line";
    ASSERT_EQ(step(), 0) << c.why;
    EXPECT_EQ(rec.lhRec, c.next) << c.why;
  }
}

TEST_F(RecordListsTest, AfterAnEndedForwardWalkTheSplitWalkRepositionsBackward) {
  EXPECT_EQ(Fwd(0, 0, 0).end, isamhigh::kEndOfIndex);
  ASSERT_EQ(StoreModule().listDirection, 0);
  _REC line;
  line.hAccount = bank_;
  short started = 0;
  while (RecordListSplits(File(bank_), Info(bank_), kCard, 3, &line, &started) == 0) {
  }
  EXPECT_EQ(StoreModule().listDirection, -1) << "put back with the backward walk";
  // The date index stands on the parent: a backward step goes on before it.
  _REC rec;
  short dateStarted = 1;
  ASSERT_EQ(RecordsListBck(File(bank_), Info(bank_), kCard, &rec, &dateStarted), 0);
  EXPECT_EQ(rec.lhRec, 8);
}

TEST_F(RecordListsTest, SplitWalkOfARecordWithoutLinesAndOfABadHandle) {
  _REC line;
  line.hAccount = bank_;
  short started = 5;
  EXPECT_EQ(RecordListSplits(File(bank_), Info(bank_), kCard, 0, &line, &started), kStoreRefused);
  EXPECT_EQ(started, 5) << "flag untouched";
  for (const std::int32_t parent : {5, 1}) {  // 1: the first handle, walked like any other
    started = 0;
    const short r = RecordListSplits(File(bank_), Info(bank_), kCard, parent, &line, &started);
    EXPECT_TRUE(r == isamhigh::kOtherKey || r == isamhigh::kEndOfIndex) << parent << ": " << r;
  }
  // The last parent in the split index: its walk runs off the end of the index.
  started = 0;
  EXPECT_EQ(RecordListSplits(File(bank_), Info(bank_), kCard, 9999, &line, &started),
            isamhigh::kEndOfIndex);
}

TEST_F(RecordListsTest, SplitLineTransferKeepsItsCategoryWithoutAFile) {
  _REC r = Rec(bank_, 1997, 9, 5, "5");
  r.lhRec = 9;
  r.lhParent = 3;
  r.hLinkAcct = 4;  // no data file for account 4
  Put(r);
  _REC line;
  line.hAccount = bank_;
  short started = 0;
  H seen;
  while (RecordListSplits(File(bank_), Info(bank_), kCard, 3, &line, &started) == 0) {
    seen.push_back(line.lhRec);
    if (line.lhRec == 9) {
      EXPECT_EQ(line.hLinkAcct, 4);
      EXPECT_EQ(line.hCat, kMaxRecordHandle + 4);
    }
  }
  EXPECT_EQ(seen, (H{7, 8, 9}));
}

// A walk given the linked accounts' files looks for each once, at the first transfer naming
// it, and the next walk looks again: a file made during a walk counts from the next walk, one
// removed between walks is missed by the next; the walk without them looks at every record.
// Files made for a run keep each account as the run first found it through all its walks.
TEST_F(RecordListsTest, AWalkLooksForALinkedAccountsFileOnceAndTheNextWalkAgain) {
  constexpr short kOther = 7;  // no account: no data file at first
  for (std::int32_t h : {20, 21})
    Add(h, 1999, 1, static_cast<short>(h - 19), "5", [](_REC& r) {
      r.hLinkAcct = kOther;
      r.lhLink = 900;
      r.hCat = kMaxRecordHandle + kOther;
    });
  const std::filesystem::path file = FileSystemPath(FolderDirectory(kCard) + String("\\7.DTA"));
  ASSERT_FALSE(std::filesystem::exists(file));
  using Seen = std::vector<std::pair<short, std::int32_t>>;  // each record's link and category
  const auto walk = [&](LinkedAccountFiles* files, bool makeAfterFirst) {
    Seen seen;
    _REC rec = Rec(bank_, 1999, 1, 1, "0");
    short started = 0;
    while ((files ? RecordsListFwd(File(bank_), Info(bank_), kCard, &rec, &started, files)
                  : RecordsListFwd(File(bank_), Info(bank_), kCard, &rec, &started)) == 0) {
      seen.emplace_back(rec.hLinkAcct, rec.hCat);
      if (makeAfterFirst && seen.size() == 1) std::ofstream(file) << "x";
    }
    return seen;
  };
  const std::pair<short, std::int32_t> dropped{0, 0}, linked{kOther, kMaxRecordHandle + kOther};
  LinkedAccountFiles files;
  EXPECT_EQ(walk(&files, true), (Seen{dropped, dropped})) << "made during the walk: missing for all of it";
  EXPECT_EQ(walk(&files, false), (Seen{linked, linked})) << "the next walk looks again";
  std::filesystem::remove(file);
  EXPECT_EQ(walk(&files, false), (Seen{dropped, dropped})) << "removed between walks";
  EXPECT_EQ(walk(nullptr, true), (Seen{dropped, linked})) << "without them: a look a record";
  std::filesystem::remove(file);
  // A run's files keep what its first walk found for every later walk, until forgotten.
  LinkedAccountFiles run(LinkedAccountFiles::Scope::kRun);
  EXPECT_EQ(walk(&run, true), (Seen{dropped, dropped})) << "made during the run's first walk";
  EXPECT_EQ(walk(&run, false), (Seen{dropped, dropped})) << "the run's next walk as its first found it";
  run.Forget();
  EXPECT_EQ(walk(&run, false), (Seen{linked, linked})) << "a new run looks again";
  std::filesystem::remove(file);
  EXPECT_EQ(walk(&run, false), (Seen{linked, linked})) << "removed during the run: the run's view stands";
  run.Forget();
  EXPECT_EQ(walk(&run, false), (Seen{dropped, dropped})) << "and the next run misses it";
}

// The lines all at once, between two date steps: the date walk goes on from the parent in
// either direction without being put back, and each line comes as the one-by-one walk gives it.
TEST_F(RecordListsTest, SplitLinesAtOnceLeaveTheDateWalkOnTheParent) {
  Add(10, 1999, 1, 1, "1", [](_REC& r) { r.lhParent = 5; });  // the lines of 3 end on another key
  Add(11, 1997, 9, 5, "7", [](_REC& r) { r.lhParent = 3; r.hLinkAcct = 4; });  // a transfer line
  for (const bool forward : {true, false}) {
    const char* why = forward ? "forward" : "backward";
    _REC rec;
    short started = 0;
    ASSERT_NO_FATAL_FAILURE(WalkToRecord3(forward, &rec, &started)) << why;
    std::vector<_REC> lines(1);  // kept: the lines go after it
    ASSERT_EQ(RecordSplitLines(Info(bank_), 3, &lines), 0) << why;
    H seen;
    for (std::size_t i = 1; i < lines.size(); ++i) seen.push_back(lines[i].lhRec);
    EXPECT_EQ(seen, (H{7, 8, 11})) << why;
    EXPECT_EQ(lines[0].lhRec, 0) << why;
    // The day of 3 runs 7, 8, 3, 11 by date: the walk goes on at 11 after it, at 8 before it.
    ASSERT_EQ(DateStep(forward, &rec, &started), 0) << why;
    EXPECT_EQ(rec.lhRec, forward ? 11 : 8) << why;
    // Each line as RecordListSplits hands it to a blank record.
    _REC one;
    short splitStarted = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      ASSERT_EQ(RecordListSplits(File(bank_), Info(bank_), kCard, 3, &one, &splitStarted), 0) << why;
      EXPECT_EQ(lines[i].lhRec, one.lhRec);
      EXPECT_EQ(lines[i].hCat, one.hCat) << "line " << one.lhRec;
      EXPECT_EQ(std::string(lines[i].szAmount, sizeof one.szAmount), std::string(one.szAmount, sizeof one.szAmount));
      one = _REC{};
    }
    EXPECT_EQ(lines.back().hCat, kMaxRecordHandle + 4) << "a transfer line keeps its category";
  }
}

TEST_F(RecordListsTest, SplitLinesAtOnceOfNoLinesTheLastParentAndABadHandle) {
  struct Case {
    std::int32_t parent;
    short result;
    const char* why;
  } cases[] = {{5, 0, "a record without lines"},
               {3, 0, "the last parent of the split index: its lines run off the index's end"},
               {9999, 0, "a handle no line carries, after every parent"},
               {1, 0, "the first handle, a record without lines"},
               {0, kStoreRefused, "a handle below 1"},
               {-3, kStoreRefused, "a negative handle"}};
  for (const Case& c : cases) {
    std::vector<_REC> lines;
    EXPECT_EQ(RecordSplitLines(Info(bank_), c.parent, &lines), c.result) << c.why;
    EXPECT_EQ(lines.size(), c.parent == 3 ? 2u : 0u) << c.why;
  }
}

// A line's category as both readers hand it: its own unless it is a transfer line, whose
// category names the other account; account 1 is the first that can be.
TEST_F(RecordListsTest, SplitLinesKeepTheirCategoryUnlessTheyAreTransfers) {
  Add(11, 1997, 9, 5, "7", [](_REC& r) { r.lhParent = 3; r.hLinkAcct = 1; r.hCat = 8; });
  const struct {
    std::int32_t line, category;
    const char* why;
  } cases[] = {{7, 0, "no category, no transfer"},
               {8, 8, "a category of its own, no transfer"},
               {11, kMaxRecordHandle + 1, "a transfer line to account 1"}};
  std::vector<_REC> lines;
  ASSERT_EQ(RecordSplitLines(Info(bank_), 3, &lines), 0);
  ASSERT_EQ(lines.size(), std::size(cases));
  _REC one;
  one.hAccount = bank_;
  short started = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(lines[i].lhRec, c.line) << c.why;
    EXPECT_EQ(lines[i].hCat, c.category) << c.why;
    ASSERT_EQ(RecordListSplits(File(bank_), Info(bank_), kCard, 3, &one, &started), 0) << c.why;
    EXPECT_EQ(one.lhRec, c.line) << c.why;
    EXPECT_EQ(one.hCat, c.category) << c.why << ", one line at a time";
    one = _REC{};
    one.hAccount = bank_;
  }
}

TEST_F(RecordListsTest, KeyWalksFindEveryCarrierAndEndWithTheIndexCode) {
  using Fn = short (*)(short, AInfo*, short, _REC*, short*);
  struct Case {
    Fn fn;
    std::int32_t _REC::*field;
    std::int32_t value;
    H expected;
    const char* why;
  } cases[] = {
      {RecordsListCode, &_REC::hCode, 5, {3, 4, 7}, "code on top records and a split line"},
      {RecordsListCategory, &_REC::hCat, 8, {5, 8}, "category"},
      {RecordsListClass, &_REC::hClass, 2, {4}, "class"},
      {RecordsListPost, &_REC::hPost, 3, {6}, "postdated item"},
      {RecordsListCode, &_REC::hCode, 6, {}, "a code no record carries"},
  };
  for (const Case& c : cases) {
    _REC rec;
    rec.*c.field = c.value;
    short started = 0;
    H seen;
    short r;
    while ((r = c.fn(File(bank_), Info(bank_), kCard, &rec, &started)) == 0) {
      seen.push_back(rec.lhRec);
      EXPECT_EQ(rec.*c.field, c.value) << c.why;
    }
    EXPECT_EQ(seen, c.expected) << c.why;
    EXPECT_TRUE(r == isamhigh::kOtherKey || r == isamhigh::kEndOfIndex) << c.why << ": " << r;
    EXPECT_EQ(started, 0) << c.why;
  }
  // Value below 1: refused at once, flag untouched.
  _REC rec;
  short started = 3;
  EXPECT_EQ(RecordsListCode(File(bank_), Info(bank_), kCard, &rec, &started), kStoreRefused);
  EXPECT_EQ(started, 3);
}

TEST_F(RecordListsTest, KeyWalkReturnsATransferCategoryAsStored) {
  _REC r = Rec(bank_, 1999, 1, 1, "5");
  r.lhRec = 20;
  r.hCat = kMaxRecordHandle + 5;
  Put(r);
  _REC rec;
  rec.hCat = kMaxRecordHandle + 5;
  short started = 0;
  ASSERT_EQ(RecordsListCategory(File(bank_), Info(bank_), kCard, &rec, &started), 0);
  EXPECT_EQ(rec.lhRec, 20);
  EXPECT_EQ(rec.hCat, kMaxRecordHandle + 5);
  // A changed key value in pRec is what the next read must match: the next entry (category
  // 8, which sorts after "1300000005" as text) carries another value.
  rec.hCat = 9;
  EXPECT_EQ(RecordsListCategory(File(bank_), Info(bank_), kCard, &rec, &started), isamhigh::kOtherKey);
  EXPECT_EQ(rec.lhRec, 20) << "unchanged";
}

TEST_F(RecordListsTest, WalksInterleaveWithoutDisturbingEachOther) {
  _REC byDate = Rec(bank_, 0, 0, 0, "0");
  short dateStarted = 0;
  _REC byCode;
  byCode.hCode = 5;
  short codeStarted = 0;
  H dates, codes;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(RecordsListFwd(File(bank_), Info(bank_), kCard, &byDate, &dateStarted), 0);
    dates.push_back(byDate.lhRec);
    ASSERT_EQ(RecordsListCode(File(bank_), Info(bank_), kCard, &byCode, &codeStarted), 0);
    codes.push_back(byCode.lhRec);
  }
  EXPECT_EQ(dates, (H{1, 2, 7}));
  EXPECT_EQ(codes, (H{3, 4, 7}));
}

class TwoWalksTest : public RecordListsTest {
 protected:
  // A date walk on a set of its own that lists each parent's lines after it, a date step or
  // a parent's lines a call: the handles in the order seen, and how often the split walk put
  // it back in a direction other than its own.
  struct LinesWalk {
    short file;
    AInfo* info;
    bool forward;
    _REC rec;
    short started = 0;
    H seen;
    int turned = 0;
    bool done = false, lines = false;
    LinesWalk(short f, AInfo* i, bool fw, const _REC& start) : file(f), info(i), forward(fw), rec(start) {}
    void Step() {
      if (lines) {
        lines = false;
        _REC line;
        line.hAccount = rec.hAccount;
        short lineStarted = 0;
        while (RecordListSplits(file, info, kCard, rec.lhRec, &line, &lineStarted) == 0) seen.push_back(line.lhRec);
        if (StoreModule().listDirection != (forward ? 1 : -1)) ++turned;
        return;
      }
      const short r = forward ? RecordsListFwd(file, info, kCard, &rec, &started) : RecordsListBck(file, info, kCard, &rec, &started);
      if (r != 0) {
        done = true;
        return;
      }
      seen.push_back(rec.lhRec);
      lines = rec.bSplit != 0;
    }
    void Whole() {
      while (!done) Step();
    }
  };
  void SetUp() override {
    RecordListsTest::SetUp();
    // A second parent, so each walk crosses two days with lines.
    Add(12, 1998, 1, 10, "5", [](_REC& r) { r.bSplit = 1; });
    Add(13, 1998, 1, 10, "2", [](_REC& r) { r.lhParent = 12; });
    Add(14, 1998, 1, 10, "3", [](_REC& r) { r.lhParent = 12; });
    SecondOpen(bank_);
  }
  LinesWalk Walk(bool forward, bool second) {
    return LinesWalk(second ? others_.back()->file : File(bank_), second ? &others_.back()->info : Info(bank_),
                     forward, Rec(bank_, 0, 0, 0, "0"));
  }
  // What each walk gives alone: a parent, then its lines; each line is also met by date.
  const H forward_{1, 2, 7, 8, 3, 7, 8, 4, 5, 12, 13, 14, 13, 14, 6};
  const H backward_{6, 14, 13, 12, 13, 14, 5, 4, 3, 7, 8, 8, 7, 2, 1};
};

TEST_F(TwoWalksTest, EachAloneGivesItsLinesAndKeepsItsDirection) {
  for (const bool forward : {true, false}) {
    LinesWalk w = Walk(forward, false);
    w.Whole();
    EXPECT_EQ(w.seen, forward ? forward_ : backward_) << forward;
    EXPECT_EQ(w.turned, 0) << forward;
  }
}

TEST_F(TwoWalksTest, InterleavedStepByStepEachGivesWhatItGivesAlone) {
  for (const bool firstForward : {true, false}) {
    LinesWalk a = Walk(firstForward, false), b = Walk(!firstForward, true);
    while (!a.done || !b.done) {
      if (!a.done) a.Step();
      if (!b.done) b.Step();
    }
    EXPECT_EQ(a.seen, firstForward ? forward_ : backward_);
    EXPECT_EQ(b.seen, firstForward ? backward_ : forward_);
    // The other walk stepped between each parent and its lines: the put-back still goes its
    // own walk's way.
    EXPECT_EQ(a.turned, 0) << firstForward;
    EXPECT_EQ(b.turned, 0) << firstForward;
  }
}

TEST_F(TwoWalksTest, TwoThreadsWalkingOppositeWaysEachGiveTheLoneWalk) {
  constexpr int kRounds = 200;
  struct Tally {
    int wrong = 0, turned = 0;
  };
  auto run = [&](bool forward, bool second, Tally* t) {
    for (int i = 0; i < kRounds; ++i) {
      LinesWalk w = Walk(forward, second);
      w.Whole();
      t->wrong += w.seen != (forward ? forward_ : backward_);
      t->turned += w.turned;
    }
  };
  Tally fwd, bck;
  std::thread one(run, true, false, &fwd);
  std::thread two(run, false, true, &bck);
  one.join();
  two.join();
  EXPECT_EQ(fwd.wrong, 0);
  EXPECT_EQ(bck.wrong, 0);
  EXPECT_EQ(fwd.turned, 0);
  EXPECT_EQ(bck.turned, 0);
}

}  // namespace
