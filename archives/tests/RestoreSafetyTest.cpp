// Backup and restore on a real card, as a household leans on them: damaged or foreign sets
// refused before anything is touched, a restore stopped before each of its steps, a restore
// beside a program that has the card open, accounts made after the backup, and a backup
// taken while another program saves.
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "archives/tests/Fixture.h"
#include "platform/dos/FaultCount.h"
#include "platform/prf/ProfileCopy.h"
#include "platform/testing/ChildProcess.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/InstallSwap.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

namespace archives_test {
namespace {

using testing_support::ChildProcess;
using testing_support::TestProgram;

constexpr short kCard = 1;

// An account's set open for as long as this lives.
struct OpenSet {
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  short rc = -1;
  explicit OpenSet(short account) { rc = RecordOpenFile(&file, &info, &cache, kCard, account); }
  ~OpenSet() {
    if (file > 0) CLOSEINDEXFILE(file);
    if (cache != 0) PrfClose(static_cast<HINI>(cache));
  }
};

class RestoreSafety : public ArchivesFixture {
 protected:
  static std::string Archiver() { return TestProgram("test_archiver"); }
  void SetUp() override {
    ArchivesFixture::SetUp();
    // The fixture's stand-in record files give way to a real card: "Household" with two
    // accounts and a few records each.
    fs::remove_all(home_.file("folio.0"));
    fs::remove_all(home_.file("folio.1"));
    fs::create_directory(home_.file("folio.0"));
    fs::create_directory(home_.file("folio.1"));
    ProfileCache folders = 0;
    _FOLDER folder;
    folder.szFolder = "Household";
    ASSERT_EQ(FolderWrite(&folders, &folder), 0);
    PrfClose(static_cast<HINI>(folders));
    MakeAccount("Current");
    MakeAccount("Savings");
    Write(1, 5, "10");
    Write(2, 3, "-2.50");
  }

  short MakeAccount(const char* name) {
    ProfileCache card = 0;
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = kAccountBank;
    EXPECT_EQ(AccountWrite(&card, kCard, &a), 0);
    PrfClose(static_cast<HINI>(card));
    return a.hAccount;
  }
  void Write(short account, int count, const char* amount) {
    OpenSet set(account);
    ASSERT_EQ(set.rc, 0);
    for (int i = 0; i < count; ++i) {
      _REC r;
      r.hAccount = account;
      r.sYear = 2025;
      r.sMonth = 1 + i % 12;
      r.sDay = 1 + i % 28;
      RecSetText(r.szAmount, amount);
      ASSERT_EQ(RecordWrite(set.file, &set.info, set.cache, kCard, &r, 0), 0);
    }
  }

  // Every file a restore brings or replaces (the profiles at the top, the data directories'
  // files): a record file by its bytes, a profile by what it holds (SQLite rewrites its pages
  // and journals as it is read).
  std::map<std::string, std::string> Data() const { return Data(home_.install()); }
  static std::map<std::string, std::string> Data(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const fs::path rel = fs::relative(e.path(), dir);
      const std::string top = rel.begin()->string(), name = rel.filename().string();
      if (top.rfind("folio.", 0) != 0 && !(rel == rel.filename() && rel.extension() == ".ini")) continue;
      if (name.size() > 4 && (name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos)) continue;
      out[rel.generic_string()] = prf::IsProfileFile(e.path().string()) ? Holds(e.path()) : ReadFileBytes(e.path());
    }
    return out;
  }
  static std::string Holds(const fs::path& profile) {
    ProfileHandle p{String(profile.string().c_str())};
    std::string out;
    for (const String& app : PrfKeyNames(p.get(), String()))
      for (const String& key : PrfKeyNames(p.get(), app)) {
        const ULONG size = PrfGetSize(p.get(), app, key);
        std::string value(size, '\0');
        if (size) PrfGetStruct(p.get(), app, key, value.data(), static_cast<std::int16_t>(size), 1);
        out += app.str() + "/" + key.str() + "=" + value + "\n";
      }
    return out;
  }
  // Every file below the installation but the error log, for "nothing was touched".
  // Every file of the installation but the log and the programs' empty lock files.
  std::map<std::string, std::string> Everything() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(home_.install()))
      if (e.is_regular_file() && e.path().filename() != "qderror.log" &&
          !(e.path().extension() == ".lck" && fs::file_size(e.path()) == 0))
        out[fs::relative(e.path(), home_.install()).generic_string()] = ReadFileBytes(e.path());
    return out;
  }
  void Reinstate(const std::map<std::string, std::string>& data) {
    for (const auto& e : fs::directory_iterator(home_.install())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("folio.", 0) == 0 || name.rfind("before-restore-", 0) == 0 || name == "restore.staging" ||
          e.path().extension() == ".ini" || name.find(".ini-") != std::string::npos || name == kSwapNote)
        fs::remove_all(e.path());
    }
    for (const auto& [name, bytes] : data) {
      fs::create_directories((home_.install() / name).parent_path());
      WriteFileBytes(home_.install() / name, bytes);
    }
  }
  // Records of an account by each of its indexes: the primary one and every alternate.
  static std::vector<std::vector<long>> Walks(short account) {
    OpenSet set(account);
    std::vector<std::vector<long>> out;
    if (set.rc != 0) return out;
    std::vector<short> files{set.file};
    for (int k = 0; k < set.info.sKeys; ++k) files.push_back(set.info.key[k].sFile);
    for (short f : files) {
      std::vector<long> handles;
      std::string r(TransRecord::kSize, ' ');
      SETINDEXPOINTERBEFORE(f, r.data(), 0);
      while (READINDEXFWDUNLOCKED(f, r.data()) == 0) handles.push_back(std::atol(r.substr(0, 11).c_str()));
      std::sort(handles.begin(), handles.end());
      out.push_back(handles);
    }
    return out;
  }
  static std::vector<short> Accounts() {
    std::vector<short> out;
    ProfileCache card = 0;
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(&card, kCard, &a, &started, &keys, 1) == 0) out.push_back(a.hAccount);
    if (card) PrfClose(static_cast<HINI>(card));
    return out;
  }
  fs::path Aside() const {
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (e.path().filename().string().rfind("before-restore-", 0) == 0) return e.path();
    return {};
  }

  // A drive that has come round its ring: sets 1 to 4 listed, each of a day of its own, and
  // "NextIndex" naming set 3, which the next backup replaces while set 4 stays; the drive
  // is kept aside, to be put back before each run.
  static double Day(int d) { return GuiDateTime(2026, 5, d, 12, 30); }
  static std::string StampOf(double moment) {
    unsigned char b[archives::SetStamp::kSize];
    archives::SetStamp::Of(moment).encode(b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
  }
  void Ring() {
    for (int d = 1; d <= 4; ++d) ASSERT_TRUE(archives::BackupRun(Plan(Day(d)), Log()));
    ASSERT_TRUE(archives::NextSetWrite(Root(), 3));
    fs::copy(Root(), RingKept(), fs::copy_options::recursive);
  }
  void RingBack() const {
    fs::remove_all(Root());
    fs::copy(RingKept(), Root(), fs::copy_options::recursive);
    LastBackupPut(archives::LastBackupValue(Day(4)));
  }
  fs::path RingKept() const { return home_.root() / "ring"; }
  // The listed sets' stamps, by set.
  std::map<int, std::string> Stamps() const {
    std::map<int, std::string> out;
    for (const archives::SetInfo& s : archives::ListSets(Root())) out[s.set] = ReadFileBytes(archives::StampFile(Root(), s.set));
    return out;
  }
};

// The names of the files in which two states differ, for a failure's message.
std::string Differing(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out += " " + name;
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += " +" + name;
  return out;
}

// A set that lost a file, or that a backup never wrote, is refused before anything is
// touched, and the message names what is missing.
TEST_F(RestoreSafety, DamagedSetsAreRefusedAndTheDataStaysByteForByte) {
  const struct {
    const char* name;
    bool zip;
    std::function<void(const fs::path& set)> damage;
    std::string named;
  } cases[] = {
      {"a zip set whose archive was deleted", true, [](const fs::path& set) { fs::remove(set / "1.zip"); }, "qdhub.ini"},
      {"a copy set with every file deleted", false,
       [](const fs::path& set) {
         for (const auto& e : fs::recursive_directory_iterator(set))
           if (e.is_regular_file()) fs::remove(e.path());
       },
       "qdhub.ini"},
      {"a copy set without qdhub.ini", false, [](const fs::path& set) { fs::remove(set / "qdhub.ini"); }, "qdhub.ini"},
      {"a copy set whose list names only the accounts' files", false,
       [](const fs::path& set) {
         for (const auto& e : fs::directory_iterator(set))
           if (e.path().extension() == ".ini") fs::remove(e.path());
         EXPECT_TRUE(archives::SetListWrite(set));
       },
       "qdhub.ini"},
      {"an account's data file gone", false, [](const fs::path& set) { fs::remove(set / "folio.1/2.DTA"); }, "folio.1/2.DTA"},
      {"a file cut short", false,
       [](const fs::path& set) { fs::resize_file(set / "folio.1/1.IDX", fs::file_size(set / "folio.1/1.IDX") / 2); },
       "folio.1/1.IDX"},
      {"a file turned into a link", false,
       [](const fs::path& set) {
         fs::remove(set / "folio.1/1.DTA");
         fs::create_symlink("/etc/hostname", set / "folio.1/1.DTA");
       },
       "folio.1/1.DTA"},
      {"an older set without its list, lacking an index", false,
       [](const fs::path& set) {
         fs::remove(set / archives::kSetListName);
         fs::remove(set / "folio.1/1.IDX");
       },
       "folio.1/1.IDX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root());
    ASSERT_TRUE(archives::BackupRun(Plan(GuiNow(), c.zip, Archiver()), Log()));
    c.damage(Root() / "1");
    Write(1, 1, "7");  // the data moves on after the backup
    const auto before = Everything();
    failures_.clear();
    details_.clear();
    EXPECT_FALSE(archives::RestoreRun(Restore(1, Archiver()), Log()));
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextSetDamaged});
    EXPECT_EQ(details_, std::vector<std::string>{c.named});
    EXPECT_TRUE(Everything() == before) << "nothing of the installation changed:" << Differing(before, Everything());
  }
}

// Only a regular file of a stamp's size that holds a date and a time is a set; a pipe of
// that name blocks nothing and a huge file is not read.
TEST_F(RestoreSafety, OnlyStampsThatAreDatesAreListed) {
  auto stamp = [](int y, int m, int d, int h, int min) {
    archives::SetStamp s{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
                         static_cast<std::int16_t>(h), static_cast<std::int16_t>(min)};
    unsigned char b[archives::SetStamp::kSize];
    s.encode(b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
  };
  const struct {
    std::string bytes;
    bool listed;
  } cases[] = {
      {std::string(10, '\xFF'), false},     {stamp(2026, 13, 1, 9, 0), false}, {stamp(2026, 0, 1, 9, 0), false},
      {stamp(2026, 99, 1, 9, 0), false},    {stamp(2026, 2, 30, 9, 0), false}, {stamp(2023, 2, 29, 9, 0), false},
      {stamp(2026, 1, 5, 25, 61), false},   {stamp(2026, 1, 5, 24, 0), false}, {stamp(2026, 1, 0, 9, 0), false},
      {stamp(1900, 12, 31, 9, 0), false},   {stamp(2024, 2, 29, 23, 59), true}, {stamp(2026, 12, 31, 0, 0), true},
      {stamp(1901, 1, 1, 0, 0), true},
  };
  fs::create_directories(Root());
  for (const auto& c : cases) {
    WriteFileBytes(Root() / "index.1", c.bytes);
    EXPECT_EQ(archives::ListSets(Root()).size(), c.listed ? 1u : 0u) << ::testing::PrintToString(c.bytes);
  }
  ASSERT_EQ(::mkfifo((Root() / "index.2").c_str(), 0600), 0);
  {
    std::ofstream big(Root() / "index.3", std::ios::binary);
  }
  fs::resize_file(Root() / "index.3", 512ull << 20);  // sparse: no disk is used
  const auto sets = archives::ListSets(Root());
  ASSERT_EQ(sets.size(), 1u) << "the pipe and the huge file are passed over";
  EXPECT_EQ(sets[0].set, 1);
}

// A restore stopped before each of its copies, its note and each rename: after the next
// start of a program every account opens, and the data is the old data or the set's, whole.
TEST_F(RestoreSafety, AStopAtAnyStepLeavesTheOldDataOrTheSet) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const auto set = Data(Root() / "1");
  Write(1, 4, "1.25");
  const short later = MakeAccount("Made after");
  Write(later, 2, "3");
  Profile("qdhub.ini", "Desk", "Card", "Changed");
  Profile("qdconvert.ini", "Convert", "Last", "x");
  const auto old = Data();
  ASSERT_NE(old, set);
  bool finished = false;
  int stops = 0;
  for (int n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    Reinstate(old);
    int code = 0;
    {
      ChildProcess restore(TestProgram("archives_restore"),
                           {home_.install().string(), drive_.string(), "1"}, {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
      code = restore.wait();
    }
    finished = code == 0;
    if (!finished) {
      ASSERT_EQ(code, -1) << "the restore stops, it does not fail";
      ++stops;
    }
    StoreStart();  // the next program's start
    const auto now = Data();
    EXPECT_TRUE(now == old || now == set) << "a mix of the two states: from the old" << Differing(old, now)
                                          << "; from the set" << Differing(set, now);
    EXPECT_FALSE(fs::exists(home_.file(kSwapNote)));
    for (short account : Accounts()) {
      const auto walks = Walks(account);
      ASSERT_FALSE(walks.empty()) << "account " << account << " opens";
      for (const auto& w : walks) EXPECT_EQ(w, walks[0]) << "account " << account << "'s indexes agree";
    }
    if (finished) {
      EXPECT_TRUE(now == set) << Differing(set, now);
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(stops, 8) << "the copies, the note and the renames were each stopped before";
}

// A restore stopped before each of its writes, a program then writing its settings (the desk
// closing: "qdhub.ini" written, made anew where the old one went aside), then the next start
// of any program: once the swap was noted the set stands whole and "qdhub.ini" is the set's,
// never the old data back; stopped before its note, the old data stands. Either way the late
// write is kept (in the file it went into, or aside), and nothing of the restore is left.
TEST_F(RestoreSafety, AProgramWritingIntoAStoppedSwapNeverUndoesTheRestore) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const auto set = Data(Root() / "1");
  Write(1, 4, "1.25");
  Profile("qdhub.ini", "Desk", "Card", "Changed");
  const auto old = Data();
  // The installation's data kept byte for byte (its profiles real ones, to be written again).
  const fs::path kept = home_.root() / "kept";
  const auto isData = [](const fs::path& e) {
    const std::string name = e.filename().string();
    return name.rfind("folio.", 0) == 0 || e.extension() == ".ini";
  };
  fs::create_directory(kept);
  for (const auto& e : fs::directory_iterator(home_.install()))
    if (isData(e.path())) fs::copy(e.path(), kept / e.path().filename(), fs::copy_options::recursive);
  const auto reinstate = [&] {
    for (const auto& e : fs::directory_iterator(home_.install())) {
      const std::string name = e.path().filename().string();
      if (isData(e.path()) || name.rfind("before-restore-", 0) == 0 || name == kSwapStaging ||
          name.find(".ini-") != std::string::npos || name.rfind("qdswap.note", 0) == 0)
        fs::remove_all(e.path());
    }
    for (const auto& e : fs::directory_iterator(kept))
      fs::copy(e.path(), home_.install() / e.path().filename(), fs::copy_options::recursive);
  };
  const auto withoutHub = [](std::map<std::string, std::string> m) {
    m.erase("qdhub.ini");
    return m;
  };
  bool finished = false;
  int noted = 0, staged = 0;
  for (int n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    reinstate();
    ASSERT_TRUE(Data() == old);
    int code = 0;
    {
      ChildProcess restore(TestProgram("archives_restore"), {home_.install().string(), drive_.string(), "1"},
                           {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
      code = restore.wait();
    }
    finished = code == 0;
    // Past its note: the note stands, or its swap went through (the aside folder made) and
    // only the note's removal was not yet on disk.
    const bool swapNoted = fs::exists(home_.file(kSwapNote));
    const bool pastNote = swapNoted || finished || !Aside().empty();
    noted += swapNoted ? 1 : 0;
    staged += fs::exists(home_.file(kSwapStaging)) && !pastNote ? 1 : 0;
    Profile("qdhub.ini", "Desk", "Position", "late");
    StoreStart();
    const auto now = Data();
    if (pastNote) {
      EXPECT_TRUE(withoutHub(now) == withoutHub(set)) << "the set, whole:" << Differing(withoutHub(set), withoutHub(now));
      EXPECT_EQ(ProfileValue(home_.file("qdhub.ini"), "Desk", "Card"), "Household") << "the set's settings";
    } else {
      EXPECT_TRUE(withoutHub(now) == withoutHub(old)) << "the old data:" << Differing(withoutHub(old), withoutHub(now));
      EXPECT_EQ(ProfileValue(home_.file("qdhub.ini"), "Desk", "Card"), "Changed");
    }
    std::vector<fs::path> holders{home_.file("qdhub.ini")};
    if (!Aside().empty())
      for (const auto& e : fs::directory_iterator(Aside()))
        if (e.path().filename().string().rfind("qdhub.ini", 0) == 0 && e.path().filename().string().find("-") == std::string::npos)
          holders.push_back(e.path());
    int late = 0;
    for (const fs::path& h : holders) late += ProfileValue(h, "Desk", "Position") == "late" ? 1 : 0;
    EXPECT_EQ(late, 1) << "the late write kept once";
    for (const char* left : {kSwapNote, kSwapStaging, "qdswap.note.part"})
      EXPECT_FALSE(fs::exists(home_.file(left))) << left;
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(noted, 3) << "stops inside the swap";
  EXPECT_GE(staged, 3) << "stops after the staging began, before the note";
}

// What a restore stopped before its note left (its staging folder, a note written in part) the
// next start clears; while a restore lives, its staging is its own and stays.
TEST_F(RestoreSafety, AStartClearsWhatAStoppedRestoreLeftButNotALivingRestoresStaging) {
  const auto before = Everything();
  const auto leave = [&] {
    fs::create_directories(home_.file(std::string(kSwapStaging) + "/folio.1"));
    WriteFileBytes(home_.file(std::string(kSwapStaging) + "/folio.1/1.DTA"), "staged");
    WriteFileBytes(home_.file("qdswap.note.part"), "staging /x\naside /y\nin fol");
  };
  leave();
  {
    const SwapHold living(home_.install(), 0);
    ASSERT_TRUE(living.held());
    StoreStart();
    EXPECT_TRUE(fs::exists(home_.file(kSwapStaging))) << "a living restore's staging";
    EXPECT_TRUE(fs::exists(home_.file("qdswap.note.part")));
  }
  StoreStart();
  for (const char* left : {kSwapStaging, "qdswap.note.part"}) EXPECT_FALSE(fs::exists(home_.file(left))) << left;
  EXPECT_TRUE(Everything() == before) << Differing(before, Everything());
}

// While a program has an account of the card open, a restore is refused, naming it, and the
// program goes on saving.
TEST_F(RestoreSafety, ARestoreBesideAnOpenAccountIsRefusedAndTheOtherProgramGoesOn) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  ChildProcess saver(TestProgram("archives_saver"), {"1", "1"});
  ASSERT_EQ(saver.readLine(), "ready");
  const auto before = Everything();
  EXPECT_FALSE(archives::RestoreRun(Restore(1), Log()));
  EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextSuiteOpen});
  ASSERT_EQ(details_.size(), 1u);
  EXPECT_EQ(details_[0].rfind("archives_saver", 0), 0u) << details_[0];
  EXPECT_TRUE(Everything() == before) << Differing(before, Everything());
  saver.writeLine("write 3");
  EXPECT_EQ(saver.readLine(), "wrote 3");
  saver.closeStdin();
  EXPECT_EQ(saver.wait(), 0);
  EXPECT_EQ(Walks(1)[0].size(), 8u);
}

// The suite's programs that hold no file of the card but keep what they read of it and of
// the suite's profiles (the desk, the category editor, the reminders calendar, the year
// archives) refuse a restore while they run, each named, as a program holding the card does;
// nothing of the installation changes, and once they are closed the restore goes through.
TEST_F(RestoreSafety, ARestoreWhileOtherProgramsOfTheSuiteRunIsRefusedNamingThem) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  Write(1, 2, "7");
  const std::vector<std::vector<std::string>> titles = {
      {"QD [Service Desk]"},
      {"QD [Service Desk]", "QD [Quondar - Categories]", "QD [Reminders]"},
  };
  for (const auto& open : titles) {
    SCOPED_TRACE(open.size());
    std::vector<std::unique_ptr<ChildProcess>> programs;
    std::string names;
    for (const std::string& t : open) {
      programs.push_back(std::make_unique<ChildProcess>(TestProgram("stand_in_desk"), std::vector<std::string>{"--title", t}));
      ASSERT_EQ(programs.back()->readLine(), "ready");
      names += (names.empty() ? "" : ", ") + t;
    }
    const auto before = Everything();
    failures_.clear();
    details_.clear();
    EXPECT_FALSE(archives::RestoreRun(Restore(1), Log()));
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextSuiteOpen});
    EXPECT_EQ(details_, std::vector<std::string>{names});
    EXPECT_TRUE(Everything() == before) << Differing(before, Everything());
    // The last started first: each later one holds the earlier ones' input open too.
    for (auto p = programs.rbegin(); p != programs.rend(); ++p) {
      (*p)->closeStdin();
      EXPECT_EQ((*p)->wait(), 0);
    }
  }
  EXPECT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(details_);
  EXPECT_EQ(Walks(1)[0].size(), 5u) << "the set's records, without the two written after it";
}

// The program holding the card is what a refused restore names, even when the set is damaged
// too, and a zipped set is not unpacked for a restore that is refused.
TEST_F(RestoreSafety, AProgramHoldingTheCardIsToldBeforeADamagedSetAndBeforeUnpacking) {
  const struct {
    const char* name;
    bool zip;
    std::function<void(const fs::path& set)> damage;
  } cases[] = {
      {"a copy set lacking a data file", false, [](const fs::path& set) { fs::remove(set / "folio.1/2.DTA"); }},
      {"a whole zipped set", true, [](const fs::path&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root());
    ASSERT_TRUE(archives::BackupRun(Plan(GuiNow(), c.zip, Archiver()), Log()));
    c.damage(Root() / "1");
    ChildProcess saver(TestProgram("archives_saver"), {"1", "1"});
    ASSERT_EQ(saver.readLine(), "ready");
    const auto before = Everything();
    failures_.clear();
    details_.clear();
    lines_.clear();
    EXPECT_FALSE(archives::RestoreRun(Restore(1, Archiver()), Log()));
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextSuiteOpen});
    ASSERT_EQ(details_.size(), 1u);
    EXPECT_EQ(details_[0].rfind("archives_saver", 0), 0u) << details_[0];
    for (const std::string& line : lines_) EXPECT_EQ(line.find("inflating"), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(Root() / "restore.1"));
    EXPECT_FALSE(fs::exists(home_.file("restore.staging")));
    EXPECT_TRUE(Everything() == before) << Differing(before, Everything());
    saver.closeStdin();
    EXPECT_EQ(saver.wait(), 0);
  }
}

// An account made after the backup leaves with the restore (kept aside), so the next new
// account, which takes its number again, opens empty.
TEST_F(RestoreSafety, AnAccountMadeAfterTheBackupGoesAndTheNextNewOneOpensEmpty) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const short later = MakeAccount("Made after");
  Write(later, 40, "1");
  ASSERT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(details_);
  EXPECT_EQ(Accounts(), (std::vector<short>{1, 2}));
  EXPECT_FALSE(fs::exists(home_.file("folio.1/" + std::to_string(later) + ".DTA")));
  EXPECT_TRUE(fs::exists(Aside() / "folio.1" / (std::to_string(later) + ".DTA"))) << "kept aside, never deleted";
  const short next = MakeAccount("New");
  EXPECT_EQ(next, later);
  const auto walks = Walks(next);
  ASSERT_FALSE(walks.empty());
  for (const auto& w : walks) EXPECT_TRUE(w.empty()) << "the new account opens empty";
  EXPECT_EQ(Walks(1)[0].size(), 5u);
}

// A backup taken while another program saves 1,000 records restores to an account whose
// indexes agree and that holds the first records of those saves, in order.
TEST_F(RestoreSafety, ABackupBesideSavesRestoresToAPrefixOfThem) {
  const std::vector<long> had = Walks(1)[0];
  std::vector<std::vector<long>> restored;
  {
    ChildProcess saver(TestProgram("archives_saver"), {"1", "1"});
    ASSERT_EQ(saver.readLine(), "ready");
    saver.writeLine("write 1000");
    ASSERT_EQ(saver.readLine(), "started");
    ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log())) << ::testing::PrintToString(details_);
    EXPECT_EQ(saver.readLine(), "wrote 1000");
    saver.closeStdin();
    EXPECT_EQ(saver.wait(), 0);
  }
  const std::vector<long> all = Walks(1)[0];
  ASSERT_EQ(all.size(), had.size() + 1000);
  ASSERT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(details_);
  restored = Walks(1);
  ASSERT_FALSE(restored.empty());
  for (const auto& w : restored) EXPECT_EQ(w, restored[0]) << "every index holds the same records";
  const std::size_t n = restored[0].size();
  EXPECT_GE(n, had.size() + 100) << "the saves before the backup are in the set";
  EXPECT_EQ(restored[0], std::vector<long>(all.begin(), all.begin() + static_cast<long>(n))) << "a prefix of the saves";
}

// What a set must never take in or bring out: the profiles' journals, links, and a copy that
// failed on either side.
TEST_F(RestoreSafety, JournalsLinksAndFailedCopiesAreNeverTakenForData) {
  std::string leftover;
  {
    // Profiles in use beside the backup have their write-ahead logs beside them.
    ProfileHandle hub{String("qdhub.ini")}, card{String("folio.1/accts.dat")};
    const String v("open");
    ASSERT_EQ(PrfPutString(hub.get(), "Desk", "State", &v, 1), 0);
    ASSERT_EQ(PrfPutString(card.get(), "Desk", "State", &v, 1), 0);
    ASSERT_TRUE(fs::exists(home_.file("qdhub.ini-wal")));
    ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
    leftover = ReadFileBytes(home_.file("qdhub.ini-wal"));
    ASSERT_FALSE(leftover.empty());
  }
  for (const char* journal : {"qdhub.ini-wal", "qdhub.ini-shm", "folio.1/accts.dat-wal", "folio.1/accts.dat-shm"})
    EXPECT_FALSE(fs::exists(Root() / "1" / journal)) << journal;
  // A log left by a program that died goes aside with its profile: beside the set's profile
  // SQLite would read it into it.
  WriteFileBytes(home_.file("qdhub.ini-wal"), leftover);
  // A link put into the set is not followed.
  fs::create_symlink(home_.file("folio.1/1.DTA"), Root() / "1/folio.1/9.DTA");
  ASSERT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(details_);
  EXPECT_FALSE(fs::exists(home_.file("folio.1/9.DTA")));
  EXPECT_FALSE(fs::exists(home_.file("qdhub.ini-wal"))) << "the old log went aside with its profile";
  EXPECT_EQ(ReadFileBytes(Aside() / "qdhub.ini-wal"), leftover);

  // A copy that fails ends the backup and lists no set; in a restore it changes nothing.
  for (std::uint64_t n : {1u, 3u, 6u}) {
    SCOPED_TRACE("copy " + std::to_string(n) + " fails");
    fs::remove_all(Root());
    failures_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    EXPECT_FALSE(archives::BackupRun(Plan(GuiNow()), Log()));
    dos::FaultArm(0);
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_TRUE(archives::ListSets(Root()).empty());
  }
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  Write(1, 2, "9");
  const auto before = Everything();
  for (std::uint64_t n : {1u, 4u}) {
    failures_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    EXPECT_FALSE(archives::RestoreRun(Restore(1), Log()));
    dos::FaultArm(0);
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_TRUE(Everything() == before) << Differing(before, Everything());
  }
}

// Each step of a restore failing in turn, its flushes to disk among them (the staged files
// before the note, the folders renamed into before the note goes): the restore fails and the
// installation stands as before. Only the flush of the note's removal, the last step, leaves
// the set in place, whole, and is told as a failure all the same.
TEST_F(RestoreSafety, AFailedFlushFailsTheRestoreAndLeavesTheDataAsBefore) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  const auto set = Data(Root() / "1");
  Write(1, 2, "9");
  const auto before = Data();
  ASSERT_NE(before, set);
  std::set<std::string> named;
  bool finished = false, lastFlush = false;
  for (std::uint64_t n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("step " + std::to_string(n) + " fails");
    finished = RestoreFailingAt(n);
    if (finished) break;
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_FALSE(fs::exists(home_.file(kSwapNote)));
    const std::string detail = details_.empty() ? std::string() : details_[0];
    named.insert(detail);
    if (detail == kSwapNote) {
      EXPECT_EQ(failures_[0], archives::kTextStepFailed);
      EXPECT_TRUE(Data() == set) << Differing(set, Data());
      lastFlush = true;
      Reinstate(before);
      continue;
    }
    EXPECT_FALSE(lastFlush) << "the note's flush is the last step";
    EXPECT_TRUE(failures_[0] == archives::kTextStepFailed || failures_[0] == archives::kTextRestoreUndone) << failures_[0];
    EXPECT_TRUE(Data() == before) << Differing(before, Data());
    EXPECT_TRUE(Aside().empty()) << "nothing kept aside";
    EXPECT_FALSE(fs::exists(home_.file("restore.staging")));
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(lastFlush);
  EXPECT_TRUE(named.count("restore.staging")) << "the staged files' flush failed, naming its folder";
  EXPECT_TRUE(Data() == set) << Differing(set, Data());
}

// Each step of a backup failing in turn, the flush of the set before its stamp and of the
// stamp among them, and the profile writes after it: the backup fails and lists no set.
TEST_F(RestoreSafety, AFailedFlushFailsTheBackupAndListsNoSet) {
  std::set<std::string> named;
  bool finished = false;
  for (std::uint64_t n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("step " + std::to_string(n) + " fails");
    fs::remove_all(Root());
    failures_.clear();
    details_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    finished = archives::BackupRun(Plan(GuiNow()), Log());
    dos::FaultArm(0);
    if (finished) break;
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    EXPECT_TRUE(archives::ListSets(Root()).empty()) << "a backup told as failed lists no set";
    if (!details_.empty()) named.insert(details_[0]);
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(named.count("1")) << "the set's flush failed, naming its folder";
  EXPECT_TRUE(named.count("index.1")) << "the stamp's flush failed, naming it";
  ASSERT_EQ(archives::ListSets(Root()).size(), 1u);
}

// Each write of a backup failing in turn, on a drive that has come round its ring: the
// backup lists no new set and loses no other, "NextIndex" and "rLastActualBackup" stay as
// they were, and the retry writes exactly one set, where the failed one would have gone.
TEST_F(RestoreSafety, AFailedWriteOfABackupKeepsTheRingAndARetryWritesOneSet) {
  Ring();
  std::map<int, std::string> kept = Stamps();
  ASSERT_EQ(kept.size(), 4u);
  kept.erase(3);  // replaced: removed before the copy begins
  std::vector<std::string> named;
  bool finished = false;
  for (std::uint64_t n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    RingBack();
    failures_.clear();
    details_.clear();
    dos::FaultArm(n, dos::FaultMode::kFail);
    finished = archives::BackupRun(Plan(Day(10)), Log());
    dos::FaultArm(0);
    if (finished) break;
    ASSERT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed});
    named.push_back(details_[0]);
    EXPECT_EQ(Stamps(), kept);
    EXPECT_EQ(archives::NextSet(Root()), 3);
    EXPECT_EQ(archives::LastBackupValue(Day(4)), LastBackup());
    failures_.clear();
    ASSERT_TRUE(archives::BackupRun(Plan(Day(11)), Log())) << ::testing::PrintToString(details_);
    std::map<int, std::string> retried = kept;
    retried[3] = StampOf(Day(11));
    EXPECT_EQ(Stamps(), retried);
    EXPECT_EQ(archives::NextSet(Root()), 4);
    EXPECT_EQ(archives::LastBackupValue(Day(11)), LastBackup());
  }
  ASSERT_TRUE(finished);
  // The last writes, in order: the set's flush, the next number, the stamp with its two
  // flushes, the date.
  ASSERT_GE(named.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(named.end() - 6, named.end()),
            (std::vector<std::string>{"3", "archives.ini", "index.3", "index.3", "index.3", "qdhub.ini"}));
  kept[3] = StampOf(Day(10));
  EXPECT_EQ(Stamps(), kept);
  EXPECT_EQ(archives::NextSet(Root()), 4);
  EXPECT_EQ(archives::LastBackupValue(Day(10)), LastBackup());
}

// A backup that fails at one of its last writes, and whose taking back fails too: the
// stamp's removal not on disk, or the number not put back. The failure is told once, no set
// is listed that was not before, and the number, left past the failed set, only makes the
// retry replace the set after it; the retry writes exactly one set.
TEST_F(RestoreSafety, ASecondFailureWhileTakingABackupBackLeavesTheNumberPastTheSet) {
  Ring();
  std::map<int, std::string> kept = Stamps();
  kept.erase(3);
  // The writes of a backup that goes through end with the number, the stamp, its flush, the
  // root's flush and the date; the taking back after a failed write f flushes the root (f + 1)
  // and then puts the number back (f + 2).
  RingBack();
  dos::FaultArm(std::numeric_limits<std::uint64_t>::max(), dos::FaultMode::kFail);
  ASSERT_TRUE(archives::BackupRun(Plan(Day(10)), Log()));
  const std::uint64_t writes = dos::FaultWrites();
  dos::FaultArm(0);
  ASSERT_GE(writes, 5u);
  const struct {
    const char* first;
    std::uint64_t fromEnd;  // the first failed write, counted back from the last
    const char* named;      // what the failure box names
    const char* second;
    std::uint64_t after;    // the second failed write, counted on from the first (0: none)
    int next;               // the number left
  } cases[] = {
      {"stamp", 3, "index.3", "none", 0, 3},
      {"stamp", 3, "index.3", "root's flush", 1, 4},
      {"stamp", 3, "index.3", "number put back", 2, 4},
      {"stamp's flush", 2, "index.3", "root's flush", 1, 4},
      {"stamp's flush", 2, "index.3", "number put back", 2, 4},
      {"root's flush", 1, "index.3", "root's flush", 1, 4},
      {"root's flush", 1, "index.3", "number put back", 2, 4},
      {"date", 0, "qdhub.ini", "none", 0, 3},
      {"date", 0, "qdhub.ini", "root's flush", 1, 4},
      {"date", 0, "qdhub.ini", "number put back", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " fails, then " + c.second);
    RingBack();
    failures_.clear();
    details_.clear();
    const std::uint64_t first = writes - c.fromEnd;
    dos::FaultArm(first, dos::FaultMode::kFail);
    if (c.after != 0) dos::FaultArmAlso(first + c.after);
    const bool ok = archives::BackupRun(Plan(Day(10)), Log());
    dos::FaultArm(0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextStepFailed}) << "told once";
    EXPECT_EQ(details_, std::vector<std::string>{c.named});
    EXPECT_EQ(Stamps(), kept) << "the failed set is not listed, no other is lost";
    EXPECT_EQ(archives::NextSet(Root()), c.next);
    EXPECT_EQ(archives::LastBackupValue(Day(4)), LastBackup());
    failures_.clear();
    ASSERT_TRUE(archives::BackupRun(Plan(Day(11)), Log())) << ::testing::PrintToString(details_);
    std::map<int, std::string> retried = kept;
    retried[c.next] = StampOf(Day(11));
    EXPECT_EQ(Stamps(), retried) << "one set written, in the number's place";
    EXPECT_EQ(archives::NextSet(Root()), c.next + 1);
    EXPECT_EQ(archives::LastBackupValue(Day(11)), LastBackup());
  }
}

// A backup stopped before each of its writes, on a drive that has come round its ring: the
// sets listed before stay as they were; the new set, when listed, is past the number the
// next backup takes; and that backup writes exactly one set, leaving every other listed set.
TEST_F(RestoreSafety, AStopAtAnyWriteOfABackupLeavesNoListedSetToTheNext) {
  Ring();
  std::map<int, std::string> kept = Stamps();
  kept.erase(3);
  bool finished = false, unlistedPast = false, listedPast = false;
  char start[32];
  std::snprintf(start, sizeof start, "%.17g", Day(10));
  for (int n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n));
    RingBack();
    int code = 0;
    {
      ChildProcess backup(TestProgram("archives_backup"), {home_.install().string(), drive_.string(), start},
                          {"QUONDAR_FAULT_WRITE=" + std::to_string(n)});
      code = backup.wait();
    }
    finished = code == 0;
    if (!finished) {
      ASSERT_EQ(code, -1) << "the backup stops, it does not fail";
    }
    const std::map<int, std::string> stopped = Stamps();
    const int next = archives::NextSet(Root());
    std::map<int, std::string> others = stopped;
    if (others.count(3)) {
      EXPECT_EQ(others[3], StampOf(Day(10)));
      EXPECT_EQ(next, 4) << "a listed new set is passed by the number";
      others.erase(3);
      listedPast = listedPast || !finished;
    } else {
      EXPECT_TRUE(next == 3 || next == 4) << next;
      unlistedPast = unlistedPast || next == 4;
    }
    EXPECT_EQ(others, kept);
    failures_.clear();
    ASSERT_TRUE(archives::BackupRun(Plan(Day(11)), Log())) << ::testing::PrintToString(details_);
    std::map<int, std::string> retried = stopped;
    retried[next] = StampOf(Day(11));
    EXPECT_EQ(Stamps(), retried) << "one set written, no other listed set taken";
    EXPECT_EQ(archives::NextSet(Root()), next + 1);
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(unlistedPast) << "a stop between the number and the stamp's flush";
  EXPECT_TRUE(listedPast) << "a stop after the stamp, before the date";
}

}  // namespace
}  // namespace archives_test
