// The Programs and Language dialogs and the backup reminder choice, as the user makes them.
#include "install/tests/InstallFixture.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TemplateFit.h"

using namespace install_test;

namespace {

class Choices : public InstallFixture {};

// The language button shows the default that the country code chooses.
TEST_F(Choices, TheCountryCodeChoosesTheDefaultLanguage) {
  struct Case {
    const char* country;  // nullptr: the key is not there
    const char* button;
  } cases[] = {{"49", "German..."}, {"55", "US English..."}, {nullptr, "US English..."},
               {"44", "UK English..."}, {"351", "Portuguese..."}, {"33", "French..."}, {"3", "Spanish..."}};
  // Each pass is a whole start of the installer, with the profile written first: the button
  // already shows its language when the steps begin.
  for (const Case& c : cases) {
    PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDigits", "2");
    // A null value deletes the key, which otherwise would still hold the 55 of the case before.
    PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iCountry", c.country);
    std::string button;
    Run([&](HWND w) {
      button = Text(w, kLanguageButton);
      if (c.country && std::string(c.country) == "49") testing_support::SavePicture(w, "install-welcome-de");
    });
    EXPECT_EQ(button, c.button) << (c.country ? c.country : "none");
  }
}

TEST_F(Choices, EveryProgramIsSelectedAndEnterOnALanguageActsAsOk) {
  SHORT selected = 0;
  std::string button;
  bool languageShown = true;
  Run([&](HWND w) {
    const HWND list = WinWindowFromID(Install().programs.Handle(), kChoiceList);
    // Each query returns the next selected entry after the one passed in, so the loop feeds the
    // result back until LIT_NONE; with ten selected entries it counts ten.
    for (SHORT i = LIT_FIRST; (i = static_cast<SHORT>(static_cast<LONG>(
                                   WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(i), 0)))) != LIT_NONE;)
      ++selected;
    WinSendMsg(w, WM_COMMAND, kLanguageButton, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    // Entries count from 0, so 5 is the last of the six languages, UK English. The click can
    // follow the command directly because the button does not wait for the language dialog to end.
    pmtest::ClickItem(Install().language.Handle(), kChoiceList, 5, true);
    pmtest::ProcessEvents(20);
    button = Text(w, kLanguageButton);
    languageShown = WinIsWindowVisible(Install().language.Handle()) != 0;
  });
  EXPECT_EQ(selected, 10);
  EXPECT_EQ(button, "UK English...");
  EXPECT_FALSE(languageShown);
}

TEST(Language, EachEntryStandsForItsModule) {
  const char* modules[] = {"qd_fra.dll", "qd_germa.dll", "qd_spain.dll", "qd_portu.dll", "qd_useng.dll", "qd_ukeng.dll"};
  for (SHORT i = 0; i < 6; ++i) EXPECT_STREQ(LanguageModule(i), modules[i]) << i;
  // No selection still has to give a loadable module, so it falls back to US English.
  EXPECT_STREQ(LanguageModule(LIT_NONE), "qd_useng.dll");
  // DefaultLanguage returns an index into LanguageEntries, not a name. The code 0 leads to UK
  // English, while an empty code is treated like the missing key above.
  EXPECT_EQ(LanguageEntries()[DefaultLanguage("0")], std::string("UK English"));
  EXPECT_EQ(LanguageEntries()[DefaultLanguage("")], std::string("US English"));
}

// The reminder dialog as the user answers it, and the desk's parameter text it leaves.
TEST_F(Choices, TheReminderChoiceGivesTheDesksParameterText) {
  // One answer: the radio button is clicked first, since that enables its list, then the
  // zero-based entry is selected.
  struct Step {
    USHORT radio;  // 0: leave it
    USHORT list;
    SHORT entry;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string parameters;
  };
  // The number in the text is the entry plus one: weekday entry 6 is Saturday and gives w7, date
  // entry 30 gives m31. Date entry 31 lies past the days and gives ml. In the last case the later
  // radio button wins and nothing of the weekday remains.
  const Case cases[] = {
      {"untouched", {}, ""},
      {"Never prompt", {{kNeverPrompt, 0, 0}}, "nbp"},
      {"Saturday", {{kByWeekday, kWeekdayList, 6}}, "w7"},
      {"Monday", {{kByWeekday, kWeekdayList, 1}}, "w2"},
      {"last of the month", {{kByDate, kDateList, 31}}, "ml"},
      {"the 31st", {{kByDate, kDateList, 30}}, "m31"},
      {"9 starts", {{kByInvocation, kInvocationList, 8}}, "i9"},
      {"31 days", {{kByLastBackup, kLastBackupList, 30}}, "g31"},
      {"Friday, then Never prompt", {{kByWeekday, kWeekdayList, 5}, {kNeverPrompt, 0, 0}}, "nbp"},
  };
  for (const Case& c : cases) {
    std::string parameters = "?";
    // Gathers every check made inside the dialog, so one false anywhere stays false until it is
    // reported after Run.
    bool listsFollow = true;
    Run([&](HWND) {
      pmtest::QueueDialogAction([&](HWND d) {
        // Before any answer both lists must be off, as neither radio button that owns them is
        // chosen.
        listsFollow = !Enabled(d, kWeekdayList) && !Enabled(d, kDateList);
        for (const Step& s : c.steps) {
          pmtest::Click(d, s.radio);
          pmtest::ProcessEvents(10);
          if (s.list != 0) {
            listsFollow = listsFollow && Enabled(d, s.list);
            WinSendMsg(WinWindowFromID(d, s.list), LM_SELECTITEM, static_cast<MPARAM>(s.entry), TRUE);
          }
        }
        // Esc does not end it: only OK does.
        pmtest::SendKey(d, kReminderOk, VK_ESC);
        pmtest::ProcessEvents(10);
        listsFollow = listsFollow && WinIsWindow(0, d);
        WinSendMsg(d, WM_COMMAND, kReminderOk, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      });
      // Returns only once the dialog has ended, so the action above must be queued before this
      // call.
      AskBackupReminder();
      parameters = BackupParameters(Install().backupOption, Install().backupValue);
    });
    EXPECT_EQ(parameters, c.parameters) << c.what;
    EXPECT_TRUE(listsFollow) << c.what;
  }
}

}  // namespace
