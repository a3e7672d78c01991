// A backup writes only sets its restore takes, and a restore taken back leaves the whole
// installation as it stood: an installation without its shared profile is refused by the
// backup, naming it, before any set goes; a restore whose renames fail in turn puts back
// what the set lacks as well as what it replaces.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "archives/tests/Fixture.h"
#include "store/InstallSwap.h"

namespace archives_test {
namespace {

class WholeSet : public ArchivesFixture {
 protected:
  static double Day(int d) { return GuiDateTime(2026, 5, d, 12, 30); }
  // The installation's files by name with their bytes, the profiles' journals and the error
  // log left out (a profile's pages move as it is read), the aside and staging folders too,
  // and the restore's empty lock file, which any restore leaves for the next to take.
  std::map<std::string, std::string> Installed() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(home_.install())) {
      if (!e.is_regular_file()) continue;
      const std::string name = fs::relative(e.path(), home_.install()).generic_string();
      if (name == "qderror.log" || name == "qdswap.lck" || name.rfind("before-restore-", 0) == 0 || name.rfind("restore.staging", 0) == 0 ||
          name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos)
        continue;
      out[name] = e.path().extension() == ".ini" || e.path().extension() == ".dat" ? "<profile>" : ReadFileBytes(e.path());
    }
    return out;
  }
  bool AnythingAside() const {
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (e.path().filename().string().rfind("before-restore-", 0) == 0) return true;
    return false;
  }
  std::map<int, std::string> Stamps() const {
    std::map<int, std::string> out;
    for (const archives::SetInfo& s : archives::ListSets(Root()))
      out[s.set] = ReadFileBytes(archives::StampFile(Root(), s.set));
    return out;
  }
};

// The shared profile missing, a link in its place, or only under another letter case: the
// copy would take none of them as "qdhub.ini", and every restore of the set would refuse it.
// The backup is refused naming it, the set it would have replaced is still listed, the next
// number stays, and no profile is made in the installation. With the profile back, the
// backup goes through and its set restores.
TEST_F(WholeSet, ABackupWithoutTheSharedProfileIsRefusedNamingIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path& hub)> lose;
    fs::file_type left;  // what stands under the name afterwards
  } cases[] = {
      {"missing", [](const fs::path& hub) { fs::remove(hub); }, fs::file_type::not_found},
      {"a link to a profile elsewhere",
       [this](const fs::path& hub) {
         fs::rename(hub, home_.root() / "elsewhere.ini");
         fs::create_symlink(home_.root() / "elsewhere.ini", hub);
       },
       fs::file_type::symlink},
      {"named in capitals", [](const fs::path& hub) { fs::rename(hub, hub.parent_path() / "QDHUB.INI"); },
       fs::file_type::not_found},
  };
  const fs::path hub = home_.file("qdhub.ini");
  const std::string kept = ReadFileBytes(hub);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root());
    ASSERT_TRUE(archives::BackupRun(Plan(Day(1)), Log()));
    ASSERT_TRUE(archives::NextSetWrite(Root(), 1));  // the next backup would replace set 1
    const auto stamps = Stamps();
    ASSERT_EQ(stamps.size(), 1u);
    for (const char* journal : {"qdhub.ini-wal", "qdhub.ini-shm"}) fs::remove(home_.file(journal));
    c.lose(hub);
    failures_.clear();
    details_.clear();
    EXPECT_FALSE(archives::BackupRun(Plan(Day(2)), Log()));
    EXPECT_EQ(failures_, std::vector<std::int32_t>{archives::kTextNoHubProfile});
    EXPECT_EQ(details_, std::vector<std::string>{"qdhub.ini"});
    EXPECT_EQ(Stamps(), stamps) << "the old set stays listed";
    EXPECT_EQ(archives::NextSet(Root()), 1);
    EXPECT_EQ(fs::symlink_status(hub).type(), c.left) << "no profile made in its place";
    fs::remove(hub);
    fs::remove(home_.file("QDHUB.INI"));
    WriteFileBytes(hub, kept);
  }
  failures_.clear();
  ASSERT_TRUE(archives::BackupRun(Plan(Day(3)), Log())) << ::testing::PrintToString(details_);
  EXPECT_TRUE(archives::RestoreRun(Restore(1), Log())) << ::testing::PrintToString(details_);
}

// A card made after the backup ("folio.2") is no entry of the set: a restore moves it aside
// with nothing in its place. Each write of the restore failing in turn, its renames among
// them: the restore fails and the installation stands as it was, the new card back in its
// place, nothing left aside; then a restore goes through and keeps the card aside.
TEST_F(WholeSet, ARestoreTakenBackPutsBackACardTheSetLacks) {
  ASSERT_TRUE(archives::BackupRun(Plan(GuiNow()), Log()));
  fs::create_directories(home_.file("folio.2"));
  WriteFileBytes(home_.file("folio.2/1.DTA"), "a card made after the backup");
  WriteFileBytes(home_.file("folio.1/1.DTA"), "changed after the backup");
  const auto before = Installed();
  bool finished = false;
  int failed = 0;
  for (std::uint64_t n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    finished = RestoreFailingAt(n);
    if (finished) break;
    // The last step, the flush of the note's removal, leaves the set in place: the end.
    if (details_ == std::vector<std::string>{kSwapNote}) break;
    ++failed;
    EXPECT_EQ(Installed(), before);
    EXPECT_EQ(ReadFileBytes(home_.file("folio.2/1.DTA")), "a card made after the backup");
    EXPECT_FALSE(AnythingAside()) << "nothing left aside";
  }
  EXPECT_GE(failed, 8) << "the copies, the note, the renames and their flushes each failed";
  if (!finished) {
    failures_.clear();
    EXPECT_TRUE(archives::RestoreRun(Restore(1), Log()));
  }
  EXPECT_FALSE(fs::exists(home_.file("folio.2")));
  EXPECT_EQ(ReadFileBytes(home_.file("folio.1/1.DTA")), std::string("record data \0\x01\x02", 15));
}

}  // namespace
}  // namespace archives_test
