// The repair of one account: a damaged set is compacted, every index rebuilt from the data
// and the balances recalculated; the backup copies; and the repairs that are refused or fail
// and leave the account as it was.
#include <cstring>
#include <fstream>
#include <set>

#include "isam/testing/TreeCheck.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileSizeLimit.h"
#include "repair/tests/Fixture.h"
#include "store/LanguageText.h"
#include "store/tests/WindowProgram.h"

using namespace repair_test;
using testing_support::FileSizeLimit;

namespace {

constexpr short kAccount = 12;
const std::string kDir = "folio.3";
const std::vector<dos::Tone> kDoneBeep = {{1100, 75}, {1200, 50}};

// The status line's steps and the end's message, as the language module words them.
std::string Said(std::int32_t text) { return StrFromTable(text).str(); }
std::vector<std::string> Shown() {
  std::vector<std::string> out;
  for (const String& s : Repair().statusShown) out.push_back(s.str());
  return out;
}
const std::string kRepairedChecking = "Repaired: Household - Checking";

// Card 3, account 12: ten records on distinct dates (their date order is not their handle
// order), two of them deleted so that the data file has free slots, and three faults in
// the indexes: a record missing from the date index, a primary entry of no record that
// points at a free slot, and a second code entry that points at another record.
class RepairAccount : public RepairFixture {
 protected:
  static constexpr short kCard = 3;  // not the installation's first card
  const std::vector<Tx> records = {
      {101, 2026, 3, 5, 150000, true},  {102, 2026, 1, 10, -2500, true},  {103, 2026, 2, 1, 999},
      {104, 2026, 1, 20, -12000, false, 7}, {105, 2026, 2, 14, 4200, true}, {106, 2025, 12, 30, 10000, true},
      {107, 2026, 4, 1, 777},           {108, 2026, 3, 1, -950, false, 7}, {109, 2026, 2, 28, -3000},
      {110, 2026, 1, 2, 500, true},
  };
  const std::set<std::int32_t> removed = {103, 107};
  static constexpr long long kWrongForward = 123456, kWrongEnding = 654321;

  void MakeDamaged(bool damageIndexes = true) {
    Card(kCard, "Household");
    Account(kCard, kAccount, "Checking", kAccountBank, false, kWrongForward, kWrongEnding);
    Set s;
    Open(s, kCard, kAccount);
    for (const Tx& t : records) Put(s, t);
    const std::int32_t freed = Slot(s, 103);
    for (std::int32_t h : removed) Remove(s, h);
    if (!damageIndexes) return;
    const short dateFile = recio::AlternateFile(&s.info, kAltDate);
    const short codeFile = recio::AlternateFile(&s.info, kAltCode);
    const std::string dateOf105 = Key(Image(records[4]), kAltDate);
    ASSERT_EQ(SDELKEY(dateFile, s.file, 0, dateOf105.data(), Slot(s, 105)), 1) << "removed";
    const auto stray = TransKeyOfHandle(999);
    ASSERT_GE(SADDKEY(s.file, s.file, 0, stray.data(), freed), 0);
    const std::string codeOf101 = Key(Image(records[0]), kAltCode);
    ASSERT_EQ(SADDKEY(codeFile, s.file, 0, codeOf101.data(), Slot(s, 108)), 0);
    // The fixture is damaged as it says, as the index files themselves hold it.
    auto entriesOf = [&](const char* file, std::int32_t slot) {
      int n = 0;
      for (const auto& e : isam_testing::CheckTree(home_.file(kDir + "/" + file)).entries) n += e.record == slot;
      return n;
    };
    EXPECT_EQ(entriesOf("12.AI1", Slot(s, 105)), 0) << "105 missing from the date index";
    EXPECT_EQ(entriesOf("12.IDX", freed), 1) << "a primary entry at a free slot";
    EXPECT_EQ(entriesOf("12.AI3", Slot(s, 108)), 2) << "a second code entry at 108";
  }

  std::vector<Tx> Live() const {
    std::vector<Tx> out;
    for (const Tx& t : records)
      if (!removed.count(t.handle)) out.push_back(t);
    return out;
  }
  // Selects the account and presses OK, with the check box as given.
  static void RepairChecking(HWND w, bool backup) {
    WaitFilled();
    Check(w, kRepairBackup, backup);
    Select(w, "Checking");
    Press(w, kRepairOk);
  }
  // The account's files and copies (the card profile beside them is not the repair's).
  std::map<std::string, std::string> AccountFiles() const {
    auto all = Directory(kDir);
    std::erase_if(all, [](const auto& e) { return e.first.rfind("12.", 0) != 0; });
    return all;
  }
  std::string ErrorLog() const { return FileBytes("qderror.log"); }

  // What the account looks like: its data file, the records each index walks and its
  // balances. Two equal snapshots: the same records, indexes and balances.
  struct Snapshot {
    std::string data;
    std::vector<std::vector<std::int32_t>> walks;
    std::vector<std::string> runningBalances;
    std::string forward, ending;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() {
    Snapshot n;
    n.data = FileBytes(kDir + "/12.DTA");
    Set s;
    Open(s, kCard, kAccount);
    for (int alt = -1; alt < kTransAlternateKeys; ++alt) n.walks.push_back(Handles(Walk(s, alt)));
    for (const auto& b : Walk(s, kAltDate)) n.runningBalances.push_back(Field(b, TransRecord::kBalance));
    const _ACCOUNT a = ReadAccount(kCard, kAccount);
    n.forward = a.iFor.Text().str();
    n.ending = a.iEnd.Text().str();
    return n;
  }
};

TEST_F(RepairAccount, RebuildsADamagedAccountFromItsDataAndRecalculatesItsBalances) {
  MakeDamaged();
  dos::ToneRecorder recorder;
  std::vector<dos::Tone> tones;
  Run([&](HWND w) {
    RepairChecking(w, false);
    tones = recorder.take();
  });
  EXPECT_EQ(tones, kDoneBeep);
  // The line shows each step as it comes, then what was repaired; the end is told in words.
  EXPECT_EQ(Shown(), (std::vector<std::string>{Said(kTextRebuilding), Said(kTextRecalculating), kRepairedChecking}));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
  EXPECT_TRUE(pmtest::MessageBoxes()[0].style & MB_INFORMATION);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, kRepairedChecking + "\n\n" + Said(kTextRebuilt) + "\n" +
                                                Said(kTextRecalculated) + "\n\n" + Said(kTextNoCopies));

  const std::vector<Tx> live = Live();
  std::multiset<std::int32_t> liveHandles;
  for (const Tx& t : live) liveHandles.insert(t.handle);
  Set s;
  Open(s, kCard, kAccount);
  // The data file holds the live records and no free slot.
  EXPECT_EQ(SGETDFS(s.file), static_cast<std::int32_t>(live.size()));
  EXPECT_EQ(SGETDFU(s.file), static_cast<std::int32_t>(live.size()));
  EXPECT_EQ(fs::file_size(home_.file(kDir + "/12.DTA")), (live.size() + 1) * TransRecord::kSize);
  for (std::int32_t slot = 1; slot <= static_cast<std::int32_t>(live.size()); ++slot) {
    recio::Buffer b;
    ASSERT_EQ(SREADAT(s.file, slot, b.data()), 0) << slot;
    EXPECT_NE(static_cast<unsigned char>(b[0]), 0xFF) << "slot " << slot << " is free";
  }
  // Every index walks exactly the live records, in its key order, and is a sound tree.
  for (int alt = -1; alt < kTransAlternateKeys; ++alt) {
    const auto walk = Walk(s, alt);
    const auto handles = Handles(walk);
    EXPECT_EQ(std::multiset<std::int32_t>(handles.begin(), handles.end()), liveHandles) << "index " << alt + 1;
    for (std::size_t i = 1; i < walk.size(); ++i)
      EXPECT_LE(Key(walk[i - 1], alt), Key(walk[i], alt)) << "index " << alt + 1 << " at " << i;
  }
  for (const char* n : {"12.IDX", "12.AI1", "12.AI2", "12.AI3", "12.AI4", "12.AI5", "12.AI6"})
    EXPECT_EQ(isam_testing::CheckTree(home_.file(kDir + "/" + n)).error, "") << n;
  // The running balance of each record in date order, and the account's balances.
  std::vector<Tx> byDate = live;
  std::sort(byDate.begin(), byDate.end(), [](const Tx& a, const Tx& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
  });
  long long running = 0, cleared = 0;
  std::vector<std::string> expected;
  for (const Tx& t : byDate) {
    running += t.amount;
    if (t.cleared) cleared += t.amount;
    expected.push_back(std::to_string(running));
  }
  std::vector<std::string> got;
  for (const auto& b : Walk(s, kAltDate)) got.push_back(Field(b, TransRecord::kBalance));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Handles(Walk(s, kAltDate)).front(), 106) << "the oldest first";
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  EXPECT_EQ(a.iEnd, Scaled(running)) << "ending balance";
  EXPECT_EQ(a.iFor, Scaled(cleared)) << "forward balance: the cleared records";
  char count[4];
  ASSERT_EQ(PrfGetStruct(static_cast<HINI>(s.profile), AccountApplication(kCard, kAccount, kRecordsSuffix), "2026",
                         count, 4, 1), 0);
  EXPECT_EQ(GetLong(count), 7) << "the year's records counted anew";
}

// With "Backup" the copies are the files as they were just before this repair, whatever an
// earlier repair left; without it no "~" file is made or changed.
TEST_F(RepairAccount, BackupCopiesAreTheFilesAsTheyWereJustBeforeTheRepair) {
  struct Case {
    const char* what;
    bool earlierCopies, backup;
  } cases[] = {
      {"earlier copies, Backup checked", true, true},
      {"earlier copies, Backup unchecked", true, false},
      {"no copies, Backup unchecked", false, false},
      {"no copies, Backup checked", false, true},
  };
  MakeDamaged();
  dos::ToneRecorder recorder;
  Run([&](HWND w) {
    WaitFilled();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      for (const auto& e : kCopyExtensions) fs::remove(home_.file(kDir + "/12." + e));
      if (c.earlierCopies)
        for (const auto& e : kCopyExtensions)
          testing_support::WriteFileBytes(home_.file(kDir + "/12." + e), "an earlier repair's " + e);
      // Each case finds the account as the last one left it, its files changed since: a
      // record with a category, a class and a postdated item, so that no two of the eight
      // files are alike and a copy taken from another file than its own shows.
      {
        const auto n = static_cast<std::int32_t>(&c - cases);
        Set s;
        Open(s, kCard, kAccount);
        Put(s, Tx{200 + n, 2026, 6, 1, 100, false, 0, 40 + n, 60 + n, 80 + n});
      }
      const auto before = SetFiles(kCard, kAccount);
      for (std::size_t i = 0; i < kSetExtensions.size(); ++i)
        for (std::size_t j = i + 1; j < kSetExtensions.size(); ++j)
          EXPECT_NE(before.at(kSetExtensions[i]), before.at(kSetExtensions[j]))
              << kSetExtensions[i] << " and " << kSetExtensions[j] << " alike";
      const auto copiesBefore = SetFiles(kCard, kAccount, kCopyExtensions);
      RepairChecking(w, c.backup);
      EXPECT_EQ(recorder.take(), kDoneBeep);
      const auto copies = SetFiles(kCard, kAccount, kCopyExtensions);
      if (c.backup) {
        for (std::size_t i = 0; i < kSetExtensions.size(); ++i)
          for (std::size_t j = 0; j < kSetExtensions.size(); ++j)
            EXPECT_EQ(copies.at(kCopyExtensions[i]) == before.at(kSetExtensions[j]), i == j)
                << kCopyExtensions[i] << " against " << kSetExtensions[j];
      } else {
        EXPECT_EQ(copies, copiesBefore);
        for (const auto& e : kCopyExtensions)
          EXPECT_EQ(fs::exists(home_.file(kDir + "/12." + e)), c.earlierCopies) << e;
      }
      for (const auto& [name, bytes] : AccountFiles())
        EXPECT_EQ(name.find(".new"), std::string::npos) << name << " left behind";
      // The end names the copies this repair kept, each by its file, or that it kept none.
      ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
      const std::string told = pmtest::MessageBoxes()[0].text;
      pmtest::ClearMessageBoxes();
      if (c.backup) {
        std::string names;
        for (const char* e : {"~I1", "~I2", "~I3", "~I4", "~I5", "~I6", "~TA", "~DX"})
          names += std::string("\nfolio.3\\12.") + e;
        EXPECT_NE(told.find(Said(kTextCopiesKept) + names), std::string::npos) << told;
        EXPECT_EQ(Shown().front(), Said(kTextCopying));
      } else {
        EXPECT_NE(told.find(Said(kTextNoCopies)), std::string::npos) << told;
        EXPECT_EQ(Shown().front(), Said(kTextRebuilding));
      }
      EXPECT_EQ(Shown().back(), kRepairedChecking);
      Repair().statusShown.clear();
    }
  });
}

// A missing index has no copy (the earlier one stays: it may be all the user has of it): the
// other copies are made, and the repair makes the index anew from the data.
TEST_F(RepairAccount, AMissingIndexHasNoCopyAndIsBuiltAnew) {
  MakeDamaged();
  for (const auto& e : kCopyExtensions)
    testing_support::WriteFileBytes(home_.file(kDir + "/12." + e), "an earlier repair's " + e);
  fs::remove(home_.file(kDir + "/12.AI3"));
  const auto before = SetFiles(kCard, kAccount);
  dos::ToneRecorder recorder;
  Run([&](HWND w) { RepairChecking(w, true); });
  EXPECT_EQ(recorder.take(), kDoneBeep);
  const auto copies = SetFiles(kCard, kAccount, kCopyExtensions);
  for (std::size_t i = 0; i < kSetExtensions.size(); ++i)
    if (kSetExtensions[i] != "AI3") {
      EXPECT_EQ(copies.at(kCopyExtensions[i]), before.at(kSetExtensions[i]));
    }
  EXPECT_EQ(FileBytes(kDir + "/12.~I3"), "an earlier repair's ~I3");
  Set s;
  Open(s, kCard, kAccount);
  EXPECT_EQ(Handles(Walk(s, kAltCategory)).size(), Live().size());
}

// The new copies take the place of the last repair's one generation at a time: when one of
// them cannot take its place (a folder stands there, or where the last copy is set aside),
// the copies are all of this repair or all of the last one, never a mix.
class RepairCopiesBlocked : public RepairAccount, public ::testing::WithParamInterface<const char*> {};

TEST_P(RepairCopiesBlocked, CopiesThatCannotAllTakeTheirPlaceLeaveOneGeneration) {
  const std::string blocked = GetParam();
  MakeDamaged();
  for (const auto& e : kCopyExtensions)
    testing_support::WriteFileBytes(home_.file(kDir + "/12." + e), "an earlier repair's " + e);
  const auto earlier = SetFiles(kCard, kAccount, kCopyExtensions);
  const auto files = SetFiles(kCard, kAccount);
  if (blocked == "12.~I5") fs::remove(home_.file(kDir + "/" + blocked));
  fs::create_directories(home_.file(kDir + "/" + blocked + "/inside"));
  Run([&](HWND w) { RepairChecking(w, true); });
  std::size_t fromThis = 0, fromLast = 0;
  for (std::size_t i = 0; i < kCopyExtensions.size(); ++i) {
    const std::string& e = kCopyExtensions[i];
    const fs::path copy = home_.file(kDir + "/12." + e);
    if (!fs::is_regular_file(copy)) continue;
    const std::string bytes = testing_support::ReadFileBytes(copy);
    fromThis += bytes == files.at(kSetExtensions[i]);
    fromLast += bytes == earlier.at(e);
  }
  EXPECT_TRUE(fromThis == 0 || fromLast == 0) << fromThis << " copies of this repair, " << fromLast << " of the last";
  EXPECT_GE(fromThis + fromLast, kCopyExtensions.size() - 1);
  for (const auto& [name, bytes] : AccountFiles())
    EXPECT_EQ(name.find(".new"), std::string::npos) << name << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Blocked, RepairCopiesBlocked, ::testing::Values("12.~I5", "12.~I5.old"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Copy" : "SetAside"); });

// A copy that cannot be made (here: the disk takes no file as large as the data file)
// stops the repair before the account's files are opened: nothing is changed, and the
// earlier repair's copies stay whole.
TEST_F(RepairAccount, ABackupCopyThatFailsStopsTheRepairAndChangesNothing) {
  MakeDamaged();
  for (const auto& e : kCopyExtensions)
    testing_support::WriteFileBytes(home_.file(kDir + "/12." + e), "an earlier repair's " + e);
  const auto files = AccountFiles();
  const std::uintmax_t indexSize = fs::file_size(home_.file(kDir + "/12.AI1"));
  const std::uintmax_t dataSize = fs::file_size(home_.file(kDir + "/12.DTA"));
  ASSERT_LT(indexSize + 100, dataSize) << "the limit lets the index copies through";
  dos::ToneRecorder recorder;
  Run([&](HWND w) {
    WaitFilled();
    Check(w, kRepairBackup, true);
    Select(w, "Checking");
    FileSizeLimit limit(indexSize + 100);
    Press(w, kRepairOk);
  });
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_EQ(Shown(), (std::vector<std::string>{Said(kTextCopying), ""})) << "the line says no more than was done";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
  EXPECT_EQ(pmtest::MessageBoxes()[0].title, "Quondar");
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("The backup copy could not be made"), std::string::npos);
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("folio.3\\12.~TA"), std::string::npos) << "the copy named";
  EXPECT_EQ(AccountFiles(), files) << "no file made, changed or removed";
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  EXPECT_EQ(a.iFor, Scaled(kWrongForward));
  EXPECT_EQ(a.iEnd, Scaled(kWrongEnding));
}

// A reorganisation that fails is logged with its code and told to the user; the balances
// are not recalculated and the success beep does not sound. The disk fills (a file size
// limit) at either of its two stages.
TEST_F(RepairAccount, AFailedReorganisationIsLoggedToldAndLeavesTheBalances) {
  struct Case {
    const char* what;
    bool compacted;  // the data file has no free slot: the rebuild of the indexes fails
  } cases[] = {
      {"the disk fills while the indexes are rebuilt", true},
      {"the disk fills while the data file is compacted", false},
  };
  programs_testing::DebugOn();
  MakeDamaged(false);
  {
    // Enough records that both the data file and an index outgrow the limit, which leaves
    // room for the profiles' shared memory files.
    Set s;
    Open(s, kCard, kAccount);
    for (std::int32_t h = 1000; h < 4000; ++h)
      Put(s, Tx{h, 2027, static_cast<short>(1 + h % 12), static_cast<short>(1 + h % 28), 100});
  }
  constexpr std::uintmax_t kLimit = 48 * 1024;
  dos::ToneRecorder recorder;
  Run([&](HWND w) {
    WaitFilled();
    Select(w, "Checking");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.compacted) {
        Press(w, kRepairOk);
        ASSERT_EQ(recorder.take(), kDoneBeep) << "a first repair compacts the set";
        Account(kCard, kAccount, "Checking", kAccountBank, false, kWrongForward, kWrongEnding);
      } else {
        Set s;
        Open(s, kCard, kAccount);
        ASSERT_EQ(SRETREC(s.file, 0, 2), 0) << "a free slot near the start";
      }
      ASSERT_GT(fs::file_size(home_.file(kDir + "/12.DTA")), 2 * kLimit);
      pmtest::ClearMessageBoxes();
      Repair().statusShown.clear();
      const std::string logBefore = ErrorLog();
      {
        FileSizeLimit limit(kLimit);
        Press(w, kRepairOk);
      }
      EXPECT_TRUE(recorder.take().empty()) << "no success beep";
      const std::string log = ErrorLog().substr(logBefore.size());
      const auto at = log.find("qdrepair : RebuildIndex == ");
      ASSERT_NE(at, std::string::npos) << log;
      const std::string code = log.substr(at + 27, log.find('\r', at) - at - 27);
      EXPECT_LT(std::stoi(code), 0) << code;
      ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
      const std::string told = pmtest::MessageBoxes()[0].text;
      EXPECT_NE(told.find("could not be reorganised"), std::string::npos) << told;
      const auto shown = Shown();
      EXPECT_EQ(shown.back(), "") << "no repair is said done";
      EXPECT_EQ(std::count(shown.begin(), shown.end(), Said(kTextRecalculating)), 0) << "nothing summed";
      EXPECT_EQ(told.substr(told.size() - code.size() - 1), " " + code) << "the code is told";
      const _ACCOUNT a = ReadAccount(kCard, kAccount);
      EXPECT_EQ(a.iFor, Scaled(kWrongForward)) << "balances not recalculated";
      EXPECT_EQ(a.iEnd, Scaled(kWrongEnding));
    }
  });
}

// Balances that cannot be recalculated (another program holds a record's lock longer than
// the record store waits for it) are told with their code, in place of the success beep.
TEST_F(RepairAccount, BalancesThatCannotBeRecalculatedAreTold) {
  programs_testing::DebugOn();
  MakeDamaged();
  dos::ToneRecorder recorder;
  std::vector<dos::Tone> first, second;
  Run([&](HWND w) {
    RepairChecking(w, false);
    first = recorder.take();
    Account(kCard, kAccount, "Checking", kAccountBank, false, kWrongForward, kWrongEnding);
    // The held record's running balance is wrong too, so the pass must rewrite it (a record
    // already right is not rewritten and needs no lock).
    {
      Set s;
      Open(s, kCard, kAccount);
      bool found = false;
      for (recio::Buffer b : Walk(s, -1)) {
        if (Slot(s, recio::HandleOf(b)) != 3) continue;
        std::memset(b.data() + TransRecord::kBalance.offset, ' ', TransRecord::kBalance.width);
        std::memcpy(b.data() + TransRecord::kBalance.offset, "4242", 4);
        ASSERT_EQ(UPDATEINDEXRECORD(s.file, b.data(), 11), 0);
        found = true;
      }
      ASSERT_TRUE(found) << "a record at slot 3";
    }
    testing_support::ChildProcess holder(testing_support::TestProgram("isam_locker"),
                                         {"data", home_.file(kDir + "/12.DTA").string(), "213", "3"});
    ASSERT_EQ(holder.readLine(), "ready");
    Press(w, kRepairOk);
    second = recorder.take();
  });
  EXPECT_EQ(first, kDoneBeep);
  EXPECT_TRUE(second.empty()) << "no success beep";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 2u) << MessageTexts();
  EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(kRepairedChecking, 0), 0u) << "the first repair went through";
  const std::string told = pmtest::MessageBoxes()[1].text;
  EXPECT_EQ(Shown().back(), "") << "no repair is said done";
  EXPECT_NE(told.find("balances could not be recalculated"), std::string::npos) << told;
  const std::string log = ErrorLog();
  const std::string line = "RecordUpdateBalance : UpdateIndexRecord == ";
  const auto at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string code = log.substr(at + line.size(), log.find('\r', at) - at - line.size());
  EXPECT_LT(std::stoi(code), 0) << code;
  EXPECT_EQ(told.substr(told.size() - code.size() - 1), " " + code) << told;
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  EXPECT_EQ(a.iEnd, Scaled(kWrongEnding)) << "no balance from a partial pass";
}

// An account whose data file is missing is refused: opening it would make an empty set and
// store zero balances over the account's own.
TEST_F(RepairAccount, AnAccountWithoutItsDataFileIsRefusedAndNothingIsMade) {
  Card(kCard, "Household");
  Account(kCard, kAccount, "Checking", kAccountBank, false, kWrongForward, kWrongEnding);
  const auto files = AccountFiles();
  dos::ToneRecorder recorder;
  Run([&](HWND w) { RepairChecking(w, true); });
  EXPECT_TRUE(recorder.take().empty());
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("data file is missing"), std::string::npos);
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("folio.3\\12.DTA"), std::string::npos);
  EXPECT_EQ(AccountFiles(), files) << "no file made, not even a copy";
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  EXPECT_EQ(a.iFor, Scaled(kWrongForward));
  EXPECT_EQ(a.iEnd, Scaled(kWrongEnding));
}

// Exactly one of the data file and the primary index: without the data file the repair is
// refused and nothing is made (no empty set, no copy); without the index the repair goes on
// and builds the index anew from the data.
struct OneOfTwo {
  const char* removed;
  bool repaired;
  friend void PrintTo(const OneOfTwo& c, std::ostream* os) { *os << "without " << c.removed; }
};
class RepairOneOfDataAndIndex : public RepairAccount, public ::testing::WithParamInterface<OneOfTwo> {};

TEST_P(RepairOneOfDataAndIndex, TheDataFileIsWhatMustBeThereNotTheIndex) {
  const OneOfTwo c = GetParam();
  MakeDamaged();
  fs::remove(home_.file(kDir + "/12." + c.removed));
  const auto files = AccountFiles();
  dos::ToneRecorder recorder;
  Run([&](HWND w) { RepairChecking(w, true); });
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  if (!c.repaired) {
    EXPECT_TRUE(recorder.take().empty());
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
    EXPECT_NE(pmtest::MessageBoxes()[0].text.find("data file is missing"), std::string::npos);
    EXPECT_NE(pmtest::MessageBoxes()[0].text.find("folio.3\\12.DTA"), std::string::npos);
    EXPECT_EQ(AccountFiles(), files) << "no file made, not even a copy";
    EXPECT_EQ(a.iFor, Scaled(kWrongForward));
    EXPECT_EQ(a.iEnd, Scaled(kWrongEnding));
    return;
  }
  EXPECT_EQ(recorder.take(), kDoneBeep);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << MessageTexts();
  EXPECT_EQ(pmtest::MessageBoxes()[0].text.find("12.~DX"), std::string::npos) << "no copy of a missing index named";
  EXPECT_NE(pmtest::MessageBoxes()[0].text.find("folio.3\\12.~TA"), std::string::npos) << MessageTexts();
  EXPECT_FALSE(fs::exists(home_.file(kDir + "/12.~DX"))) << "no copy of a missing index";
  EXPECT_EQ(FileBytes(kDir + "/12.~TA"), files.at("12.DTA"));
  EXPECT_EQ(isam_testing::CheckTree(home_.file(kDir + "/12.IDX")).error, "");
  Set s;
  Open(s, kCard, kAccount);
  std::vector<std::int32_t> live;
  long long ending = 0;
  for (const Tx& t : Live()) {
    live.push_back(t.handle);
    ending += t.amount;
  }
  std::sort(live.begin(), live.end());
  EXPECT_EQ(Handles(Walk(s, -1)), live) << "the index built anew walks every live record";
  EXPECT_EQ(a.iEnd, Scaled(ending)) << "balances recalculated";
}

INSTANTIATE_TEST_SUITE_P(Missing, RepairOneOfDataAndIndex,
                         ::testing::Values(OneOfTwo{"DTA", false}, OneOfTwo{"IDX", true}),
                         [](const auto& info) { return std::string(info.param.removed); });

// The list was filled before the book opened: OK looks for the book again and refuses while
// it is open; once it has closed, the repair goes on.
TEST_F(RepairAccount, ABookOpenedAfterTheFillIsFoundAtOk) {
  MakeDamaged();
  const auto before = SetFiles(kCard, kAccount);
  dos::ToneRecorder recorder;
  std::vector<dos::Tone> whileOpen, afterClose;
  std::size_t boxes = 0;
  std::string told;
  Run([&](HWND w) {
    WaitFilled();
    Select(w, "Checking");
    {
      store_testing::WindowProgram book("QD [Household] [Checking]", home_.root() / "book.log");
      ASSERT_TRUE(book.ready());
      Press(w, kRepairOk);
      whileOpen = recorder.take();
      boxes = pmtest::MessageBoxes().size();
      if (boxes) told = pmtest::MessageBoxes()[0].text;
    }
    ASSERT_TRUE(pmtest::WaitFor([] { return GetHWND(String("QD [Household] [Checking]")) == 0; }));
    EXPECT_EQ(SetFiles(kCard, kAccount), before) << "nothing changed while the book was open";
    Press(w, kRepairOk);
    afterClose = recorder.take();
  });
  EXPECT_TRUE(whileOpen.empty());
  EXPECT_EQ(boxes, 1u);
  EXPECT_NE(told.find("open in an accounts book"), std::string::npos) << told;
  EXPECT_EQ(afterClose, kDoneBeep);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 2u) << MessageTexts();
  EXPECT_EQ(pmtest::MessageBoxes()[1].text.rfind(kRepairedChecking, 0), 0u) << "then the repair is told done";
}

// The same account repaired twice in a row: the second run finds compacted data and leaves
// the same records, indexes and balances.
TEST_F(RepairAccount, RepairingTwiceLeavesTheSameRecordsAndBalances) {
  MakeDamaged();
  dos::ToneRecorder recorder;
  Snapshot first, second;
  bool okStillOn = false;
  Run([&](HWND w) {
    RepairChecking(w, true);
    first = Take();
    okStillOn = Enabled(w, kRepairOk) && WinQueryButtonCheckstate(w, kRepairBackup) == 1;
    Press(w, kRepairOk);
    second = Take();
  });
  EXPECT_TRUE(okStillOn) << "the window stays as it was";
  EXPECT_EQ(recorder.take(), (std::vector<dos::Tone>{kDoneBeep[0], kDoneBeep[1], kDoneBeep[0], kDoneBeep[1]}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(first.walks.front().size(), Live().size());
  EXPECT_EQ(FileBytes(kDir + "/12.~TA"), first.data) << "the second run's copy is the first run's result";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 2u) << MessageTexts();
  for (const auto& b : pmtest::MessageBoxes()) EXPECT_EQ(b.text.rfind(kRepairedChecking, 0), 0u) << b.text;
}

// A repair whose set cannot be opened ends silently: the record store logs the cause.
TEST_F(RepairAccount, ASetThatCannotBeOpenedEndsTheRepairWithoutABeep) {
  MakeDamaged();
  programs_testing::DebugOn();
  // The primary index cannot be opened: a directory stands in its place.
  fs::remove(home_.file(kDir + "/12.IDX"));
  fs::create_directory(home_.file(kDir + "/12.IDX"));
  dos::ToneRecorder recorder;
  Run([&](HWND w) { RepairChecking(w, false); });
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{""});
  EXPECT_TRUE(pmtest::MessageBoxes().empty()) << MessageTexts();
  EXPECT_NE(ErrorLog().find("RecordOpenFile : "), std::string::npos) << ErrorLog();
  EXPECT_EQ(ErrorLog().find("qdrepair : "), std::string::npos);
  const _ACCOUNT a = ReadAccount(kCard, kAccount);
  EXPECT_EQ(a.iEnd, Scaled(kWrongEnding));
}

}  // namespace
