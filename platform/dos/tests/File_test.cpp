// Raw files: share modes, positioned transfers, truncation, and locks that belong to one open.
#include "platform/dos/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"

using testing_support::ChildProcess;
using dos::File;
using dos::Share;
using testing_support::TempHome;

namespace {

std::vector<std::byte> Bytes(const std::string& s) {
  std::vector<std::byte> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::byte>(s[i]);
  return out;
}

std::unique_ptr<File> MakeFile(const std::string& path, const std::string& contents) {
  std::unique_ptr<File> f;
  auto b = Bytes(contents);
  EXPECT_EQ(File::Create(path, Share::kShared, b, &f), 0);
  return f;
}

// Another open of a file, as a second program's would be.
std::unique_ptr<File> OpenAgain(const std::string& path) {
  std::unique_ptr<File> f;
  EXPECT_EQ(File::Open(path, Share::kShared, &f), 0);
  return f;
}

}  // namespace

TEST(File, CreateAppearsWholeAndRefusesAnExistingName) {
  TempHome home;
  auto f = MakeFile("A.DTA", "HEADER");
  ASSERT_TRUE(f);
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("A.DTA")), "HEADER");
  std::unique_ptr<File> again;
  EXPECT_EQ(File::Create("A.DTA", Share::kShared, Bytes("X"), &again), EEXIST);
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("A.DTA")), "HEADER");
  // No scratch file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(home.install())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(File, OpenMapsMissingFilesAndBackslashes) {
  TempHome home;
  std::unique_ptr<File> f;
  EXPECT_EQ(File::Open("missing.DTA", Share::kShared, &f), ENOENT);
  EXPECT_EQ(File::Create("nodir\\x.DTA", Share::kShared, Bytes("x"), &f), ENOENT);
  std::filesystem::create_directory(home.file("folio.2"));
  ASSERT_EQ(File::Create("folio.2\\12.DTA", Share::kShared, Bytes("abc"), &f), 0);
  EXPECT_TRUE(std::filesystem::exists(home.file("folio.2/12.DTA")));
  std::unique_ptr<File> g;
  EXPECT_EQ(File::Open("folio.2\\12.DTA", Share::kShared, &g), 0);
}

TEST(File, ShareModes) {
  TempHome home;
  auto first = MakeFile("S.DTA", "s");
  struct Case {
    const char* name;
    Share held, asked;
    int expected;
  } cases[] = {
      {"shared then shared", Share::kShared, Share::kShared, 0},
      {"shared then exclusive", Share::kShared, Share::kExclusive, EACCES},
      {"exclusive then shared", Share::kExclusive, Share::kShared, EACCES},
      {"exclusive then exclusive", Share::kExclusive, Share::kExclusive, EACCES},
  };
  first.reset();
  for (const auto& c : cases) {
    std::unique_ptr<File> a, b;
    ASSERT_EQ(File::Open("S.DTA", c.held, &a), 0) << c.name;
    EXPECT_EQ(File::Open("S.DTA", c.asked, &b), c.expected) << c.name;
  }
  // After the exclusive open is closed, the file opens again.
  std::unique_ptr<File> a, b;
  ASSERT_EQ(File::Open("S.DTA", Share::kExclusive, &a), 0);
  a.reset();
  EXPECT_EQ(File::Open("S.DTA", Share::kShared, &b), 0);
}

TEST(File, ExclusiveOpenInAnotherProcessRefusesOurs) {
  TempHome home;
  MakeFile("X.DTA", "x");
  ChildProcess child(testing_support::TestProgram("lock_holder"),
                     {home.file("X.DTA").string(), "0", "0", "exclusive"});
  ASSERT_EQ(child.readLine(), "ready");
  std::unique_ptr<File> f;
  EXPECT_EQ(File::Open("X.DTA", Share::kShared, &f), EACCES);
  EXPECT_EQ(dos::FileOpenElsewhere("X.DTA"), 1);
  child.closeStdin();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(File::Open("X.DTA", Share::kShared, &f), 0);
}

TEST(File, OpenElsewhere) {
  TempHome home;
  auto f = MakeFile("O.DTA", "o");
  EXPECT_EQ(f->openElsewhere(), 0) << "our own open does not count";
  EXPECT_EQ(dos::FileOpenElsewhere("O.DTA"), 1);
  std::unique_ptr<File> g;
  ASSERT_EQ(File::Open("O.DTA", Share::kShared, &g), 0);
  EXPECT_EQ(f->openElsewhere(), 1) << "a second open in this process counts";
  g.reset();
  f.reset();
  EXPECT_EQ(dos::FileOpenElsewhere("O.DTA"), 0);
  EXPECT_EQ(dos::FileOpenElsewhere("none.DTA"), 0);
}

TEST(File, TransfersReportShortReads) {
  TempHome home;
  auto f = MakeFile("T.DTA", "0123456789");
  std::vector<std::byte> buf(4);
  std::size_t done = 0;
  EXPECT_EQ(f->read(2, buf, &done), 0);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(static_cast<char>(buf[0]), '2');
  EXPECT_EQ(f->read(8, buf, &done), 0);
  EXPECT_EQ(done, 2u) << "a read past the end is short";
  EXPECT_EQ(f->read(20, buf, &done), 0);
  EXPECT_EQ(done, 0u);
  auto w = Bytes("ab");
  EXPECT_EQ(f->write(12, w, &done), 0);
  EXPECT_EQ(done, 2u);
  std::uint64_t len = 0;
  EXPECT_EQ(f->length(&len), 0);
  EXPECT_EQ(len, 14u);
  EXPECT_EQ(f->truncate(5), 0);
  EXPECT_EQ(f->length(&len), 0);
  EXPECT_EQ(len, 5u);
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("T.DTA")), "01234");
}

TEST(File, TwoOpensInOneProcessConflict) {
  TempHome home;
  auto a = MakeFile("L.DTA", std::string(2048, '\0'));
  std::unique_ptr<File> b;
  ASSERT_EQ(File::Open("L.DTA", Share::kShared, &b), 0);
  ASSERT_EQ(a->lock(512, 512), 0);
  EXPECT_EQ(b->lock(512, 512), EAGAIN) << "same range through the other open";
  EXPECT_EQ(b->lock(700, 10), EAGAIN) << "an overlapping range";
  EXPECT_EQ(b->lock(1024, 512), 0) << "the next slot is free";
  // Closing the other open keeps our lock: the lock belongs to the open, not the process.
  b.reset();
  std::unique_ptr<File> c;
  ASSERT_EQ(File::Open("L.DTA", Share::kShared, &c), 0);
  EXPECT_EQ(c->lock(512, 512), EAGAIN);
  EXPECT_EQ(a->unlock(512, 512), 0);
  EXPECT_EQ(c->lock(512, 512), 0);
}

TEST(File, UnlockOfARangeNotHeldIsReported) {
  TempHome home;
  auto a = MakeFile("U.DTA", "u");
  EXPECT_EQ(a->unlock(0, 213), ENOLCK);
  ASSERT_EQ(a->lock(0, 213), 0);
  EXPECT_EQ(a->unlock(0, 100), ENOLCK) << "only the range as locked";
  EXPECT_EQ(a->unlock(0, 213), 0);
  EXPECT_EQ(a->unlock(0, 213), ENOLCK);
}

TEST(File, RelockingThroughOneOpenCounts) {
  TempHome home;
  auto a = MakeFile("R.DTA", "r");
  std::unique_ptr<File> b;
  ASSERT_EQ(File::Open("R.DTA", Share::kShared, &b), 0);
  ASSERT_EQ(a->lock(213, 213), 0);
  ASSERT_EQ(a->lock(213, 213), 0);
  EXPECT_EQ(a->heldCount(213, 213), 2);
  EXPECT_EQ(a->unlock(213, 213), 0);
  EXPECT_EQ(b->lock(213, 213), EAGAIN) << "still held once";
  EXPECT_EQ(a->unlock(213, 213), 0);
  EXPECT_EQ(b->lock(213, 213), 0);
}

// A run locked ahead (the slots a change appends): ranges inside it are locked and given back
// through the run, and its release gives back only what no range of the open still holds.
// Two opens of a file of one slot, as two programs' would be.
class RunOfLocks : public ::testing::Test {
 protected:
  TempHome home;
  std::unique_ptr<File> a = MakeFile("N.DTA", std::string(213, '\0'));
  std::unique_ptr<File> b = OpenAgain("N.DTA");
};

TEST_F(RunOfLocks, HoldsItsRangesAndReleasesTheRest) {
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->lock(426, 213), 0) << "held before the run";
  ASSERT_EQ(a->lockRun(213, 4 * 213), 0) << "slots 1 to 4, past the file's end";
  EXPECT_EQ(a->lockRun(2000, 213), EINVAL) << "one run at a time";
  EXPECT_TRUE(a->runCovers(213, 213));
  EXPECT_TRUE(a->runCovers(852, 213)) << "the run's last slot";
  EXPECT_FALSE(a->runCovers(1065, 213)) << "past the run";
  EXPECT_FALSE(a->runCovers(0, 214)) << "begins before the run";
  ASSERT_EQ(a->lock(213, 213), 0);
  ASSERT_EQ(a->lock(639, 213), 0);
  EXPECT_EQ(a->unlock(639, 213), 0);
  EXPECT_EQ(a->unlock(426, 213), 0) << "taken before the run, given back inside it";
  for (std::uint64_t slot = 1; slot <= 4; ++slot)
    EXPECT_EQ(b->lock(slot * 213, 213), EAGAIN) << "slot " << slot << " is the run's while it is held";
  EXPECT_EQ(b->lock(1065, 213), 0) << "the slot after the run";
  a->unlockRun();
  EXPECT_FALSE(a->runCovers(213, 213));
  EXPECT_EQ(b->lock(213, 213), EAGAIN) << "still held by its own lock";
  for (std::uint64_t slot = 2; slot <= 4; ++slot)
    EXPECT_EQ(b->lock(slot * 213, 213), 0) << "slot " << slot << " given back with the run";
  EXPECT_EQ(a->unlock(213, 213), 0) << "held past the run, given back alone";
  auto c = OpenAgain("N.DTA");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->lock(213, 213), 0);
}

// The release gives back the run and no byte past it: a range held at the run's last slot,
// and another past its end, stay held.
TEST_F(RunOfLocks, ItsReleaseStopsAtTheRunsEnd) {
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->lockRun(213, 2 * 213), 0);
  ASSERT_EQ(a->lock(426, 213), 0) << "the run's last slot";
  ASSERT_EQ(a->lock(1065, 213), 0) << "past the run";
  a->unlockRun();
  EXPECT_EQ(b->lock(213, 213), 0) << "given back with the run";
  EXPECT_EQ(b->lock(426, 213), EAGAIN) << "the last slot is still held";
  EXPECT_EQ(b->lock(639, 213), 0) << "the slot after the run was never held";
  EXPECT_EQ(b->lock(1065, 213), EAGAIN) << "held past the run";
}

// Another open holding a slot of the run refuses the run whole; nothing of it is taken.
TEST_F(RunOfLocks, RefusedByAnotherOpensSlot) {
  ASSERT_TRUE(a && b);
  ASSERT_EQ(b->lock(3 * 213, 213), 0);
  EXPECT_EQ(a->lockRun(213, 4 * 213), EAGAIN);
  EXPECT_FALSE(a->runCovers(213, 213));
  EXPECT_EQ(b->lock(213, 213), 0) << "nothing of the refused run is held";
  EXPECT_EQ(a->lock(2 * 213, 213), 0);
}

TEST(File, LockHeldByAnotherProcess) {
  TempHome home;
  auto a = MakeFile("P.DTA", std::string(1000, '\0'));
  ChildProcess child(testing_support::TestProgram("lock_holder"),
                     {home.file("P.DTA").string(), "213", "213"});
  ASSERT_EQ(child.readLine(), "ready");
  EXPECT_EQ(a->lock(213, 213), EAGAIN);
  EXPECT_EQ(a->lock(0, 213), 0);
  child.closeStdin();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(a->lock(213, 213), 0) << "the lock went with the other program";
}

TEST(File, InvalidRanges) {
  TempHome home;
  auto a = MakeFile("I.DTA", "i");
  EXPECT_EQ(a->lock(0, 0), EINVAL);
  EXPECT_EQ(a->lock(dos::kShareSentinel, 1), EINVAL) << "the share byte is not a record";
}

// A lock and a run of locks take any range of at least a byte that ends before the share
// byte; one that is empty or reaches it is refused. The one byte before it is still a record's.
TEST(File, RangesUpToTheShareByte) {
  TempHome home;
  auto a = MakeFile("E.DTA", "e");
  ASSERT_TRUE(a);
  constexpr std::uint64_t S = dos::kShareSentinel;
  const struct {
    std::uint64_t offset, length;
    int result;
    const char* why;
  } cases[] = {{0, 0, EINVAL, "empty"},
               {0, 1, 0, "one byte"},
               {S - 1, 1, 0, "the last byte before the share byte"},
               {S - 2, 2, 0, "ending at the share byte"},
               {S - 2, 3, EINVAL, "taking the share byte in"},
               {S, 1, EINVAL, "the share byte"},
               {S + 1, 1, EINVAL, "past it"}};
  for (const auto& c : cases) {
    EXPECT_EQ(a->lock(c.offset, c.length), c.result) << "lock: " << c.why;
    if (c.result == 0) {
      EXPECT_EQ(a->unlock(c.offset, c.length), 0) << c.why;
    }
    EXPECT_EQ(a->lockRun(c.offset, c.length), c.result) << "run: " << c.why;
    EXPECT_EQ(a->runCovers(c.offset, c.length), c.result == 0) << c.why;
    a->unlockRun();
  }
  auto b = OpenAgain("E.DTA");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->lock(0, 1), 0) << "nothing left held";
  EXPECT_EQ(b->lock(S - 1, 1), 0);
}

TEST(File, RaiseOpenFileLimitNeverLowers) {
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(dos::RaiseOpenFileLimit(127), 0);
  struct rlimit after {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
  EXPECT_GE(after.rlim_cur, 127u);
  EXPECT_GE(after.rlim_cur, before.rlim_cur);
  EXPECT_EQ(dos::RaiseOpenFileLimit(16), 0);
  struct rlimit again {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &again), 0);
  EXPECT_EQ(again.rlim_cur, after.rlim_cur);
}

// Overwrites through the mapping land in the file at once, as seen by another open; writes
// past the end, into a hole or past the file size limit go to the system as before; after a
// cut by another open the length is asked again, so no store lands past the end.
TEST(File, MappedOverwritesActLikeWrites) {
  TempHome home;
  auto f = MakeFile("M.DTA", "0123456789");
  ASSERT_EQ(f->mapOverwrites(1 << 20, true), 0);
  std::unique_ptr<File> other;
  ASSERT_EQ(File::Open("M.DTA", Share::kShared, &other), 0);
  std::size_t done = 0;
  auto w = Bytes("ab");
  EXPECT_EQ(f->write(3, w, &done), 0);
  EXPECT_EQ(done, 2u);
  std::vector<std::byte> buf(10);
  EXPECT_EQ(other->read(0, buf, &done), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), done), "012ab56789");
  EXPECT_EQ(f->write(9, w, &done), 0) << "across the end";
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(f->write(20, w, &done), 0) << "past the end, leaving a hole";
  EXPECT_EQ(f->write(14, w, &done), 0) << "into the hole";
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("M.DTA")),
            std::string("012ab5678ab", 11) + std::string(3, '\0') + "ab" + std::string(4, '\0') + "ab");
  {
    struct rlimit old {}, rl {};
    getrlimit(RLIMIT_FSIZE, &old);
    rl = old;
    rl.rlim_cur = 4;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &rl);
    EXPECT_EQ(f->write(5, w, &done), 0);
    EXPECT_EQ(done, 0u) << "the file size limit refuses an overwrite past it";
    setrlimit(RLIMIT_FSIZE, &old);
  }
  ASSERT_EQ(other->truncate(4), 0);
  f->lengthMayHaveChanged();
  EXPECT_EQ(f->write(6, w, &done), 0) << "past the new end: no fault";
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("M.DTA")), std::string("012a\0\0ab", 8));
}

// The mapping is made at the first write: an open that only reads maps nothing (nor unmaps
// anything at its close, which would stop every thread of the program).
TEST(File, AnOpenThatOnlyReadsMapsNothing) {
  TempHome home;
  auto f = MakeFile("R.DTA", "0123456789");
  ASSERT_EQ(f->mapOverwrites(1 << 20, true), 0);
  const std::string path = std::filesystem::canonical(home.file("R.DTA")).string();
  auto mapped = [&] {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find(path) != std::string::npos) return true;
    return false;
  };
  std::vector<std::byte> buf(10);
  std::size_t done = 0;
  ASSERT_EQ(f->read(0, buf, &done), 0);
  EXPECT_FALSE(mapped()) << "reading maps nothing";
  auto w = Bytes("ab");
  ASSERT_EQ(f->write(0, w, &done), 0);
  EXPECT_TRUE(mapped()) << "the first write maps the file";
  EXPECT_EQ(testing_support::ReadFileBytes(home.file("R.DTA")), "ab23456789");
}
