// The Link Errors window's Print and Printer setup as the user meets them at the end of an
// import: the job on the PDF queue (its name, a row per list line, the page shown in the
// title), on the printer chosen for the list, one print at a time, a close while it prints,
// a printer that cannot begin the job, and help in the window and in the import's boxes.
#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "convert/tests/ImportFixture.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/PrintedPdf.h"
#include "print/Print.h"
#include "print/SetupWindow.h"

using namespace convert_test;

namespace {

constexpr USHORT kPrintCommand = 2002, kSetupCommand = 2003;

std::string Tool(const char* tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000)) return {};
  return p.readAllStandardOutput().toStdString();
}

class LinkErrorsPrint : public ConvertImportFixture {
 protected:
  void SetUp() override {
    ConvertImportFixture::SetUp();
    SplTestClearQueues();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    LinkPrintTitleSeen() = [this](const String& title) {
      std::lock_guard lock(mutex_);
      titles_.push_back(title.str());
    };
    Account("Checking");
    Account("Savings");
  }
  void TearDown() override {
    LinkPrintTitleSeen() = nullptr;
    SplTestClearQueues();
    ConvertImportFixture::TearDown();
  }
  // A register of n transfers to Savings, none of which Savings holds: n link errors.
  void TransfersWithoutTheirOtherSide(int n) {
    std::string file = "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\n";
    for (int i = 1; i <= n; ++i)
      file += "D1/" + std::to_string(i % 28 + 1) + "/05\r\nT-" + std::to_string(i) + ".00\r\nPMove " + std::to_string(i) +
              "\r\nL[Savings]\r\n^\r\n";
    testing_support::WriteFileBytes(home.file("in.qif"), file);
  }
  // Imports the file; in the Link Errors window the user's steps, then the window's lines.
  std::vector<std::string> ImportAndThen(const std::function<void(HWND)>& steps) {
    std::vector<std::string> shown;
    ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND window) {
      shown = ItemTexts(window, 3023);
      steps(window);
    });
    return shown;
  }
  // The printer the printer functions open for an application of "qdhub.ini".
  static std::string KeptPrinter(const char* application) {
    Print_OpenPrinter("qdhub.ini", application, "cb", "pDriverData");
    const std::string queue = Print_GetSelectedPrinter().str();
    Print_ClosePrinter();
    return queue;
  }
  static void Command(HWND window, USHORT id) { WinSendMsg(window, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  static bool PrintEnded() {
    return pmtest::WaitFor([] { return !Convert().ThreadLinkPrint; }, 60000);
  }
  std::vector<std::string> Titles() {
    std::lock_guard lock(mutex_);
    return titles_;
  }
  std::string Pdf() const { return testing_support::PrintedPdf(home).string(); }
  // The rows of the printed pages, the pages' ends left out.
  static std::vector<std::string> PrintedRows(const std::string& pdf) {
    std::vector<std::string> rows;
    std::string row;
    for (char ch : Tool("pdftotext", {"-layout", QString::fromStdString(pdf), "-"})) {
      if (ch == '\f') continue;
      if (ch != '\n') {
        row += ch;
        continue;
      }
      rows.push_back(row);
      row.clear();
    }
    return rows;
  }
  // The text's words, one blank between them: the page's face sets its own spacing.
  static std::string Words(const std::string& text) {
    std::string out;
    for (char ch : text) {
      if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += ch;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  static int Pages(const std::string& pdf) {
    const std::string info = Tool("pdfinfo", {QString::fromStdString(pdf)});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  }
  static std::string DocumentTitle(const std::string& pdf) {
    const std::string info = Tool("pdfinfo", {QString::fromStdString(pdf)});
    const std::size_t at = info.find("Title:");
    if (at == std::string::npos) return {};
    const std::size_t from = info.find_first_not_of(' ', at + 6);
    return info.substr(from, info.find('\n', from) - from);
  }
  static std::string Printing(int page) { return StrFromTable(276).str() + ".." + std::to_string(page); }

  std::mutex mutex_;
  std::vector<std::string> titles_;
};

// Every line of the list a row of its own, in order, the empty one below the heading a blank
// row; the title shows each page as it is printed and the window's title at the end. Print
// pressed again while it prints, and Close at once, change nothing of that.
TEST_F(LinkErrorsPrint, PrintGivesARowPerLineAndThePageInTheTitle) {
  struct Case {
    const char* what;
    int transfers;
    bool pressTwice, closeAtOnce;
  } cases[] = {
      {"one error, one page", 1, false, false},
      {"pages enough to turn", 40, true, false},
      {"closed while it prints", 40, false, true},
  };
  for (const Case& c : cases) {
    testing_support::RemovePrintedPdfs(home);
    titles_.clear();
    pmtest::ClearMessageBoxes();
    TransfersWithoutTheirOtherSide(c.transfers);
    std::string title = StrFromTable(752).str();
    const auto shown = ImportAndThen([&](HWND window) {
      Command(window, kPrintCommand);
      if (c.pressTwice) Command(window, kPrintCommand);
      if (!c.closeAtOnce) {
        ASSERT_TRUE(PrintEnded()) << c.what;
        title = WinQueryWindowString(window);
      }
      CloseLinkErrors(window);
    });
    EXPECT_EQ(title, StrFromTable(752).str()) << c.what << ": the window's title back at the end";
    ASSERT_GE(shown.size(), 3u) << c.what;
    ASSERT_EQ(shown[1], " ") << "the heading's one-blank line";
    EXPECT_EQ(DocumentTitle(Pdf()), "QD - Imported Link Errors") << c.what;
    // The rows as printed: a blank row stays a row, so the lines keep their places.
    std::vector<std::string> rows = PrintedRows(Pdf());
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::vector<std::string> wanted;
    for (const std::string& l : shown) wanted.push_back(Words(l));
    for (std::string& r : rows) r = Words(r);
    EXPECT_EQ(rows, wanted) << c.what;
    const int pages = Pages(Pdf());
    if (c.transfers > 1) {
      EXPECT_GT(pages, 1) << c.what;
    }
    std::vector<std::string> titles;
    for (int page = 1; page <= pages; ++page) titles.push_back(Printing(page));
    titles.push_back(StrFromTable(752).str());
    EXPECT_EQ(Titles(), titles) << c.what << ": one print, its pages in turn";
    EXPECT_TRUE(pmtest::MessageBoxes().empty()) << c.what << ": no second job begun beside the first";
    EXPECT_EQ(lines.back(), Finished()) << c.what;
  }
}

// Printer setup keeps the choice under the list's own name in "qdhub.ini", and the next
// import's Link Errors window prints on it.
TEST_F(LinkErrorsPrint, PrinterSetupKeepsItsChoiceForTheNextList) {
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  TransfersWithoutTheirOtherSide(1);
  ImportAndThen([&](HWND window) {
    pmtest::QueueDialogAction([](HWND setup) {
      const HWND queues = WinWindowFromID(setup, kQueueListId);
      for (LONG i = 0, n = WinQueryLboxCount(queues); i < n; ++i)
        if (WinQueryLboxItemString(queues, i) == "Draft copies") pmtest::ClickItem(setup, kQueueListId, static_cast<int>(i));
      pmtest::Click(setup, DID_OK);
    });
    Command(window, kSetupCommand);
    CloseLinkErrors(window);
  });
  EXPECT_EQ(KeptPrinter("QIFLinkErrors"), "Draft copies");
  EXPECT_EQ(KeptPrinter("Reports"), "PDF file") << "the reports' printer is theirs";

  std::string chosen;
  ImportAndThen([&](HWND window) {
    chosen = Print_GetSelectedPrinter().str();
    Command(window, kPrintCommand);
    ASSERT_TRUE(PrintEnded());
    CloseLinkErrors(window);
  });
  EXPECT_EQ(chosen, "Draft copies");
  EXPECT_EQ(DocumentTitle(Pdf()), "QD - Imported Link Errors");
}

// A printer that cannot begin the job: the printer functions say so, the print thread ends,
// the title stays the window's and Print can be chosen again.
TEST_F(LinkErrorsPrint, AJobThatCannotBeginLeavesTheWindowAsItWas) {
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "Nowhere;");
  TransfersWithoutTheirOtherSide(1);
  std::string title;
  ImportAndThen([&](HWND window) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Command(window, kPrintCommand);
      ASSERT_TRUE(PrintEnded());
    }
    title = WinQueryWindowString(window);
    CloseLinkErrors(window);
  });
  EXPECT_EQ(title, StrFromTable(752).str());
  EXPECT_TRUE(Titles().empty());
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  std::vector<std::string> boxes;
  for (const auto& b : pmtest::MessageBoxes()) boxes.push_back(b.title + ": " + b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Print: Error initializing printer.", "Print: Error beginning print job.",
                                             "Print: Error beginning print job."}));
  EXPECT_EQ(lines.back(), Finished());
}

}  // namespace
