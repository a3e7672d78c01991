// The swap of installation entries, each of its writes (renames, flushes, the note) failing
// in turn: the installation holds the old entries or the new ones, never a mix. Among the
// old ones are entries the new set lacks (a profile's journal, a card's data folder), moved
// aside with nothing in their place: an undo brings them back as well.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/testing/TempHome.h"
#include "store/InstallSwap.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;
using Tree = std::map<std::string, std::string>;

// Every file below dir, by its path relative to dir, with its bytes.
Tree FilesOf(const fs::path& dir) {
  Tree out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) out[fs::relative(it->path(), dir).generic_string()] = ReadFileBytes(it->path());
  return out;
}

void Put(const fs::path& dir, const Tree& files) {
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir / name).parent_path());
    WriteFileBytes(dir / name, bytes);
  }
}

// The installation before: a profile with its journal, two cards. The set: the profile and
// the first card anew, a third card; the second card and the journal it lacks.
const Tree kOld = {{"a.ini", "old profile"},
                   {"a.ini-wal", "old journal"},
                   {"folio.1/1.DTA", "old card 1"},
                   {"folio.2/2.DTA", "old card 2"},
                   {"folio.2/2.IDX", "old index 2"},
                   {"notes.txt", "not an entry"}};
const Tree kStaged = {{"a.ini", "new profile"}, {"folio.1/1.DTA", "new card 1"}, {"folio.3/3.DTA", "new card 3"}};

Tree NewState() {
  Tree t = kStaged;
  t["notes.txt"] = kOld.at("notes.txt");
  return t;
}

class InstallSwapTest : public ::testing::Test {
 protected:
  fs::path Install() const { return home_.install(); }
  InstallSwap Swap() const {
    InstallSwap s;
    s.install = Install();
    s.staging = Install() / "restore.staging";
    s.aside = Install() / "before-restore-1";
    s.in = {"a.ini", "folio.1", "folio.3"};
    s.out = {"a.ini-wal", "folio.2"};
    return s;
  }
  void Make() const {
    for (const auto& e : fs::directory_iterator(Install())) fs::remove_all(e.path());
    Put(Install(), kOld);
    Put(Install() / "restore.staging", kStaged);
  }
  // The installation's entries as a program sees them: the staging and aside folders, the
  // note and the error log left out.
  Tree Installed() const {
    Tree t = FilesOf(Install());
    for (auto it = t.begin(); it != t.end();) {
      const std::string& name = it->first;
      const bool kept = name.rfind("restore.staging/", 0) != 0 && name.rfind("before-restore-", 0) != 0 &&
                        name != kSwapNote && name.rfind(std::string(kSwapNote) + ".", 0) != 0 &&
                        name != "qderror.log";
      it = kept ? std::next(it) : t.erase(it);
    }
    return t;
  }
  TempHome home_;
};

TEST_F(InstallSwapTest, EachFailedWriteLeavesTheOldEntriesOrTheNewOnesAndAnUndoBringsBackWhatWentAside) {
  Make();
  ASSERT_EQ(SwapRun(Swap()), SwapResult::kDone);
  ASSERT_EQ(Installed(), NewState());
  EXPECT_EQ(FilesOf(Install() / "before-restore-1"),
            (Tree{{"a.ini", "old profile"}, {"a.ini-wal", "old journal"}, {"folio.1/1.DTA", "old card 1"},
                  {"folio.2/2.DTA", "old card 2"}, {"folio.2/2.IDX", "old index 2"}}))
      << "the old entries kept aside, never deleted";
  bool done = false;
  int undone = 0;
  for (std::uint64_t n = 1; n < 100 && !done; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    Make();
    dos::FaultArm(n, dos::FaultMode::kFail);
    SwapResult r = SwapRun(Swap());
    done = dos::FaultWrites() < n;  // the run went through before write n
    dos::FaultArm(0);
    // A note left standing is the next start's to finish or undo.
    if (r == SwapResult::kFailed && fs::exists(Install() / kSwapNote)) r = SwapFinish(Install());
    EXPECT_FALSE(fs::exists(Install() / kSwapNote));
    if (r == SwapResult::kUndone) ++undone;
    if (r == SwapResult::kDone || r == SwapResult::kUnflushed) {
      EXPECT_EQ(Installed(), NewState());
      continue;
    }
    EXPECT_EQ(Installed(), kOld) << "everything as it stood, what went aside back in its place";
    EXPECT_FALSE(fs::exists(Install() / "before-restore-1")) << "nothing left aside";
  }
  EXPECT_TRUE(done);
  EXPECT_GE(undone, 8) << "the renames of each entry, in and out, and their flushes each failed";
}

}  // namespace
