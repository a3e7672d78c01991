// The converter's window: its start checks (as real processes), its scratch profile, the
// button and option rules of both modes, Save, and how it looks.
#include "common/testing/Programs.h"
#include "convert/Import.h"
#include "convert/tests/ImportFixture.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TemplateFit.h"
#include "store/LanguageText.h"
#include "store/tests/WindowProgram.h"

using namespace convert_test;

namespace {

class ConvertWindow : public ConvertImportFixture {
 protected:
  const std::string title = "QD [QIF Converter]";
};

// A start the converter refuses ends with 1 and leaves "qdconvert.ini" as it found it (the
// desk may have filled it); a normal start makes it anew, empty, and closing removes it.
TEST_F(ConvertWindow, RefusedStartsExitWithOneAndLeaveTheProfileAlone) {
  const short checking = Account("Checking");
  WinInitialize(0);
  store_testing::JoinBus();
  const std::vector<std::vector<std::string>> refused = {
      {"0", "1", "0"}, {"1", "0", "0"}, {"1", "2", "0"}, {"-1", "1", "0"}, {"99999", "1", "0"}, {}};
  for (const auto& args : refused) {
    testing_support::WriteFileBytes(home.file(kConvertProfile), "the desk's");
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdconvert"), args);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitFor(60000), 1) << ::testing::PrintToString(args);
    EXPECT_EQ(testing_support::ReadFileBytes(home.file(kConvertProfile)), "the desk's") << ::testing::PrintToString(args);
  }
  for (const auto& args : std::vector<std::vector<std::string>>{{"1", "1", "0"}, {"1", "2", std::to_string(checking)}}) {
    testing_support::WriteFileBytes(home.file(kConvertProfile), "the desk's");
    testing_support::ChildProcess program(testing_support::SuiteProgram("qdconvert"), args);
    ASSERT_TRUE(program.started());
    const HWND window = programs_testing::WaitForWindow(String(title), 30000);
    ASSERT_NE(window, 0u);
    {
      ProfileHandle ini{String(kConvertProfile)};
      EXPECT_TRUE(PrfGetApps(ini.get()).IsNull()) << "made anew, empty";
    }
    WinPostMsg(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitFor(60000), 0);
    EXPECT_FALSE(fs::exists(home.file(kConvertProfile))) << ::testing::PrintToString(args);
  }
}

// Export mode: Currency never becomes enabled; a file field of blanks keeps Export off.
TEST_F(ConvertWindow, ExportModeButtonsFollowTheFileField) {
  const short checking = Account("Checking");
  struct Step {
    const char* text;
    bool exportOn;
  } steps[] = {{"", false}, {"   ", false}, {"a.qif", true}, {"  b.qif ", true}, {" ", false}};
  std::vector<std::pair<bool, bool>> got;
  bool accounts = false, accountsOn = false, importOn = true;
  Run({"1", "2", std::to_string(checking)}, [&](HWND w) {
    accounts = WinQueryButtonCheckstate(w, kOptAccounts) == 1;
    accountsOn = Enabled(w, kOptAccounts);
    for (const Step& s : steps) {
      SetFile(w, s.text);
      got.push_back({Enabled(w, kExport), Enabled(w, kCurrency)});
    }
    importOn = Enabled(w, kImport);
  });
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(got[i].first, steps[i].exportOn) << "[" << steps[i].text << "]";
    EXPECT_FALSE(got[i].second) << "Currency, [" << steps[i].text << "]";
  }
  EXPECT_TRUE(accounts);
  EXPECT_TRUE(accountsOn);
  EXPECT_FALSE(importOn);
}

// Import mode: Accounts is off but can be ticked; unticking Regular transactions disables Deleted
// and disables and clears Memorized; ticking it again enables both, Memorized still clear.
TEST_F(ConvertWindow, ImportModeRegularTransactionsRuleTheirDependants) {
  struct State {
    bool deletedOn, memorizedOn;
    USHORT memorized;
  };
  std::vector<State> got;
  bool accounts = true, accountsOn = true, currency = false;
  Run({"1", "1", "0"}, [&](HWND w) {
    accounts = WinQueryButtonCheckstate(w, kOptAccounts) == 1;
    accountsOn = Enabled(w, kOptAccounts);
    WinCheckButton(w, kOptMemorized, 2);
    for (int i = 0; i < 2; ++i) {
      Press(w, kOptRegular);
      got.push_back({Enabled(w, kOptDeleted), Enabled(w, kOptMemorized), WinQueryButtonCheckstate(w, kOptMemorized)});
    }
    SetFile(w, "x.qif");
    currency = Enabled(w, kCurrency) && Enabled(w, kImport);
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].deletedOn);
  EXPECT_FALSE(got[0].memorizedOn);
  EXPECT_EQ(got[0].memorized, 0);
  EXPECT_TRUE(got[1].deletedOn);
  EXPECT_TRUE(got[1].memorizedOn);
  EXPECT_EQ(got[1].memorized, 0);
  EXPECT_FALSE(accounts) << "unchecked: the first register alone";
  EXPECT_TRUE(accountsOn) << "checked, every register with its account record comes in";
  EXPECT_TRUE(currency) << "in import mode Currency follows Import";
}

// Import of a file that does not exist names it, and nothing starts.
TEST_F(ConvertWindow, ImportOfAMissingFileNamesIt) {
  bool running = true;
  Run({"1", "1", "0"}, [&](HWND w) {
    SetFile(w, "  missing.qif ");
    Press(w, kImport);
    running = static_cast<bool>(Convert().ThreadQIFImport);
  });
  EXPECT_FALSE(running);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, StrFromTable(kTextNoFile).str() + " missing.qif");
}

// Save writes the progress list into the card's directory with CR LF ends and says where;
// a log that cannot be written is said so in an error box, never confirmed.
TEST_F(ConvertWindow, SaveWritesTheListOrSaysItCouldNot) {
  const short checking = Account("Checking");
  fs::create_directory(home.file("folio.1"));
  std::vector<std::string> list;
  Run({"1", "2", std::to_string(checking)}, [&](HWND w) {
    SetFile(w, home.file("out.qif").string());
    WinCheckButton(w, kOptRegular, 0);
    WinCheckButton(w, kOptAccounts, 0);
    Press(w, kExport);
    WaitIdle();
    list = ListLines(w);
    Press(w, kSave);
    // A directory where the log should be: it cannot be written.
    fs::remove(home.file("folio.1/qifexprt.log"));
    fs::create_directory(home.file("folio.1/qifexprt.log"));
    Press(w, kSave);
  });
  fs::remove(home.file("folio.1/qifexprt.log"));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_GE(boxes.size(), 2u);
  // The whole path as the user finds it, with the system's separator.
  const std::string log = fs::weakly_canonical(home.file("folio.1/qifexprt.log")).string();
  EXPECT_EQ(boxes[boxes.size() - 2].text, StrFromTable(kTextSaved).str() + " " + log);
  EXPECT_EQ(boxes[boxes.size() - 2].text.find('\\'), std::string::npos);
  EXPECT_EQ(boxes.back().text.find(StrFromTable(kTextSaved).str()), std::string::npos) << boxes.back().text;
  EXPECT_NE(boxes.back().text.find(StrFromTable(kTextLogNotWritten).str()), std::string::npos) << boxes.back().text;
  EXPECT_NE(boxes.back().text.find(log), std::string::npos) << boxes.back().text;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], StrFromTable(kTextExportWorking).str() + "...");
}

// A run keeps its file's folder for the next choice; the browse dialog starts from the
// folder kept under "Import" in both modes, and its choice fills the file field.
TEST_F(ConvertWindow, TheLastPathIsKeptAndBrowseStartsThere) {
  const short checking = Account("Checking");
  const std::string dir = home.root().string();
  String kept[1];
  std::string start, field;
  Run({"1", "2", std::to_string(checking)}, [&](HWND w) {
    WinCheckButton(w, kOptRegular, 0);
    WinCheckButton(w, kOptAccounts, 0);
    SetFile(w, dir + "/out.qif");
    Press(w, kExport);
    WaitIdle();
    {
      ProfileHandle hub{String("qdhub.ini")};
      PrfGetString(hub.get(), kQifLastPathApp, "Export", kept, 1);
      const String imported[1] = {String("C:\\imports\\*.QIF")};
      PrfPutString(hub.get(), kQifLastPathApp, "Import", imported, 1);
    }
    GuiTestQueueFileDialog(String(dir + "/chosen.qif"));
    Press(w, kBrowse);
    start = GuiTestLastFileDialogStart().str();
    field = WinQueryWindowString(WinWindowFromID(w, kFileField));
  });
  EXPECT_EQ(kept[0].str(), dir + "\\*.QIF");
  EXPECT_EQ(start, "C:\\imports\\*.QIF");
  EXPECT_EQ(field, dir + "/chosen.qif");
}

// The date order: opened with order 3 it shows Year-Day-Month, and Cancel keeps 3; a choice
// with OK is the order of the process.
TEST_F(ConvertWindow, TheDateFormatDialogChoosesTheOrder) {
  bool yearDayMonth = false;
  short afterCancel = -1, afterOk = -1;
  Run({"1", "1", "0"}, [&](HWND w) {
    Convert().QIFDateOrder = 3;
    pmtest::QueueDialogAction([&](HWND d) {
      yearDayMonth = WinQueryButtonCheckstate(d, 3046) == 1;
      const auto misfits = testing_support::WhatDoesNotFit(d, "date-format");
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
      testing_support::SavePicture(d, "convert-date-format-en");
      pmtest::Click(d, DID_CANCEL);
    });
    Press(w, kDateFormat);
    afterCancel = Convert().QIFDateOrder;
    pmtest::QueueDialogAction([&](HWND d) {
      pmtest::Click(d, 3044);
      pmtest::ProcessEvents(20);
      pmtest::Click(d, DID_OK);
    });
    Press(w, kDateFormat);
    afterOk = Convert().QIFDateOrder;
  });
  EXPECT_TRUE(yearDayMonth);
  EXPECT_EQ(afterCancel, 3);
  EXPECT_EQ(afterOk, 1);
}

// The Currency dialog lists the card file's currencies with the domestic one first and
// selected; OK takes the selection into the window's currency field.
TEST_F(ConvertWindow, TheCurrencyDialogListsTheDomesticCurrencyFirst) {
  {
    ProfileHandle hub{String("qdhub.ini")};
    const String euro[1] = {String("Euro")}, franc[1] = {String("Swiss franc")};
    PrfPutString(hub.get(), String("Currencies"), String("2"), franc, 1);
    PrfPutString(hub.get(), String("Currencies"), String("1"), euro, 1);
  }
  std::vector<std::string> listed;
  SHORT selected = -1;
  short chosen = -1;
  std::string field;
  Run({"1", "1", "0"}, [&](HWND w) {
    SetFile(w, "x.qif");
    pmtest::QueueDialogAction([&](HWND d) {
      listed = ItemTexts(d, 3023);
      selected = static_cast<SHORT>(WinSendMsg(WinWindowFromID(d, 3023), LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
      testing_support::SavePicture(d, "convert-currency-en");
      pmtest::ClickItem(d, 3023, 1);
      pmtest::ProcessEvents(20);
      pmtest::Click(d, DID_OK);
    });
    Press(w, kCurrency);
    chosen = Convert().QIFCurrency;
    field = WinQueryWindowString(WinWindowFromID(w, kCurrencyName));
  });
  EXPECT_EQ(listed, (std::vector<std::string>{StrFromTable(kTextDomestic).str(), "Euro", "Swiss franc"}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(field, "Euro");
}

TEST_F(ConvertWindow, TemplatesFitEveryFace) {
  GuiInitApp(kConvertName, "QIF Converter");
  GuiInitWindows();
  FrameRegister();
  IntoAccountRegister();
  DateFormatRegister();
  LinkErrorsRegister();
  CurrencyRegister();
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kConvertName});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

// The window with its real texts in both modes: everything fits, and a picture of each.
TEST_F(ConvertWindow, BothModesShowTheirTextsThatFit) {
  const short checking = Account("Checking");
  for (const auto& [args, name] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"1", "1", "0"}, "convert-import-en"}, {{"1", "2", std::to_string(checking)}, "convert-export-en"}}) {
    std::vector<testing_support::Misfit> misfits;
    std::string label;
    Run(args, [&](HWND w) {
      label = WinQueryWindowString(WinWindowFromID(w, kFileLabel));
      misfits = testing_support::WhatDoesNotFit(w, name);
      testing_support::SavePicture(w, name);
      testing_support::PauseForALook();
    });
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    EXPECT_EQ(label, StrFromTable(args[1] == "1" ? kTextImport : kTextExport).str() + ":");
  }
}

// The counter's label names what the mode counts from the start: imported transactions in
// import mode, exported ones in export mode, and stays so through an export; the export's
// first line is its own working text.
TEST_F(ConvertWindow, TheCounterAndFirstLineSayWhatTheModeDoes) {
  const short checking = Account("Checking");
  Write(checking, {2005, 1, 2, -500, "Cafe"});
  struct Case {
    std::vector<std::string> args;
    std::int32_t counted;
  } cases[] = {{{"1", "1", "0"}, kTextImported}, {{"1", "2", std::to_string(checking)}, kTextExported}};
  for (const Case& c : cases) {
    std::string atStart, afterRun, first;
    Run(c.args, [&](HWND w) {
      atStart = WinQueryWindowString(WinWindowFromID(w, kCounterLabel));
      if (c.args[1] != "2") return;
      SetFile(w, home.file("out.qif").string());
      Press(w, kExport);
      WaitIdle();
      afterRun = WinQueryWindowString(WinWindowFromID(w, kCounterLabel));
      first = ListLines(w).front();
    });
    EXPECT_EQ(atStart, StrFromTable(c.counted).str() + ":") << c.args[1];
    if (c.args[1] != "2") continue;
    EXPECT_EQ(afterRun, StrFromTable(kTextExported).str() + ":");
    EXPECT_EQ(first, StrFromTable(kTextExportWorking).str() + "...");
    EXPECT_EQ(first.find(StrFromTable(2).str()), std::string::npos) << "no other program's name";
  }
}

// The import's windows under en_US-like and de_DE-like settings: the date format and currency
// dialogs and the Link Errors window with an import's list, their texts fitting; a picture
// of each (QD_LOOK keeps them up for a look on a display).
TEST_F(ConvertWindow, TheImportsWindowsFitUnderBothSettings) {
  Account("Checking");
  Account("Savings");
  {
    ProfileHandle hub{String("qdhub.ini")};
    const String euro[1] = {String("Euro")};
    PrfPutString(hub.get(), String("Currencies"), String("1"), euro, 1);
  }
  testing_support::WriteFileBytes(home.file("in.qif"), "!Type:Bank\r\nD1/1/05\r\nT0.00\r\nL[Checking]\r\n^\r\nD1/2/05\r\n"
                                                       "T-1,234.50\r\nN1001\r\nPGarden Centre\r\nMSeeds\r\nL[Savings]\r\n^\r\n");
  struct Settings {
    const char *name, *thousands, *decimal, *dateSeparator, *dateOrder;
  } settings[] = {{"en", ",", ".", "/", "0"}, {"de", ".", ",", ".", "1"}};
  for (const Settings& n : settings) {
    common_test::SetNationalAll(n.thousands, n.decimal, 2, n.dateSeparator, n.dateOrder);
    std::vector<testing_support::Misfit> misfits;
    const auto look = [&](HWND window, const std::string& name) {
      const auto found = testing_support::WhatDoesNotFit(window, name);
      misfits.insert(misfits.end(), found.begin(), found.end());
      testing_support::SavePicture(window, name);
      testing_support::PauseForALook();
    };
    const std::string tail = std::string("-") + n.name;
    std::vector<std::string> listed;
    Run({"1", "1", "0"}, [&](HWND w) {
      pmtest::QueueDialogAction([&](HWND d) {
        look(d, "convert-date-format" + tail);
        pmtest::Click(d, DID_CANCEL);
      });
      Press(w, kDateFormat);
      SetFile(w, home.file("in.qif").string());
      pmtest::QueueDialogAction([&](HWND d) {
        look(d, "convert-currency" + tail);
        pmtest::Click(d, DID_CANCEL);
      });
      Press(w, kCurrency);
      pmtest::QueueDialogAction([&](HWND d) {
        listed = ItemTexts(d, 3023);
        look(d, "convert-link-errors" + tail);
        CloseLinkErrors(d);
      });
      Press(w, kImport);
      WaitIdle();
    });
    EXPECT_TRUE(misfits.empty()) << n.name << ": " << testing_support::Describe(misfits);
    EXPECT_NE(std::find(listed.begin(), listed.end(), StrFromTable(785).str() + ":  Savings"), listed.end())
        << n.name << ": " << ::testing::PrintToString(listed);
  }
}

}  // namespace
