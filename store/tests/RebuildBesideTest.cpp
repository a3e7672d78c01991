// The whole-account rebuild (RecordUpdateBalance) beside another program's removals: the
// rebuild takes its turn among the account's writers, so a removal that another process
// makes while the rebuild walks lands after it, and the year counters and the uncleared
// list end equal to the records. A removal takes its record out of the uncleared list.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "store/AccountWriteLock.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ProfileRecords.h"
#include "store/RecordBatch.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::TempHome;
using namespace store_test;
using Set = CardSet;

_REC Line(int i) {
  _REC r;
  r.hAccount = kBank;
  r.sYear = static_cast<short>(2023 + i % 2);
  r.sMonth = static_cast<short>(1 + i % 12);
  r.sDay = static_cast<short>(1 + i % 28);
  RecSetText(r.szAmount, std::to_string(100 + i).c_str());
  RecSetText(r.szPayee, ("Line " + std::to_string(i)).c_str());
  r.bCleared = i % 3 == 0 ? 1 : 0;
  return r;
}

std::vector<std::int32_t> MakeAccount(const TempHome& home, int lines) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  Set bank(kBank);
  std::vector<std::int32_t> handles;
  {
    RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank);
    for (int i = 0; i < lines; ++i) {
      _REC r = Line(i);
      EXPECT_EQ(batch.Write(&r, 1), 0);
      handles.push_back(r.lhRec);
    }
  }
  RecordUpdateBalance(bank.file, &bank.info, bank.cache, kCard, kBank);
  return handles;
}

// The keys of an application of the card profile.
std::size_t KeyCount(HINI card, const String& app) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(card, app.c_str(), nullptr, &size) || size == 0) return 0;
  std::string names(size, '\0');
  PrfQueryProfileData(card, app.c_str(), nullptr, names.data(), &size);
  std::size_t n = 0;
  for (std::size_t at = 0; at < size; ++at)
    if (names[at] == '\0' && at > 0 && names[at - 1] != '\0') ++n;
  return n;
}

// "" when the counters and the uncleared list agree with the records.
std::string CountsAgree() {
  Set bank(kBank);
  const HINI card = static_cast<HINI>(bank.cache);
  std::map<short, std::int32_t> years;
  std::size_t uncleared = 0;
  _REC r;
  r.hAccount = kBank;
  r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
  short started = 0;
  while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) {
    if (IsTopRecord(r)) ++years[r.sYear];
    if (IsTopRecord(r) && r.bCleared == 0) ++uncleared;
  }
  std::string error;
  for (const auto& [year, n] : years) {
    char v[4] = {};
    PrfGetStruct(card, AccountApplication(kCard, kBank, kRecordsSuffix), GuiStr(year), v, 4, 1);
    if (GetLong(v) != n) error += "counter of " + std::to_string(year) + " " + std::to_string(GetLong(v)) + " for " + std::to_string(n) + "; ";
  }
  const std::size_t listed = KeyCount(card, AccountApplication(kCard, kBank, kUnclearedSuffix));
  if (listed != uncleared) error += "uncleared list of " + std::to_string(listed) + " for " + std::to_string(uncleared) + "; ";
  return error;
}

pid_t Spawn(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + status;
}

// One process rebuilds the account while a second, once it finds the account's writers busy
// (the rebuild inside its walk) or after a moment, removes records one by one: whatever the
// order, the counters equal the records afterwards.
TEST(RebuildBeside, RemovalsWhileTheRebuildWalksLeaveTheCountersAndTheListEqualToTheRecords) {
  TempHome home;
  std::vector<std::int32_t> handles;
  ASSERT_EQ(Wait(Spawn([&] { MakeAccount(home, 3000); })), 0);
  {
    Set bank(kBank);
    _REC r;
    r.hAccount = kBank;
    r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
    short started = 0;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) handles.push_back(r.lhRec);
  }
  ASSERT_EQ(handles.size(), 3000u);
  for (int round = 0; round < 4; ++round) {
    const pid_t rebuild = Spawn([] {
      Set bank(kBank);
      _exit(RecordUpdateBalance(bank.file, &bank.info, bank.cache, kCard, kBank) == 0 ? 0 : 1);
    });
    const std::vector<std::int32_t> gone(handles.begin() + round * 40, handles.begin() + round * 40 + 40);
    const pid_t remover = Spawn([&] {
      // The rebuild holds the account's writers while it walks: the removals wait for it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
      while (std::chrono::steady_clock::now() < until) {
        const AccountWriteLock probe(kCard, {kBank}, 0);
        if (!probe.held()) break;
      }
      Set bank(kBank);
      for (std::int32_t h : gone) {
        _REC r;
        r.hAccount = kBank;
        r.lhRec = h;
        if (RecordDelete(bank.file, &bank.info, bank.cache, kCard, &r, kDeleteRemove) != 0) _exit(2);
      }
      _exit(0);
    });
    EXPECT_EQ(Wait(rebuild), 0);
    EXPECT_EQ(Wait(remover), 0);
    EXPECT_EQ(CountsAgree(), "") << "round " << round;
  }
}

// A removed uncleared record leaves the list; a removed split line never was in it.
TEST(RebuildBeside, ARemovalTakesTheRecordOutOfTheUnclearedList) {
  TempHome home;
  ASSERT_EQ(Wait(Spawn([&] {
              const std::vector<std::int32_t> h = MakeAccount(home, 12);
              Set bank(kBank);
              for (int i : {1, 2, 4}) {  // uncleared: every i not divisible by 3
                _REC r;
                r.hAccount = kBank;
                r.lhRec = h[static_cast<std::size_t>(i)];
                if (RecordDelete(bank.file, &bank.info, bank.cache, kCard, &r, kDeleteRemove) != 0) _exit(2);
              }
              _exit(CountsAgree().empty() ? 0 : 3);
            })),
            0);
}

}  // namespace
