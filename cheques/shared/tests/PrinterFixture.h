#pragma once
// What the tests of both cheque printers share: the programs' scratch installation with one card
// ("Household") and one account ("Current"), helpers to write transactions, queue them for
// printing as the accounts book does and read what the printers remember, the printer's main
// window loaded in this process as the program loads it, and a print run answered as a user
// answers. Each printer's fixture names its program.
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheques/shared/PrintChequesDialog.h"
#include "cheques/shared/ChequeMain.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/QueueLoad.h"
#include "common/testing/Card.h"
#include "common/tests/NationalFixture.h"
#include "platform/pm/pmtest.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TemplateFit.h"
#include "print/Print.h"
#include "print/tests/PrinterSetupChoice.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Designs.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordWrite.h"

namespace cheque_printer_test {

class PrinterFixture : public programs_testing::ProgramTest {
 protected:
  explicit PrinterFixture(const ChequeProgram& program)
      : ProgramTest(program.name, kChequePrinterTitle), program_(program) {}

  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
    account_ = programs_testing::MakeAccounts({{"Current"}})[0];
  }
  void TearDown() override {
    CloseWindow();
    ProgramTest::TearDown();
  }

  std::int32_t Write(std::int32_t cheque, short y, short m, short d, const char* payee, const char* amount,
                     const char* memo = "") {
    return programs_testing::WriteRecords(
        account_, {{.y = y, .m = m, .d = d, .amount = amount, .payee = payee, .cheque = cheque, .memo = memo}})[0];
  }
  // One "PrnCheques" key per handle, as the book writes them.
  static void Queue(const std::vector<std::int32_t>& handles) {
    ProfileHandle hub(kSharedProfile);
    for (std::int32_t h : handles) PrfPutStruct(hub.get(), kChequeQueueApp, GuiStr(h), &h, sizeof h, 1);
  }
  static std::vector<String> QueueKeys() {
    ProfileHandle hub(kSharedProfile);
    return PrfKeyNames(hub.get(), kChequeQueueApp);
  }
  // n cheques from number 101, one a day of the month from the 1st, "Payee<i>", i * 100 cents.
  void QueueCheques(int n, short month = 3) {
    std::vector<std::int32_t> handles;
    for (int i = 1; i <= n; ++i)
      handles.push_back(Write(100 + i, 2024, month, static_cast<short>(i), ("Payee" + std::to_string(i)).c_str(),
                              std::to_string(i * 100).c_str(), "Memo"));
    Queue(handles);
  }
  // The remembered design as stored, and stored.
  static std::string LastDesignStored() {
    ProfileHandle hub(kSharedProfile);
    String v;
    PrfGetString(hub.get(), kLastDesignApp, kLastDesignKey, &v, 1);
    return v.str();
  }
  static void Remember(std::int32_t handle) {
    ProfileHandle hub(kSharedProfile);
    const String text = GuiStr(handle);
    PrfPutString(hub.get(), kLastDesignApp, kLastDesignKey, &text, 1);
  }
  // A short of the printers' "Designs" application, absent when the key is missing.
  static short Key(const char* key, short absent = -99) {
    ProfileHandle hub(kSharedProfile);
    short v = absent;
    PrfGetStruct(hub.get(), "Designs", key, &v, sizeof v, 1);
    return v;
  }

  // The window, loaded as "<program> 1 <account>" loads it.
  bool OpenWindow(std::vector<std::string> args = {}, std::function<void()> loaderStep = nullptr) {
    if (args.empty()) args = {std::to_string(kCard), std::to_string(account_)};
    SaveCommandLine(args);
    program_.stateStart();
    ChequeState().loaderStep = std::move(loaderStep);
    program_.registerAll();
    Main().Set(nullptr, program_.mainTemplate, "Dialog", program_.mainProc);
    const bool loaded = Main().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    return loaded;
  }
  // The window with its queue loaded and the first design selected.
  void Open() {
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), ChequeState().windows.ids.designs, 0));
    pmtest::ProcessEvents(30);
  }
  // Three cheques queued, the window opened with the second design and the second cheque
  // selected: every text fits, and it is pictured as <name>-en (<name>-de with QD_LOOK_DE).
  void MainWindowPicture(const std::string& name) {
    Queue({Write(1041, 2024, 3, 1, "City Water Works", "4512"),
           Write(1042, 2024, 3, 5, "Acme Lettings", "125000", "Rent"), Write(1043, 2024, 3, 9, "Dr. Miller", "8000")});
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), ChequeState().windows.ids.designs, 1));
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), ChequeState().windows.ids.queued, 1));
    pmtest::ProcessEvents(100);
    EXPECT_TRUE(testing_support::WhatDoesNotFit(Dlg()).empty());
    testing_support::SavePicture(Dlg(), name + (std::getenv("QD_LOOK_DE") ? "-de" : "-en"));
    testing_support::PauseForALook();
  }
  // Waits for the loader to end and its end to reach the window.
  static bool Loaded() {
    return pmtest::WaitFor([] { return ChequeState().ThreadLoad.IsNull(); }, 20000);
  }
  void CloseWindow() {
    Loaded();
    if (ChequeState().windows.main && Main().Handle()) Main().Unload();
  }
  static _WINDOW& Main() { return *ChequeState().windows.main; }
  static HWND Dlg() { return Main().Handle(); }
  static _WINDOW& Item(USHORT id) { return Main()[id]; }
  static std::string ItemText(USHORT id) { return Item(id).GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)); }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    _WINDOW& queue = Item(ChequeState().windows.ids.queued);
    for (LONG i = 0, n = queue.ItemCount(); i < n; ++i) out.push_back(queue.GetItemText(i).str());
    return out;
  }
  // A button pressed as with the mouse; its command arrives posted.
  static bool Press(USHORT id) {
    const bool clicked = pmtest::Click(Dlg(), id);
    pmtest::ProcessEvents(100);
    return clicked;
  }

  // Print... then the Print Cheques dialog's Print (its id print); each Cheque dialog answered
  // by answer (true: OK).
  static void PrintRun(USHORT print, const std::vector<std::function<bool(HWND)>>& cheques) {
    pmtest::QueueDialogAction([print](HWND d) { pmtest::Click(d, print); });
    for (const auto& answer : cheques)
      pmtest::QueueDialogAction([answer](HWND d) { pmtest::Click(d, answer(d) ? USHORT(DID_OK) : USHORT(DID_CANCEL)); });
    ASSERT_TRUE(Press(ChequeState().windows.ids.print));
    ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadPrint.IsNull() && !PrintChequesDialog().Handle(); }, 60000));
  }
  static std::function<bool(HWND)> Ok() { return [](HWND) { return true; }; }
  // The Print Cheques dialog's group box (id group) names the selected printer as the setup
  // window lists it, and the new one after its Printer setup (id setup) chose another; its
  // status line (id status) says where the job goes. open(): the main window opened with a
  // design and a cheque ready to print (the printer's queues are listed as it opens).
  static void ExpectThePrintDialogNamesTheSelectedPrinter(USHORT group, USHORT status, USHORT setup,
                                                          const std::function<void()>& open) {
    SplTestAddQueue("Draft", "Draft copies", "Draft");
    Print_ClosePrinter();  // a printer state an earlier window left open lists the queues it had
    open();
    std::string before, line, after;
    pmtest::QueueDialogAction([&](HWND d) {
      before = WinQueryWindowString(WinWindowFromID(d, group));
      line = WinQueryWindowString(WinWindowFromID(d, status));
      after = print_test::ChooseInPrinterSetup(d, setup, group, "Draft copies");
      // Back to the PDF queue: the printer state outlives the window, and the next test's too.
      print_test::ChooseInPrinterSetup(d, setup, group, "PDF file");
      pmtest::Click(d, DID_CANCEL);
    });
    const bool pressed = Press(ChequeState().windows.ids.print);
    SplTestClearQueues();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(before, "PDF file");
    EXPECT_EQ(line, "The file goes to ~/Documents") << "the box stood empty under its title";
    EXPECT_EQ(after, "Draft copies");
  }
  // The text of the PDF queue's file.
  std::string Pdf() const {
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(testing_support::PrintedPdf(home_).string()), "-"});
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
  }

  // Cancel pressed, or the window closed, while the first of three queued cheques prints
  // (its dialog answered OK after the stop): the run stops before the second, the job is
  // aborted and reaches no file, and no cheque is marked printed or leaves the stored queue.
  // printed(text): how often text went onto a page; clear(): forget what went.
  void ExpectAStopWhileTheFirstChequePrintsMarksNothing(USHORT print,
                                                        const std::function<std::size_t(const std::string&)>& printed,
                                                        const std::function<void()>& clear) {
    const struct {
      const char* name;
      std::function<void()> stop;
    } cases[] = {
        {"Cancel", [] { pmtest::Click(PrintChequesDialog().Handle(), DID_CANCEL); }},
        {"close", [] { EXPECT_EQ(CloseQuery(), 0); }},
    };
    QueueCheques(3);
    for (const auto& c : cases) {
      ASSERT_TRUE(OpenWindow());
      ASSERT_TRUE(Loaded());
      ASSERT_TRUE(pmtest::ClickItem(Dlg(), ChequeState().windows.ids.designs, 0));
      pmtest::ProcessEvents(30);
      clear();
      testing_support::RemovePrintedPdfs(home_);
      PrintRun(print, {[&c](HWND) {
                         c.stop();
                         pmtest::ProcessEvents(20);
                         return true;
                       },
                       Ok(), Ok()});
      pmtest::ProcessEvents(50);
      EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 2u) << c.name << ": no second cheque dialog";
      EXPECT_EQ(printed("Payee1"), 1u) << c.name;
      EXPECT_EQ(printed("Payee2"), 0u) << c.name;
      EXPECT_TRUE(testing_support::PrintedPdf(home_).empty()) << c.name << ": the aborted job";
      for (const std::string& line : Lines()) EXPECT_EQ(line.back(), '0') << c.name << ": " << line;
      EXPECT_EQ(QueueKeys().size(), 3u) << c.name;
      CloseWindow();
    }
  }

  // The stored design name (selected first) refused at Edit and at Print with a message
  // naming it and holding field; opened(): whether Edit opened the design's windows. Without
  // field the design opens (Edit is then cancelled in its setup dialog). One cheque queued.
  void ExpectRefusedByName(const char* name, const char* field, USHORT edit, USHORT print,
                           const std::function<bool()>& opened) {
    CloseWindow();
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
    _WINDOW& designs = Item(ChequeState().windows.ids.designs);
    const SHORT at = designs.SearchItem(name, LSS_CASESENSITIVE);
    ASSERT_GE(at, 0) << name;
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), ChequeState().windows.ids.designs, at));
    pmtest::ProcessEvents(30);
    pmtest::ClearMessageBoxes();
    bool shown = false;
    if (!field) pmtest::QueueDialogAction([&shown](HWND setup) { shown = true, pmtest::Click(setup, DID_CANCEL); });
    ASSERT_TRUE(Press(edit));
    pmtest::ProcessEvents(30);
    const auto boxes = pmtest::MessageBoxes();
    if (!field) {
      EXPECT_TRUE(shown) << name;
      EXPECT_TRUE(boxes.empty()) << name;
      return;
    }
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_NE(boxes[0].text.find(std::string("\"") + name + "\""), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(field), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(opened()) << name;
    testing_support::RemovePrintedPdfs(home_);
    pmtest::ClearMessageBoxes();
    pmtest::QueueDialogAction([print](HWND p) { pmtest::Click(p, print); });
    ASSERT_TRUE(Press(ChequeState().windows.ids.print));
    ASSERT_TRUE(pmtest::WaitFor([] { return ChequeState().ThreadPrint.IsNull() && !PrintChequesDialog().Handle(); }, 30000));
    pmtest::ProcessEvents(30);
    const auto printBoxes = pmtest::MessageBoxes();
    ASSERT_EQ(printBoxes.size(), 1u) << name;
    EXPECT_NE(printBoxes[0].text.find(field), std::string::npos) << printBoxes[0].text;
    EXPECT_TRUE(testing_support::PrintedPdf(home_).empty()) << name;
    EXPECT_EQ(Lines()[0].back(), '0') << name;
  }

  // The lines a stand-in book printed until it ended.
  static std::vector<std::string> Rest(testing_support::ChildProcess& book) {
    book.closeStdin();
    std::vector<std::string> lines;
    for (std::string l = book.readLine(); !l.empty(); l = book.readLine()) lines.push_back(l);
    return lines;
  }

  short account_ = 0;

 private:
  const ChequeProgram& program_;
};

}  // namespace cheque_printer_test
