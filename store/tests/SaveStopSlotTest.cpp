// A one-record save stopped before each of its writes in turn: after the next open the data
// file counts exactly the records it holds in use, and the slot a stopped add took is free
// again (the next saves take it before the file grows).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/testing/TempHome.h"
#include "store/Balances.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::TempHome;
using namespace store_test;
using Set = CardSet;

_REC Line(int i) {
  _REC r;
  r.hAccount = kBank;
  r.sYear = 2024;
  r.sMonth = static_cast<short>(1 + i % 12);
  r.sDay = static_cast<short>(1 + i % 28);
  RecSetText(r.szAmount, std::to_string(100 + i).c_str());
  RecSetText(r.szPayee, ("Line " + std::to_string(i)).c_str());
  return r;
}

int InChild(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The card with six records; withFree: one of them removed again, so that the new record
// takes a slot of the free chain instead of one past the file's end.
void MakeCard(const TempHome& home, bool withFree) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  Set bank(kBank);
  std::int32_t second = 0;
  for (int i = 0; i < 6; ++i) {
    _REC r = Line(i);
    RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
    if (i == 1) second = r.lhRec;
  }
  if (!withFree) return;
  _REC gone;
  gone.hAccount = kBank;
  gone.lhRec = second;
  RecordDelete(bank.file, &bank.info, bank.cache, kCard, &gone, kDeleteRemove);
}

// The records the set holds against the slots its data file counts in use, after the open.
std::string Counts() {
  Set bank(kBank);
  AccountStoppedSaveFinish(bank.file, &bank.info, &bank.cache, kCard, kBank);
  SETTLEINDEXFILE(bank.file);
  std::int32_t records = 0;
  _REC r;
  r.hAccount = kBank;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) ++records;
  return std::to_string(records) + " records, " + std::to_string(SGETDFU(bank.file)) + " in use";
}

class SaveStopSlot : public ::testing::TestWithParam<bool> {};

TEST_P(SaveStopSlot, AStopBeforeAnyWriteOfAOneRecordSaveLeavesTheInUseCountEqualToTheRecords) {
  TempHome home;
  const bool withFree = GetParam();
  ASSERT_EQ(InChild([&] { MakeCard(home, withFree); }), 0);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(InChild([&] {
              Set bank(kBank);
              dos::FaultArm(0);
              _REC r = Line(50);
              RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
              AccountSum(bank.file, &bank.info, bank.cache, kCard, &r);
              const std::string w = std::to_string(dos::FaultWrites());
              if (::write(p[1], w.data(), w.size()) < 0) _exit(2);
            }),
            0);
  ::close(p[1]);
  char buf[32] = {};
  ASSERT_GT(::read(p[0], buf, sizeof buf - 1), 0);
  ::close(p[0]);
  const int writes = std::stoi(buf);
  ASSERT_GT(writes, 3);
  for (int n = 1; n <= writes; ++n) {
    ASSERT_EQ(InChild([&] { MakeCard(home, withFree); }), 0);
    InChild([&] {
      Set bank(kBank);
      dos::FaultArm(static_cast<std::uint64_t>(n));
      _REC r = Line(50);
      RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
      AccountSum(bank.file, &bank.info, bank.cache, kCard, &r);
    });
    int q[2];
    ASSERT_EQ(pipe(q), 0);
    InChild([&] {
      const std::string c = Counts();
      if (::write(q[1], c.data(), c.size()) < 0) _exit(2);
    });
    ::close(q[1]);
    char got[64] = {};
    ASSERT_GT(::read(q[0], got, sizeof got - 1), 0);
    ::close(q[0]);
    const std::string counts = got;
    const std::string records = counts.substr(0, counts.find(' '));
    EXPECT_EQ(counts, records + " records, " + records + " in use") << "stopped before write " << n << " of " << writes;
  }
}

INSTANTIATE_TEST_SUITE_P(Slot, SaveStopSlot, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("FromTheFreeChain") : std::string("PastTheEnd"); });

}  // namespace
