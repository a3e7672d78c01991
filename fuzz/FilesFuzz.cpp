// Fuzz drivers of the readers of files the suite finds on disk: the year archives
// ("folio.C\A_YYYY.drc", read by the archive viewer's lines) and the backup sets of a drive
// (their stamps "index.N" and the next set of "archives.ini"). Built once against the year
// archives program's sources (FUZZ_YEARFILES) and once against the backup program's.
#include "fuzz/Mutator.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"

#ifdef FUZZ_YEARFILES
#include "store/Folders.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/YearFiles.h"
#else
#include "archives/BackupSet.h"
#include "platform/prf/Prf.h"
#endif

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
  }
  testing_support::TempHome home_{true};
};

#ifdef FUZZ_YEARFILES
// An archive's blocks as the viewer lists them: each block's record, its line, the line's
// list text read back and its look.
TEST_F(Files, ArchiveFiles) {
  _FOLDER folder;
  folder.hFolder = 1;
  folder.szFolder = "Fuzz";
  {
    ProfileCache h = 0;
    ASSERT_EQ(FolderWrite(&h, &folder), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
  }
  YearFiles().card = 1;
  YearFiles().account = 1;
  YearFiles().year = 2024;
  std::filesystem::create_directories(home_.file("folio.1"));
  const String path = ArchivePath(1, 1, 2024);
  fuzz::Findings findings;
  fuzz::Run("archive-files", fuzz::Runs(400), [&](const std::string& input) {
    testing_support::WriteFileBytes(home_.file("folio.1/1_2024.drc"), input);
    ProfileCache cache = 0;
    ASSERT_EQ(CardProfileOpen(&cache, 1), kStoreOk);
    for (const ArchiveBlock& b : ArchiveReadBlocks(path)) {
      const _REC rec = RecordFromBlock(b, 1);
      ArchiveLine line;
      ArchiveLineFormat(rec, &line, &cache);
      ArchiveLine back;
      ArchiveLineParse(ArchiveLineText(line), &back);
      ArchiveLookOf(back);
      if (line.sUnreadable) findings.Note("a block listed as unreadable");
      if (b.sClearedTax < '0' || b.sClearedTax > '3' || b.sDeletedVoid < '0' || b.sDeletedVoid > '3')
        findings.Note("a block whose state digits the archive never writes, listed as readable");
    }
    PrfClose(static_cast<HINI>(cache));
  });
}
#else
// A drive's backup root: "archives.ini" with its next set, and the stamps of sets 1 to 10.
TEST_F(Files, BackupSets) {
  const std::filesystem::path drive = home_.root() / "drive";
  fuzz::Findings findings;
  fuzz::Run("backup-sets", fuzz::Runs(400), [&](const std::string& input) {
    const std::filesystem::path root = archives::BackupRoot(drive);
    std::filesystem::remove_all(drive);
    std::filesystem::create_directories(root);
    const std::vector<std::string> parts = fuzz::Parts(input);
    {
      HINI ini = PrfOpenProfile((root / "archives.ini").string().c_str());
      ASSERT_NE(ini, 0u);
      PrfWriteProfileData(ini, "Archives", "NextIndex", parts[0].data(), static_cast<ULONG>(parts[0].size()));
      PrfCloseProfile(ini);
    }
    for (std::size_t i = 1; i < parts.size() && i <= 12; ++i) {
      // An empty part: no stamp; a part starting "z": a zipped set.
      if (parts[i].empty()) continue;
      const int set = static_cast<int>(i) - 1;  // 0 and 11 are no sets: their files lie beside
      testing_support::WriteFileBytes(archives::StampFile(root, set), parts[i]);
      std::filesystem::create_directories(archives::SetDirectory(root, set));
      if (parts[i][0] == 'z') testing_support::WriteFileBytes(archives::ArchiveFile(root, set), "PK");
    }
    const int next = archives::NextSet(root);
    if (next < archives::kFirstSet || next > archives::kLastSet) findings.Note("a next set outside 1 to 10");
    for (const archives::SetInfo& s : archives::ListSets(root)) {
      if (s.set < archives::kFirstSet || s.set > archives::kLastSet) findings.Note("a set outside 1 to 10 listed");
      const auto& t = s.stamp;
      if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
          t.minute > 59)
        findings.Note("a set listed whose stamp is no date and time");
    }
  });
}
#endif

}  // namespace
