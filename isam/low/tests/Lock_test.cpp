// Slot locks between opens and processes, the access modes and the audit log.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <fstream>

#include "isam/low/isamlow.h"
#include "platform/testing/ChildProcess.h"
#include "platform/dos/File.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using testing_support::ChildProcess;
using testing_support::TempHome;
using testing_support::TestProgram;

namespace {

// Whether another open can lock the single byte at `offset`.
bool ByteFree(const std::string& path, std::uint64_t offset) {
  // A conflict shows up only between separate opens, so the probe makes its own open instead of
  // using the caller's handle. An open that fails also counts as not free.
  std::unique_ptr<dos::File> f;
  if (dos::File::Open(path, dos::Share::kShared, &f)) return false;
  return f->lock(offset, 1) == 0;
}

}  // namespace

TEST(Lock, SlotRanges) {
  TempHome home;
  DataHandle* d = OPNDAT("R.DTA", 213, 0);
  IndexHandle* x = OPNIDX("R.IDX", 11, 0, 0);
  ASSERT_TRUE(d && x);
  // A slot's range is its number times the slot size. Data slot 5 with 213-byte records starts at
  // 5 * 213 = 1065 and ends at 1065 + 212 = 1277. An index slot is 512 bytes whatever the key
  // length, so slot 3 starts at 1536.
  struct Case { const char* name; LowFile* file; const char* path; std::uint32_t slot; std::uint64_t first, last; } cases[] = {
      {"data slot 0", d, "R.DTA", 0, 0, 212},
      {"data slot 5", d, "R.DTA", 5, 1065, 1277},
      {"index slot 3", x, "R.IDX", 3, 1536, 2047},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SETLOK(c.file, c.slot), kOk) << c.name;
    EXPECT_FALSE(ByteFree(c.path, c.first)) << c.name;
    EXPECT_FALSE(ByteFree(c.path, c.last)) << c.name;
    // Slot 0 starts at offset 0, where first - 1 would wrap round to the largest unsigned value.
    if (c.first > 0) {
      EXPECT_TRUE(ByteFree(c.path, c.first - 1)) << c.name;
    }
    // The bytes just outside must stay free, or a lock on one record would also block its
    // neighbour.
    EXPECT_TRUE(ByteFree(c.path, c.last + 1)) << c.name;
    EXPECT_EQ(FRELOK(c.file, c.slot), kOk) << c.name;
    EXPECT_TRUE(ByteFree(c.path, c.first)) << c.name;
  }
  CLSDAT(d);
  CLSIDX(x);
}

TEST(Lock, ModesAndReleaseOfAnUnheldSlot) {
  TempHome home;
  DataHandle* a = OPNDAT("M.DTA", 213, 0);
  DataHandle* b = OPNDAT("M.DTA", 213, 0);
  ASSERT_TRUE(a && b);
  // In plain mode a release has to match a held lock. The refusal is both returned and kept for
  // ERRCOD.
  EXPECT_EQ(FRELOK(a, 2), kRefused) << "not held";
  EXPECT_EQ(ERRCOD(), kRefused);
  ASSERT_EQ(SETLOK(a, 2), kOk);
  EXPECT_EQ(SETLOK(b, 2), kLockedElsewhere) << "two opens in one process conflict";
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  // A second argument of 1 turns locking off for b alone. SETLOK then reports success although a
  // still holds slot 2, so success in this mode gives no exclusion.
  ASSERT_EQ(SETMOD(b, 1, 0), kOk);
  EXPECT_EQ(SETLOK(b, 2), kOk) << "no-lock mode takes nothing";
  // Slot 7 was never locked, yet its release succeeds here, unlike the plain-mode release of slot
  // 2 above.
  EXPECT_EQ(FRELOK(b, 7), kOk);
  EXPECT_EQ(SETMOD(b, 0, 0), kOk);
  // The handle a has held slot 2 all along, so the conflict returns as soon as b locks again.
  EXPECT_EQ(SETLOK(b, 2), kLockedElsewhere) << "plain locking again";
  EXPECT_EQ(SETMOD(nullptr, 0, 0), kInvalidArgument);
  EXPECT_EQ(SETLOK(nullptr, 0), kInvalidArgument);
  EXPECT_EQ(FRELOK(nullptr, 0), kInvalidArgument);
  FRELOK(a, 2);
  CLSDAT(a);
  CLSDAT(b);
}

TEST(Lock, RecordLockHeldByAnotherProgramFailsAtOnce) {
  TempHome home;
  DataHandle* d = OPNDAT("P.DTA", 213, 0);
  ASSERT_NE(d, nullptr);
  ChildProcess child(TestProgram("isam_locker"), {"data", home.file("P.DTA").string(), "213", "3"});
  // The child prints this line once it holds the slot. Without waiting for it, SETLOK could get
  // there first and succeed.
  ASSERT_EQ(child.readLine(), "ready");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(SETLOK(d, 3), kLockedElsewhere);
  // Half a second is shorter than one pause of wait mode, so this bound shows that the default
  // mode does not retry.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
  EXPECT_EQ(SETLOK(d, 4), kOk);
  // End of input tells the child to finish. Waiting for its exit makes sure the lock is gone
  // before slot 3 is tried again.
  child.closeStdin();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(SETLOK(d, 3), kOk);
  CLSDAT(d);
}

TEST(Lock, HeaderLockHeldByAnotherProgram) {
  TempHome home;
  DataHandle* d = OPNDAT("H.DTA", 213, 0);
  IndexHandle* x = OPNIDX("H.IDX", 1, 0, 0);
  ASSERT_TRUE(d && x);
  // The key goes in before the child takes slot 0, because ADDKEY needs that slot and is refused
  // below while it is held.
  ASSERT_EQ(ADDKEY(x, nullptr, 0, "A", 1), kOk);
  ChildProcess dataHolder(TestProgram("isam_locker"), {"data", home.file("H.DTA").string(), "213", "0"});
  ChildProcess indexHolder(TestProgram("isam_locker"), {"index", home.file("H.IDX").string(), "1", "0"});
  ASSERT_EQ(dataHolder.readLine(), "ready");
  ASSERT_EQ(indexHolder.readLine(), "ready");
  // NEWREC and SERKEY return record numbers, so a failure is 0 and the reason has to be read from
  // ERRCOD. ADDKEY and DELKEY return the code itself.
  EXPECT_EQ(NEWREC(d, 0), 0);
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  char key[1];
  EXPECT_EQ(SERKEY(x, nullptr, 0, "A", key), 0);
  EXPECT_EQ(ERRCOD(), kLockedElsewhere);
  EXPECT_EQ(ADDKEY(x, nullptr, 0, "B", 2), kLockedElsewhere);
  EXPECT_EQ(DELKEY(x, nullptr, 0, "A", 1), kLockedElsewhere);
  dataHolder.closeStdin();
  indexHolder.closeStdin();
  dataHolder.wait();
  indexHolder.wait();
  // The first record is still number 1, so the refused NEWREC used up no number.
  EXPECT_EQ(NEWREC(d, 0), 1);
  EXPECT_EQ(SERKEY(x, nullptr, 0, "A", key), 1);
  CLSDAT(d);
  CLSIDX(x);
}

TEST(Lock, WaitModeTriesTenTimesThenGivesUp) {
  TempHome home;
  DataHandle* d = OPNDAT("W.DTA", 213, 0);
  ASSERT_NE(d, nullptr);
  ChildProcess child(TestProgram("isam_locker"), {"data", home.file("W.DTA").string(), "213", "1"});
  ASSERT_EQ(child.readLine(), "ready");
  ASSERT_EQ(SETMOD(d, 0, 1), kOk);
  auto t0 = std::chrono::steady_clock::now();
  // When the tries run out the code is kSystemRefused, not the kLockedElsewhere of the default
  // mode.
  EXPECT_EQ(SETLOK(d, 1), kSystemRefused);
  auto waited = std::chrono::steady_clock::now() - t0;
  // Ten tries have nine pauses between them, about 9 seconds. The bounds leave room for timer
  // error below and a slow machine above.
  EXPECT_GE(waited, std::chrono::milliseconds(8500)) << "nine pauses of a second";
  EXPECT_LT(waited, std::chrono::milliseconds(12000));
  CLSDAT(d);
}

TEST(Lock, WaitModeGetsALockReleasedMeanwhile) {
  TempHome home;
  DataHandle* d = OPNDAT("G.DTA", 213, 0);
  ASSERT_NE(d, nullptr);
  ChildProcess child(TestProgram("isam_locker"), {"data", home.file("G.DTA").string(), "213", "1"});
  ASSERT_EQ(child.readLine(), "ready");
  ASSERT_EQ(SETMOD(d, 0, 1), kOk);
  // SETLOK blocks this thread, so another has to end the child. With pauses of a second, the tries
  // at about 0 and 1 seconds fail and the one at about 2 seconds succeeds.
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    child.closeStdin();
  });
  EXPECT_EQ(SETLOK(d, 1), kOk);
  // The thread uses child by reference and must finish before child is destroyed. Destroying a
  // thread that is still joinable would also end the program.
  closer.join();
  CLSDAT(d);
}

TEST(Lock, AuditLogUnderAuditkxf) {
  TempHome home;
  // The switch is read when the library loads, so the log is written by a second program.
  DataHandle* d = OPNDAT("A.DTA", 213, 0);
  ASSERT_NE(d, nullptr);
  CLSDAT(d);
  {
    // The file name is relative because the log repeats the name as it was given. Slot 70000 does
    // not fit in 16 bits, so the log also shows that the number is not cut short.
    ChildProcess child(TestProgram("isam_locker"), {"data", "A.DTA", "213", "70000", "release"},
                       {"AUDITKXF=on"});
    EXPECT_EQ(child.readLine(), "released 0");
    EXPECT_EQ(child.wait(), 0);
  }
  std::string log = testing_support::ReadFileBytes(home.file("DEBUG.DTA"));
  // Slot 0 is locked and released before the requested slot, which makes four lines for one
  // request.
  EXPECT_EQ(log,
            "LOCKNG[59]: SETLOK: A.DTA 0\n"
            "LOCKNG[128]: FRELOK: A.DTA 0\n"
            "LOCKNG[59]: SETLOK: A.DTA 70000\n"
            "LOCKNG[128]: FRELOK: A.DTA 70000\n");
  // The old log has to go, or the existence check after the next run would find this one.
  std::filesystem::remove(home.file("DEBUG.DTA"));
  {
    ChildProcess child(TestProgram("isam_locker"), {"data", "A.DTA", "213", "7", "release"},
                       {"AUDITKXF=OFF"});
    EXPECT_EQ(child.readLine(), "released 0");
    child.wait();
  }
  EXPECT_FALSE(std::filesystem::exists(home.file("DEBUG.DTA"))) << "off unless ON";
  {
    ChildProcess child(TestProgram("isam_locker"), {"data", "A.DTA", "213", "7", "release"},
                       {"AUDITKXF=On"});
    EXPECT_EQ(child.readLine(), "released 0");
    child.wait();
  }
  EXPECT_TRUE(std::filesystem::exists(home.file("DEBUG.DTA"))) << "mixed case counts";
}
