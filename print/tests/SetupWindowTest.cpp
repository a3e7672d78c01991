// The printer setup window: the queue list, OK and Cancel, the job-properties dialog, what is
// stored in the caller's profile, and the window thread never stuck behind a printing worker.
#include "print/tests/Fixture.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <thread>

#include "print/SetupWindow.h"

using namespace print_test;

namespace {

// Adds two queues to those of PrintFixture and opens the printer, so that the tests start with a
// setup window that is made but not yet run. list_ holds the queue list of that opening; tests
// that open the printer again and go on using the list fetch it anew.
class SetupWindowTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    // The two queues cover both ways of naming an item: Draft has a description and is listed by
    // it, Plain has an empty one and is listed by its name. They are added before Open, so the
    // list already holds them.
    SplTestAddQueue("Draft", "Draft copies", "Draft");
    SplTestAddQueue("Plain", "", "Plain");
    ASSERT_TRUE(Open());
    list_ = SetupQueueList();
    ASSERT_NE(list_, 0u);
  }
  // The list index of an item by its text.
  int Item(const std::string& text) const {
    const LONG n = WinQueryLboxCount(list_);
    for (LONG i = 0; i < n; ++i)
      if (WinQueryLboxItemString(list_, i) == text) return static_cast<int>(i);
    // No item has index -1, so a missing text cannot be taken for the first line. With equal texts
    // the first one wins.
    return -1;
  }
  // The raw bytes under a key of the caller's application; the tests take an empty result to mean
  // that nothing was stored.
  std::vector<unsigned char> Stored(const char* key) const { return ReadValue("qdhub.ini", "Reports", key); }
  // Runs the window; the action plays the user's part.
  std::int32_t Run(std::function<void(HWND)> action) {
    // Queued before the call, because Print_SetPrinter returns only when the window is dismissed:
    // an action queued after it would come too late. The action therefore has to dismiss the
    // window itself. The result is 1 for OK and 0 for Cancel or a close.
    pmtest::QueueDialogAction(std::move(action));
    return Print_SetPrinter();
  }
  HWND list_ = 0;
};

TEST_F(SetupWindowTest, TheListShowsEveryQueueByItsDescriptionOrNameWithTheSelectedOneChosen) {
  const HWND frame = SetupWindowHandle();
  EXPECT_FALSE(WinIsWindowVisible(frame));
  const int pdf = Item("PDF file"), draft = Item("Draft copies"), plain = Item("Plain");
  ASSERT_GE(pdf, 0);
  // The fixture's queue comes first and the added ones follow in the order they were added; the
  // count of plain + 1 shows that nothing comes after Plain.
  EXPECT_EQ(draft, pdf + 1);
  EXPECT_EQ(plain, pdf + 2);
  EXPECT_EQ(WinQueryLboxCount(list_), plain + 1);
  EXPECT_EQ(WinQueryLboxSelectedItem(list_), pdf);
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "PDF file");
  // Centred on the screen when it was made.
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  // The halves are whole numbers: a window 301 wide on a screen of 800 stands at 499 / 2 = 249.
  EXPECT_EQ(swp.x, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2);
  EXPECT_EQ(swp.y, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2);
  char title[64] = {};
  WinQueryWindowText(frame, sizeof title, title);
  EXPECT_STREQ(title, "Print Setup");
  bool shown = false;
  EXPECT_EQ(Run([&](HWND dlg) {
              shown = WinIsWindowVisible(dlg);
              // Every button's text fits it.
              for (USHORT id : {USHORT(DID_OK), kJobPropertiesId, USHORT(DID_CANCEL)}) {
                auto* b = qobject_cast<QAbstractButton*>(pmtest::WidgetOf(WinWindowFromID(dlg, id)));
                ASSERT_NE(b, nullptr) << id;
                // The ampersand marks the shortcut letter and takes no room on the button, so it
                // is dropped before measuring; text() gives a copy, and the button keeps its
                // shortcut. Eight pixels are left over for the button's edges.
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 8, b->width()) << id;
              }
              pmtest::SaveGrab(dlg, QD_TEST_DIR "/print-setup.png");
              pmtest::Click(dlg, DID_CANCEL);
            }),
            0);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(WinIsWindowVisible(frame));
  EXPECT_TRUE(std::filesystem::exists(QD_TEST_DIR "/print-setup.png"));
}

TEST_F(SetupWindowTest, OkOnAnotherQueueStoresItsPropertiesAndTheNextOpenChoosesItAgain) {
  struct Case {
    const char* how;
    bool doubleClick;
  } cases[] = {{"OK button", false}, {"double click", true}};
  // Both ways of choosing have to end the same: the double click dismisses the window with 1 by
  // itself, so OK is pressed only in the other case.
  for (const Case& c : cases) {
    const int draft = Item("Draft copies");
    EXPECT_EQ(Run([&](HWND dlg) {
                pmtest::ClickItem(dlg, kQueueListId, draft, c.doubleClick);
                if (!c.doubleClick) pmtest::Click(dlg, DID_OK);
              }),
              1)
        << c.how;
    const std::vector<unsigned char> data = QueueDriverData("Draft");
    ASSERT_EQ(data.size(), 340u);
    // The length of the driver data as four bytes, lowest first: 0x54 + 0x01 * 256 = 84 + 256 =
    // 340, the size checked above.
    EXPECT_EQ(Stored("cb"), (std::vector<unsigned char>{0x54, 0x01, 0, 0})) << c.how;
    EXPECT_EQ(Stored("pDriverData"), data) << c.how;
    EXPECT_EQ(Printer().DeviceOpen.logAddress, "Draft") << c.how;
    ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1) << c.how;
    EXPECT_EQ(Printer().DeviceOpen.logAddress, "Draft") << c.how;
    EXPECT_EQ(Print_EndJob(), 1);
    // Closing and opening again makes the choice come from the profile, where cb and pDriverData
    // were just stored.
    Print_ClosePrinter();
    ASSERT_TRUE(Open()) << c.how;
    EXPECT_EQ(Print_GetSelectedPrinter().str(), "Draft copies") << c.how;
    EXPECT_EQ(Printer().DeviceOpen.logAddress, "Draft") << c.how;
    // Back to the PDF queue for the next case.
    const int pdf = Item("PDF file");
    // Without this step the double click would choose a queue that is already selected, and its
    // checks would pass even if it did nothing.
    EXPECT_EQ(Run([&](HWND dlg) {
                pmtest::ClickItem(dlg, kQueueListId, pdf);
                pmtest::Click(dlg, DID_OK);
              }),
              1);
    list_ = SetupQueueList();
  }
}

TEST_F(SetupWindowTest, CancelAndCloseChangeNothing) {
  const int draft = Item("Draft copies");
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::ClickItem(dlg, kQueueListId, draft);
              pmtest::Click(dlg, DID_CANCEL);
            }),
            0);
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::ClickItem(dlg, kQueueListId, draft);
              // Posted, not sent: the close is handled after the action has returned. It has to
              // count as Cancel although another item is selected in the list.
              WinPostMsg(dlg, WM_CLOSE, 0, 0);
            }),
            0);
  EXPECT_TRUE(Stored("cb").empty());
  EXPECT_TRUE(Stored("pDriverData").empty());
  EXPECT_EQ(Printer().DeviceOpen.logAddress, "PDF");
}

TEST_F(SetupWindowTest, JobPropertiesOnAnotherQueueEditSelectAndStoreItEvenWhenCancelFollows) {
  // Takes the place of the job-properties dialog: the change to p is the user's edit, and true
  // accepts it.
  DevTestQueueJobProperties([](SPLJOBPROPS& p) {
    p.landscape = true;
    return true;
  });
  const int draft = Item("Draft copies");
  // The result is 0 because Cancel dismissed the window, yet the job-properties step had already
  // selected the queue and stored its data. Cancel does not take that back.
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::ClickItem(dlg, kQueueListId, draft);
              pmtest::Click(dlg, kJobPropertiesId);
              pmtest::Click(dlg, DID_CANCEL);
            }),
            0);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(Printer().DeviceOpen.logAddress, "Draft");
  EXPECT_GT(Printer().SelectedForm.xPels, Printer().SelectedForm.yPels) << "the form follows the edited properties";
  const std::vector<unsigned char> stored = Stored("pDriverData");
  SPLJOBPROPS props;
  ASSERT_TRUE(SPLJOBPROPS::decode(reinterpret_cast<const DRIVDATA*>(stored.data()), &props));
  EXPECT_TRUE(props.landscape);
  EXPECT_EQ(props.device, "Draft");
  // The stored properties bring the queue back, landscape, at the next open.
  Print_ClosePrinter();
  // Draft is made anew, so the landscape form checked below has to come from the stored properties
  // and not from anything the old queue kept.
  SplTestClearQueues();
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "Draft copies");
  EXPECT_GT(Printer().SelectedForm.xPels, Printer().SelectedForm.yPels);
}

TEST_F(SetupWindowTest, WithoutASelectedItemOrDuringAJobJobPropertiesFailAndOkStoresTheSelectedQueue) {
  const std::string error = "Print: Error invoking properties dialog for selected printer.";
  EXPECT_EQ(Run([&](HWND dlg) {
              // LIT_NONE takes the selection off the list, which leaves job properties without a
              // queue to work on. The printer's own selection stays, so OK stores the data of PDF.
              WinSendMsg(WinWindowFromID(dlg, kQueueListId), LM_SELECTITEM, MPFROM2SHORT(static_cast<USHORT>(LIT_NONE), 0), FALSE);
              pmtest::Click(dlg, kJobPropertiesId);
              pmtest::Click(dlg, DID_OK);
            }),
            1);
  EXPECT_EQ(Titles(), std::vector<std::string>{error});
  EXPECT_EQ(Stored("pDriverData"), QueueDriverData("PDF"));
  // Emptied so that the second check of the titles counts just the message shown during the job.
  pmtest::ClearMessageBoxes();
  // While a job runs nothing is applied, but OK still stores the selected queue.
  ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
  // A null key removes all keys of the application. The data found after the second run was
  // therefore written by its OK and is not left over from the first.
  PrfWriteProfileData(Printer().hiniCaller, "Reports", nullptr, nullptr, 0);
  const int draft = Item("Draft copies");
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::ClickItem(dlg, kQueueListId, draft);
              pmtest::Click(dlg, kJobPropertiesId);
              pmtest::Click(dlg, DID_OK);
            }),
            1);
  EXPECT_EQ(Titles(), std::vector<std::string>{error});
  EXPECT_EQ(Printer().DeviceOpen.logAddress, "PDF");
  EXPECT_EQ(Stored("pDriverData"), QueueDriverData("PDF"));
  EXPECT_EQ(Print_EndJob(), 1);
}

TEST_F(SetupWindowTest, APrinterCallFromInsideTheJobPropertiesDialogDoesNotHangIt) {
  std::int32_t nested = -1;
  // A lock that its own thread could not take a second time would stop here for good, and the test
  // would never end.
  DevTestQueueJobProperties([&](SPLJOBPROPS& p) {
    // Runs while the job-properties step holds the printer, on the same thread.
    nested = Print_EndJob();
    p.copies = 2;
    return true;
  });
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::Click(dlg, kJobPropertiesId);
              pmtest::Click(dlg, DID_OK);
            }),
            1);
  EXPECT_EQ(nested, 0) << "while selecting, ending a job changes nothing";
  const std::vector<unsigned char> stored = Stored("pDriverData");
  SPLJOBPROPS props;
  ASSERT_TRUE(SPLJOBPROPS::decode(reinterpret_cast<const DRIVDATA*>(stored.data()), &props));
  EXPECT_EQ(props.copies, 2);
}

TEST_F(SetupWindowTest, WithoutTheCallersProfileTheChoiceAppliesAndNothingIsStored) {
  Print_ClosePrinter();
  // The folder "missing" does not exist, so the profile file cannot be made there. Opening the
  // printer must still succeed, and the choice then lasts in memory alone.
  const std::string bad = (home_.root() / "missing" / "qdhub.ini").string();
  ASSERT_EQ(Print_OpenPrinter(bad.c_str(), "Reports", "cb", "pDriverData"), 1);
  list_ = SetupQueueList();
  const int draft = Item("Draft copies");
  EXPECT_EQ(Run([&](HWND dlg) {
              pmtest::ClickItem(dlg, kQueueListId, draft);
              pmtest::Click(dlg, DID_OK);
            }),
            1);
  EXPECT_EQ(Printer().DeviceOpen.logAddress, "Draft");
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(SetupWindowTest, AnEmptyKeyNameStoresNothingAndDeletesNothing) {
  Print_ClosePrinter();
  HINI h = PrfOpenProfile("qdhub.ini");
  // A key that does not belong to the printer, under the same application name. A null key name
  // deletes the whole application, so an empty name treated like null would take this key along.
  PrfWriteProfileString(h, "Reports", "MainFont", "8.Helv");
  PrfCloseProfile(h);
  ASSERT_EQ(Print_OpenPrinter("qdhub.ini", "Reports", "", "pDriverData"), 1);
  list_ = SetupQueueList();
  EXPECT_EQ(Run([&](HWND dlg) { pmtest::Click(dlg, DID_OK); }), 1);
  // Six characters of 8.Helv and the closing zero make 7.
  EXPECT_EQ(ReadValue("qdhub.ini", "Reports", "MainFont").size(), 7u) << "the application's other keys stay";
  // One empty key name keeps both values from being stored, also the one whose key has a name.
  EXPECT_TRUE(Stored("pDriverData").empty());
}

TEST_F(SetupWindowTest, TheWindowThreadServesAWorkerThatHoldsThePrinterWhileItWaits) {
  // The worker's refills send to the queue list while they hold the printer; the window
  // thread's own steps wait for it meanwhile.
  std::atomic<bool> done{false};
  // Begins and aborts a hundred jobs from a second thread, so that its holds on the printer fall
  // among the window thread's steps. done is set last and is atomic, since the window thread reads
  // it as its loop's end.
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      Print_BeginJob("Report", "Worker", "COP=1", 8, 0);
      Print_AbortJob();
    }
    done = true;
  });
  int applied = 0;
  while (!done) {
    // If this step waited for the printer without serving sent messages, the worker would wait for
    // the list and this thread for the worker, and neither would go on.
    steps::ApplySelection();
    ++applied;
    pmtest::ProcessEvents(1);
  }
  worker.join();
  EXPECT_GT(applied, 0);
  EXPECT_EQ(Print_GetSelectedPrinter().str(), "PDF file");
}

}  // namespace
