// A program stopped (or failing) at any write of a run of adds and deletes on a transaction set
// with its seven files: after it, the set is whole again at the next open or change. Every
// record whose write returned success is found by every index exactly once, every record whose
// delete returned success by none, and no index names a slot that holds no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "isam/high/isamhigh.h"
#include "isam/low/Layout.h"
#include "isam/low/isamlow.h"
#include "isam/testing/TransactionSet.h"
#include "isam/testing/TreeCheck.h"
#include "platform/dos/FaultCount.h"
#include "platform/testing/TempHome.h"

using namespace isamhigh;
using isam_testing::MakeTx;
using isam_testing::TransactionKeys;
using isam_testing::Tx;
using testing_support::ReadFileBytes;
using testing_support::TempHome;

namespace {

namespace fs = std::filesystem;

// One step of the run: add or delete the record of a handle.
struct Op {
  bool add;
  long handle;
};

Tx RecordOf(long handle) {
  // Few distinct values per alternate key, so that every alternate holds long runs of equal
  // keys (ordered by record number) and splits and merges happen inside them.
  Tx t;
  t.handle = handle;
  t.day = 1 + static_cast<int>(handle % 3);
  t.code = handle % 5;
  t.category = 1300000 + handle % 11;
  t.klass = handle % 2;
  t.post = handle % 7 == 0 ? 3 : 0;
  t.parent = handle % 13 == 0 ? handle - 1 : 0;
  return t;
}

// 300 adds in scrambled order (leaf, inner and root splits in all seven indexes), 290
// deletes (borrows, merges and the roots giving way), then 100 mixed steps.
std::vector<Op> Steps() {
  std::mt19937 rng(38);
  std::vector<long> handles;
  for (long h = 1; h <= 300; ++h) handles.push_back(h * 7919 % 100003);
  std::shuffle(handles.begin(), handles.end(), rng);
  std::vector<Op> ops;
  for (long h : handles) ops.push_back({true, h});
  std::vector<long> doomed = handles;
  std::shuffle(doomed.begin(), doomed.end(), rng);
  doomed.resize(290);
  for (long h : doomed) ops.push_back({false, h});
  std::set<long> live(handles.begin(), handles.end());
  for (long h : doomed) live.erase(h);
  long next = 200000;
  for (int i = 0; i < 100; ++i) {
    if (live.empty() || rng() % 3 != 0) {
      ops.push_back({true, next});
      live.insert(next++);
    } else {
      auto it = live.begin();
      std::advance(it, static_cast<long>(rng() % live.size()));
      ops.push_back({false, *it});
      live.erase(it);
    }
  }
  return ops;
}

struct SetFiles {
  AInfo info{};
  std::int16_t set = 0;
  bool open(const fs::path& dir) {
    info = TransactionKeys();
    set = OPENINDEXFILE("1", dir.c_str(), 213, 0, 11, &info);
    if (set < 1) return false;
    return SSETMOD(set, 0, 0) == kOk;
  }
  void close() {
    if (set > 0) CLOSEINDEXFILE(set);
    set = 0;
  }
};

// A new directory holding the set's files, empty, for programs started after to open.
bool MakeEmptySet(const fs::path& dir) {
  fs::create_directory(dir);
  SetFiles s;
  if (!s.open(dir)) return false;
  s.close();
  return true;
}

short DoOp(SetFiles& s, const Op& op) {
  std::string r = MakeTx(RecordOf(op.handle));
  return op.add ? WRITEINDEXRECORD(s.set, r.data()) : DELETEINDEXRECORD(s.set, r.data(), 11);
}

// Runs the steps, telling `report` (a pipe) of every step that returned success. Writes go
// through the file layer, so an armed fault stops (or fails) one of them; the pipe is not.
// With `run`, the steps go in runs of changes of that many (a batch's way: the indexes keep
// what they grew ahead from one run to the next, and are cut back at the close).
void RunSteps(const fs::path& dir, const std::vector<Op>& ops, int report, std::size_t run = 0) {
  SetFiles s;
  if (!s.open(dir)) _exit(3);
  std::optional<ChangeRun> held;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (run > 0 && i % run == 0) {
      held.reset();
      held.emplace(s.set, true);
    }
    if (DoOp(s, ops[i]) == kOk) {
      std::uint32_t n = static_cast<std::uint32_t>(i);
      if (::write(report, &n, sizeof n) != sizeof n) _exit(4);
    }
  }
  held.reset();
  s.close();
}

// What the set must hold after the run: the steps that returned success applied in order; the
// one step cut short may have happened or not.
struct Expected {
  std::set<long> present;
  long inDoubt = -1;
};

Expected Replay(const std::vector<Op>& ops, const std::vector<std::uint32_t>& succeeded,
                bool stopped) {
  Expected e;
  for (std::uint32_t i : succeeded) {
    if (ops[i].add) e.present.insert(ops[i].handle);
    else e.present.erase(ops[i].handle);
  }
  std::uint32_t cut = succeeded.empty() ? 0 : succeeded.back() + 1;
  if (stopped && cut < ops.size()) e.inDoubt = ops[cut].handle;
  return e;
}

std::string Key(const std::string& rec, const AInfo::Key& k) {
  std::string out;
  for (int j = 0; j < k.sSegments; ++j) out += rec.substr(static_cast<std::size_t>(k.seg[j].sOffset),
                                                          static_cast<std::size_t>(k.seg[j].sLength));
  return out;
}

// The set as the files on disk and its reading calls see it; empty when it is whole.
std::string Check(const fs::path& dir, const Expected& e, bool /*failureMode*/) {
  {
    // Opening makes whole what a stopped program left.
    SetFiles s;
    if (!s.open(dir)) return "set does not open";
    for (long h : e.present) {
      if (h == e.inDoubt) continue;  // a delete cut short may have gone through
      std::string r = MakeTx(RecordOf(h));
      if (GETINDEXRECORDUNLOCKED(s.set, r.data(), 11) != kOk)
        return "record " + std::to_string(h) + " reported written is not found";
    }
    s.close();
  }
  // The live records of the data file.
  std::string data = ReadFileBytes(dir / "1.DTA");
  std::map<std::int32_t, std::string> live;  // slot -> record
  auto highest = isamlow::GetI32(reinterpret_cast<const std::byte*>(data.data()) + 5);
  for (std::int32_t n = 1; n <= highest; ++n) {
    std::size_t at = static_cast<std::size_t>(n) * 213;
    if (at + 213 > data.size()) break;
    std::string slot = data.substr(at, 213);
    if (static_cast<unsigned char>(slot[0]) == 0xFF || slot.find_first_not_of('\0') == std::string::npos)
      continue;
    live[n] = slot;
  }
  std::set<long> handles;
  for (auto& [n, rec] : live) {
    long h = isam_testing::HandleOf(rec);
    if (!handles.insert(h).second) return "handle " + std::to_string(h) + " stored twice";
  }
  for (long h : e.present)
    if (h != e.inDoubt && !handles.count(h)) return "record " + std::to_string(h) + " missing from the data file";
  for (long h : handles)
    if (!e.present.count(h) && h != e.inDoubt)
      return "record " + std::to_string(h) + " was never reported written";
  // The header counts the slots in use as the records stand: a slot a stopped delete freed
  // but never chained would stay counted, and never be handed out again.
  const auto inUse = isamlow::GetI32(reinterpret_cast<const std::byte*>(data.data()) + 9);
  if (inUse != static_cast<std::int32_t>(live.size()))
    return "the header counts " + std::to_string(inUse) + " slots in use for " + std::to_string(live.size()) + " records";
  // Each index: a sound tree with exactly one entry per live record, under its key.
  AInfo info = TransactionKeys();
  for (int i = 0; i <= 6; ++i) {
    fs::path file = dir / (i == 0 ? std::string("1.IDX") : "1.AI" + std::to_string(i));
    isam_testing::TreeReport rep = isam_testing::CheckTree(file);
    if (!rep.error.empty()) return file.filename().string() + ": " + rep.error;
    std::map<std::int32_t, std::string> named;
    for (const auto& entry : rep.entries)
      if (!named.emplace(entry.record, entry.key).second)
        return file.filename().string() + " names slot " + std::to_string(entry.record) + " twice";
    if (named.size() != live.size())
      return file.filename().string() + " holds " + std::to_string(named.size()) + " entries for " +
             std::to_string(live.size()) + " records";
    for (auto& [n, rec] : live) {
      auto it = named.find(n);
      std::string want = i == 0 ? rec.substr(0, 11) : Key(rec, info.key[i - 1]);
      if (it == named.end() || it->second != want)
        return file.filename().string() + " lacks slot " + std::to_string(n);
    }
  }
  return "";
}

struct Outcome {
  std::string error;
};

// One point of the sweep, in a child: a grandchild runs the steps with the fault armed at
// write n; the child then opens and checks the set. The child's exit says whether it held.
pid_t StartPoint(const fs::path& dir, const std::vector<Op>& ops, std::uint64_t n,
                 dos::FaultMode mode, const fs::path& failure, std::size_t run) {
  pid_t child = fork();
  if (child != 0) return child;
  fs::create_directory(dir);
  int p[2];
  if (pipe(p) != 0) _exit(5);
  pid_t runner = fork();
  if (runner == 0) {
    ::close(p[0]);
    dos::FaultArm(n, mode);
    RunSteps(dir, ops, p[1], run);
    _exit(0);
  }
  ::close(p[1]);
  std::vector<std::uint32_t> succeeded;
  std::uint32_t i;
  while (::read(p[0], &i, sizeof i) == sizeof i) succeeded.push_back(i);
  int status = 0;
  waitpid(runner, &status, 0);
  bool stopped = WIFSIGNALED(status);
  std::string sta = ReadFileBytes(dir / "1.STA");
  std::string error = Check(dir, Replay(ops, succeeded, stopped), mode == dos::FaultMode::kFail);
  if (!error.empty() && std::getenv("SWEEP_DEBUG")) {
    std::uint32_t cut = succeeded.empty() ? 0 : succeeded.back() + 1;
    error += " [cut in step " + std::to_string(cut) + (ops[cut].add ? " add " : " delete ") +
             std::to_string(ops[cut].handle) + ", mark " + std::to_string(sta.size() > 8 ? int(sta[8]) : -1) + "]";
  }
  if (!error.empty()) {
    testing_support::WriteFileBytes(failure, "write " + std::to_string(n) + ": " + error);
    _exit(1);
  }
  fs::remove_all(dir);
  _exit(0);
}

// The writes of the whole run, counted once without a fault.
std::uint64_t CountWrites(const fs::path& dir, const std::vector<Op>& ops, std::size_t run = 0) {
  int p[2];
  EXPECT_EQ(pipe(p), 0);
  pid_t child = fork();
  if (child == 0) {
    ::close(p[0]);
    fs::create_directory(dir);
    dos::FaultArm(0);
    int sink = ::open("/dev/null", O_WRONLY);  // steps are counted here, not reported
    RunSteps(dir, ops, sink, run);
    std::uint64_t w = dos::FaultWrites();
    if (::write(p[1], &w, sizeof w) != sizeof w) _exit(4);
    _exit(0);
  }
  ::close(p[1]);
  std::uint64_t writes = 0;
  EXPECT_EQ(::read(p[0], &writes, sizeof writes), static_cast<ssize_t>(sizeof writes));
  ::close(p[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(dir);
  return writes;
}

// Runs the sweep over writes 1 to `writes` in steps of `stride`, eight points at a time.
std::vector<std::string> Sweep(const TempHome& home, const std::vector<Op>& ops, std::uint64_t writes,
                               std::uint64_t stride, dos::FaultMode mode, std::uint64_t from = 1,
                               std::size_t run = 0) {
  std::vector<std::string> failures;
  std::map<pid_t, std::uint64_t> running;
  auto reap = [&] {
    int status = 0;
    pid_t done = wait(&status);
    if (done <= 0) return;
    std::uint64_t n = running[done];
    running.erase(done);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::string text = ReadFileBytes(home.file("fail." + std::to_string(n)));
      failures.push_back(text.empty() ? "write " + std::to_string(n) + ": checker died" : text);
    }
  };
  for (std::uint64_t n = from; n <= writes; n += stride) {
    while (running.size() >= 8) reap();
    running[StartPoint(home.file("p" + std::to_string(n)), ops, n, mode,
                       home.file("fail." + std::to_string(n)), run)] = n;
    if (failures.size() > 5) break;
  }
  while (!running.empty()) reap();
  return failures;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + "\n";
  return out;
}

}  // namespace

TEST(CrashSafety, AProgramStoppedAtAnyWriteLosesNothingItReportedWritten) {
  TempHome home;
  const std::vector<Op> ops = Steps();
  const std::uint64_t writes = CountWrites(home.file("count"), ops);
  ASSERT_GT(writes, 5000u) << "the run splits, borrows and merges in every index";
  std::uint64_t from = 1;
  if (const char* f = std::getenv("SWEEP_FROM")) from = std::strtoull(f, nullptr, 10);
  std::vector<std::string> failures = Sweep(home, ops, writes + 1, 1, dos::FaultMode::kStop, from);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

// The same steps in runs of changes: a stop after an index has grown ahead (in the run that
// grew it, or in a later one that carries on from what it grew) and before its nodes are
// written, or at the close that cuts it back, loses nothing either.
TEST(CrashSafety, AProgramStoppedAtAnyWriteOfARunOfChangesLosesNothingItReportedWritten) {
  TempHome home;
  const std::vector<Op> ops = Steps();
  constexpr std::size_t kRun = 25;
  const std::uint64_t writes = CountWrites(home.file("count"), ops, kRun);
  ASSERT_GT(writes, 5000u) << "the run splits, borrows and merges in every index";
  std::vector<std::string> failures = Sweep(home, ops, writes + 1, 1, dos::FaultMode::kStop, 1, kRun);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

TEST(CrashSafety, AFailedWriteAnywhereLeavesTheSetWholeForTheNextChange) {
  TempHome home;
  const std::vector<Op> ops = Steps();
  const std::uint64_t writes = CountWrites(home.file("count"), ops);
  std::vector<std::string> failures = Sweep(home, ops, writes, 5, dos::FaultMode::kFail);
  EXPECT_TRUE(failures.empty()) << Joined(failures);
}

// A program that already has the set open finds the change another program left unfinished
// the next time it changes the set itself, without reopening.
TEST(CrashSafety, TheNextChangeInAProgramAlreadyRunningMakesTheSetWhole) {
  TempHome home;
  const std::vector<Op> ops = Steps();
  fs::path dir = home.file("open");
  fs::create_directory(dir);
  SetFiles mine;
  ASSERT_TRUE(mine.open(dir));
  // Stopped inside the 29th add, where the primary's root leaf splits.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  pid_t child = fork();
  if (child == 0) {
    ::close(p[0]);
    dos::FaultArm(29 * 9 + 4);
    RunSteps(dir, ops, p[1]);
    _exit(0);
  }
  ::close(p[1]);
  std::vector<std::uint32_t> succeeded;
  std::uint32_t i;
  while (::read(p[0], &i, sizeof i) == sizeof i) succeeded.push_back(i);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string r = MakeTx(RecordOf(999999));
  EXPECT_EQ(WRITEINDEXRECORD(mine.set, r.data()), kOk);
  mine.close();
  for (int i = 0; i <= 6; ++i) {
    fs::path file = dir / (i == 0 ? std::string("1.IDX") : "1.AI" + std::to_string(i));
    EXPECT_EQ(isam_testing::CheckTree(file).error, "") << file;
  }
  Expected e = Replay(ops, succeeded, true);
  e.present.insert(999999);
  std::string error = Check(dir, e, true);
  EXPECT_EQ(error, "");
}

// A program that repairs the set as it opens it and is stopped during the rebuild (every index
// emptied, then filled again from the data file) leaves the set for the next open to repair,
// whatever the mark that sent it there. Here that is a compaction's progress alone, the pass
// done and the mark clear, as a repair finds it whose looked-at mark the change that set it
// cleared before the repair took the set.
TEST(CrashSafety, AProgramStoppedInTheRepairAtItsOpenLeavesTheSetForTheNext) {
  TempHome home;
  constexpr long kRecords = 40;
  // Write 1 is the data file's header, 2 to 8 the emptied indexes' headers, then the entries.
  for (std::uint64_t stop : {2, 5, 8, 9, 10, 30, 120}) {
    SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of the repair");
    const fs::path dir = home.file("repair" + std::to_string(stop));
    ASSERT_TRUE(MakeEmptySet(dir));
    Expected e;
    {
      SetFiles s;
      ASSERT_TRUE(s.open(dir));
      for (long h = 1; h <= kRecords; ++h) {
        std::string r = MakeTx(RecordOf(h));
        ASSERT_EQ(WRITEINDEXRECORD(s.set, r.data()), kOk);
        e.present.insert(h);
      }
      s.close();
    }
    // A pass over every slot, none free: carrying it on only writes the data file's header.
    std::string sta = ReadFileBytes(dir / "1.STA");
    ASSERT_GE(sta.size(), 40u);
    const std::int32_t pass[4] = {1, kRecords + 1, 0, kRecords};  // active, next, free, limit
    const std::int64_t held = kRecords;
    std::memcpy(sta.data() + 16, pass, sizeof pass);
    std::memcpy(sta.data() + 32, &held, sizeof held);
    testing_support::WriteFileBytes(dir / "1.STA", sta);
    pid_t child = fork();
    if (child == 0) {
      dos::FaultArm(stop);
      SetFiles s;
      s.open(dir);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the repair writes more than that";
    EXPECT_EQ(Check(dir, e, false), "");
  }
}

// Two programs writing one set at the same time both get every write through.
TEST(CrashSafety, TwoProgramsWritingOneSetAtOnceBothKeepWorking) {
  TempHome home;
  const fs::path dir = home.file("two");
  ASSERT_TRUE(MakeEmptySet(dir));
  std::vector<pid_t> kids;
  for (int k = 0; k < 2; ++k) {
    pid_t c = fork();
    if (c == 0) {
      SetFiles s;
      if (!s.open(dir)) _exit(3);
      int failed = 0;
      for (long h = 0; h < 400; ++h) {
        std::string r = MakeTx(RecordOf(1 + k + 2 * h));
        if (WRITEINDEXRECORD(s.set, r.data()) != kOk) ++failed;
      }
      for (long h = 0; h < 400; h += 3) {
        std::string r = MakeTx(RecordOf(1 + k + 2 * h));
        if (DELETEINDEXRECORD(s.set, r.data(), 11) != kOk) ++failed;
      }
      s.close();
      _exit(failed == 0 ? 0 : 1);
    }
    kids.push_back(c);
  }
  for (pid_t c : kids) {
    int status = 0;
    waitpid(c, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of both programs succeeds";
  }
  Expected e;
  for (int k = 0; k < 2; ++k)
    for (long h = 0; h < 400; ++h)
      if (h % 3 != 0) e.present.insert(1 + k + 2 * h);
  EXPECT_EQ(Check(dir, e, false), "");
}

// What one program keeps of a set between calls never hides another program's change: the
// nodes and slots it read before are dropped as soon as the other program has written.
TEST(CrashSafety, AnotherProgramsChangeIsSeenAtOnce) {
  TempHome home;
  fs::path dir = home.file("seen");
  fs::create_directory(dir);
  SetFiles mine;
  ASSERT_TRUE(mine.open(dir));
  for (long h = 1; h <= 200; ++h) {
    std::string r = MakeTx(RecordOf(h));
    ASSERT_EQ(WRITEINDEXRECORD(mine.set, r.data()), kOk);
  }
  auto walk = [&](std::int16_t file) {
    std::vector<long> out;
    std::string r = MakeTx(Tx{});
    SETINDEXPOINTERBEFORE(file, r.data(), 0);
    while (READINDEXFWDUNLOCKED(file, r.data()) == kOk) out.push_back(isam_testing::HandleOf(r));
    return out;
  };
  std::int16_t date = mine.info.key[0].sFile;
  std::vector<long> before = walk(date);
  ASSERT_EQ(before.size(), 200u);
  pid_t child = fork();
  if (child == 0) {
    SetFiles other;
    if (!other.open(dir)) _exit(3);
    Tx t = RecordOf(7);
    t.day = 28;  // moves to the end of the date order
    t.payee = "Changed";
    std::string r = MakeTx(t);
    if (UPDATEINDEXRECORD(other.set, r.data(), 11) != kOk) _exit(4);
    r = MakeTx(RecordOf(8));
    if (DELETEINDEXRECORD(other.set, r.data(), 11) != kOk) _exit(5);
    other.close();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string r = MakeTx(RecordOf(7));
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(mine.set, r.data(), 11), kOk);
  EXPECT_EQ(r.substr(44, 7), "Changed");
  r = MakeTx(RecordOf(8));
  EXPECT_EQ(GETINDEXRECORDUNLOCKED(mine.set, r.data(), 11), kNoSuchKey);
  std::vector<long> after = walk(date);
  ASSERT_EQ(after.size(), 199u);
  EXPECT_EQ(after.back(), 7);
  mine.close();
}

// A slot taken and never written (its program stopped in between) reads as zeros once a later
// slot is written: a reorganise passes over it instead of making it a record of NUL bytes.
TEST(CrashSafety, ASlotNeverWrittenIsNoRecordToReorganise) {
  TempHome home;
  fs::path dir = home.file("hole");
  fs::create_directory(dir);
  SetFiles s;
  ASSERT_TRUE(s.open(dir));
  std::string r = MakeTx(RecordOf(1));
  ASSERT_EQ(WRITEINDEXRECORD(s.set, r.data()), kOk);
  std::int32_t taken = SNEWREC(s.set, 0);  // taken, never written
  ASSERT_EQ(taken, 2);
  r = MakeTx(RecordOf(3));
  ASSERT_EQ(WRITEINDEXRECORD(s.set, r.data()), kOk);
  ASSERT_EQ(ORGANISEINDEXFILE(s.set), kOk);
  EXPECT_EQ(SGETDFU(s.set), 2) << "the two records, and no third of NUL bytes";
  s.close();
  Expected e;
  e.present = {1, 3};
  EXPECT_EQ(Check(dir, e, false), "");
}

// A change of the set keeps another program's key steps on one of its indexes, and slots it
// takes from the data file, out, and they keep the change out: every program's entries and
// slots are all there afterwards, in sound trees.
TEST(CrashSafety, AChangeAndOtherProgramsStepsOnItsFilesKeepEachOtherOut) {
  TempHome home;
  const fs::path dir = home.file("steps");
  ASSERT_TRUE(MakeEmptySet(dir));
  constexpr long kAdds = 4000, kSteps = 4000, kTaken = 4000;
  constexpr std::int32_t kStepRecords = 5000000;  // the other program's entries name these
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  auto start = [&](auto body) {
    pid_t c = fork();
    if (c == 0) {
      ::close(go[1]);
      char byte;
      while (::read(go[0], &byte, 1) > 0) {
      }
      _exit(body());
    }
    return c;
  };
  // The record set's writer: every add gets through, tried again while the other holds the index.
  pid_t writer = start([&] {
    SetFiles s;
    if (!s.open(dir)) return 3;
    for (long h = 1; h <= kAdds; ++h) {
      std::string r = MakeTx(RecordOf(h));
      short rc;
      int tries = 0;
      while ((rc = WRITEINDEXRECORD(s.set, r.data())) == kLockedElsewhere && ++tries < 100000) {
      }
      if (rc != kOk) return 4;
    }
    s.close();
    return 0;
  });
  // A program of the low layer: key steps straight into the split-parent index, each under
  // the index's header lock; its entries sort next to the writer's (no parent, the record
  // number after), so both work on the same leaves.
  pid_t stepper = start([&] {
    IndexHandle* x = OPNIDX((dir / "1.AI2").c_str(), 11, 0, 1);
    if (!x) return 3;
    for (std::int32_t i = 0; i < kSteps; ++i) {
      short rc;
      int tries = 0;
      while ((rc = ADDKEY(x, nullptr, 0, "00000000000", kStepRecords + i)) == isamlow::kLockedElsewhere &&
             ++tries < 100000) {
      }
      if (rc < 0) return 4;
    }
    CLSIDX(x);
    return 0;
  });
  // And one that takes slots of the data file, each under the data file's header lock (taken,
  // never written: no record of the set).
  pid_t taker = start([&] {
    DataHandle* d = OPNDAT((dir / "1.DTA").c_str(), 213, 0);
    if (!d) return 3;
    for (long i = 0; i < kTaken; ++i) {
      int tries = 0;
      while (NEWREC(d, 0) <= 0)
        if (ERRCOD() != isamlow::kLockedElsewhere || ++tries > 100000) return 4;
    }
    CLSDAT(d);
    return 0;
  });
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t c : {writer, stepper, taker}) {
    int status = 0;
    waitpid(c, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (c == writer ? "writer" : c == stepper ? "key steps" : "slots taken");
  }
  std::string data = ReadFileBytes(dir / "1.DTA");
  ASSERT_GE(data.size(), 19u);
  const auto* header = reinterpret_cast<const std::byte*>(data.data());
  EXPECT_EQ(isamlow::GetI32(header + 5), kAdds + kTaken) << "highest slot: no allocation lost";
  EXPECT_EQ(isamlow::GetI32(header + 9), kAdds + kTaken) << "slots in use";
  for (int i = 0; i <= 6; ++i) {
    fs::path file = dir / (i == 0 ? std::string("1.IDX") : "1.AI" + std::to_string(i));
    isam_testing::TreeReport rep = isam_testing::CheckTree(file);
    EXPECT_EQ(rep.error, "") << file;
    std::set<std::int32_t> records, steps;
    for (const auto& entry : rep.entries) (entry.record >= kStepRecords ? steps : records).insert(entry.record);
    EXPECT_EQ(records.size(), static_cast<std::size_t>(kAdds)) << file;
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(i == 2 ? kSteps : 0)) << file;
    EXPECT_EQ(rep.entries.size(), records.size() + steps.size()) << file << ": an entry named twice";
  }
}

// A program stopped inside a change, at any file of an add, leaves no file held: a program
// that had the set open reads every index, and a plain open takes every header's lock, before
// any change has made the set whole.
TEST(CrashSafety, AProgramStoppedInsideAChangeLeavesNoFileHeld) {
  TempHome home;
  constexpr long kFirst = 20;
  // Write 1 is the data file's header, 2 the record's slot, 3 to 9 an entry of each index.
  for (std::uint64_t stop = 1; stop <= 9; ++stop) {
    SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of an add");
    fs::path dir = home.file("stop" + std::to_string(stop));
    fs::create_directory(dir);
    SetFiles mine;
    ASSERT_TRUE(mine.open(dir));
    for (long h = 1; h <= kFirst; ++h) {
      std::string r = MakeTx(RecordOf(h));
      ASSERT_EQ(WRITEINDEXRECORD(mine.set, r.data()), kOk);
    }
    pid_t child = fork();
    if (child == 0) {
      SetFiles other;
      if (!other.open(dir)) _exit(3);
      dos::FaultArm(stop);
      std::string r = MakeTx(RecordOf(1000));
      WRITEINDEXRECORD(other.set, r.data());
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::int16_t> files{mine.set};
    for (int i = 0; i < mine.info.sKeys; ++i) files.push_back(mine.info.key[i].sFile);
    for (std::int16_t f : files) {
      std::string r = MakeTx(Tx{});
      EXPECT_EQ(GETINDEXRECORDUNLOCKED(f, r.data(), 0), kOk) << "file number " << f;
    }
    for (int i = 0; i <= 6; ++i) {
      fs::path file = dir / (i == 0 ? std::string("1.IDX") : "1.AI" + std::to_string(i));
      IndexHandle* x = OPNIDX(file.c_str(), i == 1 ? 22 : 11, 0, i == 0 ? 0 : 1);
      ASSERT_NE(x, nullptr) << file << ": " << ERRCOD();
      EXPECT_EQ(SETLOK(x, 0), kOk) << file;
      EXPECT_EQ(FRELOK(x, 0), kOk) << file;
      CLSIDX(x);
    }
    DataHandle* d = OPNDAT((dir / "1.DTA").c_str(), 213, 0);
    ASSERT_NE(d, nullptr) << ERRCOD();
    EXPECT_EQ(SETLOK(d, 0), kOk);
    EXPECT_EQ(FRELOK(d, 0), kOk);
    CLSDAT(d);
    std::string r = MakeTx(RecordOf(kFirst + 1));
    EXPECT_EQ(WRITEINDEXRECORD(mine.set, r.data()), kOk);
    mine.close();
    Expected e;
    for (long h = 1; h <= kFirst + 1; ++h) e.present.insert(h);
    e.inDoubt = 1000;
    EXPECT_EQ(Check(dir, e, true), "");
  }
}
