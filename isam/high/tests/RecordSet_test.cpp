// File numbers and record sets: numbering, checks, file names, argument rules, the slot layer.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/testing/TransactionSet.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::TempHome;

// Drives the record set calls through the file numbers they hand out, with the files made in a
// temporary directory. A set takes one number for its primary index and data file together and one
// more for an alternate, while a bare index or data file takes one of its own. The numbers are
// shared by the whole program, and numbering is back at 1 once all are closed. So the tests close
// what they open: a number left taken would upset the tests that follow.
TEST(RecordSet, SixAlternatesOpenAsEightFilesOnConsecutiveNumbers) {
  TempHome home;
  std::filesystem::create_directory(home.file("folio.2"));
  AInfo info = TransactionKeys();
  std::int16_t f = OPENINDEXFILE("123", "folio.2", 213, 0, 11, &info);
  ASSERT_EQ(f, 1);
  // The open writes the alternates' numbers back into the caller's table. The primary index and
  // the data file share number 1, so eight files need only seven numbers.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(info.key[i].sFile, 2 + i) << "alternate " << i + 1;
  std::vector<std::string> names = {"123.IDX", "123.DTA", "123.AI1", "123.AI2", "123.AI3",
                                    "123.AI4", "123.AI5", "123.AI6"};
  for (const auto& n : names) EXPECT_TRUE(std::filesystem::exists(home.file("folio.2/" + n))) << n;
  // Beside them only the set's own state ("123.STA"), which no stored format knows of.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(home.file("folio.2")))
    files += e.is_regular_file() && e.path().extension() != ".STA";
  EXPECT_EQ(files, 8);
  EXPECT_TRUE(std::filesystem::exists(home.file("folio.2/123.STA")));
  EXPECT_EQ(CLOSEINDEXFILE(f), kOk);
  // Closing the set's number also closes its alternates, so 2 to 7 must answer as not open along
  // with 1.
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(CHECKINDEXBUFFER(static_cast<std::int16_t>(n), 213), kNotOpen) << n;
}

TEST(RecordSet, FileNames) {
  TempHome home;
  std::filesystem::create_directory(home.file("folio.2"));
  // An extension and blanks in the name give way to the set's own extension. The directory may end
  // in either slash, in none or in blanks, and an empty one means the current directory.
  struct Case { const char* name; const char* dir; const char* expected; } cases[] = {
      {"123.XYZ  ", "folio.2", "folio.2/123.DTA"},
      {"124", "folio.2\\", "folio.2/124.DTA"},
      {"125", "folio.2/", "folio.2/125.DTA"},
      {"126", "folio.2  ", "folio.2/126.DTA"},
      {"127", "", "127.DTA"},
  };
  for (const auto& c : cases) {
    std::int16_t f = OPENINDEXFILE(c.name, c.dir, 213, 0, 11, nullptr);
    ASSERT_GT(f, 0) << c.name;
    EXPECT_TRUE(std::filesystem::exists(home.file(c.expected))) << c.name;
    CLOSEINDEXFILE(f);
  }
}

TEST(RecordSet, ArgumentRules) {
  TempHome home;
  // A key must end inside the record (205 + 11 = 216 is past 213) and be at most 121 bytes long.
  // In the case of record length 19 the key would still fit, so it is the length itself that is
  // refused.
  struct Case { const char* name; std::int16_t length, offset, key, expected; } cases[] = {
      {"no primary key", 213, 0, 0, 1},
      {"key length 0 with an offset", 213, 5, 0, kInvalidArgument},
      {"key past the record", 213, 205, 11, kInvalidArgument},
      {"record length 19", 19, 0, 11, kInvalidArgument},
      {"key length 121", 213, 0, 121, 1},
      {"key length 122", 213, 0, 122, kInvalidArgument},
      {"negative offset", 213, -1, 11, kInvalidArgument},
  };
  for (const auto& c : cases) {
    std::int16_t f = OPENINDEXFILE("S", "", c.length, c.offset, c.key, nullptr);
    if (c.expected > 0) {
      EXPECT_EQ(f, 1) << c.name;
      CLOSEINDEXFILE(f);
    } else {
      EXPECT_EQ(f, c.expected) << c.name;
    }
    // The key length differs between cases, so the files are removed and the next open makes them
    // anew. remove() just returns false for a file that does not exist.
    std::filesystem::remove(home.file("S.IDX"));
    std::filesystem::remove(home.file("S.DTA"));
  }
  EXPECT_FALSE(std::filesystem::exists(home.file("S.IDX"))) << "no primary index without a key";
  EXPECT_EQ(OPENINDEXFILE(nullptr, "", 213, 0, 11, nullptr), kInvalidArgument);
  EXPECT_EQ(OPENINDEXFILE("S", nullptr, 213, 0, 11, nullptr), kInvalidArgument);
}

TEST(RecordSet, AlternateTableRules) {
  TempHome home;
  // Each change is made to a fresh valid table, so it alone decides the result. A segment is
  // length, then offset: {12, 202} ends at 214 in a 213-byte record and is refused, {11, 202} ends
  // exactly at 213 and is accepted.
  struct Case { const char* name; void (*change)(AInfo&); std::int16_t expected; } cases[] = {
      {"ten keys", [](AInfo& a) { a.sKeys = 10; }, kInvalidArgument},
      {"segment one byte past the record", [](AInfo& a) { a.key[5].seg[0] = {12, 202}; }, kInvalidArgument},
      {"ten segments", [](AInfo& a) { a.key[1].sSegments = 10; }, kInvalidArgument},
      {"no segments", [](AInfo& a) { a.key[2].sSegments = 0; }, kInvalidArgument},
      {"segment of length 0", [](AInfo& a) { a.key[3].seg[0].sLength = 0; }, kInvalidArgument},
      {"key of 122 bytes", [](AInfo& a) { a.key[0].sSegments = 1; a.key[0].seg[0] = {122, 0}; }, kInvalidArgument},
      {"segment ending at the record's end", [](AInfo& a) { a.key[5].seg[0] = {11, 202}; }, 1},
  };
  for (const auto& c : cases) {
    AInfo info = TransactionKeys();
    c.change(info);
    std::int16_t f = OPENINDEXFILE("T", "", 213, 0, 11, &info);
    EXPECT_EQ(f, c.expected) << c.name;
    if (f > 0) CLOSEINDEXFILE(f);
    // Nothing stays taken: the next open gets number 1 again.
    std::int16_t g = OPENINDEXFILE("U", "", 213, 0, 11, nullptr);
    EXPECT_EQ(g, 1) << c.name;
    CLOSEINDEXFILE(g);
  }
  AInfo none{};
  std::int16_t f = OPENINDEXFILE("V", "", 213, 0, 11, &none);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(OPENINDEXFILE("W", "", 213, 0, 11, nullptr), 2) << "sKeys 0 takes one number";
  CLOSEINDEXFILE(1);
  CLOSEINDEXFILE(2);
}

TEST(FileNumbers, LimitsAndWrongNumbers) {
  TempHome home;
  std::vector<std::int16_t> taken;
  std::int16_t first = SOPNDAT("D0.DTA", 213, 0);
  EXPECT_EQ(first, 1);
  taken.push_back(first);
  // Numbers run from 1 to 127: the first open took 1, and these 126 opens use up the rest. Data
  // files and sets draw on the same range, so both are refused afterwards.
  for (int i = 1; i < 127; ++i) {
    std::string name = "D" + std::to_string(i) + ".DTA";
    std::int16_t f = SOPNDAT(name.c_str(), 213, 0);
    ASSERT_EQ(f, i + 1);
    taken.push_back(f);
  }
  EXPECT_EQ(SOPNDAT("more.DTA", 213, 0), kNoFileNumber);
  EXPECT_EQ(OPENINDEXFILE("more", "", 213, 0, 11, nullptr), kNoFileNumber);
  for (auto f : taken) EXPECT_EQ(SCLSDAT(f), kOk);
  // A number inside the range with nothing open gives kNotOpen, and so does 0. One outside it, 128
  // or -1, gives kInvalidArgument.
  struct Case { const char* name; std::int16_t file, expected; } cases[] = {
      {"number 0", 0, kNotOpen}, {"number 128", 128, kInvalidArgument}, {"number -1", -1, kInvalidArgument},
      {"a closed number", 5, kNotOpen}};
  std::string rec(213, ' ');
  for (const auto& c : cases) {
    EXPECT_EQ(READINDEXFWD(c.file, rec.data()), c.expected) << c.name;
    EXPECT_EQ(WRITEINDEXRECORD(c.file, rec.data()), c.expected) << c.name;
    EXPECT_EQ(CLOSEINDEXFILE(c.file), c.expected) << c.name;
    EXPECT_EQ(CHECKINDEXBUFFER(c.file, 213), c.expected) << c.name;
    EXPECT_EQ(SGETRRN(c.file), c.expected) << c.name;
    EXPECT_EQ(ORGANISEINDEXFILE(c.file), c.expected) << c.name;
  }
}

// Threads of one program open and close sets at once (the book reads a year's parts side by
// side while its window may open another): each open gets a number of its own, whatever the
// timing, and an open that fails gives its number back.
TEST(FileNumbers, ThreadsOpeningAtOnceNeverShareANumber) {
  TempHome home;
  constexpr int kThreads = 4, kRounds = 150;
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run. The
  // counters are shared, and are read only after the join.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const std::string name = "T" + std::to_string(t);
      const std::string mine = MakeTx(Tx{.handle = 100 + t, .payee = name});
      for (int round = 0; round < kRounds; ++round) {
        AInfo info = TransactionKeys();
        const std::int16_t f = OPENINDEXFILE(name.c_str(), "", 213, 0, 11, &info);
        if (f < 1) {
          ++failed;
          continue;
        }
        // The record is added in the first round alone; later rounds reopen the same files and
        // must find it there.
        if (round == 0 && WRITEINDEXRECORD(f, mine.data()) != kOk) ++failed;
        // Only the handle is filled in, as the key to look for. The read brings back the rest, and
        // the payee, which holds the thread's name, tells whose set the number led to.
        std::string read = MakeTx(Tx{.handle = 100 + t});
        if (GETINDEXRECORDUNLOCKED(f, read.data(), 11) != kOk || read != mine) ++wrong;
        if (CLOSEINDEXFILE(f) != kOk) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0) << "an open read another's set through its number";
  // A failed open leaves no number taken.
  EXPECT_LT(SOPNIDX("no-such-dir/X.IDX", 11, 0, 0), 0);
  EXPECT_LT(SOPNDAT("no-such-dir/X.DTA", 213, 0), 0);
  // Every set is closed by now, so number 1 is free unless one of the two failed opens kept it.
  const std::int16_t next = SOPNDAT("Y.DTA", 213, 0);
  EXPECT_EQ(next, 1);
  SCLSDAT(next);
}

TEST(FileNumbers, SlotLayerChecks) {
  TempHome home;
  std::int16_t set = OPENINDEXFILE("C", "", 213, 0, 11, nullptr);
  std::int16_t idx = SOPNIDX("S.IDX", 11, 0, 0);
  std::int16_t dat = SOPNDAT("S.DTA", 213, 0);
  EXPECT_EQ(CHECKINDEXBUFFER(set, 213), kOk);
  EXPECT_EQ(CHECKINDEXBUFFER(set, 212), kInvalidArgument);
  EXPECT_EQ(CHECKINDEXBUFFER(idx, 213), kNotAllowed);
  // A 122-byte key and a 19-byte record are refused as in OPENINDEXFILE, but here a key length of
  // 0 is refused as well.
  EXPECT_EQ(SOPNIDX("X.IDX", 0, 0, 0), kInvalidArgument);
  EXPECT_EQ(SOPNIDX("X.IDX", 122, 0, 0), kInvalidArgument);
  EXPECT_EQ(SOPNDAT("X.DTA", 19, 0), kInvalidArgument);
  char key[11];
  EXPECT_EQ(SFRSKEY(dat, dat, 0, key), kNotAllowed) << "a data file has no index";
  EXPECT_EQ(SGETDFS(idx), kNotAllowed);
  // The result is a record number, and 0 means there is none: an empty index is not an error.
  EXPECT_EQ(SFRSKEY(idx, 0, 0, key), 0) << "empty index";
  // SGETRRN: the added record until a record is current.
  std::string rec = MakeTx(Tx{.handle = 42});
  ASSERT_EQ(WRITEINDEXRECORD(set, rec.data()), kOk);
  EXPECT_EQ(SGETRRN(set), 1);
  std::string other = MakeTx(Tx{.handle = 41});
  // Slots follow the order of adding, not of the key: handle 41 sorts before 42 but lands in slot
  // 2.
  ASSERT_EQ(WRITEINDEXRECORD(set, other.data()), kOk);
  EXPECT_EQ(SGETRRN(set), 2);
  // rec still holds handle 42, so this read makes slot 1 current, and SGETRRN gives that instead
  // of the last slot added.
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(set, rec.data(), 11), kOk);
  EXPECT_EQ(SGETRRN(set), 1);
  // The index takes the record number as given: dat has no slot 7 yet, and its first SNEWREC below
  // gives 1.
  EXPECT_EQ(SADDKEY(idx, dat, 0, "00000000007", 7), 0);
  EXPECT_EQ(SGETRRN(idx), 7);
  EXPECT_EQ(SGETKEY(idx, dat, 0, "00000000007"), 7);
  EXPECT_EQ(SFRSKEY(idx, dat, 0, key), 7);
  EXPECT_EQ(SDELKEY(idx, dat, 0, "00000000007", 7), 1);
  EXPECT_EQ(SFRSKEY(idx, dat, 0, key), 0);
  EXPECT_EQ(SGETRRN(idx), 7) << "SFRSKEY on an empty index leaves the current record";
  EXPECT_EQ(SNEWREC(dat, 0), 1);
  EXPECT_EQ(SWRTDAT(dat, 1, rec.data()), kOk);
  EXPECT_EQ(SGETRRN(dat), 1);
  EXPECT_EQ(SGETDFU(dat), 1);
  // A slot can be given back once. Accepting it twice would put it among the free slots twice, and
  // two records could then be given the same place.
  EXPECT_EQ(SRETREC(dat, 0, 1), kOk);
  EXPECT_EQ(SRETREC(dat, 0, 1), kInvalidArgument) << "already free";
  // No-lock mode on the set's data file refuses writes through every number of the set.
  ASSERT_EQ(SSETMOD(set, 1, 0), kOk);
  EXPECT_EQ(WRITEINDEXRECORD(set, rec.data()), kNotAllowed);
  ASSERT_EQ(SSETMOD(set, 0, 0), kOk);
  CLOSEINDEXFILE(set);
  SCLSIDX(idx);
  SCLSDAT(dat);
}
