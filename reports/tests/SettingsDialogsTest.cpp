// The preview's Report Settings and Adjust dialogs as a user meets them, over a running
// preview: the saved settings in the report profile, what the title enables, what OK does to
// the line array, and the column widths kept in "qdhub.ini".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmrich.h"
#include "platform/testing/TemplateFit.h"
#include "reports/Reports.h"
#include "reports/builders/ReportLines.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/SettingsDialogs.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/StandIns.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;

// Runs the Settings and Adjust dialogs over a live preview and compares what they show with the
// globals and profiles behind them. WithReport supplies the preview: it answers the options
// dialog, loads a report of n records and hands control to the test's action. Settings and Adjust
// then open a dialog with a second action inside it. Saved settings are read from the shared
// report profile and column widths from the settings profile. Both outlast a preview, so tests
// that loop over cases clear or overwrite what the case before left there.
constexpr USHORT kTitle = 3021, kSubtitle = 3023, kSaved = 3055, kPaginate = 3056, kRecall = 3064, kDelete = 3065,
                 kChange = 3066, kSave = 3067;
// The column check boxes, which are locked together on fixed reports. 3061 is Memo, the one the
// tests tick or read by number.
constexpr USHORT kColumnBoxes[] = {3058, 3059, 3060, 3061, 3068, 3062, 3063};
// One spin button per row of Adjust, three numbers apart. The label is one below its spin button
// (3081 for 3082), and the second row's reset button is one above (3086 for 3085).
constexpr USHORT kSpins[] = {3082, 3085, 3088, 3091, 3094};

// The helpers send the dialogs the messages a user's actions would cause and read the results back
// from controls or profiles.
class LookDialogs : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StandInDialogsRegister();
    SettingsDialogsRegister();
  }
  // Inside a running preview whose options dialog said OK, with a report of lines shown.
  void WithReport(int lines, const std::function<void()>& action) {
    // Both actions are queued before Report is called, the options dialog's first. Report then
    // blocks until the second has dismissed the frame.
    pmtest::QueueDialogAction([](HWND dialog) {
      OptionsStore();
      WinDismissDlg(dialog, static_cast<ULONG>(-1));
    });
    pmtest::QueueDialogAction([&](HWND) {
      // The lines are loaded once the preview is up, so the action finds a filled ReportLines.
      ShowLines(lines);
      action();
      if (Frame1Close() == 1) Frame1.Dismiss(0);
    });
    Report(1, 1, 0, String(""), 0);
  }
  // Fills ReportLines from a fresh work file without running a stage. The work file and type have
  // to be set before BuildReadFile. n records give n + 5 lines, so 3 give 8.
  static void ShowLines(int lines) {
    WriteRunFile(kTransactionsWorkFile, DetailLines(lines));
    ReportWorkFile = kTransactionsWorkFile;
    ReportType = kReportTransactions;
    BuildReadFile();
  }
  // Runs the Settings command with action inside its dialog.
  static void Settings(const std::function<void(HWND)>& action) {
    // Queued first, because the click runs the dialog and comes back after it has closed.
    pmtest::QueueDialogAction(action);
    Frame1M_SettingsClick();
  }
  static void Adjust(const std::function<void(HWND)>& action) {
    pmtest::QueueDialogAction(action);
    Frame1M_AdjustClick();
  }
  // The saved settings lie in the installation's report profile, beside the run's own.
  static HINI ReportIni() { return static_cast<HINI>(ReportSharedIni()); }
  // Saved setting n with its title and font, as Save stores them.
  static void StoreSetting(std::int16_t n, const char* title, const char* font) {
    // The full stop at the end belongs to the name: setting 2 is "ReportSetting.2.". The handle is
    // stored as one item of two bytes.
    const String app("ReportSetting." + std::to_string(n) + ".");
    const String t[1] = {String(title)}, f[1] = {String(font)};
    PrfPutStruct(ReportIni(), app, "handle", &n, 2, 1);
    PrfPutString(ReportIni(), app, "szTitle", t, 1);
    PrfPutString(ReportIni(), app, "szFont", f, 1);
  }
  static bool On(HWND dlg, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dlg, id)) != 0; }
  static void Press(HWND dlg, USHORT id) {
    // The command goes straight to the dialog and not through the button, so a disabled button
    // would not hold it back. Whether a button is enabled has to be checked with On.
    WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  static void SetTitle(HWND dlg, const std::string& text) { WinSetWindowText(WinWindowFromID(dlg, kTitle), text.c_str()); }
  // A saved setting chosen from the list, the list then opened again (which enables its buttons).
  static void Choose(HWND dlg, const std::string& title) {
    const HWND box = WinWindowFromID(dlg, kSaved);
    const LONG n = static_cast<LONG>(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0));
    // Goes through the whole list without stopping: if two settings had the same title, the last
    // one would stay selected.
    for (LONG i = 0; i < n; ++i)
      if (WinQueryLboxItemString(box, i) == title) WinSendMsg(box, LM_SELECTITEM, static_cast<MPARAM>(i), TRUE);
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(kSaved, CBN_SHOWLIST), static_cast<MPARAM>(box));
  }
  // Gives the names in the order the profile returns them, and an empty vector for an application
  // without keys.
  static std::vector<std::string> Keys(const std::string& app) {
    std::vector<std::string> out;
    for (const String& k : PrfKeyNames(ReportIni(), String(app))) out.push_back(k.str());
    return out;
  }
  static std::int16_t Short(HINI ini, const char* app, const char* key, std::int16_t absent = -1) {
    // Starts as the value for a missing key, so a read that finds nothing returns -1 unless the
    // caller asks for another.
    std::int16_t v = absent;
    PrfGetStruct(ini, app, key, &v, 2, 1);
    return v;
  }
  static void Check(HWND dlg, USHORT id, bool on) { WinSendDlgItemMsg(dlg, id, BM_SETCHECK, static_cast<MPARAM>(on ? 1 : 0), 0); }
  static std::string Unmarked(std::string text) {
    // The tilde marks the mnemonic letter in a Presentation Manager label and is not part of the
    // text compared.
    std::erase(text, '~');
    return text;
  }
  static LONG Spin(HWND dlg, USHORT id) {
    // -1 lies outside the 0 to 100 of the spin buttons, so a failed query cannot pass for a width.
    LONG v = -1;
    WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
  }
};

// March gets number 1 and April 2. Deleting March frees 1, so May goes there and not to 3.
TEST_F(LookDialogs, SaveTakesTheLowestFreeNumberAndWritesItsKeysInOrder) {
  std::vector<std::string> keys;
  std::int16_t handle = 0, paginate = -1;
  std::string font, afterDelete;
  WithReport(3, [&] {
    PageFontSet(String("10.Courier"));
    ReportTitle = String("March");
    // With an empty subtitle Save writes no szSubtitle key, which is why the expected list goes
    // from szTitle to szFont.
    ReportSubtitle = String("");
    bPaginate = 1;
    Settings([&](HWND dlg) {
      Press(dlg, kSave);
      // Read straight after the first Save, because setting 1 is deleted and written anew further
      // down.
      keys = Keys("ReportSetting.1.");
      handle = Short(ReportIni(), "ReportSetting.1.", "handle");
      paginate = Short(ReportIni(), "ReportSetting.1.", "bPaginate");
      String f[1] = {String("")};
      PrfGetString(ReportIni(), "ReportSetting.1.", "szFont", f, 1);
      font = f[0].str();
      SetTitle(dlg, "April");
      Press(dlg, kSave);  // number 2
      // Saving April has left April selected, so March has to be chosen before Delete.
      Choose(dlg, "March");
      Press(dlg, kDelete);
      // After Delete no setting is selected, and the three buttons that need one are off.
      EXPECT_FALSE(On(dlg, kRecall) || On(dlg, kChange) || On(dlg, kDelete));
      SetTitle(dlg, "May");
      Press(dlg, kSave);
      String t[1] = {String("")};
      PrfGetString(ReportIni(), "ReportSetting.1.", "szTitle", t, 1);
      afterDelete = t[0].str();
      EXPECT_TRUE(On(dlg, kRecall) && On(dlg, kChange) && On(dlg, kDelete)) << "the saved one is selected";
      Press(dlg, DID_CANCEL);
    });
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"handle", "szTitle", "szFont", "bPaginate", "bDate", "bCode", "bInfo",
                                            "bMemo", "bAcct", "bCat", "bClr"}))
      << "no subtitle stored when it is empty";
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(paginate, 1);
  EXPECT_EQ(font, "10.Courier");
  EXPECT_EQ(afterDelete, "May") << "number 1 is free again while 2 exists";
}

TEST_F(LookDialogs, RecallFillsTheDialogAndSetsThePageFontAtOnce) {
  std::string fontAfterRecall, title, subtitle, listed;
  LONG paginate = -1, memo = -1;
  WithReport(3, [&] {
    // Setting 4 has a title, a font and two of the flags but no subtitle. Recall has to cope with
    // keys that are absent.
    const String app("ReportSetting.4.");
    const std::int16_t four = 4, one = 1, zero = 0;
    const String t[1] = {String("Quarterly")}, f[1] = {String("12.Courier")};
    PrfPutStruct(ReportIni(), app, "handle", &four, 2, 1);
    PrfPutString(ReportIni(), app, "szTitle", t, 1);
    PrfPutString(ReportIni(), app, "szFont", f, 1);
    PrfPutStruct(ReportIni(), app, "bPaginate", &one, 2, 1);
    PrfPutStruct(ReportIni(), app, "bMemo", &zero, 2, 1);
    // Not a setting: its name lacks the full stop of the prefix, or it has no title.
    PrfPutString(ReportIni(), "ReportSetting", "szTitle", t, 1);
    // Has a handle but no title, so the list stays at one item.
    PrfPutStruct(ReportIni(), "ReportSetting.5.", "handle", &one, 2, 1);
    // The live values differ from the stored ones in font, paginate and memo, so a match
    // afterwards can come only from Recall.
    PageFontSet(String("8.Helv"));
    ReportSubtitle = String("All accounts");
    bPaginate = 0;
    bMemo = 1;
    Settings([&](HWND dlg) {
      const HWND box = WinWindowFromID(dlg, kSaved);
      EXPECT_EQ(static_cast<LONG>(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0)), 1);
      listed = WinQueryLboxItemString(box, 0);
      WinSendMsg(box, LM_SELECTITEM, 0, TRUE);
      EXPECT_FALSE(On(dlg, kRecall)) << "choosing alone does not enable Recall";
      Choose(dlg, "Quarterly");
      Press(dlg, kRecall);
      // Read before the dialog is closed: the font changes at Recall and does not wait for OK.
      fontAfterRecall = PageFont().str();
      title = WinQueryWindowString(WinWindowFromID(dlg, kTitle));
      subtitle = WinQueryWindowString(WinWindowFromID(dlg, kSubtitle));
      paginate = static_cast<LONG>(WinSendDlgItemMsg(dlg, kPaginate, BM_QUERYCHECK, 0, 0));
      memo = static_cast<LONG>(WinSendDlgItemMsg(dlg, 3061, BM_QUERYCHECK, 0, 0));
      Press(dlg, DID_CANCEL);
    });
  });
  EXPECT_EQ(listed, "Quarterly");
  EXPECT_EQ(fontAfterRecall, "12.Courier");
  EXPECT_EQ(title, "Quarterly");
  EXPECT_EQ(subtitle, "All accounts") << "a setting without a subtitle keeps the field";
  EXPECT_EQ(paginate, 1);
  EXPECT_EQ(memo, 0);
}

// The columns chosen in Report Settings last through every later command: the Summary shows
// its own two and gives the choice back, however often it runs.
TEST_F(LookDialogs, TheChosenColumnsLastThroughEveryCommand) {
  SummarizeDialogRegister();
  // No stage ahead of the Summary, so the click goes on to its dialog.
  ReportStages().tPreSummary = nullptr;
  std::vector<std::vector<short>> seen;
  // Six of the column flags, in the order the expected vectors below use. The account column is
  // left out.
  const auto Columns = [] { return std::vector<short>{bDate, bCode, bInfo, bMemo, bCat, bClr}; };
  WithReport(3, [&] {
    Settings([&](HWND dlg) {
      Check(dlg, 3061, false);  // Memo
      Press(dlg, DID_OK);
    });
    seen.push_back(Columns());
    Frame1M_UnreconciledClick();
    seen.push_back(Columns());
    // Twice, because a Summary that noted the columns it found on screen would on the second pass
    // keep its own {1, 1, 0, 0, 0, 0} as the user's choice.
    for (int i = 0; i < 2; ++i) {
      pmtest::QueueDialogAction([](HWND dlg) { pmtest::Click(dlg, DID_OK); });
      Frame1M_SummaryClick();
      DLG_Summarize.Unload();
      seen.push_back(Columns());
    }
    // A command that is not a Summary has to bring the choice back, with Memo still off.
    Frame1M_ChequeUsageClick();
    seen.push_back(Columns());
    // OK on a report with locked columns must not replace the user's choice. The command that
    // follows shows whether it did.
    ReportType = kReportSummary;
    Settings([&](HWND dlg) { Press(dlg, DID_OK); });
    Frame1M_UnreconciledClick();
    seen.push_back(Columns());
  });
  const std::vector<short> chosen = {1, 1, 1, 0, 1, 1}, summary = {1, 1, 0, 0, 0, 0};
  EXPECT_EQ(seen, (std::vector<std::vector<short>>{chosen, chosen, summary, summary, chosen, chosen}));
}

// A font recalled from a saved setting stays with OK and goes with Cancel.
TEST_F(LookDialogs, ARecalledFontStaysWithOkAndGoesWithCancel) {
  // Both cases start at 8.Helv and recall 12.Courier. Since Recall sets the page font at once,
  // Cancel has to put 8.Helv back.
  struct Case {
    USHORT button;
    const char* font;
  } cases[] = {{DID_OK, "12.Courier"}, {DID_CANCEL, "8.Helv"}};
  for (const Case& c : cases) {
    std::string font;
    WithReport(3, [&] {
      StoreSetting(2, "Wide", "12.Courier");
      PageFontSet(String("8.Helv"));
      Settings([&](HWND dlg) {
        Choose(dlg, "Wide");
        Press(dlg, kRecall);
        Press(dlg, c.button);
      });
      font = PageFont().str();
    });
    EXPECT_EQ(font, c.font) << c.button;
  }
}

// A stored font text the print would refuse (a size no font has) is refused where it is
// read, the saved setting's at Recall and the page's own at the preview's start: the default
// font is taken and the user is told once, naming it. A font the print takes is taken as it
// is, without a word.
TEST_F(LookDialogs, AStoredFontThePrintRefusesIsRefusedAtTheReadAndSaidOnce) {
  // The limit lies between 720, which is taken, and 721, which is not. A name without a size is
  // taken too. Where font and taken agree, no message is expected.
  const struct {
    const char* font;
    const char* taken;
  } cases[] = {{"1e308.Helv", "8.Helv"},     {"32767.Times", "8.Helv"}, {"721.Helv", "8.Helv"},
               {"-5.Courier", "8.Helv"},      {"720.Helv", "720.Helv"},  {"12.Courier", "12.Courier"},
               {"Helv", "Helv"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    // One side is made a std::string so that the texts are compared and not the pointers. An empty
    // result stands for no message.
    const std::string refused = c.taken == std::string(c.font) ? "" : StrFromTable(2647).str() + " " + c.font;
    {
      // The profile is closed again before Report starts, because the page font is read when the
      // preview opens.
      HINI ini = PrfOpen("qdreport.ini");
      const String f[1] = {String(c.font)};
      PrfPutString(ini, "Settings", "MainFont", f, 1);
      PrfClose(ini);
    }
    std::string atStart, atRecall;
    std::vector<std::string> startBoxes, recallBoxes;
    pmtest::ClearMessageBoxes();
    WithReport(3, [&] {
      atStart = PageFont().str();
      for (const auto& b : pmtest::MessageBoxes()) startBoxes.push_back(b.text);
      // Separates the two reads: the boxes from the start are already copied, so what comes now
      // belongs to Recall.
      pmtest::ClearMessageBoxes();
      StoreSetting(6, "Stored", c.font);
      // None of the expected fonts, so the check after Recall cannot pass on a font that was
      // simply left alone.
      PageFontSet(String("10.Courier"));
      Settings([&](HWND dlg) {
        Choose(dlg, "Stored");
        Press(dlg, kRecall);
        atRecall = PageFont().str();
        for (const auto& b : pmtest::MessageBoxes()) recallBoxes.push_back(b.text);
        Press(dlg, DID_CANCEL);
      });
      PrfDeleteApp(ReportIni(), "ReportSetting.6.");
    });
    const std::vector<std::string> told = refused.empty() ? std::vector<std::string>{} : std::vector<std::string>{refused};
    EXPECT_EQ(atStart, c.taken);
    // Whole lists are compared, so a second box with the same text would fail as well.
    EXPECT_EQ(startBoxes, told);
    EXPECT_EQ(atRecall, c.taken);
    EXPECT_EQ(recallBoxes, told);
  }
}

// A setting is the application its name gives: a stored handle that is missing, of another
// size or of another number sends neither Recall nor Delete to "ReportSetting.0.".
TEST_F(LookDialogs, ASettingsNameNotItsStoredHandleSaysWhichItIs) {
  struct Case {
    const char* name;
    // Low byte first: {9, 0} reads as 9, the number of another listed setting, and {0, 0} as 0.
    // The four-byte and one-byte values hold a 7 but not in the two bytes a handle has.
    std::vector<char> handle;  // the stored bytes; none: no handle key
  } cases[] = {
      {"no handle", {}}, {"four bytes", {7, 0, 0, 0}}, {"one byte", {7}}, {"handle 0", {0, 0}}, {"handle 9", {9, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string recalled;
    std::vector<std::string> sevenAfter, zeroAfter, nineAfter;
    LONG listed = -1, listedAfter = -1;
    WithReport(3, [&] {
      // The cases share one installation, so the three applications are cleared before being
      // written again.
      for (const char* app : {"ReportSetting.7.", "ReportSetting.0.", "ReportSetting.9."}) PrfDeleteApp(ReportIni(), app);
      const String seven[1] = {String("Seven")}, zero[1] = {String("Zero")}, nine[1] = {String("Nine")};
      PrfPutString(ReportIni(), "ReportSetting.7.", "szTitle", seven, 1);
      PrfPutString(ReportIni(), "ReportSetting.7.", "szSubtitle", seven, 1);
      // The stored size is that of the byte list, and an empty list leaves the key out altogether.
      if (!c.handle.empty())
        PrfPutStruct(ReportIni(), "ReportSetting.7.", "handle", c.handle.data(), static_cast<std::int16_t>(c.handle.size()), 1);
      // Setting 0 has no title and is not listed, but its subtitle gives it away: if Recall went
      // there, the field would read "Zero" and not "Seven".
      PrfPutString(ReportIni(), "ReportSetting.0.", "szSubtitle", zero, 1);
      const std::int16_t nineHandle = 9;
      PrfPutStruct(ReportIni(), "ReportSetting.9.", "handle", &nineHandle, 2, 1);
      PrfPutString(ReportIni(), "ReportSetting.9.", "szTitle", nine, 1);
      Settings([&](HWND dlg) {
        const HWND box = WinWindowFromID(dlg, kSaved);
        listed = static_cast<LONG>(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0));
        Choose(dlg, "Seven");
        Press(dlg, kRecall);
        recalled = WinQueryWindowString(WinWindowFromID(dlg, kSubtitle));
        // Chosen afresh, so that Delete starts from a selected setting whatever Recall did to the
        // dialog.
        Choose(dlg, "Seven");
        Press(dlg, kDelete);
        listedAfter = static_cast<LONG>(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0));
        Press(dlg, DID_CANCEL);
      });
      sevenAfter = Keys("ReportSetting.7.");
      zeroAfter = Keys("ReportSetting.0.");
      nineAfter = Keys("ReportSetting.9.");
    });
    EXPECT_EQ(listed, 2) << "Seven and Nine";
    EXPECT_EQ(recalled, "Seven") << "Recall read the listed setting";
    EXPECT_TRUE(sevenAfter.empty()) << "Delete removed the listed setting";
    EXPECT_EQ(listedAfter, 1);
    EXPECT_EQ(zeroAfter, (std::vector<std::string>{"szSubtitle"})) << "nothing touched ReportSetting.0.";
    // The handle and title of setting 9, which must survive even when setting 7 stores 9 as its
    // handle.
    EXPECT_EQ(nineAfter.size(), 2u);
  }
}

// Two separate rules meet here: the title and the selected setting govern the buttons, the report
// type governs the column boxes and Paginate.
TEST_F(LookDialogs, TheTitleEnablesTheButtonsAndFixedReportsLockTheirColumns) {
  struct Case {
    short type;
    bool columnsOn;
  } cases[] = {{kReportTransactions, true}, {kReportBudgets, false}, {kReportSummary, false}};
  WithReport(3, [&] {
    const String t[1] = {String("Saved")};
    const std::int16_t one = 1;
    PrfPutStruct(ReportIni(), "ReportSetting.1.", "handle", &one, 2, 1);
    PrfPutString(ReportIni(), "ReportSetting.1.", "szTitle", t, 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      // Set before the dialog opens, since the type decides which boxes are enabled.
      ReportType = c.type;
      ReportTitle = String("Report");
      Settings([&](HWND dlg) {
        EXPECT_TRUE(On(dlg, DID_OK) && On(dlg, kSave) && On(dlg, kSubtitle)) << "a title to start with";
        SetTitle(dlg, "");
        // An empty title turns off even the subtitle field, along with the buttons.
        for (USHORT id : {USHORT(DID_OK), kSave, kChange, kDelete, kRecall, kSubtitle}) EXPECT_FALSE(On(dlg, id)) << id;
        SetTitle(dlg, "R");
        EXPECT_TRUE(On(dlg, DID_OK) && On(dlg, kSave) && On(dlg, kSubtitle));
        // A title alone is not enough for these three: they also need a setting selected.
        EXPECT_FALSE(On(dlg, kChange) || On(dlg, kDelete) || On(dlg, kRecall)) << "no setting chosen";
        Choose(dlg, "Saved");
        SetTitle(dlg, " ");
        EXPECT_TRUE(On(dlg, kChange) && On(dlg, kDelete) && On(dlg, kRecall)) << "blanks count as a title";
        for (USHORT id : kColumnBoxes) EXPECT_EQ(On(dlg, id), c.columnsOn) << id;
        EXPECT_EQ(On(dlg, kPaginate), c.columnsOn);
        Press(dlg, DID_CANCEL);
      });
    }
  });
}

// The work file is replaced after the array was read, so the count tells which way OK went: 3 + 5
// = 8 means the lines were kept, 6 + 5 = 11 that the file was read again.
TEST_F(LookDialogs, OkRebuildsTheLinesWhenPaginateChangedAndElsePatchesTheTitles) {
  struct Case {
    const char* name;
    bool switchPaginate;
    std::int32_t linesAfter;  // the work file now holds 6 lines; the array was read from 3
  } cases[] = {{"title only", false, 3 + 5}, {"paginate switched", true, 6 + 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t count = 0;
    std::string line0, line1;
    short paginate = -1;
    WithReport(3, [&] {
      const std::int32_t before = ReportLineCount;
      ASSERT_EQ(before, 3 + 5);
      // Starts from off, so that ticking the box in the second case is a real change.
      bPaginate = 0;
      WriteRunFile(kTransactionsWorkFile, DetailLines(6));
      Settings([&](HWND dlg) {
        SetTitle(dlg, "New title");
        WinSetWindowText(WinWindowFromID(dlg, kSubtitle), "New subtitle");
        if (c.switchPaginate) Check(dlg, kPaginate, true);
        Press(dlg, DID_OK);
      });
      count = ReportLineCount;
      line0 = ReportLines[0].szInfo;
      line1 = ReportLines[1].szInfo;
      paginate = bPaginate;
    });
    EXPECT_EQ(count, c.linesAfter);
    EXPECT_EQ(line0, "New title");
    EXPECT_EQ(line1, "New subtitle");
    EXPECT_EQ(paginate, c.switchPaginate ? 1 : 0);
  }
}

// Budgets and the Summary have key names of their own; one family's widths must not reach
// another's. The case lists hold the keys in row order, and the position is used below to work out
// the value.
TEST_F(LookDialogs, AdjustKeepsTheWidthsOfTheReportsFamily) {
  struct Case {
    short type;
    std::vector<const char*> stored;
    std::vector<bool> shown;
    std::vector<std::int32_t> labels;  // rows 1 to 4
  } cases[] = {
      {kReportTransactions, {"AllCodeAdjust", "AllPayeeAdjust", "AllMemoAdjust", "AllCatAdjust", "AllAcctAdjust"},
       {true, true, true, true, true}, {291, 292, 293, 110}},
      {kReportBudgets, {"BudCodeAdjust", "BudPayeeAdjust", "BudMemoAdjust", "BudCatAdjust"},
       {true, true, true, true, false}, {110, 287, 288, 289}},
      {kReportSummary, {"SumCodeAdjust"}, {true, false, false, false, false}, {290}},
  };
  // The keys of the three families together, so that those of the other two can be checked as
  // absent.
  const char* every[] = {"AllCodeAdjust", "AllPayeeAdjust", "AllMemoAdjust", "AllCatAdjust", "AllAcctAdjust",
                         "BudCodeAdjust", "BudPayeeAdjust", "BudMemoAdjust", "BudCatAdjust", "SumCodeAdjust"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    {
      // Removes the widths stored by the previous case. The block closes the profile before the
      // run begins.
      ProfileHandle ini{String(kSettingsProfile)};
      PrfDeleteApp(ini.get(), kWidthsApp);
    }
    WithReport(3, [&] {
      ReportType = c.type;
      SummaryItemKind = 0;
      // A different width per row, 7 to 11, so that a value stored under the wrong key is noticed.
      WidthCode = 7, WidthPayee = 8, WidthMemo = 9, WidthCat = 10, WidthAcct = 11;
      Adjust([&](HWND dlg) {
        for (std::size_t i = 0; i < 5; ++i) {
          // Taken from the control's own style bit, so the answer does not depend on whether the
          // windows around it are shown.
          const bool shown = (WinQueryWindowULong(WinWindowFromID(dlg, kSpins[i]), QWL_STYLE) & WS_VISIBLE) != 0;
          EXPECT_EQ(shown, c.shown[i]) << "row " << i + 1;
          EXPECT_EQ(Spin(dlg, kSpins[i]), 7 + static_cast<LONG>(i));
          // Ten steps up take the rows to 17 to 21. Hidden rows are moved too, and the absent keys
          // later show that they were not stored.
          WinSendDlgItemMsg(dlg, kSpins[i], SPBM_SPINUP, static_cast<MPARAM>(10), 0);
        }
        for (std::size_t i = 0; i < c.labels.size(); ++i)
          EXPECT_EQ(Unmarked(WinQueryWindowString(WinWindowFromID(dlg, static_cast<USHORT>(3081 + 3 * i)))),
                    StrFromTable(c.labels[i]).str())
              << "label of row " << i + 1;
        // The button that keeps the widths; leaving with Cancel would store none.
        Press(dlg, 3024);
      });
    });
    ProfileHandle ini{String(kSettingsProfile)};
    for (const char* key : every) {
      const auto at = std::find_if(c.stored.begin(), c.stored.end(), [&](const char* k) { return std::string(k) == key; });
      // The position in the family's list gives the width: BudMemoAdjust is at index 2 for budgets
      // and so holds 19. A key outside the family gives -1, the value Short returns for a missing
      // key.
      const std::int16_t expected = at == c.stored.end() ? -1 : static_cast<std::int16_t>(17 + (at - c.stored.begin()));
      EXPECT_EQ(Short(ini.get(), kWidthsApp, key), expected) << key;
    }
  }
}

// With MaxPayee stored as 23 the reset turns 5 into 23; without the key the 5 stays.
TEST_F(LookDialogs, ResetTakesTheMeasuredWidthAtOnceAndWithoutOneChangesNothing) {
  for (const bool measured : {false, true}) {
    SCOPED_TRACE(measured ? "a Max key stored" : "no Max key");
    LONG spin = -1, highest = -1, lowest = -1;
    short global = -1;
    WithReport(3, [&] {
      ProfileHandle ini{String(kSettingsProfile)};
      PrfDeleteApp(ini.get(), kWidthsApp);
      const std::int16_t max = 23;
      if (measured) PrfPutStruct(ini.get(), kWidthsApp, "MaxPayee", &max, 2, 1);
      WidthPayee = 5;
      Adjust([&](HWND dlg) {
        // The reset button of the payee row. The global is read before the dialog closes, to show
        // that the width applies at once.
        Press(dlg, 3086);
        spin = Spin(dlg, 3085);
        global = WidthPayee;
        // The arrows, pressed well past either end, never leave 0 to 100.
        for (const ULONG step : {SPBM_SPINUP, SPBM_SPINDOWN})
          for (int i = 0; i < 150; ++i) {
            WinSendDlgItemMsg(dlg, 3082, step, static_cast<MPARAM>(1), 0);
            highest = std::max(highest, Spin(dlg, 3082));
            // -1 stands for no reading yet and is replaced by 100, the top of the range, before
            // the first comparison.
            lowest = std::min(lowest == -1 ? 100 : lowest, Spin(dlg, 3082));
          }
        Press(dlg, DID_CANCEL);
      });
      // Unlike a recalled font, a reset width is not taken back by Cancel. It stays in the global
      // but does not reach the profile.
      EXPECT_EQ(WidthPayee, measured ? 23 : 5) << "Cancel keeps the reset width";
      EXPECT_EQ(Short(ini.get(), kWidthsApp, "AllPayeeAdjust"), -1) << "Cancel stores nothing";
    });
    EXPECT_EQ(spin, measured ? 23 : 5);
    EXPECT_EQ(global, measured ? 23 : 5);
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(lowest, 0);
  }
}

// Fails if a control's text does not fit, naming what is too long through Describe, and saves a
// picture of both dialogs. Cancel leaves the settings as they were.
TEST_F(LookDialogs, PicturesOfBothDialogs) {
  WithReport(3, [&] {
    ReportTitle = String("Household");
    Settings([](HWND dlg) {
      EXPECT_TRUE(testing_support::WhatDoesNotFit(dlg).empty()) << testing_support::Describe(testing_support::WhatDoesNotFit(dlg));
      testing_support::SavePicture(dlg, "report-settings-en");
      testing_support::PauseForALook();
      Press(dlg, DID_CANCEL);
    });
    Adjust([](HWND dlg) {
      EXPECT_TRUE(testing_support::WhatDoesNotFit(dlg).empty()) << testing_support::Describe(testing_support::WhatDoesNotFit(dlg));
      testing_support::SavePicture(dlg, "report-adjust-en");
      testing_support::PauseForALook();
      Press(dlg, DID_CANCEL);
    });
  });
}

}  // namespace
