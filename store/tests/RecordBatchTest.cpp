// Batched saves: many new records of one account written as one piece of work. What the
// batch leaves is what RecordWrite one by one leaves (records, running, ending and forward
// balances, year counters, the uncleared list); a program stopped at any write of a batched
// save leaves every record it reported saved, once, and everything right after the next
// open; two programs writing the account at once lose nothing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"
#include "store/RecordBatch.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/Uncleared.h"
#include "platform/testing/ChildRun.h"
#include "store/tests/AccountFigures.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::TempHome;
using testing_support::InChild;
using testing_support::Put;

using namespace store_test;  // the card, its accounts and an open record set
using Set = CardSet;

// Record i of a save: dates over two years in no order, every third cleared, every tenth a
// split line of the record before it.
_REC Line(int i, const char* prefix = "Batch ") {
  _REC r;
  r.hAccount = kBank;
  r.sYear = static_cast<short>(2023 + i % 2);
  r.sMonth = static_cast<short>(1 + (i * 7) % 12);
  r.sDay = static_cast<short>(1 + (i * 11) % 28);
  RecSetText(r.szAmount, std::to_string(-(100 + i)).c_str());
  RecSetText(r.szPayee, (prefix + std::to_string(i)).c_str());
  r.bCleared = i % 3 == 0 ? 1 : 0;
  return r;
}
bool IsSplit(int i) { return i % 10 == 9; }

std::string Payee(const _REC& r) {
  std::string p = RecText(r.szPayee).c_str();
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

// The card, its bank account holding two opening records, summed.
void MakeCard(const TempHome& home) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  Set bank(kBank);
  for (_REC r : {Line(-1, "Opening "), Line(-2, "Opening ")}) RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
  _REC from;
  from.hAccount = kBank;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
}

// The save as the editor makes it: every line through the batch, then one sum from the
// earliest date. `report` gets the number of each line the batch reported written.
struct SaveShape {
  int lines = 1000;
  int runLength = RecordBatch::kRunLength;
  bool expect = true;
  bool inDateOrder = false;  // three lines a day from 2025 on, as a statement comes
  bool unclearedLeft = false;  // the list left to one RecordUpdateBalance at the end, as an import does
};
_REC LineOf(const SaveShape& shape, int i) {
  _REC r = Line(i);
  if (!shape.inDateOrder) return r;
  const int day = i / 3;
  r.sYear = static_cast<short>(2025 + day / 336);
  r.sMonth = static_cast<short>(1 + day % 336 / 28);
  r.sDay = static_cast<short>(1 + day % 28);
  return r;
}
void BatchSave(const SaveShape& shape, const std::function<void(int)>& report) {
  Set bank(kBank);
  _REC earliest = LineOf(shape, 0);
  for (int i = 0; i < shape.lines; ++i)
    if (DatedBefore(LineOf(shape, i), earliest)) earliest = LineOf(shape, i);
  RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, shape.runLength);
  if (shape.unclearedLeft) batch.UnclearedLeftToPass();
  if (shape.expect) batch.Expect(earliest.sYear, earliest.sMonth, earliest.sDay);
  std::int32_t parent = 0;
  for (int i = 0; i < shape.lines; ++i) {
    _REC r = LineOf(shape, i);
    if (IsSplit(i)) {
      if (parent < 1) continue;
      r.lhParent = parent;
    }
    if (batch.Write(&r, 1) != 0) _exit(3);
    if (!IsSplit(i)) parent = r.lhRec;
    report(i);
  }
  batch.EndRun();
  if (shape.unclearedLeft) {
    if (RecordUpdateBalance(bank.file, &bank.info, bank.cache, kCard, kBank, batch.CountsNotePlaced()) != 0) _exit(4);
    return;
  }
  earliest.hAccount = kBank;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &earliest);
}

// What the account holds after the next open; "" when all is right. `reported`: lines that
// must be there once; every other line may be there at most once.
// asOpened false: as the save left it, before any open finishes what it owed.
std::string Check(const std::set<int>& reported, const char* prefix = "Batch ", bool asOpened = true) {
  std::string error;
  Set bank(kBank);
  if (asOpened) AccountStoppedSaveFinish(bank.file, &bank.info, &bank.cache, kCard, kBank);  // as the book opens it
  _REC r;
  r.hAccount = kBank;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  Scaled running(0);
  std::map<std::string, int> seen;
  std::vector<_REC> inOrder;
  short firstYear = 9999, lastYear = 0;
  while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) {
    inOrder.push_back(r);
    ++seen[Payee(r)];
    firstYear = std::min(firstYear, r.sYear), lastYear = std::max(lastYear, r.sYear);
    // Stricter than the figures below: every top record's balance, void ones too.
    if (CountsTotal(r)) running += RecAmount(r);
    _REC b = r;
    std::memcpy(b.szAmount, r.szBalance, sizeof b.szAmount);
    if (IsTopRecord(r) && !(RecAmount(b) == running)) error += "running balance of " + std::to_string(r.lhRec) + "; ";
  }
  error += store_test::AccountFiguresFaults(inOrder, bank.file, &bank.info, &bank.cache, kCard, kBank, firstYear,
                                            lastYear);
  for (const auto& [payee, n] : seen)
    if (n > 1) error += payee + " " + std::to_string(n) + " times; ";
  int missing = 0;
  for (int i : reported)
    if (seen.count(prefix + std::to_string(i)) == 0 && ++missing <= 5) error += "reported line " + std::to_string(i) + " missing; ";
  const HINI card = static_cast<HINI>(bank.cache);
  for (const char* note : {".recount", ".sumfrom"}) {
    ULONG size = 0;
    if (PrfQueryProfileSize(card, AccountApplication(kCard, kBank, note).c_str(), nullptr, &size) && size > 0)
      error += String(note).str() + " note left; ";
  }
  return error;
}


// A batched save stopped before write n (0: never); the lines it reported, and the writes it
// made when it ran to its end.
std::set<int> StoppedSave(const SaveShape& shape, std::uint64_t n, bool* stopped, std::uint64_t* writes = nullptr) {
  const std::string out = InChild([&](int fd) {
    dos::FaultArm(n);
    BatchSave(shape, [fd](int i) { Put(fd, std::to_string(i) + " "); });
    Put(fd, "writes " + std::to_string(dos::FaultWrites()));
  }, stopped);
  std::set<int> reported;
  std::size_t at = 0;
  while (at < out.size() && out.compare(at, 6, "writes") != 0) {
    const std::size_t end = out.find(' ', at);
    reported.insert(std::stoi(out.substr(at, end - at)));
    at = end + 1;
  }
  if (writes && at < out.size()) *writes = std::stoull(out.substr(at + 7));
  return reported;
}

std::string Checked(const std::set<int>& reported) {
  return InChild([&](int fd) { Put(fd, Check(reported)); });
}

void Sweep(const TempHome& home, const SaveShape& shape, const std::vector<std::uint64_t>& at, std::uint64_t writes) {
  for (std::uint64_t n : at) {
    ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
    bool stopped = false;
    const std::set<int> reported = StoppedSave(shape, n, &stopped);
    EXPECT_TRUE(stopped) << "write " << n << " of " << writes;
    EXPECT_EQ(Checked(reported), "") << "stopped before write " << n << " of " << writes;
  }
}

std::uint64_t WritesOfWholeSave(const TempHome& home, const SaveShape& shape) {
  EXPECT_EQ(InChild([&](int) { MakeCard(home); }), "");
  bool stopped = true;
  std::uint64_t writes = 0;
  const std::set<int> reported = StoppedSave(shape, 0, &stopped, &writes);
  EXPECT_FALSE(stopped);
  std::set<int> all;
  for (int i = 0; i < shape.lines; ++i) all.insert(i);
  EXPECT_EQ(reported, all);
  EXPECT_EQ(Checked(reported), "") << "the save not stopped";
  return writes;
}

// The stops of a long save: the first and last `ends` writes, `around` writes about each run's
// end, and writes chosen by `seed` in between until there are `count`.
struct StopPoints {
  std::uint64_t ends, around, seed;
  std::size_t count;
};
void SweepAroundRuns(const TempHome& home, const SaveShape& shape, const StopPoints& p) {
  const std::uint64_t writes = WritesOfWholeSave(home, shape);
  ASSERT_GT(writes, static_cast<std::uint64_t>(shape.lines));
  std::set<std::uint64_t> at;
  for (std::uint64_t n = 1; n <= p.ends; ++n) at.insert(n);
  for (std::uint64_t n = writes - p.ends; n <= writes; ++n) at.insert(n);
  const std::uint64_t runs = static_cast<std::uint64_t>(shape.lines / shape.runLength);
  const std::uint64_t perRun = writes / runs;
  for (std::uint64_t run = 1; run < runs; ++run)
    for (std::uint64_t d = 0; d < p.around; ++d) at.insert(run * perRun - p.around / 2 + d);
  std::mt19937_64 seed(p.seed);
  std::uniform_int_distribution<std::uint64_t> any(1, writes);
  while (at.size() < p.count) at.insert(any(seed));
  Sweep(home, shape, std::vector<std::uint64_t>(at.begin(), at.end()), writes);
}

// Small runs, the lines in no date order and no date expected, so that the pass's note moves
// within runs: every write of the save in turn.
TEST(RecordBatch, AStopBeforeAnyWriteOfASmallBatchLeavesEveryReportedLineOnceAndTheCountsRight) {
  TempHome home;
  const SaveShape shape{10, 4, false};
  const std::uint64_t writes = WritesOfWholeSave(home, shape);
  ASSERT_GT(writes, 20u);
  std::vector<std::uint64_t> every;
  for (std::uint64_t n = 1; n <= writes; ++n) every.push_back(n);
  Sweep(home, shape, every, writes);
}

// A batch that leaves the uncleared list to the pass at its end writes none of it in its runs
// and keeps the counts' note until that pass: stopped before any write, the next open makes
// the list whole; run to its end, the pass takes the note away.
TEST(RecordBatch, AStopBeforeAnyWriteOfABatchThatLeavesTheUnclearedListToThePassLeavesItRightAfterTheNextOpen) {
  TempHome home;
  SaveShape shape{10, 4, false};
  shape.unclearedLeft = true;
  ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
  bool stopped = true;
  std::uint64_t writes = 0;
  const std::set<int> reported = StoppedSave(shape, 0, &stopped, &writes);
  ASSERT_FALSE(stopped);
  ASSERT_GT(writes, 20u);
  EXPECT_EQ(reported.size(), static_cast<std::size_t>(shape.lines));
  EXPECT_EQ(InChild([&](int fd) { Put(fd, Check(reported, "Batch ", false)); }), "") << "as the whole save left it";
  std::vector<std::uint64_t> every;
  for (std::uint64_t n = 1; n <= writes; ++n) every.push_back(n);
  Sweep(home, shape, every, writes);
}

// A save of 1,000 lines in runs of the batch's own length: the first and last writes, those
// of every run's start and end, and writes chosen by a fixed seed in between.
TEST(RecordBatch, AStopBeforeAWriteOfABatchOfAThousandLinesLeavesEveryReportedLineOnceAndTheCountsRight) {
  TempHome home;
  SweepAroundRuns(home, SaveShape{1000, RecordBatch::kRunLength, true}, {12, 6, 49, 110});
}

// Lines in date order are written with the running balance the pass gives them: a stop
// between a record and the pass leaves those guesses for the next open to check. The first
// and last writes, those around every run's ends, and writes chosen by a fixed seed.
TEST(RecordBatch, AStopBeforeAWriteOfABatchInDateOrderLeavesEveryReportedLineOnceAndTheBalancesRight) {
  TempHome home;
  SaveShape shape{300, 40, true};
  shape.inDateOrder = true;
  SweepAroundRuns(home, shape, {6, 4, 97, 60});
}

// The running balance each new record carries before the pass: the pass's own where it lands
// at the end of the account (equal dates in the order written), its amount where it lands
// before the last record (which then stands wrong until the pass); the pass then leaves every
// balance right. A split line carries the total so far; a void line does not count.
TEST(RecordBatch, NewLinesAtTheEndCarryTheirRunningBalanceBeforeThePass) {
  // A balance: from the account's ending balance before the batch, or as it stands.
  struct Want {
    int value;
    bool fromOpening = true;
  };
  struct Step {
    short year, month, day;
    int amount;
    bool split, isVoid;
    Want before, after;  // the balance as written, and after the pass
    bool transfer = false;  // a transfer whose other side stands: written without a mirror
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"in date order", {{2025, 1, 1, -5, false, false, {-5}, {-5}},
                         {2025, 1, 2, 7, false, false, {2}, {2}},
                         {2025, 1, 3, -1, false, false, {1}, {1}}}},
      {"equal dates", {{2025, 1, 1, -5, false, false, {-5}, {-5}},
                       {2025, 1, 1, -6, false, false, {-11}, {-11}},
                       {2025, 1, 1, -7, false, false, {-18}, {-18}}}},
      {"one before the last", {{2025, 1, 1, -5, false, false, {-5}, {-5}},
                               {2025, 1, 3, -6, false, false, {-11}, {-12}},
                               {2025, 1, 2, -1, false, false, {-1, false}, {-6}},
                               {2025, 1, 4, -2, false, false, {-14}, {-14}}}},
      {"a day before every other", {{1902, 1, 1, -5, false, false, {-5, false}, {-5, false}},
                                    {2025, 1, 1, -6, false, false, {-11}, {-11}}}},
      {"a split line and a void one", {{2025, 1, 1, -5, false, false, {-5}, {-5}},
                                       {2025, 1, 1, -2, true, false, {-5}, {-5}},
                                       {2025, 1, 2, -9, false, true, {-5}, {-5}},
                                       {2025, 1, 3, -1, false, false, {-6}, {-6}}}},
      {"a later year", {{2027, 6, 1, 3, false, false, {3}, {3}}}},
      // An importer pairs it afterwards: it stays in the run like any new record.
      {"a transfer without its mirror", {{2025, 1, 1, -5, false, false, {-5}, {-5}},
                                         {2025, 1, 2, -3, false, false, {-8}, {-8}, true},
                                         {2025, 1, 3, -1, false, false, {-9}, {-9}}}},
  };
  for (const Case& c : cases) {
    TempHome home;
    const std::string out = InChild([&](int fd) {
      MakeCard(home);
      Set bank(kBank);
      _ACCOUNT account;
      account.hAccount = kBank;
      AccountRead(&bank.cache, kCard, &account);
      const Scaled opening = account.iEnd;
      std::vector<std::int32_t> handles;
      {
        // Runs of two: what the batch knows of the end carries from run to run.
        RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 2);
        std::int32_t parent = 0;
        for (const Step& st : c.steps) {
          _REC r;
          r.hAccount = kBank;
          r.sYear = st.year, r.sMonth = st.month, r.sDay = st.day;
          RecSetText(r.szAmount, std::to_string(st.amount).c_str());
          r.bVoid = st.isVoid ? 1 : 0;
          if (st.split) r.lhParent = parent;
          if (st.transfer) r.hLinkAcct = kVisa, r.hCat = kMaxRecordHandle + kVisa;
          if (batch.Write(&r, st.transfer ? 0 : 1) != 0) Put(fd, "refused; ");
          if (!st.split) parent = r.lhRec;
          handles.push_back(r.lhRec);
        }
      }
      const auto balances = [&](Want Step::*want, const char* when) {
        for (std::size_t i = 0; i < handles.size(); ++i) {
          recio::Buffer b = recio::WithHandle(handles[i]);
          if (recio::Get(bank.file, b, kTransKeyLength) != 0) Put(fd, "not read; ");
          _REC r;
          recio::Decode(b, r);
          std::memcpy(r.szAmount, r.szBalance, sizeof r.szAmount);
          const Want w = c.steps[i].*want;
          const Scaled expected = w.fromOpening ? opening + Scaled(w.value) : Scaled(w.value);
          if (!(RecAmount(r) == expected))
            Put(fd, std::string(when) + " line " + std::to_string(i) + " " + RecAmount(r).Text().str() + " (opening " + opening.Text().str() + "); ");
        }
      };
      balances(&Step::before, "before the pass");
      _REC from;
      from.hAccount = kBank;
      from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
      AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
      balances(&Step::after, "after the pass");
    });
    EXPECT_EQ(out, "") << c.name;
  }
}

// The batch beside RecordWrite one by one: the same records, balances and counts, a transfer
// and a refused date in the middle of a run taking the single write's road.
TEST(RecordBatch, ABatchLeavesWhatWritesOneByOneLeaveWithTransfersAndRefusalsAmongIt) {
  TempHome home;
  const std::string out = InChild([&](int fd) {
    MakeCard(home);
    {
      Set bank(kBank);
      RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 7);
      for (int i = 0; i < 30; ++i) {
        _REC r = Line(i);
        if (i == 12) {
          r.hLinkAcct = kVisa;
          r.hCat = kMaxRecordHandle + kVisa;
        }
        if (batch.Write(&r, 1) != 0) Put(fd, "line " + std::to_string(i) + " refused; ");
        if (r.lhRec < 1) Put(fd, "line " + std::to_string(i) + " without a handle; ");
      }
      // A transfer without its mirror to an account that cannot be read: written as an
      // ordinary record, as RecordWrite writes it.
      _REC lone = Line(30);
      lone.hLinkAcct = 77;
      lone.hCat = kMaxRecordHandle + 77;
      if (batch.Write(&lone, 0) != 0) Put(fd, "the lone transfer refused; ");
      {
        recio::Buffer b = recio::WithHandle(lone.lhRec);
        _REC stored;
        if (recio::Get(bank.file, b, kTransKeyLength) != 0) Put(fd, "the lone transfer not read; ");
        recio::Decode(b, stored);
        if (stored.hLinkAcct != 0 || stored.lhLink != 0) Put(fd, "a link to an account that cannot be read kept; ");
      }
      _REC bad = Line(99);
      bad.sMonth = 13;
      if (batch.Write(&bad, 1) != kRecordDateRefused) Put(fd, "the impossible date not refused; ");
      if (bad.lhRec != 0) Put(fd, "a refused line kept a handle; ");
      batch.EndRun();
      _REC from;
      from.hAccount = kBank;
      from.sYear = 2023, from.sMonth = 1, from.sDay = 1;
      AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
    }
    std::set<int> all;
    for (int i = 0; i <= 30; ++i) all.insert(i);
    Put(fd, Check(all));
    Set visa(kVisa);
    _REC m;
    m.hAccount = kVisa;
    m.sYear = 1901, m.sMonth = 1, m.sDay = 1;
    short started = 0;
    int mirrors = 0;
    while (RecordsListFwd(visa.file, &visa.info, kCard, &m, &started) == 0) mirrors += m.hLinkAcct == kBank ? 1 : 0;
    if (mirrors != 1) Put(fd, "mirrors " + std::to_string(mirrors) + "; ");
  });
  EXPECT_EQ(out, "");
}

// One program saves 5,000 lines in a batch while another writes its own lines into the same
// account one by one, summing after each as the editor does, and reads the account between:
// nothing is lost, every record read is whole, and both programs, reading the account once
// both have ended, find the same balances, those of the records.
TEST(RecordBatch, TwoProgramsWritingOneAccountAtOnceLoseNothingAndAgreeOnEveryBalance) {
  TempHome home;
  ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
  constexpr int kSaved = 5000, kBeside = 60;
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t saver = fork();
  if (saver == 0) {
    ::close(p[0]);
    BatchSave(SaveShape{kSaved, RecordBatch::kRunLength, true}, [](int) {});
    Put(p[1], "x");  // the save has ended
    _exit(0);
  }
  ::close(p[1]);
  const std::string beside = InChild([&](int fd) {
    Set bank(kBank);
    for (int i = 0; i < kBeside; ++i) {
      _REC r = Line(i, "Beside ");
      if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1) != 0) Put(fd, "beside refused; ");
      AccountSum(bank.file, &bank.info, bank.cache, kCard, &r);
      _REC each;
      each.hAccount = kBank;
      each.sYear = 1901, each.sMonth = 1, each.sDay = 1;
      short started = 0;
      while (RecordsListFwd(bank.file, &bank.info, kCard, &each, &started) == 0) {
        const std::string payee = Payee(each);
        if (payee.rfind("Batch ", 0) != 0 && payee.rfind("Beside ", 0) != 0 && payee.rfind("Opening ", 0) != 0)
          Put(fd, "a record not whole: " + payee + "; ");
      }
    }
  });
  char done = 0;
  EXPECT_EQ(::read(p[0], &done, 1), 1) << "the save did not end";
  ::close(p[0]);
  int status = 0;
  waitpid(saver, &status, 0);
  EXPECT_EQ(beside, "");
  std::set<int> all;
  for (int i = 0; i < kSaved; ++i) all.insert(i);
  const auto balances = [] {
    return InChild([](int fd) {
      Set bank(kBank);
      _ACCOUNT a;
      a.hAccount = kBank;
      AccountRead(&bank.cache, kCard, &a);
      Put(fd, a.iEnd.Text().str() + " " + a.iFor.Text().str());
    });
  };
  const std::string first = balances(), second = balances();
  EXPECT_EQ(first, second);
  EXPECT_EQ(Checked(all), "");
  std::set<int> besides;
  for (int i = 0; i < kBeside; ++i) besides.insert(i);
  EXPECT_EQ(InChild([&](int fd) { Put(fd, Check(besides, "Beside ")); }), "");
}

}  // namespace

namespace {

// The bank account with lines 0..29 written one by one and summed, for the rewrites below.
void MakeCardWithLines(const TempHome& home) {
  MakeCard(home);
  Set bank(kBank);
  std::int32_t parent = 0;
  for (int i = 0; i < 30; ++i) {
    _REC r = Line(i, "Line ");
    if (IsSplit(i)) r.lhParent = parent;
    RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
    if (!IsSplit(i)) parent = r.lhRec;
  }
  _REC from;
  from.hAccount = kBank;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
}

// The rewrites of those lines, read back as they stand: amounts moved, dates moved earlier and
// later, cleared marks turned both ways, memos, links without a mirror (one to an account the
// card lacks, which is dropped), a handle that names no record and a date that cannot be.
// moveYears false moves months instead, so that no rewrite moves a year counter.
std::vector<_REC> Rewrites(short file, AInfo* info, bool moveYears = true) {
  const std::vector<_REC> recs = store_test::AccountRecords(file, info, kCard, kBank);
  std::vector<_REC> out;
  for (std::size_t k = 0; k < recs.size(); ++k) {
    _REC w = recs[k];
    const int i = static_cast<int>(k);
    if (i % 4 == 0) RecSetText(w.szAmount, std::to_string(-(300 + i)).c_str());
    if (i % 5 == 1 && moveYears) w.sYear = static_cast<short>(w.sYear + (i % 2 == 0 ? 1 : -2));
    if (i % 5 == 1 && !moveYears) w.sMonth = static_cast<short>(w.sMonth % 2 == 0 ? w.sMonth - 1 : w.sMonth + 1);
    if (i % 3 == 2) w.bCleared = w.bCleared == 0 ? 1 : 0;
    if (i % 6 == 3) RecSetText(w.szMemo, ("Memo " + std::to_string(i)).c_str());
    if (i % 7 == 4 && IsTopRecord(w)) {
      w.hLinkAcct = i % 2 == 0 ? kVisa : 77;
      w.lhLink = 1000 + i;
      w.hCat = kMaxRecordHandle + w.hLinkAcct;
    }
    out.push_back(w);
  }
  _REC gone = recs.front();
  gone.lhRec = kMaxRecordHandle - 5;
  out.insert(out.begin() + 9, gone);
  _REC bad = recs.back();
  bad.sMonth = 13;
  out.insert(out.begin() + 17, bad);
  return out;
}

std::string Text(const Scaled& s) { return s.Text().str(); }

// Everything the account holds that the rewrites touch, handles told by their lines' payees:
// every record with its fields, the forward and ending balances, the year counters, the
// uncleared list and the notes, before the caller's sum and after it.
std::string Described(Set& bank) {
  std::string out;
  std::map<std::int32_t, std::string> payees;
  auto records = [&] {
    _REC r;
    r.hAccount = kBank;
    r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
    short started = 0;
    std::vector<_REC> all;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) all.push_back(r);
    for (const _REC& a : all) payees[a.lhRec] = Payee(a);
    for (const _REC& a : all) {
      // The links as stored: a read drops one whose mirror is not there.
      recio::Buffer image = recio::WithHandle(a.lhRec);
      _REC stored;
      if (recio::Get(bank.file, image, kTransKeyLength) == 0) recio::Decode(image, stored);
      _REC b = a;
      std::memcpy(b.szAmount, a.szBalance, sizeof b.szAmount);
      out += Payee(a) + " " + RecordDateText(a).str() + " " + Text(RecAmount(a)) + " bal " + Text(RecAmount(b)) +
             " clr " + std::to_string(a.bCleared) + " cat " + std::to_string(stored.hCat) + " link " +
             std::to_string(stored.hLinkAcct) + "/" + std::to_string(stored.lhLink) + " parent " + payees[a.lhParent] + " memo " +
             std::string(RecTrimmed(a.szMemo)) + "\n";
    }
  };
  auto profile = [&] {
    const HINI card = static_cast<HINI>(bank.cache);
    _ACCOUNT a;
    a.hAccount = kBank;
    AccountRead(&bank.cache, kCard, &a);
    out += "forward " + Text(a.iFor) + " ending " + Text(a.iEnd) + "\n";
    for (short year = 2020; year <= 2026; ++year) {
      char v[4] = {};
      PrfGetStruct(card, AccountApplication(kCard, kBank, kRecordsSuffix), GuiStr(year), v, 4, 1);
      out += "year " + std::to_string(year) + " " + std::to_string(GetLong(v)) + "\n";
    }
    _REC u;
    u.hAccount = kBank;
    short uStarted = 0;
    String remaining;
    std::set<std::string> uncleared;
    while (RecordsListUncleared(bank.file, &bank.info, bank.cache, kCard, &u, &uStarted, &remaining) == 0)
      uncleared.insert(payees[u.lhRec]);
    for (const std::string& p : uncleared) out += "uncleared " + p + "\n";
    short y = 0, m = 0, d = 0;
    if (SumPendingRead(card, kCard, kBank, &y, &m, &d))
      out += "pass owed from " + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) + "\n";
    ULONG size = 0;
    if (PrfQueryProfileSize(card, AccountApplication(kCard, kBank, ".recount").c_str(), nullptr, &size) && size > 0)
      out += "counts owed\n";
  };
  records();
  profile();
  _REC from;
  from.hAccount = kBank;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
  out += "-- summed\n";
  records();
  profile();
  return out;
}

// In a child: the card with its lines made afresh, the bank account's set open and the
// rewrites of Rewrites given to `run`; what it returns.
std::string WithRewrites(TempHome& home, const std::function<std::string(Set&, std::vector<_REC>&)>& run) {
  return InChild([&](int fd) {
    MakeCardWithLines(home);
    Set bank(kBank);
    std::vector<_REC> recs = Rewrites(bank.file, &bank.info);
    Put(fd, run(bank, recs));
  });
}

}  // namespace

// The same rewrites into two copies of the account, one by RecordWrite each and one by the
// batch in runs of four: the same results, records, balances, counters, uncleared list and
// notes, before the sum and after it.
TEST(RecordBatch, RewritesInRunsLeaveWhatRewritesOneByOneLeave) {
  TempHome home;
  const auto way = [&](bool batched) {
    return WithRewrites(home, [&](Set& bank, std::vector<_REC>& recs) {
      std::string results;
      if (batched) {
        RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 4);
        for (short r : batch.Rewrite(recs)) results += std::to_string(r) + " ";
      } else {
        for (_REC& r : recs) results += std::to_string(RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 0)) + " ";
      }
      return results + "\n" + Described(bank);
    });
  };
  const std::string one = way(false), runs = way(true);
  EXPECT_NE(one.find("pass owed from"), std::string::npos) << one;
  EXPECT_NE(one.find("link 2/"), std::string::npos) << one;
  EXPECT_EQ(one.find("link 77/"), std::string::npos) << one;
  EXPECT_EQ(runs, one);
}

// The book's change journal of the account: every entry, key and value.
std::string Journal() {
  const HINI ini = PrfOpen(kSettingsProfile);
  const String app = JournalApplication(kCard, kBank);
  std::string out;
  for (const String& key : PrfKeyNames(ini, app)) {
    const std::optional<JournalEntry> e = JournalRead(ini, app, key);
    out += key.str() + (e ? " " + std::to_string(e->kind) + " " + std::to_string(e->year) + " " +
                                std::to_string(e->previousYear)
                          : " not an entry") + "\n";
  }
  PrfClose(ini);
  return out;
}

// The same rewrites by RecordWrite each and by the batch in runs of four: the same entries of
// the book's journal, the batch's written when their run ends (not one open of the settings
// profile a record).
TEST(RecordBatch, RewritesInRunsJournalWhatRewritesOneByOneJournal) {
  TempHome home;
  const auto way = [&](bool batched) {
    return WithRewrites(home, [&](Set& bank, std::vector<_REC>& recs) {
      {
        const HINI ini = PrfOpen(kSettingsProfile);
        PrfDeleteApp(ini, JournalApplication(kCard, kBank));
        PrfClose(ini);
      }
      std::string out;
      if (batched) {
        RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 4);
        batch.Rewrite(std::span<_REC>(recs).first(3));
        out += "in the run:\n" + Journal();
        batch.EndRun();
        out += "its end:\n" + Journal();
        batch.Rewrite(std::span<_REC>(recs).subspan(3));
      } else {
        for (std::size_t i = 0; i < recs.size(); ++i) {
          RecordWrite(bank.file, &bank.info, bank.cache, kCard, &recs[i], 0);
          if (i == 2) out += "in the run:\n\nits end:\n" + Journal();
        }
      }
      return out + "all:\n" + Journal();
    });
  };
  const std::string one = way(false), runs = way(true);
  EXPECT_NE(one.find(" 1 "), std::string::npos) << one;
  // One by one, each entry stands at its write; the batch's stand together at the run's end.
  const std::string oneAfterThree = one.substr(one.find("its end:\n"));
  const std::string runsAfterThree = runs.substr(runs.find("its end:\n"));
  EXPECT_EQ(runsAfterThree, oneAfterThree);
  EXPECT_EQ(runs.substr(0, runs.find("its end:")), "in the run:\n") << runs;
}

// A rewrite batch in runs of four stopped before each of its writes in turn: after the next
// open every line is there once, with the balances, counters and uncleared list of the
// records as they stand, and no note is left. (The rewrites keep their years.)
TEST(RecordBatch, AStopBeforeAnyWriteOfARewriteBatchLeavesTheAccountRightAfterTheNextOpen) {
  TempHome home;
  const auto stoppedAt = [&](std::uint64_t n, bool* stopped) {
    return InChild([&](int fd) {
      dos::FaultArm(n);
      Set bank(kBank);
      std::vector<_REC> recs = Rewrites(bank.file, &bank.info, false);
      RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 4);
      batch.Rewrite(recs);
      batch.EndRun();
      _REC from;
      from.hAccount = kBank;
      from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
      AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
      Put(fd, "writes " + std::to_string(dos::FaultWrites()));
    }, stopped);
  };
  ASSERT_EQ(InChild([&](int) { MakeCardWithLines(home); }), "");
  bool stopped = true;
  const std::string whole = stoppedAt(0, &stopped);
  ASSERT_FALSE(stopped);
  ASSERT_EQ(whole.compare(0, 7, "writes "), 0) << whole;
  const std::uint64_t writes = std::stoull(whole.substr(7));
  ASSERT_GT(writes, 30u);
  EXPECT_EQ(InChild([&](int fd) { Put(fd, Check({}, "Line ")); }), "");
  for (std::uint64_t n = 1; n <= writes; ++n) {
    ASSERT_EQ(InChild([&](int) { MakeCardWithLines(home); }), "");
    stoppedAt(n, &stopped);
    EXPECT_TRUE(stopped) << "write " << n << " of " << writes;
    EXPECT_EQ(InChild([&](int fd) { Put(fd, Check({}, "Line ")); }), "") << "stopped before write " << n << " of " << writes;
  }
}

namespace {

// A rewrite that moves a record's date, by RecordWrite or through the batch: the year counters
// it leaves, then those a recount from the records makes.
struct YearMove {
  const char* name;
  short fromYear, fromMonth, fromDay, toYear, toMonth, toDay;
  bool isVoid = false, splitParent = false, splitLine = false;
};

std::string Counters(const Set& bank) {
  std::string out;
  for (short year = 2021; year <= 2026; ++year) {
    char v[4] = {};
    PrfGetStruct(static_cast<HINI>(bank.cache), AccountApplication(kCard, kBank, kRecordsSuffix), GuiStr(year), v, 4, 1);
    out += std::to_string(year) + ":" + std::to_string(GetLong(v)) + " ";
  }
  return out;
}

std::string MovedCounters(const TempHome& home, const YearMove& c, bool batched) {
  return InChild([&](int fd) {
    MakeCard(home);
    Set bank(kBank);
    _REC parent = Line(0, "Parent ");
    parent.sYear = c.fromYear, parent.sMonth = c.fromMonth, parent.sDay = c.fromDay;
    parent.bVoid = c.isVoid ? 1 : 0;
    parent.bSplit = c.splitParent || c.splitLine ? 1 : 0;
    if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &parent, 0) != 0) Put(fd, "parent refused; ");
    _REC line = Line(1, "Split ");
    line.sYear = c.fromYear, line.sMonth = c.fromMonth, line.sDay = c.fromDay;
    line.lhParent = parent.lhRec;
    if (parent.bSplit != 0 && RecordWrite(bank.file, &bank.info, bank.cache, kCard, &line, 0) != 0)
      Put(fd, "split line refused; ");
    _REC& moved = c.splitLine ? line : parent;
    moved.sYear = c.toYear, moved.sMonth = c.toMonth, moved.sDay = c.toDay;
    short r = 0;
    if (batched) {
      RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank);
      r = batch.Rewrite(std::span<_REC>(&moved, 1)).front();
    } else {
      r = RecordWrite(bank.file, &bank.info, bank.cache, kCard, &moved, 0);
    }
    if (r != 0) Put(fd, "rewrite refused " + std::to_string(r) + "; ");
    const std::string left = Counters(bank);
    if (AccountCountsRedo(bank.file, &bank.info, bank.cache, kCard, kBank) != 0) Put(fd, "recount failed; ");
    Put(fd, left + "| " + Counters(bank));
  });
}

}  // namespace

// The rewrite takes the record out of its old year's counter and into its new one, as the
// next open's recount counts them: across the year's end both ways, within a year, a void
// record, a split parent (its line stays) and a split line (never counted).
TEST(RecordBatch, ARewriteToAnotherYearMovesTheYearCountersAsARecountCountsThem) {
  TempHome home;
  const YearMove cases[] = {
      {"31 December to 1 January", 2023, 12, 31, 2024, 1, 1},
      {"1 January back to 31 December", 2025, 1, 1, 2024, 12, 31},
      {"within one year", 2025, 1, 1, 2025, 12, 31},
      {"a void record", 2025, 12, 31, 2026, 1, 1, true},
      {"a split parent", 2024, 12, 31, 2025, 1, 1, false, true},
      {"a split line", 2024, 12, 31, 2025, 1, 1, false, false, true},
  };
  for (const YearMove& c : cases) {
    for (bool batched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (batched ? " through the batch" : " by RecordWrite"));
      const std::string out = MovedCounters(home, c, batched);
      const std::size_t bar = out.find("| ");
      ASSERT_NE(bar, std::string::npos) << out;
      EXPECT_EQ(out.substr(0, bar), out.substr(bar + 2));
      // The record is counted in the year it went to (a split line in neither).
      const std::string to = std::to_string(c.toYear) + ":";
      EXPECT_NE(out.substr(bar + 2).find(to + (c.splitLine ? "0 " : "1 ")), std::string::npos) << out;
    }
  }
}
