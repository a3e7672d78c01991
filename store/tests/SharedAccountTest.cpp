// Several real programs on one account at once: writers through RecordWrite, walkers of
// every index and a program running AccountSum in a loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "isam/low/Layout.h"
#include "isam/testing/TreeCheck.h"
#include "platform/dos/Process.h"
#include "platform/gui/core/Scaled.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"
#include "store/RecordFile.h"
#include "store/TransactionRecord.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempHome;

// Also the number in the data path folio.1, so the folder made below has to receive exactly this
// handle.
constexpr short kCard = 1;

// What a writer reported for one record. The final checks compare the stored fields with this and
// not with a second guess at what the worker wrote.
struct Committed {
  std::string amount, memo;
  int cleared = 0;
};

std::string Field(const std::string& rec, TransRecord::Field f) {
  // Stored fields have a fixed width and are padded with blanks. Both ends are stripped, so a
  // padded amount compares equal to the reported text; a field of blanks gives an empty string.
  std::string s = rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// The key that index `alt` (-1: the primary) takes out of a stored record.
std::string KeyOf(const std::string& rec, int alt) {
  // The primary key is the first 11 bytes of the record. An alternate key is put together from its
  // segments, in the order the definition lists them.
  if (alt < 0) return rec.substr(0, 11);
  std::string key;
  const TransKeyDef& def = kTransAlternateDefs[alt];
  for (int s = 0; s < def.segments; ++s)
    key += rec.substr(static_cast<std::size_t>(def.seg[s].offset), static_cast<std::size_t>(def.seg[s].length));
  return key;
}

// Runs in three phases: writers, walkers and balance passes work at once as separate programs;
// their reports are collected; then the files are checked directly against those reports and a
// fresh recomputation.
TEST(SharedAccount, WritersWalkersAndBalancePassesLoseNothing) {
  TempHome home;
  std::filesystem::create_directory(home.file("folio.0"));
  std::filesystem::create_directory(home.file("folio.1"));
  short account = 0;
  {
    ProfileCache folders = 0, card = 0;
    _FOLDER folder;
    folder.szFolder = "Household";
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    ASSERT_EQ(folder.hFolder, kCard);
    _ACCOUNT a;
    a.szAccount = "Bank";
    a.sType = kAccountBank;
    ASSERT_EQ(AccountWrite(&card, kCard, &a), kStoreOk);
    account = a.hAccount;
    // Both profiles are closed before the programs start, so this process holds none of them open
    // during the run.
    PrfClose(static_cast<HINI>(folders));
    PrfClose(static_cast<HINI>(card));
  }
  const std::string program = testing_support::TestProgram("store_account_worker");
  const std::string c = std::to_string(kCard), acct = std::to_string(account);
  constexpr int kWriters = 3, kWalkers = 3, kEach = 3000;

  // Sized up front, as each thread fills its own element while the others run.
  std::vector<dos::ProgramOutput> writers(kWriters), walkers(kWalkers), sum(1);
  std::vector<std::thread> runs;
  for (int i = 0; i < kWalkers; ++i)
    runs.emplace_back([&, i] { walkers[static_cast<std::size_t>(i)] = dos::RunProgramOutput(program, {"walk", c, acct}); });
  runs.emplace_back([&] { sum[0] = dos::RunProgramOutput(program, {"sum", c, acct}); });
  // The writers have a list of their own because they must be joined first; the walkers and the
  // balance pass go on until told to stop.
  std::vector<std::thread> writing;
  for (int i = 0; i < kWriters; ++i)
    writing.emplace_back([&, i] {
      writers[static_cast<std::size_t>(i)] =
          dos::RunProgramOutput(program, {"write", c, acct, std::to_string(kEach), std::to_string(i + 1)});
    });
  for (std::thread& t : writing) t.join();
  // Created only after the last writer has ended, so reading and summing go on beside all of the
  // writing. The joins below then wait for those programs to finish.
  std::ofstream(home.file("stop")) << "stop";
  for (std::thread& t : runs) t.join();

  // Every write reported success; the walkers met no damaged entry, the passes no failure.
  std::map<std::int32_t, Committed> expected;
  for (const dos::ProgramOutput& o : writers) {
    ASSERT_EQ(o.exitCode, 0) << o.output;
    std::istringstream in(o.output);
    int records = 0;
    for (std::string line; std::getline(in, line);) {
      EXPECT_NE(line.rfind("failed", 0), 0u) << line;
      // Other lines are passed over. From "rec 17 250 1 a memo" come handle 17, amount 250,
      // cleared 1 and the rest of the line as memo, blanks included.
      if (line.rfind("rec ", 0) != 0) continue;
      std::istringstream words(line.substr(4));
      std::int32_t handle;
      Committed cm;
      words >> handle >> cm.amount >> cm.cleared;
      std::getline(words >> std::ws, cm.memo);
      // emplace refuses a handle already present, so two writers that were given the same new
      // handle are caught here.
      EXPECT_TRUE(expected.emplace(handle, cm).second) << "handle " << handle << " written twice";
      ++records;
    }
    EXPECT_EQ(records, kEach);
  }
  for (const dos::ProgramOutput& o : walkers) {
    ASSERT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find(" errors 0\n"), std::string::npos) << o.output.substr(0, 2000);
  }
  ASSERT_EQ(sum[0].exitCode, 0) << sum[0].output;
  EXPECT_NE(sum[0].output.find(" failed 0\n"), std::string::npos) << sum[0].output.substr(0, 2000);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kWriters * kEach));

  // Every record is there once in every index, and every index is a sound tree.
  const std::string data = ReadFileBytes(home.file("folio.1/" + acct + ".DTA"));
  // Record n starts at byte n * 213 of the data file: slot 2 covers bytes 426 to 638.
  auto slot = [&](std::int32_t n) { return data.substr(static_cast<std::size_t>(n) * 213, 213); };
  // The primary index stands at position 0 and the alternates follow, so position minus 1 is the
  // number KeyOf expects, with -1 for the primary.
  std::vector<std::string> indexes{acct + ".IDX"};
  for (int i = 1; i <= kTransAlternateKeys; ++i) indexes.push_back(acct + ".AI" + std::to_string(i));
  std::vector<std::int32_t> dateOrder;
  for (std::size_t ix = 0; ix < indexes.size(); ++ix) {
    SCOPED_TRACE(indexes[ix]);
    const isam_testing::TreeReport rep = isam_testing::CheckTree(home.file("folio.1/" + indexes[ix]));
    ASSERT_EQ(rep.error, "");
    ASSERT_EQ(rep.entries.size(), expected.size());
    std::set<std::int32_t> slots;
    for (const isam_testing::TreeEntry& e : rep.entries) {
      // Together with the equal entry count this shows that no record is missing or listed twice.
      // The key comparison below adds that each entry points to the record it was made from.
      ASSERT_TRUE(slots.insert(e.record).second) << "slot " << e.record << " named twice";
      ASSERT_EQ(KeyOf(slot(e.record), static_cast<int>(ix) - 1), e.key) << "entry names another record";
      // The first alternate index runs in date order. Its sequence is kept because running
      // balances can only be recomputed in that order.
      if (ix == 1) dateOrder.push_back(e.record);
    }
  }

  // No committed field was put back, and balances, counters and the account equal a
  // recomputation from the records in date order.
  ProfileCache card = 0;
  ASSERT_EQ(CardProfileOpen(&card, kCard), kStoreOk);
  Scaled total, cleared;
  std::map<short, std::int32_t> perYear;
  for (std::int32_t n : dateOrder) {
    const std::string rec = slot(n);
    const std::int32_t handle = std::stoi(Field(rec, TransRecord::kHandle));
    ASSERT_TRUE(expected.count(handle)) << handle;
    const Committed& cm = expected[handle];
    EXPECT_EQ(Field(rec, TransRecord::kMemo), cm.memo) << "handle " << handle;
    EXPECT_EQ(Field(rec, TransRecord::kAmount), cm.amount) << "handle " << handle;
    const Scaled amount = GuiVal(String(Field(rec, TransRecord::kAmount)));
    // After each record the sum so far must equal the stored balance: amounts of 100 and -30 need
    // balances of 100 and 70. One outdated balance left by overlapping passes fails at its own
    // handle.
    total += amount;
    // Uses the flag the writer reported, not the stored one, so the forward balance checked at the
    // end rests on independent data.
    if (cm.cleared) cleared += amount;
    ++perYear[static_cast<short>(std::stoi(Field(rec, TransRecord::kYear)))];
    ASSERT_EQ(GuiVal(String(Field(rec, TransRecord::kBalance))).Text(), total.Text()) << "running balance of " << handle;
  }
  for (const auto& [year, count] : perYear) {
    char v[4];
    // Each year's counter is a 4-byte value stored under the year as its key, and it must equal
    // the number of records found for that year.
    ASSERT_EQ(PrfGetStruct(static_cast<HINI>(card), AccountApplication(kCard, account, kRecordsSuffix),
                           GuiStr(year), v, 4, 1),
              0);
    EXPECT_EQ(GetLong(v), count) << year;
  }
  _ACCOUNT a;
  a.hAccount = account;
  ASSERT_EQ(AccountRead(&card, kCard, &a), kStoreOk);
  EXPECT_EQ(a.iEnd.Text(), total.Text());
  EXPECT_EQ(a.iFor.Text(), cleared.Text());
  PrfClose(static_cast<HINI>(card));
}

}  // namespace
