// Data files: the header slot, the free chain, transfers, modes and their failures.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

#include "isam/low/isamlow.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempHome.h"

using testing_support::FileSizeLimit;

using namespace isamlow;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

// Lays a value out low byte first, the order the header fields and the free chain links have on
// disk: 213 gives D5 00 00 00. The cast to unsigned keeps the shift plain for negative values too.
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// The transfer calls take no length, so a buffer must hold a whole record. The default is the
// record length the files of these tests are opened with.
std::string Record(char fill, int length = 213) { return std::string(length, fill); }


}  // namespace

// Pins the first slot byte for byte, then shows that taking a record number and writing the record
// are two separate steps on the file.
TEST(DataFile, NewFileHeaderBytes) {
  TempHome home;
  DataHandle* h = OPNDAT("12.DTA", 213, 3);
  ASSERT_NE(h, nullptr) << ERRCOD();
  // The mark, four 4-byte fields and two more bytes make the 19-byte header. 194 zeros fill it up
  // to 213, because the header takes a whole record slot.
  std::string expected = "H" + Le32(0) + Le32(0) + Le32(0) + Le32(213) + std::string(2, '\0') +
                         std::string(194, '\0');
  EXPECT_EQ(ReadFileBytes(home.file("12.DTA")), expected);
  EXPECT_EQ(NEWREC(h, 0), 1);
  EXPECT_EQ(std::filesystem::file_size(home.file("12.DTA")), 213u) << "a new slot is not written";
  std::string rec = Record('a');
  EXPECT_EQ(WRTDAT(h, 1, rec.data()), kOk);
  // Slot 0 is the header, so record 1 starts at byte 213 and the file now ends at 2 * 213 = 426.
  EXPECT_EQ(std::filesystem::file_size(home.file("12.DTA")), 426u);
  std::string back(213, '\0');
  EXPECT_EQ(READAT(h, 1, back.data()), kOk);
  EXPECT_EQ(back, rec);
  CLSDAT(h);
  std::string bytes = ReadFileBytes(home.file("12.DTA"));
  EXPECT_EQ(bytes.substr(5, 4), Le32(1)) << "highest";
  EXPECT_EQ(bytes.substr(9, 4), Le32(1)) << "in use";
}

// The free chain works as a stack kept in the file: the header names the slot returned last, and
// each free slot names the one returned before it.
TEST(DataFile, FreeChainIsLastReturnedFirstReused) {
  TempHome home;
  DataHandle* h = OPNDAT("F.DTA", 213, 0);
  ASSERT_NE(h, nullptr);
  for (int i = 1; i <= 6; ++i) {
    ASSERT_EQ(NEWREC(h, 0), i);
    std::string rec = Record(static_cast<char>('0' + i));
    ASSERT_EQ(WRTDAT(h, i, rec.data()), kOk);
  }
  EXPECT_EQ(GETDFU(h), 6);
  EXPECT_EQ(RETREC(h, 0, 3), kOk);
  EXPECT_EQ(GETDFU(h), 5);
  EXPECT_EQ(RETREC(h, 0, 5), kOk);
  EXPECT_EQ(GETDFU(h), 4);
  // Returning slots lowers the count in use but not the highest number, since the file keeps its
  // length and the slots wait on the chain.
  EXPECT_EQ(GETDFS(h), 6);
  std::string bytes = ReadFileBytes(home.file("F.DTA"));
  EXPECT_EQ(bytes.substr(1, 4), Le32(5)) << "free head";
  // A free slot is the mark FF, the next free number in four bytes, then zeros: 1 + 4 + 208 = 213.
  // Slot 5 links to 3, which was the head when 5 came back.
  EXPECT_EQ(bytes.substr(5 * 213, 213), "\xFF" + Le32(3) + std::string(208, '\0'));
  // The chain is used up first, 5 and then 3, with the highest number still 6. Only the third call
  // finds it empty and goes on to number 7.
  struct Step { std::int32_t record, highest, inUse; } steps[] = {{5, 6, 5}, {3, 6, 6}, {7, 7, 7}};
  for (const auto& s : steps) {
    EXPECT_EQ(NEWREC(h, 0), s.record);
    EXPECT_EQ(GETDFS(h), s.highest) << "after taking " << s.record;
    EXPECT_EQ(GETDFU(h), s.inUse) << "after taking " << s.record;
  }
  CLSDAT(h);
}

TEST(DataFile, ReturningASlotNotInUseIsRefused) {
  TempHome home;
  DataHandle* h = OPNDAT("R.DTA", 213, 0);
  ASSERT_NE(h, nullptr);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(NEWREC(h, 0), i);
    std::string rec = Record('r');
    ASSERT_EQ(WRTDAT(h, i, rec.data()), kOk);
  }
  ASSERT_EQ(RETREC(h, 0, 2), kOk);
  std::string before = ReadFileBytes(home.file("R.DTA"));
  // With slots 1 to 3 taken and 2 returned, the valid numbers are 1 and 3. Returning 2 a second
  // time would link the slot to itself, so the file must stay unchanged to the byte.
  struct Case { const char* name; std::int32_t record; } cases[] = {
      {"already free", 2}, {"zero", 0}, {"negative", -1}, {"beyond highest", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(RETREC(h, 0, c.record), kInvalidArgument) << c.name;
    EXPECT_EQ(ERRCOD(), kInvalidArgument) << c.name;
    EXPECT_EQ(ReadFileBytes(home.file("R.DTA")), before) << c.name << ": file changed";
  }
  // The chain still hands each slot out once.
  EXPECT_EQ(NEWREC(h, 0), 2);
  // Slot 2 came off the chain only once, so the next number is one past the highest, 3 + 1.
  EXPECT_EQ(NEWREC(h, 0), 4);
  CLSDAT(h);
}

TEST(DataFile, OpeningRefusals) {
  TempHome home;
  DataHandle* h = OPNDAT("W.DTA", 213, 0);
  ASSERT_NE(h, nullptr);
  CLSDAT(h);
  testing_support::WriteFileBytes(home.file("E.DTA"), "");
  // Each case must give its own code, as the caller sees only a null handle. The length 18 is one
  // byte short of the 19-byte header that slot 0 has to hold.
  struct Case { const char* name; const char* path; std::int16_t length, share, code; } cases[] = {
      {"other record length", "W.DTA", 100, 0, kWrongFile},
      {"empty file", "E.DTA", 213, 0, kWrongFile},
      {"missing directory", "nodir\\X.DTA", 213, 0, kFileNotFound},
      {"record length below the header", "S.DTA", 18, 0, kInvalidArgument},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OPNDAT(c.path, c.length, c.share), nullptr) << c.name;
    EXPECT_EQ(ERRCOD(), c.code) << c.name;
  }
  // A refused record length must leave no file behind, or a later open with a valid length would
  // find one that does not match.
  EXPECT_FALSE(std::filesystem::exists(home.file("S.DTA")));
  EXPECT_EQ(OPNDAT(nullptr, 213, 0), nullptr);
  EXPECT_EQ(ERRCOD(), kInvalidArgument);
}

// Exclusive use is refused both ways: nobody joins an exclusive open, and an exclusive open cannot
// start while a shared one exists. Closing the handle ends the claim.
TEST(DataFile, ExclusiveShareMode) {
  TempHome home;
  DataHandle* a = OPNDAT("X.DTA", 213, kShareExclusive);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(OPNDAT("X.DTA", 213, 0), nullptr);
  EXPECT_EQ(ERRCOD(), kAccessDenied);
  EXPECT_EQ(OPNDAT("X.DTA", 213, kShareExclusive), nullptr);
  EXPECT_EQ(ERRCOD(), kAccessDenied);
  CLSDAT(a);
  DataHandle* b = OPNDAT("X.DTA", 213, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(OPNDAT("X.DTA", 213, kShareExclusive), nullptr) << "refused while shared elsewhere";
  CLSDAT(b);
}

TEST(DataFile, NoLockModeRefusesWriting) {
  TempHome home;
  DataHandle* h = OPNDAT("N.DTA", 213, 0);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(NEWREC(h, 0), 1);
  std::string rec = Record('n');
  ASSERT_EQ(WRTDAT(h, 1, rec.data()), kOk);
  ASSERT_EQ(SETMOD(h, 1, 0), kOk);
  std::string before = ReadFileBytes(home.file("N.DTA"));
  // Here the negative code itself is returned, while a null handle or a refused lock gives 0. A
  // caller therefore has a record number only when the result is above 0.
  EXPECT_EQ(NEWREC(h, 0), kRefused);
  EXPECT_EQ(ERRCOD(), kRefused);
  std::string other = Record('o');
  EXPECT_EQ(WRTDAT(h, 1, other.data()), kRefused);
  // The comparison covers the header as well, so the refused NEWREC has not counted a record
  // either.
  EXPECT_EQ(ReadFileBytes(home.file("N.DTA")), before);
  std::string back(213, '\0');
  EXPECT_EQ(READAT(h, 1, back.data()), kOk);
  EXPECT_EQ(back, rec);
  CLSDAT(h);
}

TEST(DataFile, ReadsBeyondTheEndAndNullArguments) {
  TempHome home;
  DataHandle* h = OPNDAT("B.DTA", 213, 0);
  ASSERT_NE(h, nullptr);
  std::string buf(213, '\0');
  // The new file holds just its header slot, so slot 1 would begin exactly at the end of the file.
  EXPECT_EQ(READAT(h, 1, buf.data()), kBadSlot);
  // Slot 1 is also beyond the end here, yet the null buffer decides the code: arguments are
  // checked before the slot.
  EXPECT_EQ(READAT(h, 1, nullptr), kInvalidArgument);
  EXPECT_EQ(READAT(nullptr, 1, buf.data()), kInvalidArgument);
  EXPECT_EQ(WRTDAT(nullptr, 1, buf.data()), kInvalidArgument);
  EXPECT_EQ(GETDFS(nullptr), kInvalidArgument);
  EXPECT_EQ(GETDFU(nullptr), kInvalidArgument);
  EXPECT_EQ(NEWREC(nullptr, 0), 0);
  EXPECT_EQ(ERRCOD(), kInvalidArgument);
  CLSDAT(h);
  CLSDAT(nullptr);
}

// A run of new slots' locks that its change left (ended without ending the run) goes at the
// open's next lock or release of a slot; the slot that call names stays as it asks.
TEST(DataFile, ARunOfNewSlotsLeftByItsChangeGoesAtTheOpensNextSlotCall) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "a release" : "a lock");
    TempHome home;
    DataHandle* a = OPNDAT("R.DTA", 213, 0);
    DataHandle* b = OPNDAT("R.DTA", 213, 0);
    ASSERT_TRUE(a && b);
    // Puts this thread inside a change of the set. Outside one, NEWREC would lock only the slot it
    // hands out and no run would exist.
    const void* outer = HoldSetHeaders(a);
    ASSERT_EQ(NEWREC(a, kLockRecord), 1);  // the run: slots 1 to 256
    if (!release) {
      // Releasing one slot inside the change leaves the run standing, as the refusal of slot 2
      // below shows. It also makes the later SETLOK take slot 1 anew.
      ASSERT_EQ(FRELOK(a, 1), kOk);
    }
    EXPECT_EQ(SETLOK(b, 2), kLockedElsewhere) << "held by the run";
    RestoreSetHeaders(outer);
    EXPECT_EQ(SETLOK(b, 2), kLockedElsewhere) << "still, until the open's next slot call";
    ASSERT_EQ(release ? FRELOK(a, 1) : SETLOK(a, 1), kOk);
    EXPECT_EQ(SETLOK(b, 2), kOk) << "the run is given back";
    // Slot 1 follows the call that named it, free after the release and held after the lock,
    // although it was part of the run as well.
    EXPECT_EQ(SETLOK(b, 1), release ? kOk : kLockedElsewhere);
    CLSDAT(a);
    CLSDAT(b);
  }
}

// A header naming fewer slots than the file holds is damaged, whichever open lengthened the
// file: the length a new slot is checked against is this open's own only while no other
// open has written since.
TEST(DataFile, NewSlotRefusedWhenTheFileHoldsMoreThanItsHeaderNames) {
  struct Case {
    const char* what;
    bool byOther;    // the slot past the header's highest written by the other open
    bool pastEnd;    // written at all (else the file ends where the header says)
  };
  for (const Case& c : {Case{"this open, past the end", false, true}, Case{"the other open, past the end", true, true},
                        Case{"nothing past the end", false, false}}) {
    SCOPED_TRACE(c.what);
    TempHome home;
    DataHandle* a = OPNDAT("S.DTA", 213, 0);
    DataHandle* b = OPNDAT("S.DTA", 213, 0);
    ASSERT_TRUE(a && b);
    const std::string rec = Record('s');
    for (int i = 1; i <= 2; ++i) {
      ASSERT_EQ(NEWREC(a, 0), i);
      ASSERT_EQ(WRTDAT(a, i, rec.data()), kOk);
    }
    if (c.pastEnd) {
      // WRTDAT does not hold the slot against the header's highest number, so this write lengthens
      // the file to four slots while the header still names two.
      ASSERT_EQ(WRTDAT(c.byOther ? b : a, 3, rec.data()), kOk);
      EXPECT_EQ(NEWREC(a, 0), 0);
      EXPECT_EQ(ERRCOD(), kBadSlot);
      EXPECT_EQ(NEWREC(b, 0), 0) << "the other open alike";
    } else {
      // The control case: three slots in the file and a highest number of 2 agree, so number 3 is
      // given out.
      EXPECT_EQ(NEWREC(a, 0), 3);
    }
    CLSDAT(a);
    CLSDAT(b);
  }
}

TEST(DataFile, NewRecordWhoseLockFailsGoesBack) {
  TempHome home;
  DataHandle* a = OPNDAT("L.DTA", 213, 0);
  DataHandle* b = OPNDAT("L.DTA", 213, 0);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(SETLOK(b, 1), kOk);  // the other open holds slot 1
  // The number is chosen before its lock is tried. When the lock is refused the slot has to go
  // back, or it would stay counted in use with nobody knowing its number.
  EXPECT_EQ(NEWREC(a, kLockRecord), 0);
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  ASSERT_EQ(FRELOK(b, 1), kOk);
  EXPECT_EQ(NEWREC(a, kLockRecord), 1) << "the slot went back on the chain";
  EXPECT_EQ(SETLOK(b, 1), kLockedElsewhere) << "and now comes back locked";
  // The same for a slot reused from the chain, which still carries its free mark.
  std::string rec = Record('x');
  ASSERT_EQ(WRTDAT(a, 1, rec.data()), kOk);
  ASSERT_EQ(NEWREC(a, 0), 2);
  ASSERT_EQ(WRTDAT(a, 2, rec.data()), kOk);
  ASSERT_EQ(RETREC(a, 0, 2), kOk);
  ASSERT_EQ(SETLOK(b, 2), kOk);
  EXPECT_EQ(NEWREC(a, kLockRecord), 0);
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  ASSERT_EQ(FRELOK(b, 2), kOk);
  EXPECT_EQ(NEWREC(a, 0), 2) << "the reused slot went back on the chain";
  // Number 3 shows that slot 2 had gone back on the chain once and not twice.
  EXPECT_EQ(NEWREC(a, 0), 3);
  // A slot taken and never written may be returned, though it still reads as free.
  EXPECT_EQ(RETREC(a, 0, 2), kOk);
  // Three slots were taken and slot 2 returned, which leaves 1 and 3 in use.
  EXPECT_EQ(GETDFU(a), 2);
  CLSDAT(a);
  CLSDAT(b);
}

TEST(DataFile, FailedWritesAreReported) {
  TempHome home;
  {
    // A first open that cannot write its header leaves no file behind.
    FileSizeLimit limit(100);
    // A limit of 100 bytes cuts the 213-byte header slot short. A stump left on disk would make
    // later opens fail as a wrong file.
    EXPECT_EQ(OPNDAT("D.DTA", 213, 0), nullptr);
    EXPECT_EQ(ERRCOD(), kNoSpace);
  }
  EXPECT_FALSE(std::filesystem::exists(home.file("D.DTA")));
  DataHandle* h = OPNDAT("D.DTA", 213, 0);
  ASSERT_NE(h, nullptr) << "a later open creates it afresh";
  ASSERT_EQ(NEWREC(h, 0), 1);
  std::string rec = Record('d');
  ASSERT_EQ(WRTDAT(h, 1, rec.data()), kOk);
  ASSERT_EQ(NEWREC(h, 0), 2);
  {
    // The limit of 436 bytes leaves room for slots 0 and 1, which end at 426, and for ten bytes of
    // slot 2.
    FileSizeLimit limit(2 * 213 + 10);
    EXPECT_EQ(WRTDAT(h, 2, rec.data()), kNoSpace) << "a record cut short is no success";
    std::string before = ReadFileBytes(home.file("D.DTA")).substr(0, 213);
    // Taking a number still works under the limit, because only the header in slot 0 is written
    // and the new slot is not.
    ASSERT_EQ(NEWREC(h, 0), 3);
    EXPECT_LT(RETREC(h, 0, 3), 0) << "the free mark of slot 3 cannot be written";
    EXPECT_NE(ERRCOD(), kOk);
    // The free mark is written before the header. If it fails at byte 639, the header neither
    // links slot 3 nor lowers the count, and the file stays consistent.
    EXPECT_EQ(GETDFU(h), 3) << "the header is unchanged when the slot write failed";
  }
  CLSDAT(h);
}
