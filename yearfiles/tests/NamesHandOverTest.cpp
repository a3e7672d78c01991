// The account's names profile an older release left: handed over before an archive run
// changes anything, so that the names the run adds last; a failed or stopped hand-over
// leaves one whole profile and the next run finishes it; two runs at once lose no name.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/dos/FaultCount.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/ChildRun.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::ReadIniApps;

class NamesHandOver : public YearFixture {
 protected:
  void SetUp() override {
    YearFixture::SetUp();
    ASSERT_EQ(CodeWrite(&cache_, kCard, &code_, "Rent"), 0);
    Write({2024, 1, 5, "1000"}, "Payee", 0, 0, code_);
    Write({2024, 2, 5, "2000"}, "Payee", 0, 0, code_);
    Sum();
  }
  std::string Names() const { return FileSystemPath(ArchiveNamesPath(kCard, account_)).string(); }
  std::string Kept() const { return fs::path(Names()).replace_extension(".os2").string(); }
  // The names an older release's archive of this account left.
  static IniApps Older() { return {{"Codes", {{"77", std::string("Old code\0", 9)}, {"5", std::string("Fee\0", 4)}}}}; }
  void UseOlder() {
    for (const std::string& f : {Names(), Kept(), fs::path(Names()).replace_extension(".new").string()})
      fs::remove(f);
    testing_support::WriteFileBytes(Names(), testing_support::WriteBinaryIni(Older()));
  }
  bool StillOlder() const { return testing_support::ReadFileBytes(Names()) == testing_support::WriteBinaryIni(Older()); }
  // The old names first, in their order, then the run's.
  IniApps Handed() const {
    IniApps apps = Older();
    apps[0].second.emplace_back(std::to_string(code_), std::string("Rent\0", 5));
    return apps;
  }
  // The profile after a run that did not finish: the old file, or ours with the old names
  // alone; the account untouched.
  void ExpectOneWholeProfile(std::size_t records, bool* sawOlder, bool* sawOurs) {
    const bool older = StillOlder();
    EXPECT_TRUE(older || prf::IsProfileFile(Names()));
    (older ? *sawOlder : *sawOurs) = true;
    EXPECT_EQ(ReadIniApps(Names()), Older());
    EXPECT_EQ(Records().size(), records) << "nothing of the account moved";
    EXPECT_FALSE(FileExists(Path(2024)));
  }
  void ExpectHandedOver() {
    EXPECT_TRUE(prf::IsProfileFile(Names()));
    EXPECT_EQ(ReadIniApps(Names()), Handed());
    EXPECT_EQ(testing_support::ReadFileBytes(Kept()), testing_support::WriteBinaryIni(Older())) << "the old file is kept";
    EXPECT_FALSE(fs::exists(fs::path(Names()).replace_extension(".new")));
  }
  std::int32_t code_ = 0;
};

TEST_F(NamesHandOver, TheOldNamesAreKeptAndTheRunsNamesLast) {
  UseOlder();
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  ExpectHandedOver();
  // Read again by a program of its own, after this one let go of every handle.
  const std::string seen = testing_support::InChild([&](int fd) {
    CloseSet();
    testing_support::Put(fd, ReadIniApps(Names()) == Handed() ? "same" : "other");
  });
  EXPECT_EQ(seen, "same");
  // The names are read back as before by the restore.
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  ASSERT_EQ(TopRecords().size(), 2u);
  EXPECT_EQ(TopRecords()[0].hCode, code_);
}

// Each write of the hand-over failing in turn: the run is refused before anything of the
// account changes, and the profile is the old file or ours, whole; a retry then runs.
TEST_F(NamesHandOver, AFailedWriteRefusesTheRunAndLeavesOneWholeProfile) {
  const std::size_t records = Records().size();
  bool sawOlder = false, sawOurs = false;
  for (std::uint64_t n = 1; n < 100 && !sawOurs; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    UseOlder();
    dos::FaultArm(n, dos::FaultMode::kFail);
    const ArchiveOutcome o = Create(2024);
    dos::FaultArm(0);
    EXPECT_EQ(o, ArchiveOutcome::kFailed);
    // The hand-over's writes come first: once a failure leaves ours, it was the last of them.
    ExpectOneWholeProfile(records, &sawOlder, &sawOurs);
  }
  EXPECT_TRUE(sawOlder);
  EXPECT_TRUE(sawOurs);
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  ExpectHandedOver();
}

// The program stopped before each write of the hand-over: the old file or ours, whole, and
// the next run finishes the hand-over and keeps its names.
TEST_F(NamesHandOver, AStopIsFinishedByTheNextRun) {
  const std::size_t records = Records().size();
  bool sawOlder = false, sawOurs = false;
  for (std::uint64_t n = 1; n < 100 && !sawOurs; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    UseOlder();
    bool stopped = false;
    testing_support::InChild([&](int) {
      CloseSet();
      dos::FaultArm(n);
      ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {});
    }, &stopped);
    ASSERT_TRUE(stopped);
    Reopen();
    ExpectOneWholeProfile(records, &sawOlder, &sawOurs);
  }
  EXPECT_TRUE(sawOlder);
  EXPECT_TRUE(sawOurs);
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  ExpectHandedOver();
}

// Two programs archiving the account at once: the profile is handed over once, and the
// names of the run that archived are all there.
TEST_F(NamesHandOver, TwoRunsAtOnceLoseNoName) {
  UseOlder();
  CloseSet();
  const fs::path go = home_.root() / "go";
  std::vector<pid_t> runs;
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      while (!fs::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const ArchiveOutcome o = ArchiveCreate(Target(2024), kWholeYearItem, [](const String&) {});
      _exit(o == ArchiveOutcome::kFailed ? 1 : 0);
    }
    runs.push_back(pid);
  }
  testing_support::WriteFileBytes(go, "");
  for (const pid_t pid : runs) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  Reopen();
  ExpectHandedOver();
  EXPECT_TRUE(FileExists(Path(2024)));
}

}  // namespace
}  // namespace yearfiles_test
