// The backup and restore runs on a scratch installation: the layout of a first set, the
// set numbers, a failed step that lists nothing, restores of both forms, and archive paths
// that would leave the installation.
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>

#include "archives/tests/Fixture.h"
#include "platform/dos/FaultCount.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"

namespace archives_test {
namespace {

class BackupTest : public ArchivesFixture {
 protected:
  std::string Archiver() const { return testing_support::TestProgram("test_archiver"); }
  // The test archiver under a path with blanks and a ";" in it.
  std::string OddArchiver() {
    const fs::path dir = home_.root() / "my tools; x";
    fs::create_directories(dir);
    const fs::path odd = dir / "zip it;now";
    fs::copy_file(Archiver(), odd, fs::copy_options::overwrite_existing);
    fs::permissions(odd, fs::perms::owner_all);
    return odd.string();
  }
  static void NextIndexPut(const fs::path& root, const std::string& bytes) {
    fs::create_directories(root);
    ProfileHandle ini{String((root / "archives.ini").string().c_str())};
    ASSERT_EQ(PrfPutStruct(ini.get(), "Archives", "NextIndex", bytes.data(), static_cast<std::int16_t>(bytes.size()), 1), 0);
  }
  static std::string NextIndexBytes(const fs::path& root) {
    ProfileHandle ini{String((root / "archives.ini").string().c_str())};
    char b[16] = {};
    const ULONG size = PrfGetSize(ini.get(), "Archives", "NextIndex");
    if (size == 0 || size > sizeof b) return "";
    PrfGetStruct(ini.get(), "Archives", "NextIndex", b, static_cast<std::int16_t>(size), 1);
    return std::string(b, size);
  }
  static std::string Short(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
  // Every application, key and value of a profile, in the order the profile layer lists them.
  using Entries = std::vector<std::tuple<std::string, std::string, std::string>>;
  static Entries Read(const fs::path& file) {
    ProfileHandle ini{String(file.string().c_str())};
    Entries out;
    for (const String& app : PrfKeyNames(ini.get(), String()))
      for (const String& key : PrfKeyNames(ini.get(), app)) {
        ULONG size = PrfGetSize(ini.get(), app, key);
        std::string value(size, '\0');
        PrfQueryProfileData(ini.get(), app.c_str(), key.c_str(), value.data(), &size);
        out.emplace_back(app.str(), key.str(), value.substr(0, size));
      }
    return out;
  }
  static std::string DoubleBytes(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::string out;
    for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
    return out;
  }
  // The entries with "rLastActualBackup" as a backup started at start leaves it, in its place.
  static Entries Dated(Entries e, double start) {
    for (auto& [app, key, value] : e)
      if (app == "LastBackup" && key == "rLastActualBackup") value = DoubleBytes(archives::LastBackupValue(start));
    return e;
  }
  // The installation's "qdhub.ini" of an older release: its applications and keys in an
  // order no sort gives, a text with its zero byte, a value with zero bytes inside, and the
  // date of an older backup.
  static std::string OlderHub() {
    return testing_support::WriteBinaryIni(
        {{"Desk", {{"Card", std::string("Household\0", 10)}, {"Accent", std::string("\x01\0\x02", 3)}}},
         {"LastBackup", {{"sInvocation", Short(3)}, {"rLastActualBackup", DoubleBytes(GuiDateTime(2025, 1, 2, 1, 1, 1, 1))}}},
         {"Currencies", {{"2", std::string("EUR\0", 4)}, {"10", std::string("CHF\0", 4)}, {"1", std::string("USD\0", 4)}}}});
  }
  fs::path Hub() const { return home_.file("qdhub.ini"); }
  void UseOlderHub() {
    for (const char* name : {"qdhub.ini", "qdhub.ini-wal", "qdhub.ini-shm", "qdhub.os2", "qdhub.new", "qdhub.new-wal",
                             "qdhub.new-shm", "qdhub.new-journal"})
      fs::remove(home_.file(name));
    WriteFileBytes(Hub(), OlderHub());
  }
  // What a program of its own finds, after a backup in a program of its own.
  int BackupInAChild(double start, const std::vector<std::string>& env = {}) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", start);
    testing_support::ChildProcess run(testing_support::TestProgram("archives_backup"),
                                      {home_.install().string(), drive_.string(), text}, env);
    return run.wait();
  }
  // The dated folder a restore set the replaced data aside in ("" when none).
  fs::path Aside() const {
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (e.path().filename().string().rfind("before-restore-", 0) == 0) return e.path();
    return {};
  }
  // The files a set brings, by name below the installation, with their bytes.
  std::map<std::string, std::string> Installed() {
    std::map<std::string, std::string> out;
    for (const char* f : {"folio.1/1.DTA", "folio.1/1.IDX"}) out[f] = ReadFileBytes(home_.file(f));
    return out;
  }
};

TEST_F(BackupTest, AFirstBackupIntoAnEmptyDirectoryWritesSetOneWhole) {
  const double start = GuiDateTime(2026, 3, 14, 15, 9, 26);
  ASSERT_TRUE(archives::BackupRun(Plan(start), Log())) << ::testing::PrintToString(failures_);
  EXPECT_TRUE(failures_.empty());
  // The log's first line names the data the set takes: the installation's folder.
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.front(), "Backing up the data in " + home_.install().string());
  EXPECT_EQ(NextIndexBytes(Root()), Short(2));
  EXPECT_EQ(ReadFileBytes(Root() / "index.1"), Short(2026) + Short(3) + Short(14) + Short(15) + Short(9));
  const fs::path set = Root() / "1";
  EXPECT_EQ(ProfileValue(set / "qdhub.ini", "Desk", "Card"), "Household");
  EXPECT_EQ(ProfileValue(set / "qdrec.ini", "Marks", "1.1"), "x");
  EXPECT_EQ(ProfileValue(set / "folio.0" / "folios.dat", "folios", "1"), "Household");
  EXPECT_EQ(ProfileValue(set / "folio.1" / "accts.dat", "accounts", "1"), "Current");
  for (const auto& [name, bytes] : Installed()) EXPECT_EQ(ReadFileBytes(set / name), bytes) << name;
  EXPECT_FALSE(fs::exists(set / "notes.txt"));
  EXPECT_FALSE(fs::exists(set / "qd_str.dll"));
  EXPECT_EQ(LastBackup(), GuiDateTime(2026, 3, 14, 1, 1, 1, 1));
  ASSERT_EQ(archives::ListSets(Root()).size(), 1u);
}

TEST_F(BackupTest, NextIndexChoosesTheSetAndAdvancesAfterIt) {
  const struct {
    const char* name;
    std::string stored;  // "" none
    int set;
  } cases[] = {{"missing", "", 1}, {"four bytes", Short(7) + Short(0), 1}, {"ten", Short(10), 10},
               {"eleven", Short(11), 1}, {"zero", Short(0), 1}, {"negative", Short(-3), 1}, {"five", Short(5), 5}};
  for (const auto& c : cases) {
    fs::remove_all(Root());
    // An old set 1 with a file the new one does not hold: a replaced set goes whole first.
    fs::create_directories(Root() / "1");
    WriteFileBytes(Root() / "1" / "old.ini", "old");
    WriteFileBytes(Root() / "index.1", Short(2020) + Short(1) + Short(1) + Short(0) + Short(0));
    if (!c.stored.empty()) NextIndexPut(Root(), c.stored);
    ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log())) << c.name;
    EXPECT_TRUE(fs::exists(Root() / std::to_string(c.set) / "qdhub.ini")) << c.name;
    EXPECT_EQ(NextIndexBytes(Root()), Short(c.set + 1)) << c.name;
    EXPECT_EQ(fs::exists(Root() / "1" / "old.ini"), c.set != 1) << c.name;
  }
}

TEST_F(BackupTest, AFailedStepListsNoSetAndAdvancesNothing) {
  NextIndexPut(Root(), Short(3));
  const double before = LastBackup();
  setenv("TEST_ARCHIVER_FAIL", "1", 1);
  const bool ok = archives::BackupRun(Plan(GuiNow(), true, Archiver()), Log());
  unsetenv("TEST_ARCHIVER_FAIL");
  EXPECT_FALSE(ok);
  EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
  EXPECT_FALSE(fs::exists(Root() / "index.3")) << "a set without its stamp is never listed";
  EXPECT_TRUE(archives::ListSets(Root()).empty());
  EXPECT_EQ(NextIndexBytes(Root()), Short(3));
  EXPECT_EQ(LastBackup(), before);
  // A set directory that cannot be made (a file is in its way) fails the same way.
  failures_.clear();
  fs::remove_all(Root() / "3");
  WriteFileBytes(Root() / "3", "in the way");
  fs::remove(Root() / "index.3");
  // RemoveSet takes the file away: the backup then goes through.
  EXPECT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  fs::remove_all(Root());
  WriteFileBytes(Root(), "a file where the root belongs");
  failures_.clear();
  EXPECT_FALSE(archives::BackupRun(Plan(GuiNow()), Log()));
  EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextNoFolder});
}

// A root profile that cannot take the next number is named before anything of the drive
// changes: the set it would have replaced stays listed, whole.
TEST_F(BackupTest, AnArchivesProfileThatCannotBeOpenedIsRefusedBeforeAnySetGoes) {
  const struct {
    const char* name;
    std::function<void(const fs::path& ini)> spoil;
  } cases[] = {
      {"another program's file", [](const fs::path& ini) { WriteFileBytes(ini, "not a profile at all, and long enough"); }},
      {"a folder", [](const fs::path& ini) { fs::create_directories(ini / "x"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root());
    ASSERT_TRUE(archives::BackupRun(Plan(GuiDateTime(2026, 2, 1, 8, 0)), Log()));
    const fs::path ini = Root() / "archives.ini";
    for (const char* tail : {"", "-wal", "-shm"}) fs::remove(ini.string() + tail);
    c.spoil(ini);
    const std::string stamp = ReadFileBytes(Root() / "index.1");
    failures_.clear();
    details_.clear();
    EXPECT_FALSE(archives::BackupRun(Plan(GuiDateTime(2026, 2, 2, 8, 0)), Log()));
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_EQ(details_, std::vector<std::string>{"archives.ini"});
    ASSERT_EQ(archives::ListSets(Root()).size(), 1u);
    EXPECT_EQ(ReadFileBytes(Root() / "index.1"), stamp);
    EXPECT_EQ(archives::SetTreeCheck(Root() / "1"), "") << "the set is whole";
  }
}

// The root profile of an older release is an OS/2 binary file, read in place and never
// written: a number stored through it would not last, and every backup would write the
// same set. Its number is handed on to a profile that takes its place, the old file kept
// beside it; a write of the hand-over that fails changes nothing of the drive but the
// profile (then ours, holding the same number).
TEST_F(BackupTest, AnOlderReleasesRootProfileHandsItsNumberOn) {
  const std::string older = testing_support::WriteBinaryIni({{"Archives", {{"NextIndex", Short(3)}}}});
  const std::string oldStamp = Short(1999) + Short(9) + Short(9) + Short(9) + Short(9);
  bool finished = false, failedOlder = false, failedOurs = false;
  for (std::uint64_t n = 1; n < 100 && !finished; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    fs::remove_all(Root());
    for (int set = 1; set <= 4; ++set) {
      fs::create_directories(Root() / std::to_string(set));
      WriteFileBytes(Root() / ("index." + std::to_string(set)), oldStamp);
    }
    WriteFileBytes(Root() / "archives.ini", older);
    failures_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    finished = archives::BackupRun(Plan(GuiDateTime(2026, 6, 1, 9, 0)), Log());
    dos::FaultArm(0);
    if (finished) break;
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_EQ(archives::NextSet(Root()), 3);
    if (archives::ListSets(Root()).size() == 4u) {
      EXPECT_EQ(ReadFileBytes(Root() / "index.3"), oldStamp) << "refused before the set goes";
      const bool stillOlder = ReadFileBytes(Root() / "archives.ini") == older;
      EXPECT_TRUE(stillOlder || prf::IsProfileFile((Root() / "archives.ini").string()));
      (stillOlder ? failedOlder : failedOurs) = true;
    }
  }
  ASSERT_TRUE(finished);
  EXPECT_TRUE(failedOlder) << "a failure before the rename";
  EXPECT_TRUE(failedOurs) << "the flush after it";
  EXPECT_EQ(ReadFileBytes(Root() / "archives.os2"), older) << "the old file is kept";
  EXPECT_TRUE(prf::IsProfileFile((Root() / "archives.ini").string()));
  // The next backup in a program of its own, which reads the drive afresh.
  char start[32];
  std::snprintf(start, sizeof start, "%.17g", GuiDateTime(2026, 6, 2, 9, 0));
  testing_support::ChildProcess next(testing_support::TestProgram("archives_backup"),
                                     {home_.install().string(), drive_.string(), start});
  ASSERT_EQ(next.wait(), 0);
  EXPECT_EQ(NextIndexBytes(Root()), Short(5));
  EXPECT_EQ(ReadFileBytes(Root() / "index.3"), Short(2026) + Short(6) + Short(1) + Short(9) + Short(0));
  EXPECT_EQ(ReadFileBytes(Root() / "index.4"), Short(2026) + Short(6) + Short(2) + Short(9) + Short(0));
  EXPECT_EQ(ReadFileBytes(Root() / "index.1"), oldStamp);
}

// The hand-over stopped before each of its writes: the drive holds the old file or ours,
// each naming the same set, until the backup goes on to replace that set.
TEST_F(BackupTest, AStoppedHandOverLeavesTheOldProfileOrOurs) {
  const std::string older = testing_support::WriteBinaryIni({{"Archives", {{"NextIndex", Short(3)}}}});
  const std::string oldStamp = Short(1999) + Short(9) + Short(9) + Short(9) + Short(9);
  char start[32];
  std::snprintf(start, sizeof start, "%.17g", GuiDateTime(2026, 6, 1, 9, 0));
  bool past = false, sawOlder = false, sawOurs = false;
  for (int n = 1; n < 100 && !past; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    fs::remove_all(Root());
    fs::create_directories(Root() / "3");
    WriteFileBytes(Root() / "index.3", oldStamp);
    WriteFileBytes(Root() / "archives.ini", older);
    testing_support::ChildProcess backup(testing_support::TestProgram("archives_backup"),
                                         {home_.install().string(), drive_.string(), start},
                                         {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
    const int code = backup.wait();
    past = ReadFileBytes(Root() / "index.3") != oldStamp;  // the backup went on to the set
    if (past) break;
    EXPECT_EQ(code, -1) << "stopped";
    const bool stillOlder = ReadFileBytes(Root() / "archives.ini") == older;
    EXPECT_TRUE(stillOlder || prf::IsProfileFile((Root() / "archives.ini").string()));
    (stillOlder ? sawOlder : sawOurs) = true;
    EXPECT_EQ(archives::NextSet(Root()), 3);
  }
  EXPECT_TRUE(past);
  EXPECT_TRUE(sawOlder);
  EXPECT_TRUE(sawOurs);
}

// The installation's "qdhub.ini" of an older release would take the backup's date only in
// this program's memory. It is handed over as the root's profile is: a profile of ours with
// every value in the same order, the old file kept as "qdhub.os2"; the set holds ours, and
// the date lasts for the programs that open it afterwards.
TEST_F(BackupTest, AnOlderReleasesHubProfileIsHandedOverAndKeepsTheDate) {
  UseOlderHub();
  const Entries older = Read(Hub());
  ASSERT_EQ(older.size(), 7u);
  const double start = GuiDateTime(2026, 7, 1, 9, 0);
  ASSERT_EQ(BackupInAChild(start), 0);
  EXPECT_EQ(ReadFileBytes(home_.file("qdhub.os2")), OlderHub()) << "the old file is kept";
  EXPECT_TRUE(prf::IsProfileFile(Hub().string()));
  EXPECT_FALSE(fs::exists(home_.file("qdhub.new")));
  EXPECT_EQ(Read(Hub()), Dated(older, start)) << "every value, in its order; the date kept";
  EXPECT_EQ(LastBackup(), archives::LastBackupValue(start));
  EXPECT_EQ(Read(Root() / "1" / "qdhub.ini"), older) << "the set holds the profile as handed over";
  // A later backup finds the profile ours: no second hand-over, the date kept again.
  const double later = GuiDateTime(2026, 7, 2, 9, 0);
  ASSERT_TRUE(archives::BackupRun(Plan(later), Log())) << ::testing::PrintToString(details_);
  EXPECT_EQ(ReadFileBytes(home_.file("qdhub.os2")), OlderHub());
  EXPECT_EQ(Read(Hub()), Dated(older, later));
}

// What this program has stored in the old profile (the drive chosen in the window, kept only
// in memory until now) is handed over with the rest.
TEST_F(BackupTest, TheHubHandOverKeepsWhatThisProgramStoredInTheOldProfile) {
  UseOlderHub();
  Profile("qdhub.ini", "Archives", "BackupDrive", drive_.string());
  const double start = GuiDateTime(2026, 7, 1, 9, 0);
  ASSERT_TRUE(archives::BackupRun(Plan(start), Log())) << ::testing::PrintToString(details_);
  ASSERT_TRUE(prf::IsProfileFile(Hub().string()));
  EXPECT_EQ(ReadFileBytes(home_.file("qdhub.os2")), OlderHub()) << "the old file as it was";
  const Entries ours = Read(Hub());
  ASSERT_EQ(ours.size(), 8u);
  EXPECT_EQ(ours.back(), std::make_tuple(std::string("Archives"), std::string("BackupDrive"), drive_.string() + '\0'));
  EXPECT_EQ(LastBackup(), archives::LastBackupValue(start));
}

// Each write of the hub's hand-over failing in turn: the backup is refused before anything of
// the drive changes, naming the profile, and the installation holds the old file or ours,
// each read alike, with no half-made profile left beside it.
TEST_F(BackupTest, AFailedWriteOfTheHubHandOverLeavesTheOldProfileOrOurs) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiDateTime(2026, 6, 1, 9, 0)), Log()));
  const std::string stamp = ReadFileBytes(Root() / "index.1");
  bool past = false, failedOlder = false, failedOurs = false;
  Entries older;
  for (std::uint64_t n = 1; n < 100 && !past; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    UseOlderHub();
    older = Read(Hub());
    failures_.clear();
    details_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    const bool ok = archives::BackupRun(Plan(GuiDateTime(2026, 6, 2, 9, 0)), Log());
    dos::FaultArm(0);
    past = ok || fs::exists(Root() / "2");  // the backup went on to its set
    if (past) break;
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_EQ(details_, std::vector<std::string>{"qdhub.ini"});
    ASSERT_EQ(archives::ListSets(Root()).size(), 1u);
    EXPECT_EQ(ReadFileBytes(Root() / "index.1"), stamp);
    EXPECT_EQ(archives::NextSet(Root()), 2);
    const bool stillOlder = ReadFileBytes(Hub()) == OlderHub();
    EXPECT_TRUE(stillOlder || prf::IsProfileFile(Hub().string()));
    (stillOlder ? failedOlder : failedOurs) = true;
    EXPECT_EQ(Read(Hub()), older);
    for (const char* name : {"qdhub.new", "qdhub.new-wal", "qdhub.new-shm"}) EXPECT_FALSE(fs::exists(home_.file(name))) << name;
  }
  ASSERT_TRUE(past);
  EXPECT_TRUE(failedOlder) << "a failure before the rename";
  EXPECT_TRUE(failedOurs) << "the flush after it";
  EXPECT_TRUE(prf::IsProfileFile(Hub().string()));
  EXPECT_EQ(ReadFileBytes(home_.file("qdhub.os2")), OlderHub());
  const double start = GuiDateTime(2026, 6, 3, 9, 0);
  ASSERT_EQ(BackupInAChild(start), 0);
  EXPECT_EQ(Read(Hub()), Dated(older, start));
}

// The hub's hand-over stopped before each of its writes: the installation holds the old file
// or ours, each read alike, and the next backup, in a program of its own, keeps its date.
TEST_F(BackupTest, AStoppedHubHandOverLeavesTheOldProfileOrOurs) {
  const double start = GuiDateTime(2026, 6, 1, 9, 0), next = GuiDateTime(2026, 6, 2, 9, 0);
  bool past = false, sawOlder = false, sawOurs = false;
  for (int n = 1; n < 100 && !past; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    fs::remove_all(Root());
    UseOlderHub();
    const Entries older = Read(Hub());
    const int code = BackupInAChild(start, {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
    past = fs::exists(Root() / "1");  // the backup went on to its set
    if (past) break;
    EXPECT_EQ(code, -1) << "stopped";
    const bool stillOlder = ReadFileBytes(Hub()) == OlderHub();
    EXPECT_TRUE(stillOlder || prf::IsProfileFile(Hub().string()));
    (stillOlder ? sawOlder : sawOurs) = true;
    EXPECT_EQ(Read(Hub()), older);
    ASSERT_EQ(BackupInAChild(next), 0);
    EXPECT_EQ(Read(Hub()), Dated(older, next)) << "the date kept after the next open";
    EXPECT_EQ(ReadFileBytes(home_.file("qdhub.os2")), OlderHub());
  }
  EXPECT_TRUE(past);
  EXPECT_TRUE(sawOlder);
  EXPECT_TRUE(sawOurs);
}

TEST_F(BackupTest, ACopyRestoreBringsChangedFilesBackByteEqual) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const auto saved = Installed();
  WriteFileBytes(home_.file("folio.1/1.DTA"), "changed");
  fs::remove(home_.file("folio.1/1.IDX"));
  WriteFileBytes(home_.file("folio.1/new.DTA"), "made after the backup");
  Profile("qdhub.ini", "Desk", "Card", "Changed");
  fs::remove_all(home_.file("folio.0"));
  ASSERT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(failures_);
  EXPECT_EQ(Installed(), saved);
  // What the set does not hold leaves the data, kept aside in the dated folder.
  EXPECT_FALSE(fs::exists(home_.file("folio.1/new.DTA"))) << "a file made after the backup is not left behind";
  EXPECT_EQ(ReadFileBytes(Aside() / "folio.1/new.DTA"), "made after the backup");
  EXPECT_EQ(ProfileValue(home_.file("qdhub.ini"), "Desk", "Card"), "Household");
  EXPECT_EQ(ProfileValue(home_.file("folio.0/folios.dat"), "folios", "1"), "Household") << "the directory is made again";
}

TEST_F(BackupTest, AZippedSetGoesThroughTheArchiverAsSeparateWords) {
  const std::string odd = OddArchiver();
  const fs::path log = home_.root() / "archiver.log";
  setenv("TEST_ARCHIVER_LOG", log.c_str(), 1);
  const bool made = archives::BackupRun(Plan(GuiNow(), true, odd), Log());
  ASSERT_TRUE(made) << ::testing::PrintToString(failures_);
  const auto sets = archives::ListSets(Root());
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(sets[0].zipped);
  EXPECT_TRUE(fs::is_directory(Root() / "1" / "folio.1")) << "an empty directory per data directory";
  EXPECT_TRUE(fs::is_empty(Root() / "1" / "folio.1"));
  const auto saved = Installed();
  WriteFileBytes(home_.file("folio.1/1.DTA"), "changed");
  ASSERT_TRUE(archives::RestoreRun(Restore(1, odd), Log())) << ::testing::PrintToString(failures_);
  unsetenv("TEST_ARCHIVER_LOG");
  EXPECT_EQ(Installed(), saved);
  const std::string args = ReadFileBytes(log);
  EXPECT_EQ(args.rfind(odd + "\n" + (Root() / "1" / "1").string() + "\n", 0), 0u) << args;
  EXPECT_NE(args.find("\nfolio.1/1.DTA\n"), std::string::npos) << args;
  EXPECT_NE(args.find(odd + "\n-o\n" + (Root() / "1" / "1").string() + "\n-d\n"), std::string::npos) << args;
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), "  inflating: folio.1/1.DTA"), lines_.end());
}

TEST_F(BackupTest, ARestoreCopiesOnlyWhatBelongsInTheInstallation) {
  // A zipped set whose archive holds names a restore must not follow.
  fs::create_directories(Root() / "1");
  WriteFileBytes(Root() / "index.1", std::string("\xea\x07\x01\x00\x02\x00\x03\x00\x04\x00", 10));
  std::string archive;
  auto add = [&](const std::string& name, const std::string& bytes) {
    archive += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes;
  };
  add("QDREC.INI", ReadFileBytes(home_.file("qdrec.ini")));
  add("qdhub.ini", ReadFileBytes(home_.file("qdhub.ini")));
  add("folio.1/1.IDX", "index");
  add("notes.txt", "replaced?");
  add("elsewhere/qdhub.ini", "x");
  add("folio.1/deeper/1.DTA", "x");
  add("folio.1/1.DTA", "restored");
  WriteFileBytes(Root() / "1" / "1.zip", archive);
  ASSERT_TRUE(archives::RestoreRun(Restore(1, Archiver()), Log())) << ::testing::PrintToString(failures_);
  EXPECT_EQ(ReadFileBytes(home_.file("folio.1/1.DTA")), "restored");
  EXPECT_EQ(ReadFileBytes(home_.file("notes.txt")), "not a profile");
  EXPECT_FALSE(fs::exists(home_.file("elsewhere")));
  EXPECT_FALSE(fs::exists(home_.file("folio.1/deeper")));
  EXPECT_FALSE(fs::exists(Root() / "restore.1")) << "the staging directory goes";
}

TEST_F(BackupTest, RestorablePathsStayInsideTheInstallation) {
  const struct { const char* path; bool ok; } cases[] = {
      {"qdhub.ini", true}, {"QDHUB.INI", true}, {"folio.1/1.DTA", true}, {"FOLIO.2/accts.dat", true},
      {"notes.txt", false}, {"../qdhub.ini", false}, {"/etc/qdhub.ini", false}, {"folio.1/../../x.ini", false},
      {"folio.1/sub/1.DTA", false}, {"other/1.DTA", false}, {"folio.1/accts.dat-wal", false}, {"", false},
      {"./qdhub.ini", false}};
  for (const auto& c : cases) EXPECT_EQ(archives::RestorablePath(c.path), c.ok) << c.path;
}

TEST_F(BackupTest, ARestoreOfAMissingSetFails) {
  EXPECT_FALSE(archives::RestoreRun(Restore(4), Log()));
  EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextNoSet});
  failures_.clear();
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow(), true, Archiver()), Log()));
  setenv("TEST_ARCHIVER_FAIL", "1", 1);
  const bool ok = archives::RestoreRun(Restore(1, Archiver()), Log());
  unsetenv("TEST_ARCHIVER_FAIL");
  EXPECT_FALSE(ok) << "a failed unarchiver fails the restore";
  EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
}

}  // namespace
}  // namespace archives_test
