// The foreign currencies dialog driven as a user would: the numbers Add gives, what Remove
// keeps, the import of "exchange.txt", and which buttons the fields and the list enable.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/Dialogs.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/TemplateFit.h"
#include "shared/profile/Profile.h"
#include "store/Exchange.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

// Drives the modal currencies dialog from inside its own message loop and compares what it shows
// with what it leaves in "qdhub.ini". A test fills the profile with Store, then Run queues an
// action and opens the dialog. The action types, clicks and reads through the window handle, and
// copies what it sees into locals of the test. Once the dialog has closed, App reads the profile
// back for the checks. Names and rates lie in two separate sections under the same number, so one
// can exist without the other.
constexpr USHORT kList = 3012, kName = 3015, kRate = 3017, kAdd = 3018, kAdjust = 3019, kRemove = 3020,
                 kImport = 3021;

using Stored = std::vector<std::pair<std::string, std::string>>;  // number, text

class Currencies : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitApp("qddialogs_tests", "Dialogs");
    GuiInitWindows();
    pmtest::EnableTestMode();
    // The tests count the recorded boxes, so the record has to start empty.
    pmtest::ClearMessageBoxes();
    GuiInitDLLs();
  }
  void TearDown() override { GuiExitWindows(); }

  // Seeds the profile before the dialog opens. The two lists are separate so that a test can store
  // a name without a rate or a rate without a name. A key stored again gets its new value, which
  // the loops over cases rely on.
  static void Store(const Stored& names, const Stored& rates) {
    ProfileHandle ini{String("qdhub.ini")};
    // The temporary vector lives until the end of the full expression, so its data() stays valid
    // for the whole call.
    for (const auto& [key, v] : names) PrfPutString(ini.get(), "Currencies", key, std::vector<String>{String(v)}.data(), 1);
    for (const auto& [key, v] : rates) PrfPutString(ini.get(), "CurrencyRates", key, std::vector<String>{String(v)}.data(), 1);
  }
  // Returns the pairs in the order PrfKeyNames gives the keys, not sorted by number. The expected
  // values depend on that: number 3 added after 1, 2 and 4 is expected last.
  static Stored App(const char* app) {
    ProfileHandle ini{String("qdhub.ini")};
    Stored out;
    for (const String& key : PrfKeyNames(ini.get(), app)) {
      String v[1] = {String("")};
      PrfGetString(ini.get(), app, key, v, 1);
      out.emplace_back(key.str(), v[0].str());
    }
    return out;
  }
  // The list as shown: each item's text and its handle (the currency number).
  static Stored Items(HWND dlg) {
    const HWND list = WinWindowFromID(dlg, kList);
    Stored out;
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i)
      out.emplace_back(WinQueryLboxItemString(list, i),
                       std::to_string(static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(i), 0))));
    return out;
  }
  // Gives the place in the list as it stands now, or -1 when no item has that text. Look it up
  // again after each Add, Remove or import, because places shift.
  static LONG IndexOf(HWND dlg, const std::string& name) {
    const Stored items = Items(dlg);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].first == name) return static_cast<LONG>(i);
    return -1;
  }
  static bool Enabled(HWND dlg, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(dlg, id)) != 0; }
  static std::string Text(HWND dlg, USHORT id) { return WinQueryWindowString(WinWindowFromID(dlg, id)); }
  // Empties the field first, so that the text replaces what a selected item has put there. With an
  // empty text the field is simply left empty.
  static void Type(HWND dlg, USHORT id, const std::string& text) {
    WinSetWindowText(WinWindowFromID(dlg, id), "");
    pmtest::TypeText(dlg, id, text);
  }
  static void Press(HWND dlg, USHORT id) {
    ASSERT_TRUE(pmtest::Click(dlg, id)) << id;
    pmtest::ProcessEvents(20);  // the button's command is posted
  }
  // Runs the dialog with action inside it, then closes it.
  static void Run(const std::function<void(HWND)>& action) {
    // The action is queued before CurrenciesSet because that call returns only after the dialog
    // has closed. Both lambdas hold references, which stay valid since Run itself is waiting. The
    // action must leave the dialog open: the click on DID_CANCEL after it ends the call.
    pmtest::QueueDialogAction([&](HWND dlg) {
      action(dlg);
      pmtest::Click(dlg, DID_CANCEL);
    });
    EXPECT_EQ(CurrenciesSet(nullptr, 0, String("")), 0) << "Close ends it with 0";
  }
  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
  // window system's start and end.
  testing_support::TempHome home_{true};
};

// Names and rates hold 1, 2 and 4, so Lira gets 3. Removing Mark frees the name 2 but not the rate
// 2, so Krone skips 1 to 4 and gets 5.
TEST_F(Currencies, AddTakesTheLowestNumberThatNeitherANameNorARateHolds) {
  Store({{"1", "Pound"}, {"2", "Mark"}, {"4", "Franc"}}, {{"1", "2.10"}, {"2", "0.75"}, {"4", "0.30"}});
  std::string firstAdd, secondAdd;
  Stored afterRemove;
  Run([&](HWND dlg) {
    // Stored as Pound, Mark, Franc, the items come up by text, so a number can only be told from
    // the handle, not from the place.
    EXPECT_EQ(Items(dlg), (Stored{{"Franc", "4"}, {"Mark", "2"}, {"Pound", "1"}})) << "sorted, numbers as handles";
    Type(dlg, kName, "  Lira ");
    Type(dlg, kRate, "0.001");
    Press(dlg, kAdd);
    firstAdd = Items(dlg)[static_cast<std::size_t>(IndexOf(dlg, "Lira"))].second;
    EXPECT_TRUE(Enabled(dlg, kAdjust) && Enabled(dlg, kRemove)) << "the new item is selected";
    pmtest::ClickItem(dlg, kList, IndexOf(dlg, "Mark"));
    Press(dlg, kRemove);
    // Read while the dialog is still open, before Krone adds a rate of its own. It also shows that
    // Add and Remove write at once, not on closing.
    afterRemove = App("CurrencyRates");
    EXPECT_EQ(Text(dlg, kName), "");
    EXPECT_FALSE(Enabled(dlg, kRemove));
    Type(dlg, kName, "Krone");
    Type(dlg, kRate, "0.14");
    Press(dlg, kAdd);
    secondAdd = Items(dlg)[static_cast<std::size_t>(IndexOf(dlg, "Krone"))].second;
  });
  EXPECT_EQ(firstAdd, "3");
  EXPECT_EQ(afterRemove, (Stored{{"1", "2.10"}, {"2", "0.75"}, {"4", "0.30"}, {"3", "0.001"}}))
      << "the removed currency's rate stays";
  // Number 2 still converts the accounts that keep it at the Mark's rate.
  EXPECT_EQ(secondAdd, "5");
  // Key 2 is gone and the added numbers follow the old ones in the order they were added.
  EXPECT_EQ(App("Currencies"), (Stored{{"1", "Pound"}, {"4", "Franc"}, {"3", "Lira"}, {"5", "Krone"}}))
      << "names trimmed";
  EXPECT_EQ(App("CurrencyRates").back(), (std::pair<std::string, std::string>{"5", "0.14"}));
}

TEST_F(Currencies, ImportReadsNamesAndRatesInTurnFromTheRateFile) {
  struct Case {
    const char* name;
    std::string file;
    // Expected contents of the two profile sections, in stored order.
    Stored names, rates;
  };
  // Only a # in the first column makes a comment: "  #Pound " yields the name "#Pound". A line of
  // blanks alone is skipped like an empty one, so the rate may follow it.
  const Case cases[] = {
      {"comment and empty line skipped", "# rates of March\r\n\r\nPound\r\n2.10\r\nMark\r\n0.75\r\n",
       {{"1", "Pound"}, {"2", "Mark"}}, {{"1", "2.10"}, {"2", "0.75"}}},
      {"last line without a line break", "Pound\n2.10\nMark\n0.75", {{"1", "Pound"}, {"2", "Mark"}},
       {{"1", "2.10"}, {"2", "0.75"}}},
      {"a # after blanks is data, trimmed", "  #Pound \n   \n 2.10 \n", {{"1", "#Pound"}}, {{"1", "2.10"}}},
      {"a name with a digit in it", "Dollar 2\n1.35\n", {{"1", "Dollar 2"}}, {{"1", "1.35"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WriteFileBytes(home_.file("exchange.txt"), c.file);
    Stored shown;
    Run([&](HWND dlg) {
      EXPECT_TRUE(Enabled(dlg, kImport));
      Press(dlg, kImport);
      shown = Items(dlg);
    });
    EXPECT_EQ(App("Currencies"), c.names);
    EXPECT_EQ(App("CurrencyRates"), c.rates);
    EXPECT_TRUE(pmtest::MessageBoxes().empty()) << "an empty list asks nothing";
    // With two names the list order, Mark before Pound, differs from the file order that decided
    // the numbers.
    if (c.names.size() == 2) {
      EXPECT_EQ(shown, (Stored{{"Mark", "2"}, {"Pound", "1"}}));
    }
    ProfileHandle ini{String("qdhub.ini")};
    // Both sections must go before the next case. A name left behind would make the import ask,
    // and a rate left behind would keep its number taken: after rates 1 and 2, the next Pound
    // would get 3.
    PrfDeleteApp(ini.get(), "Currencies");
    PrfDeleteApp(ini.get(), "CurrencyRates");
  }
}

TEST_F(Currencies, ImportOverAListAsksFirstAndNoKeepsEverything) {
  Store({{"7", "Yen"}}, {{"7", "0.006"}, {"9", "1.5"}});
  testing_support::WriteFileBytes(home_.file("exchange.txt"), "Pound\n2.10\n");
  // No has to come first: it leaves Yen stored, so the second round still finds a list to ask
  // about.
  for (const USHORT answer : {MBID_NO, MBID_YES}) {
    pmtest::ClearMessageBoxes();
    // The box opens within Press, so its answer has to be waiting before the dialog runs.
    pmtest::QueueMessageBoxAnswer(answer);
    Stored shown;
    Run([&](HWND dlg) {
      Press(dlg, kImport);
      shown = Items(dlg);
    });
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
    EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(264).str());
    EXPECT_EQ(pmtest::MessageBoxes()[0].title, "Quondar");
    if (answer == MBID_NO) {
      EXPECT_EQ(shown, (Stored{{"Yen", "7"}}));
      EXPECT_EQ(App("CurrencyRates"), (Stored{{"7", "0.006"}, {"9", "1.5"}}));
    } else {
      // Yen's name goes, and Pound takes 1, the lowest number free of the rates 7 and 9.
      EXPECT_EQ(shown, (Stored{{"Pound", "1"}}));
      EXPECT_EQ(App("Currencies"), (Stored{{"1", "Pound"}})) << "the list is replaced";
      EXPECT_EQ(App("CurrencyRates"), (Stored{{"7", "0.006"}, {"9", "1.5"}, {"1", "2.10"}}))
          << "the accounts that keep Yen's number 7 still convert at its rate";
    }
  }
}

// A currency the file names again keeps its number, so that the accounts that hold it take
// its new rate; a new one takes a number no currency and no rate holds.
TEST_F(Currencies, ImportKeepsEachStoredCurrencysNumber) {
  // Number 4 has a rate but no name. Pound and Mark keep 1 and 2 whatever their order in the file,
  // while Franc, though first there, passes over 3 and 4 and gets 5.
  Store({{"1", "Pound"}, {"2", "Mark"}, {"3", "Lira"}}, {{"1", "2.10"}, {"2", "0.75"}, {"3", "0.001"}, {"4", "9"}});
  testing_support::WriteFileBytes(home_.file("exchange.txt"), "Franc\n0.30\nMark\n0.80\nPound\n2.20\n");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Stored shown;
  Run([&](HWND dlg) {
    Press(dlg, kImport);
    shown = Items(dlg);
  });
  EXPECT_EQ(shown, (Stored{{"Franc", "5"}, {"Mark", "2"}, {"Pound", "1"}}));
  EXPECT_EQ(App("Currencies"), (Stored{{"1", "Pound"}, {"2", "Mark"}, {"5", "Franc"}}));
  // Lira is not in the file, so its name goes but its rate 0.001 stays under 3.
  EXPECT_EQ(App("CurrencyRates"), (Stored{{"1", "2.20"}, {"2", "0.80"}, {"3", "0.001"}, {"4", "9"}, {"5", "0.30"}}));
}

// A file that cannot be read as names and rates in turn is refused whole, naming its line;
// nothing is stored.
TEST_F(Currencies, ARateFileThatIsNotNamesAndRatesIsRefusedNamingTheLine) {
  struct Case {
    const char* name;
    std::string file;
    int line;
    // Number of the text that ends the message.
    std::int32_t reason;
  };
  // The case with a NUL passes its length, 22 bytes, because a string built from the literal alone
  // would end at "Ma".
  const Case cases[] = {
      {"a rate missing: the next name stands where a rate must", "Pound\n2.10\nMark\nFranc\n0.30\n", 4, 2689},
      {"a name missing: a rate stands where a name must", "Pound\n2.10\n0.75\nFranc\n0.30\n", 3, 2688},
      {"the last rate missing", "# March\nPound\n2.10\nMark\n", 4, 2690},
      {"a name of control characters", "Pound\n2.10\n\x01\x02\n0.75\n", 3, 2688},
      {"a name with a NUL", std::string("Pound\n2.10\nMa\0rk\n0.75\n", 22), 3, 2688},
      {"a rate of words", "Pound\ntwo\n", 2, 2689},
      {"a rate of 0", "Pound\n0.00\n", 2, 2689},
      {"a negative rate", "Pound\n-2.10\n", 2, 2689},
      {"a rate with two points", "Pound\n2.1.0\n", 2, 2689},
      {"a rate with letters after it", "Pound\n2.10x\n", 2, 2689},
      {"a currency named twice", "Pound\n2.10\nPound\n2.20\n", 3, 2691},
  };
  // Stored once for all cases: a refusal changes nothing, so each case finds Yen again.
  Store({{"1", "Yen"}}, {{"1", "0.006"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WriteFileBytes(home_.file("exchange.txt"), c.file);
    pmtest::ClearMessageBoxes();
    // Answers the question about replacing the list; the file is refused only after that Yes.
    pmtest::QueueMessageBoxAnswer(MBID_YES);
    Stored shown;
    Run([&](HWND dlg) {
      Press(dlg, kImport);
      shown = Items(dlg);
    });
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "the question, then the refusal";
    // Checks the literal wording around the number, which the comparison below, built from the
    // text table, would not pin down.
    EXPECT_NE(boxes[1].text.find(" line " + std::to_string(c.line) + ": "), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].text, StrFromTable(2687).str() + " " + std::to_string(c.line) + ": " + StrFromTable(c.reason).str() + ".");
    EXPECT_EQ(shown, (Stored{{"Yen", "1"}}));
    EXPECT_EQ(App("Currencies"), (Stored{{"1", "Yen"}})) << "nothing stored";
    EXPECT_EQ(App("CurrencyRates"), (Stored{{"1", "0.006"}}));
  }
}

TEST_F(Currencies, ImportIsOfferedOverStoredCurrenciesOnlyWhenTheRateFileExists) {
  Store({{"1", "Pound"}}, {{"1", "2.10"}});
  // Both start opposite to what is expected, so an action that never ran fails the test.
  bool withoutFile = true, withFile = false;
  Run([&](HWND dlg) { withoutFile = Enabled(dlg, kImport); });
  testing_support::WriteFileBytes(home_.file("exchange.txt"), "Mark\n0.75\n");
  Run([&](HWND dlg) { withFile = Enabled(dlg, kImport); });
  EXPECT_FALSE(withoutFile);
  EXPECT_TRUE(withFile);
}

TEST_F(Currencies, TheFieldsAndTheSelectionEnableTheButtons) {
  // Mark has no rate, to show what selecting such an item does to the field and to Add.
  Store({{"1", "Pound"}, {"2", "Mark"}}, {{"1", "2.10"}});
  Run([&](HWND dlg) {
    EXPECT_FALSE(Enabled(dlg, kAdd) || Enabled(dlg, kAdjust) || Enabled(dlg, kRemove)) << "all start disabled";
    Type(dlg, kName, "Lira");
    EXPECT_FALSE(Enabled(dlg, kAdd)) << "no rate yet";
    Type(dlg, kRate, "0.001");
    EXPECT_TRUE(Enabled(dlg, kAdd));
    EXPECT_FALSE(Enabled(dlg, kAdjust)) << "nothing selected";
    pmtest::ClickItem(dlg, kList, IndexOf(dlg, "Mark"));
    EXPECT_EQ(Text(dlg, kName), "Mark");
    EXPECT_EQ(Text(dlg, kRate), "") << "an absent rate leaves the field empty";
    EXPECT_FALSE(Enabled(dlg, kAdd)) << "the rate field is empty";
    pmtest::ClickItem(dlg, kList, IndexOf(dlg, "Pound"));
    EXPECT_EQ(Text(dlg, kRate), "2.10");
    EXPECT_TRUE(Enabled(dlg, kAdjust) && Enabled(dlg, kRemove) && Enabled(dlg, kAdd));
    // Renamed to sort last, the item keeps its place until the dialog opens again.
    Type(dlg, kName, "Zloty");
    Press(dlg, kAdjust);
    // The handle stays 1, so renaming changes the text of a number and not the number.
    EXPECT_EQ(Items(dlg), (Stored{{"Mark", "2"}, {"Zloty", "1"}}));
    Type(dlg, kName, "Aud");
    Press(dlg, kAdjust);
    EXPECT_EQ(Items(dlg), (Stored{{"Mark", "2"}, {"Aud", "1"}}));
    testing_support::SavePicture(dlg, "currencies-en");
    testing_support::PauseForALook();
    Type(dlg, kName, "");
    EXPECT_FALSE(Enabled(dlg, kAdd) || Enabled(dlg, kAdjust)) << "an empty name";
  });
  // Only the last name is kept, under the old number; "Zloty" leaves no entry.
  EXPECT_EQ(App("Currencies"), (Stored{{"1", "Aud"}, {"2", "Mark"}}));
}

// Rates are kept as typed, under the national settings of their day. The stored one shown
// unchanged is taken as stored ("2,10" typed under a decimal comma, shown under a point) and
// converts as it reads; a rate typed goes by today's settings, and none that does not convert
// is written.
TEST_F(Currencies, AStoredRateShownUnchangedIsTakenAndATypedOneReadsUnderTheNationalSettings) {
  // "2,1" is refused under the point although it begins the stored "2,10": only the whole stored
  // text is exempt. Under the comma both "3,5" and "3.5" are taken.
  const struct {
    const char* national;
    const char* typed;  // nullptr: the stored "2,10" left as shown
    bool taken;
  } cases[] = {
      {".", nullptr, true}, {".", "3,5", false}, {".", "2,1", false}, {".", "3.5", true},   {".", "abc", false},
      {".", "0.00", false}, {".", "1.2.3", false}, {",", "3,5", true}, {",", "3.5", true}, {",", "3,5,0", false},
  };
  for (const auto& c : cases) {
    // This setting is shared by the whole program, so it is set before the dialog opens and put
    // back before the checks.
    StoreModule().decimalSeparator = c.national;
    // Writes "2,10" again, since an earlier case may have stored its typed rate.
    Store({{"1", "Pound"}}, {{"1", "2,10"}});
    bool adjust = false, add = false;
    std::string shown;
    Run([&](HWND dlg) {
      pmtest::ClickItem(dlg, kList, IndexOf(dlg, "Pound"));
      shown = Text(dlg, kRate);
      if (c.typed != nullptr) Type(dlg, kRate, c.typed);
      adjust = Enabled(dlg, kAdjust);
      add = Enabled(dlg, kAdd);
      // As a press, and as the command reaches the dialog while the button is disabled.
      WinSendMsg(dlg, WM_COMMAND, kAdjust, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      pmtest::ProcessEvents(20);
    });
    const std::string why = std::string(c.national) + " " + (c.typed ? c.typed : "unchanged");
    StoreModule().decimalSeparator = ".";
    EXPECT_EQ(shown, "2,10") << why << ": shown as stored";
    EXPECT_EQ(adjust, c.taken) << why;
    EXPECT_EQ(add, c.taken) << why;
    // A typed rate is stored only when taken: "3,5" stays "3,5" under the comma, but under the
    // point the profile keeps "2,10".
    const std::string kept = c.taken && c.typed != nullptr ? c.typed : "2,10";
    EXPECT_EQ(App("CurrencyRates"), (Stored{{"1", kept}})) << why;
  }
  // The stored "2,10" converts as 2.10 under the point.
  Scaled amount(1000);
  // Converts in place: 1000 times 2.10 gives 2100.
  ExchangeForeign(&amount, "2,10", 1);
  EXPECT_EQ(amount.ToInt64(), 2100);
}

TEST_F(Currencies, HelpFollowsTheFocus) {
  HELPINIT init;
  const HWND help = WinCreateHelpInstance(0, &init);
  ASSERT_NE(help, 0u);
  std::vector<ULONG> panels;
  pmtest::QueueDialogAction([&](HWND dlg) {
    for (USHORT id : {kList, kName, kRate, kImport}) {
      // The focus must move first, because the panel shown depends on the field that has it when
      // WM_HELP arrives.
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, id));
      WinSendMsg(dlg, WM_HELP, 0, 0);
      panels.push_back(pmtest::LastHelpPanel());
    }
    pmtest::Click(dlg, DID_CANCEL);
  });
  // Called directly because Run passes 0 where the help instance goes.
  CurrenciesSet(nullptr, static_cast<std::int32_t>(help), String(""));
  WinDestroyHelpInstance(help);
  // In the order of the ids above: list, name, rate, import.
  EXPECT_EQ(panels, (std::vector<ULONG>{1015, 1016, 1017, 1021}));
}

}  // namespace
