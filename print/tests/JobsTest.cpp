// Opening the printer and choosing its queue, and the print jobs' state machine.
#include "print/tests/Fixture.h"

#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>

using namespace print_test;

namespace {

class JobsTest : public PrintFixture {};

TEST_F(JobsTest, WithoutTheDefaultQueueEntryTheOpenFailsEvenWhenStoredPropertiesMatch) {
  const auto pdf = QueueDriverData("PDF");
  ASSERT_FALSE(pdf.empty());
  StoreProperties("qdhub.ini", "Reports", pdf, static_cast<std::int32_t>(pdf.size()));
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr);
  EXPECT_EQ(Print_OpenPrinter("qdhub.ini", "Reports", "cb", "pDriverData"), 0);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Print: Error initializing printer."});
  // A modal box of the desktop's, OK with the error icon, movable.
  const auto box = pmtest::MessageBoxes().front();
  EXPECT_EQ(box.owner, HWND_DESKTOP);
  EXPECT_EQ(box.style, MB_OK | MB_ERROR | MB_MOVEABLE);
  EXPECT_EQ(Print_GetHPS(), 0u);
  EXPECT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 0);
}

TEST_F(JobsTest, TheProgramsStartNamesADefaultQueueWhenTheProfileHasNone) {
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr);
  GuiInitDLLs();
  char queue[256] = {};
  PrfQueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, queue, sizeof queue);
  EXPECT_NE(std::string(queue).find(';'), std::string::npos) << queue;
  EXPECT_TRUE(Open());
}

TEST_F(JobsTest, TheDefaultQueueIsNamedBeforeTheSemicolon) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  SplTestAddQueue("Plain", "", "Plain");
  struct Case {
    const char* value;
    const char* listed;  // the text of the selected list item
  } cases[] = {{"PDF;", "PDF file"}, {"Draft;", "Draft copies"}, {"Draft", "Draft copies"}, {"Plain;;x", "Plain"}};
  for (const Case& c : cases) {
    SetDefaultQueue(c.value);
    ASSERT_TRUE(Open()) << c.value;
    EXPECT_EQ(Print_GetSelectedPrinter().str(), c.listed) << c.value;
    Print_ClosePrinter();
  }
  SetDefaultQueue("Nowhere;");
  EXPECT_FALSE(Open());
  EXPECT_EQ(Titles().back(), "Print: Error initializing printer.");
}

// A print dialog names its printer before the setup window was ever shown (the calculator's
// and the cheques' showed an empty box): the open printer's queue answers without the window.
TEST_F(JobsTest, TheSelectedPrinterIsNamedWithoutTheSetupWindow) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  SplTestAddQueue("Plain", "", "Plain");
  for (const auto& [value, listed] : {std::pair{"Draft;", "Draft copies"}, std::pair{"Plain;", "Plain"}}) {
    SetDefaultQueue(value);
    ASSERT_TRUE(Open()) << value;
    Print_UnloadSetupWindow();
    EXPECT_EQ(Print_GetSelectedPrinter().str(), listed) << value;
    Print_ClosePrinter();
  }
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "") << "no printer open: no name";
}

TEST_F(JobsTest, StoredPropertiesChooseTheLastMatchingQueueAndBecomeItsDriverData) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  SplTestAddQueue("PDF2", "Second PDF", "PDF");  // the same device as the PDF queue, listed later
  SetDefaultQueue("Draft;");
  std::vector<unsigned char> stored = QueueDriverData("PDF");
  SPLJOBPROPS props;
  ASSERT_TRUE(SPLJOBPROPS::decode(reinterpret_cast<const DRIVDATA*>(stored.data()), &props));
  props.landscape = true;
  props.encode(reinterpret_cast<DRIVDATA*>(stored.data()));
  StoreProperties("qdhub.ini", "Reports", stored, static_cast<std::int32_t>(stored.size()));
  ASSERT_TRUE(Open());
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "Second PDF");
  auto selected = DriverDataBytes(Printer().SelectedQueue.pDriverData);
  EXPECT_EQ(std::vector<unsigned char>(selected.begin(), selected.end()), stored);
  EXPECT_EQ(Printer().DeviceOpen.logAddress, "PDF2");
  // The form follows the stored properties: A4 across.
  EXPECT_GT(Printer().SelectedForm.xPels, Printer().SelectedForm.yPels);
}

TEST_F(JobsTest, StoredPropertiesThatDoNotReadBackWholeLeaveTheDefaultQueue) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  SetDefaultQueue("PDF;");
  const std::vector<unsigned char> draft = QueueDriverData("Draft");
  std::vector<unsigned char> otherVersion = draft;
  otherVersion[4] = 9;
  struct Case {
    const char* what;
    std::vector<unsigned char> data;
    std::int32_t size;
  } cases[] = {
      {"size 300, 200 bytes", std::vector<unsigned char>(draft.begin(), draft.begin() + 200), 300},
      {"size field shorter than the data", draft, 200},
      {"another driver version", otherVersion, static_cast<std::int32_t>(draft.size())},
      {"no data", {}, 0},
  };
  for (const Case& c : cases) {
    StoreProperties("qdhub.ini", "Reports", c.data, c.size);
    ASSERT_TRUE(Open()) << c.what;
    EXPECT_EQ(Print_GetSelectedPrinter().str(), "PDF file") << c.what;
    Print_ClosePrinter();
  }
  // The same properties whole select their queue.
  StoreProperties("qdhub.ini", "Reports", draft, static_cast<std::int32_t>(draft.size()));
  ASSERT_TRUE(Open());
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "Draft copies");
}

TEST_F(JobsTest, AJobCountsItsPagesAndASecondBeginLeavesItRunning) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Print_GetHPS(), 0u);
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  EXPECT_NE(Print_GetHPS(), 0u);
  EXPECT_EQ(Print_NewPage(), 2);
  EXPECT_EQ(Print_NewPage(), 3);
  EXPECT_EQ(Print_NewPage(), 4);
  EXPECT_EQ(Print_BeginJob("Report", "Second", "COP=1", 8, 0), 0);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Print: Error beginning print job."});
  EXPECT_NE(Print_GetHPS(), 0u);
  EXPECT_EQ(Print_PrintColRow(1, 1, "last page", 0), 4);
  EXPECT_EQ(Print_NewPage(), 5);
  EXPECT_EQ(Print_EndJob(), 1);
  EXPECT_EQ(Print_GetHPS(), 0u);
  const std::string info = RunTool("pdfinfo", {PdfPath()});
  EXPECT_TRUE(QString::fromStdString(info).contains(QRegularExpression("Pages:\\s+5\\n"))) << info;
  // The list is offered again: a new job starts.
  testing_support::RemovePrintedPdfs(home_);
  ASSERT_EQ(Print_BeginJob("Report", "Again", "COP=1", 8, 0), 1);
  EXPECT_EQ(Print_AbortJob(), 1);
  EXPECT_FALSE(std::filesystem::exists(PdfPath())) << "an aborted job leaves no file";
}

TEST_F(JobsTest, OperationsOutsideTheirStateKeepTheStatedResults) {
  // Closed: no job, ending refills nothing, pages still count.
  EXPECT_EQ(Print_EndJob(), 0);
  EXPECT_EQ(Print_AbortJob(), 0);
  const short before = Print_NewPage();
  EXPECT_EQ(Print_NewPage(), before + 1);
  ASSERT_TRUE(Open());
  // Selecting: ending changes nothing.
  EXPECT_EQ(Print_EndJob(), 0);
  // A job that cannot start (raw), then an abort: the list is offered again.
  EXPECT_EQ(Print_BeginJob("Report", "Raw", "", 8, 1), 0);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Print: Error beginning print job."});
  EXPECT_EQ(Print_AbortJob(), 1);
  // Opening again while open fails and leaves the state usable.
  EXPECT_FALSE(Open("Other"));
  EXPECT_EQ(Titles().back(), "Print: Error initializing printer.");
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  EXPECT_EQ(Print_EndJob(), 1);
  EXPECT_TRUE(std::filesystem::exists(PdfPath()));
}

TEST_F(JobsTest, ClosingDuringAJobLeavesTheJobToBeEnded) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  Print_PrintColRow(1, 1, "kept", 0);
  Print_ClosePrinter();
  EXPECT_EQ(Print_GetHPS(), 0u);
  // The queues and the job remain: ending it writes the document.
  EXPECT_EQ(Print_EndJob(), 0);  // no list window any more to offer
  EXPECT_TRUE(std::filesystem::exists(PdfPath()));
  EXPECT_NE(RunTool("pdftotext", {PdfPath(), "-"}).find("kept"), std::string::npos);
  Print_ClosePrinter();
  EXPECT_TRUE(Open());
}

TEST_F(JobsTest, WithoutTheCallersProfilePrintingWorksAndNothingIsStored) {
  const std::string bad = (home_.root() / "missing" / "dir" / "qdhub.ini").string();
  ASSERT_EQ(Print_OpenPrinter(bad.c_str(), "Reports", "cb", "pDriverData"), 1);
  EXPECT_EQ(Printer().hiniCaller, 0u);
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  EXPECT_EQ(Print_EndJob(), 1);
  EXPECT_TRUE(std::filesystem::exists(PdfPath()));
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(JobsTest, TheDebugLogAppendsLines) {
  debug("first");
  debug("second");
  EXPECT_EQ(testing_support::ReadFileBytes(home_.file("prnfunc.dbg")), "first\r\nsecond\r\n");
}

}  // namespace

// The report preview measures the printed page in its font without a job: the counts are a
// job's own, and nothing reaches the queue.
TEST_F(JobsTest, MeasuringColumnsAndRowsSpoolsNothing) {
  ASSERT_TRUE(Open());
  short cols = 0, rows = 0;
  EXPECT_EQ(Print_MeasureColsRows("10.Courier", &cols, &rows), 0);
  EXPECT_EQ(Print_GetHPS(), 0u) << "no job is left running";
  EXPECT_FALSE(std::filesystem::exists(PdfPath())) << "nothing was spooled";
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  Print_SetFont("10.Courier");
  short jobCols = 0, jobRows = 0;
  Print_GetColsRows(&jobCols, &jobRows);
  Print_AbortJob();
  EXPECT_GT(cols, 0);
  EXPECT_EQ(cols, jobCols);
  EXPECT_EQ(rows, jobRows);
  EXPECT_TRUE(Titles().empty());
}

// A print dialog's status line says where the job goes before it prints: the PDF queue's
// file of its own in the documents folder, or the file its job properties name, under the
// home folder shown from "~"; the box once stood empty under its title "PDF file".
TEST_F(JobsTest, TheReadyTextSaysWhereThePdfFileGoes) {
  const std::string home = std::getenv("HOME");
  const struct {
    std::string file;  // the file the job properties name; "" for none
    std::string text;
  } cases[] = {
      {"", "The file goes to ~/Documents"},
      {home + "/reports/March.pdf", "The file goes to ~/reports/March.pdf"},
      {home + "work/March.pdf", "The file goes to " + home + "work/March.pdf"},  // not under the home folder
      {"/srv/print/March.pdf", "The file goes to /srv/print/March.pdf"},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> pdf = QueueDriverData("PDF");
    ASSERT_FALSE(pdf.empty());
    if (!c.file.empty()) {
      ASSERT_TRUE(SplSetOutputFile(reinterpret_cast<DRIVDATA*>(pdf.data()), c.file.c_str()));
    }
    StoreProperties("qdhub.ini", "Reports", pdf, static_cast<std::int32_t>(pdf.size()));
    ASSERT_TRUE(Open()) << c.file;
    EXPECT_EQ(Print_SelectedPrinterReady().str(), c.text) << c.file;
    Print_ClosePrinter();
  }
}
