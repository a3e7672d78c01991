// Key navigation: exact and nearest entries, first and last, duplicates by record bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "isam/low/isamlow.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::TempHome;

namespace {

using Finder = std::int32_t (*)(IndexHandle*, DataHandle*, std::int16_t, const void*, void*);

// Gives the record bytes that follow the key in an index with duplicates, low byte first.
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

TEST(Navigate, UniqueKeys) {
  TempHome home;
  IndexHandle* h = OPNIDX("N.IDX", 1, 0, 0);
  ADDKEY(h, nullptr, 0, "B", 2);
  ADDKEY(h, nullptr, 0, "D", 4);
  ADDKEY(h, nullptr, 0, "F", 6);
  // The gaps between B, D and F let a probe fall between entries: from E, SERKEY goes up to F and
  // PERKEY down to D. A '?' as the expected key means that the buffer stays untouched when nothing
  // is found. The row with record bytes shows that a unique index ignores what follows the key.
  struct Case { const char* name; Finder find; std::string key; std::int32_t record; char found; } cases[] = {
      {"SERKEY D", SERKEY, "D", 4, 'D'}, {"AFTKEY D", AFTKEY, "D", 6, 'F'},
      {"PRVKEY D", PRVKEY, "D", 2, 'B'}, {"PERKEY D", PERKEY, "D", 4, 'D'},
      {"SERKEY E", SERKEY, "E", 6, 'F'}, {"PERKEY E", PERKEY, "E", 4, 'D'},
      {"SERKEY G", SERKEY, "G", 0, '?'}, {"PRVKEY A", PRVKEY, "A", 0, '?'},
      {"AFTKEY D with record bytes", AFTKEY, "D\x01\x02\x03\x04", 6, 'F'},
      {"PRVKEY B", PRVKEY, "B", 0, '?'}, {"AFTKEY F", AFTKEY, "F", 0, '?'},
  };
  for (const auto& c : cases) {
    char out = '?';
    EXPECT_EQ(c.find(h, nullptr, 0, c.key.data(), &out), c.record) << c.name;
    EXPECT_EQ(out, c.found) << c.name << ": key buffer";
    // Finding no entry on the wanted side is an ordinary answer of 0, not an error.
    EXPECT_EQ(ERRCOD(), kOk) << c.name;
  }
  // GETKEY takes only an exact match, so C gives 0 where SERKEY would move on to D.
  EXPECT_EQ(GETKEY(h, nullptr, 0, "C"), 0);
  EXPECT_EQ(GETKEY(h, nullptr, 0, "F"), 6);
  char out = '?';
  EXPECT_EQ(FRSKEY(h, nullptr, 0, &out), 2);
  EXPECT_EQ(out, 'B');
  EXPECT_EQ(LASKEY(h, nullptr, 0, &out), 6);
  EXPECT_EQ(out, 'F');
  CLSIDX(h);
}

TEST(Navigate, EmptyIndex) {
  TempHome home;
  IndexHandle* h = OPNIDX("E.IDX", 3, 0, 0);
  // The filler tells a buffer that was blanked from one that was left alone.
  char out[3] = {'x', 'x', 'x'};
  EXPECT_EQ(FRSKEY(h, nullptr, 0, out), 0);
  // FRSKEY and LASKEY report an empty index as an error and blank the buffer, while SERKEY below
  // just finds nothing and leaves kOk.
  EXPECT_EQ(ERRCOD(), kIndexEmpty);
  EXPECT_EQ(std::string(out, 3), "   ");
  std::memcpy(out, "xxx", 3);
  EXPECT_EQ(LASKEY(h, nullptr, 0, out), 0);
  EXPECT_EQ(ERRCOD(), kIndexEmpty);
  EXPECT_EQ(std::string(out, 3), "   ");
  EXPECT_EQ(SERKEY(h, nullptr, 0, "abc", out), 0);
  EXPECT_EQ(ERRCOD(), kOk);
  // A null handle or key also returns 0, so only ERRCOD tells it from a search without a result.
  EXPECT_EQ(SERKEY(nullptr, nullptr, 0, "abc", out), 0);
  EXPECT_EQ(ERRCOD(), kInvalidArgument);
  EXPECT_EQ(SERKEY(h, nullptr, 0, nullptr, out), 0);
  EXPECT_EQ(ERRCOD(), kInvalidArgument);
  CLSIDX(h);
}

TEST(Navigate, DuplicatesByStoredRecordBytes) {
  TempHome home;
  IndexHandle* h = OPNIDX("D.IDX", 1, 0, 1);
  ADDKEY(h, nullptr, 0, "J", 9);
  // By stored bytes the three entries stand in the order 256, 1, 2, because 256 begins with a zero
  // byte.
  for (std::int32_t r : {1, 2, 256}) ADDKEY(h, nullptr, 0, "K", r);
  ADDKEY(h, nullptr, 0, "L", 3);
  // Four zero bytes sort before the record bytes of each K entry and four FF bytes after them, so
  // these probes reach the first and the last K.
  std::string zeros(4, '\0'), ones(4, '\xFF');
  struct Case { const char* name; Finder find; std::string key; std::int32_t record; char found; } cases[] = {
      {"SERKEY K 00", SERKEY, "K" + zeros, 256, 'K'},
      {"AFTKEY K 256", AFTKEY, "K" + Le32(256), 1, 'K'},
      {"AFTKEY K 1", AFTKEY, "K" + Le32(1), 2, 'K'},
      {"AFTKEY K 2", AFTKEY, "K" + Le32(2), 3, 'L'},
      {"PERKEY K FF", PERKEY, "K" + ones, 2, 'K'},
      {"PRVKEY K 256", PRVKEY, "K" + Le32(256), 9, 'J'},
      {"PERKEY K 1", PERKEY, "K" + Le32(1), 1, 'K'},
  };
  for (const auto& c : cases) {
    char out = '?';
    EXPECT_EQ(c.find(h, nullptr, 0, c.key.data(), &out), c.record) << c.name;
    EXPECT_EQ(out, c.found) << c.name;
  }
  EXPECT_EQ(GETKEY(h, nullptr, 0, ("K" + Le32(2)).data()), 2);
  // An exact search compares the record bytes too, so K with record 0 is not found although K
  // exists.
  EXPECT_EQ(GETKEY(h, nullptr, 0, ("K" + zeros).data()), 0);
  CLSIDX(h);
}

TEST(Navigate, RecordLockOfTheEntryFound) {
  TempHome home;
  DataHandle* d = OPNDAT("L.DTA", 213, 0);
  DataHandle* other = OPNDAT("L.DTA", 213, 0);
  IndexHandle* h = OPNIDX("L.IDX", 1, 0, 0);
  ADDKEY(h, nullptr, 0, "A", 1);
  ADDKEY(h, nullptr, 0, "B", 2);
  ASSERT_EQ(SETLOK(other, 2), kOk);
  char out = '?';
  // The entry is found first and its record locked afterwards. A refused lock turns the result
  // into 0, so a caller must not take a filled buffer as success.
  EXPECT_EQ(SERKEY(h, d, kLockRecord, "B", &out), 0);
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  EXPECT_EQ(out, 'B') << "the key is already in the buffer";
  EXPECT_EQ(SERKEY(h, d, kLockRecord, "A", &out), 1);
  // The lock outlasts the search, and the caller has to release it.
  EXPECT_EQ(SETLOK(other, 1), kLockedElsewhere) << "the found record is locked";
  CLSIDX(h);
  CLSDAT(d);
  CLSDAT(other);
}

TEST(Navigate, NodeBeyondTheEndOfTheFile) {
  TempHome home;
  IndexHandle* h = OPNIDX("X.IDX", 1, 0, 0);
  ADDKEY(h, nullptr, 0, "A", 1);
  // The index is closed before its bytes are changed and opened again afterwards, so the new
  // handle works from the altered file.
  CLSIDX(h);
  std::string bytes = testing_support::ReadFileBytes(home.file("X.IDX"));
  bytes[9] = 7;  // the root now names node 7, which the file does not hold
  testing_support::WriteFileBytes(home.file("X.IDX"), bytes);
  h = OPNIDX("X.IDX", 1, 0, 0);
  char out;
  // The open gives a usable handle, and the bad root comes to light only when a search follows it.
  EXPECT_EQ(SERKEY(h, nullptr, 0, "A", &out), 0);
  EXPECT_EQ(ERRCOD(), kBadSlot);
  EXPECT_EQ(FRSKEY(h, nullptr, 0, &out), 0);
  // A root that cannot be read gives kBadSlot, which keeps damage apart from the kIndexEmpty of an
  // index without keys.
  EXPECT_EQ(ERRCOD(), kBadSlot);
  CLSIDX(h);
}
