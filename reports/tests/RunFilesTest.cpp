// Two programs running reports at once in one installation directory keep apart: each run's
// work files and report list profile lie in a folder of its own.
#include <gtest/gtest.h>

#include "platform/gui/core/Files.h"
#include "platform/testing/ChildProcess.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/tests/ReportFixture.h"
#include "shared/profile/Profile.h"

namespace {

using report_testing::ReportTest;

// Checks that a run's files live in a folder which exists as long as its ReportRunFolder object.
// The first test holds one run open while a child process makes and ends another in the same
// installation, then reads its own files again. The second follows one folder from creation to
// removal.
class RunFiles : public ReportTest {};

TEST_F(RunFiles, AnotherProgramsRunNeitherEmptiesNorDeletesThisRunsFiles) {
  ReportRunFolder mine;
  ASSERT_EQ(ReportRunFile(kTransactionsWorkFile).str(), mine.path().str() + "/qdreport.tmp");
  testing_support::WriteFileBytes(FileSystemPath(ReportRunFile(kTransactionsWorkFile)), "Pmine\r\n");
  testing_support::WriteFileBytes(FileSystemPath(ReportRunFile("qdrepsum.tmp")), "Pmine\r\n");
  HINI ini = PrfOpen(ReportRunFile(kReportListProfile));
  const String value[1] = {String("mine")};
  PrfPutString(ini, "_Payees_list", "Mine", value, 1);

  // Started without an argument, the child reports its folder and then holds its run open until
  // its input is closed, so both runs exist at the same time.
  testing_support::ChildProcess other(testing_support::TestProgram("report_other_run"), {});
  ASSERT_TRUE(other.started());
  const std::string ready = other.readLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
  // Drops the six characters of "ready " and keeps the path.
  const std::string otherFolder = ready.substr(6);
  EXPECT_NE(otherFolder, mine.path().str());
  EXPECT_TRUE(FileExists(String(otherFolder + "/qdreport.tmp")));
  other.closeStdin();
  EXPECT_EQ(other.wait(), 0);

  EXPECT_FALSE(FileExists(String(otherFolder))) << "the other run took its own folder away";
  EXPECT_EQ(testing_support::ReadFileBytes(FileSystemPath(ReportRunFile(kTransactionsWorkFile))), "Pmine\r\n");
  EXPECT_TRUE(ReportRunFileExists("qdrepsum.tmp"));
  String read[1];
  // Reads through the handle opened before the other run began; 0 means the key was found.
  EXPECT_EQ(PrfGetString(ini, "_Payees_list", "Mine", read, 1), 0);
  EXPECT_EQ(read[0].str(), "mine");
  EXPECT_TRUE(PrfGetKeys(ini, "_Payees_list").str().find("Other") == std::string::npos);
  PrfClose(ini);
}

TEST_F(RunFiles, TheRunsFolderGoesWithTheRunWhenEmptyAndFilesLieInTheCurrentDirectoryWithoutARun) {
  String path;
  {
    // The block's end destroys the folder object and with it the empty folder. From then on
    // ReportRunFile gives the bare name again.
    ReportRunFolder folder;
    path = folder.path();
    EXPECT_TRUE(FileExists(path));
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ReportRunFile(kTransactionsWorkFile).str(), "qdreport.tmp");
}

}  // namespace
