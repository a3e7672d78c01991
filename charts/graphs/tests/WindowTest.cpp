// The graphs window loaded in this process: its title from the stored grouping, the Accounts
// dialog as a user meets it, what its OK stores and sets, the first build waiting for the
// set-up, a close during a build, and the commands refused while a build runs.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "charts/graphs/tests/GraphsFixture.h"

namespace graphs_test {
namespace {

// The list helpers read the controls of DLG_Accounts(), so they mean something only while that
// dialog is up; the tests call them from dialog actions.
class GraphsWindow : public GraphsFixture {
 protected:
  // The size is the caller's, so a test can store a record of the wrong length as well as a valid
  // 2-byte one.
  void StoreLastOption(const void* bytes, std::int16_t size) {
    ProfileHandle ini{String(kGraphsProfile)};
    PrfPutStruct(ini.get(), "Graphs", "LastOption", bytes, size, 1);
  }
  static std::vector<std::string> ListTexts(HWND d, USHORT id) {
    std::vector<std::string> out;
    _WINDOW* l = DLG_Accounts().Control(id);
    (void)d;
    for (LONG i = 0, n = l->ItemCount(); i < n; ++i) out.push_back(l->GetItemText(i).str());
    return out;
  }
  // The account list can hold several selected entries, so this walks from LIT_FIRST to the next
  // one after each hit until LIT_NONE, rather than asking for one selection.
  static bool Selected(SHORT i) {
    _WINDOW* l = DLG_Accounts().Control(kAccList);
    for (LONG s = l->Selection(LIT_FIRST); s != LIT_NONE; s = l->Selection(s))
      if (s == i) return true;
    return false;
  }
  static bool Enabled(HWND d, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(d, id)) != 0; }
  // Gives exactly size bytes, zero bytes included, or an empty string when the read fails. Callers
  // therefore assert the size before they index into the result.
  static std::string Stored(const char* app, const String& key, std::int16_t size) {
    ProfileHandle ini{String(kGraphsProfile)};
    std::string bytes(size, '\0');
    if (PrfGetStruct(ini.get(), app, key, bytes.data(), size, 1) != 0) return "";
    return bytes;
  }
};

TEST_F(GraphsWindow, TheTitleNamesTheGroupingOfTheFirstBuild) {
  Accounts({{"Current"}});
  // Named for its length, not its value: these are four bytes holding 1, and the case expects them
  // to be passed over as if nothing were stored.
  const std::int32_t four = 1;
  // 7 is stored with the right length, so it is kept in LastOption, but the title then has no
  // grouping after it.
  const short seven = 7, classes = kGroupClasses;
  struct Case {
    const char* name;
    const void* stored;
    std::int16_t size;
    const char* mode;
    std::string title;
    short grouping;
  } cases[] = {
      {"nothing stored", nullptr, 0, "0", T(458) + " - " + T(149), kGroupCategories},
      {"stored with 4 bytes", &four, 4, "0", T(458) + " - " + T(149), kGroupCategories},
      {"stored 7", &seven, 2, "0", T(458), 7},
      {"stored classes", &classes, 2, "0", T(458) + " - " + T(148), kGroupClasses},
      {"budget mode does not read it", &classes, 2, "1", T(458) + " - " + T(149), kGroupCategories},
  };
  for (const auto& c : cases) {
    // Each case starts without a profile; otherwise the value stored by the case before would be
    // read by a case that stores nothing.
    std::filesystem::remove(home_.file(kGraphsProfile));
    if (c.stored) StoreLastOption(c.stored, c.size);
    // The state outlives a window in this process, so it is reset by hand before each opening.
    Graphs() = GraphsState{};
    ASSERT_TRUE(Open({"1", "0", c.mode})) << c.name;
    // Checked before WaitBuilt, so this is the title set at the opening and not one that a
    // finished build could have put there.
    EXPECT_EQ(Title(), c.title) << c.name;
    EXPECT_EQ(Graphs().LastOption, c.grouping) << c.name;
    WaitBuilt();
    Frame1().Unload();
  }
}

TEST_F(GraphsWindow, NoArgumentEndsAtOnceWithoutAWindow) {
  SaveCommandLine({});
  // The window is set and loaded by hand here, with an empty command line saved first.
  Frame1().Set(nullptr, kFrame1, "Frame1", Frame1Proc);
  Frame1().Load(GuiDesktopWindow());
  EXPECT_EQ(GuiExitCode(), 0);
  EXPECT_EQ(Graphs().hIniGraphs, 0u) << "nothing is set up";
  EXPECT_FALSE(std::filesystem::exists(home_.file(kGraphsProfile)));
}

// The accounts are made as Savings, Current, Old and expected as (Old), Current, Savings. The
// trailing 1 marks Old as closed, which the list shows with parentheses.
TEST_F(GraphsWindow, WithAccountZeroEveryAccountIsChosenAndClosedOnesComeFirst) {
  Accounts({{"Savings"}, {"Current", kAccountCash}, {"Old", kAccountBank, 1}});
  // The expectations in the action count only if the dialog came up, so the flag is checked after
  // Open.
  bool asked = false;
  ASSERT_TRUE(Open({"1", "0", "0"}, [&](HWND d) {
    asked = true;
    EXPECT_EQ(ListTexts(d, kAccList), (std::vector<std::string>{"(Old)", "Current", "Savings"}));
    // The second list has to keep the order of the first: the 2 in the middle is the cash type of
    // Current, between two accounts of type 0.
    EXPECT_EQ(ListTexts(d, kAccTypes), (std::vector<std::string>{"0", "2", "0"})) << "types beside their accounts";
    for (SHORT i = 0; i < 3; ++i) EXPECT_TRUE(Selected(i)) << i;
    EXPECT_TRUE(Enabled(d, DID_OK));
    EXPECT_TRUE(Enabled(d, kAccSelectAll));
    EXPECT_TRUE(Enabled(d, kAccClearAll));
    EXPECT_EQ(GuiSpinValue(DLG_Accounts().Control(kAccYear)), ThisYear() - 1);
    pmtest::Click(d, kAccClearAll);
    EXPECT_FALSE(Enabled(d, DID_OK)) << "Clear all leaves nothing to graph";
    pmtest::Click(d, kAccSelectAll);
    EXPECT_TRUE(Enabled(d, DID_OK));
    pmtest::Click(d, DID_CANCEL);
  }));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Graphs().GraphThread) << "Cancel starts no build";
}

// The first opening chooses month 6 of 2001 and 4 months; the second shows which of these come
// back: the month and the count do, the year does not.
TEST_F(GraphsWindow, TheStartAccountAloneIsChosenAndTheYearIsLastYearAtEveryOpening) {
  const auto n = Accounts({{"Current"}, {"Savings"}});
  ASSERT_TRUE(Open({"1", std::to_string(n[1]), "0"}, Choose(6, 2001, 4)));
  WaitBuilt();
  bool asked = false;
  // Queued before the command is sent, because the dialog runs inside WinSendMsg and is over when
  // that call returns.
  pmtest::QueueDialogAction([&](HWND d) {
    asked = true;
    EXPECT_FALSE(Selected(0));
    EXPECT_TRUE(Selected(1)) << "Savings, the account of the command line";
    EXPECT_EQ(GuiSpinValue(DLG_Accounts().Control(kAccYear)), ThisYear() - 1) << "not the year chosen before";
    // The selection counts from 0, so the stored month 6 is entry 5.
    EXPECT_EQ(DLG_Accounts().Control(kAccMonth)->Selection(), 5) << "the stored first month";
    EXPECT_EQ(GuiSpinValue(DLG_Accounts().Control(kAccMonths)), 4);
    pmtest::Click(d, DID_CANCEL);
  });
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdAccounts), 0);
  EXPECT_TRUE(asked);
}

// Both cases start at 12/1997, so the second month already crosses into a new year. Thirteen
// months end at 12/1998 (index 12), three at 2/1998 (index 2).
TEST_F(GraphsWindow, OkStoresTheChoiceAndSetsTheMonthsAndTheSummarizeMenu) {
  const auto n = Accounts({{"Current", kAccountBank}, {"Visa", kAccountCreditCard}});
  struct Case {
    short months;
    USHORT lastEnabled;
    GraphMonth last;
  } cases[] = {{13, 2030, {12, 1998}}, {3, 2020, {2, 1998}}};
  for (const auto& c : cases) {
    Graphs() = GraphsState{};
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(12, 1997, c.months)));
    WaitBuilt();
    const GraphsState& g = Graphs();
    EXPECT_EQ(g.GraphMonthCount, c.months);
    EXPECT_EQ(g.GraphMonths[0].month, 12);
    EXPECT_EQ(g.GraphMonths[0].year, 1997);
    EXPECT_EQ(g.GraphMonths[1].month, 1);
    EXPECT_EQ(g.GraphMonths[1].year, 1998);
    EXPECT_EQ(g.GraphMonths[c.months - 1].month, c.last.month);
    EXPECT_EQ(g.GraphMonths[c.months - 1].year, c.last.year);
    EXPECT_EQ(g.MonthGraphSets[0].itemsInUse, c.months);
    for (USHORT id = kCmdSummarizeFirst; id <= kCmdSummarizeLast; ++id)
      EXPECT_EQ(MenuHas(id, MIA_DISABLED), id > c.lastEnabled) << c.months << " months, item " << id;
    EXPECT_TRUE(MenuHas(kCmdSummarizeNone, MIA_CHECKED));
    EXPECT_EQ(MenuText(kCmdSummarizeFirst), "~" + T(33) + "\t1997");
    const std::string last = std::to_string(c.last.month) + "/" + std::to_string(c.last.year);
    EXPECT_EQ(g.MonthGraphDesign.title.str(), T(281) + " - 12/1997 - " + last) << "as the build sets it";
    EXPECT_EQ(C(kListTitle)->GetText().str(), T(564) + " - " + T(110)) << "the build's caption of the categories";
    EXPECT_EQ(Graphs().MonthGraphDesign.xLabels.str().substr(0, 7), "Dec,Jan");
    const std::string date = Stored("GraphOptions", "InitDate", 4);
    ASSERT_EQ(date.size(), 4u);
    // Two 16-bit numbers, low byte first: 12 is 0c 00 and 1997 is 0x07cd, stored as cd 07. The
    // length is given because the second byte is zero and would end the literal early.
    EXPECT_EQ(date, std::string("\x0c\x00\xcd\x07", 4)) << "{12, 1997}";
    const struct { short account; const char* name; short type; } want[] = {{n[0], "Current", 0}, {n[1], "Visa", 1}};
    for (const auto& w : want) {
      // The record is 38 bytes: 33 of name padded with spaces, a zero byte, the account number and
      // the type in 2 bytes each.
      const std::string r = Stored("GraphAccounts", GuiStr(w.account), 38);
      ASSERT_EQ(r.size(), 38u) << w.name;
      std::string name(w.name);
      name.resize(33, ' ');
      EXPECT_EQ(r.substr(0, 33), name);
      EXPECT_EQ(r[33], '\0');
      // The bytes are joined low byte first; without the casts a byte of 0x80 or more could turn
      // negative and spoil the sum.
      EXPECT_EQ(static_cast<unsigned char>(r[34]) | static_cast<unsigned char>(r[35]) << 8, w.account);
      EXPECT_EQ(static_cast<unsigned char>(r[36]) | static_cast<unsigned char>(r[37]) << 8, w.type);
    }
    Frame1().Unload();
  }
}

// The account is deleted after the dialog has listed it and before OK, so its type can no longer
// come from the card and must come from the dialog's own list.
TEST_F(GraphsWindow, AnAccountGoneAtOkKeepsTheTypeTheDialogListed) {
  const auto n = Accounts({{"Wallet", kAccountCash}});
  ASSERT_TRUE(Open({"1", "0", "0"}, [&](HWND d) {
    ProfileHandle card;
    ASSERT_EQ(AccountDelete(card.cache(), kCard, n[0]), 0);
    pmtest::Click(d, DID_OK);
  }));
  WaitBuilt();
  const std::string r = Stored("GraphAccounts", GuiStr(n[0]), 38);
  ASSERT_EQ(r.size(), 38u);
  // Byte 36 is the low byte of the type; a credit card would be stored as 1.
  EXPECT_EQ(r[36], kAccountCash) << "cash, never a credit card that turns the signs round";
}

TEST_F(GraphsWindow, TheFirstBuildWaitsForTheSetUp) {
  Accounts({{"Current"}});
  // The flags are atomic because the hooks run outside the thread of the test, which sets and
  // reads them meanwhile.
  std::atomic<bool> release{false}, built{false};
  std::atomic<bool> setupWhenBuilt{false};
  Hooks().inSetup = [&] {
    while (!release) std::this_thread::yield();
  };
  Hooks().inBuild = [&] {
    setupWhenBuilt = GraphsSetupDone().IsOpen();
    built = true;
  };
  ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2020, 12)));
  // Events are handled for a while, so that a build that did not wait would have had time to set
  // the flag.
  pmtest::ProcessEvents(100);
  EXPECT_FALSE(built) << "the build has not begun while the set-up runs";
  // The thread already exists at this point, so it is the thread that waits and not its start that
  // is put off.
  EXPECT_TRUE(Graphs().GraphThread);
  release = true;
  WaitBuilt();
  EXPECT_TRUE(built);
  EXPECT_TRUE(setupWhenBuilt);
  EXPECT_EQ(Graphs().NationalDigits, 2);
}

// The hook holds the build until a stop is asked and then notes the profile handle. A close that
// did not wait for the thread could have cleared the handle by then.
TEST_F(GraphsWindow, ACloseDuringABuildStopsItAndWaitsBeforeTheProfileCloses) {
  Accounts({{"Current"}});
  std::atomic<bool> building{false};
  std::atomic<HINI> iniAtEnd{0};
  Hooks().inBuild = [&] {
    building = true;
    while (!BuildStopAsked()) std::this_thread::yield();
    iniAtEnd = Graphs().hIniGraphs;
  };
  ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2020, 12)));
  ASSERT_TRUE(pmtest::WaitFor([&] { return building.load(); }));
  const HWND frame = Frame1().Handle();
  // Posted and not sent, so the close is handled while WaitFor runs the events below.
  WinPostMsg(frame, WM_CLOSE, 0, 0);
  ASSERT_TRUE(pmtest::WaitFor([&] { return !Graphs().GraphThread; }));
  pmtest::ProcessEvents(50);
  EXPECT_NE(iniAtEnd.load(), 0u) << "the profile was open until the build ended";
  EXPECT_EQ(Graphs().hIniGraphs, 0u) << "and closed after";
}

TEST_F(GraphsWindow, CommandsThatBuildDoNothingWhileABuildRuns) {
  Accounts({{"Current"}});
  std::atomic<bool> release{false}, building{false};
  Hooks().inBuild = [&] {
    building = true;
    while (!release) std::this_thread::yield();
  };
  ASSERT_TRUE(Open({"1", "0", "0"}, Choose(1, 2020, 12)));
  ASSERT_TRUE(pmtest::WaitFor([&] { return building.load(); }));
  // Title, grouping and thread are noted first; an unchanged thread afterwards shows that no
  // second build was started.
  const std::string title = Title();
  const short grouping = Graphs().LastOption;
  const Thread running = Graphs().GraphThread;
  for (USHORT cmd : {kCmdCodes, kCmdDescription, kCmdClasses, kCmdRefresh, kCmdAccounts})
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(cmd), 0);
  EXPECT_EQ(Title(), title) << "Ctrl+O changes nothing";
  EXPECT_EQ(Graphs().LastOption, grouping);
  EXPECT_TRUE(Graphs().GraphThread == running);
  EXPECT_TRUE(MenuHas(kMenuGraph, MIA_DISABLED)) << "the Graph menu waits for the build";
  release = true;
  WaitBuilt();
  EXPECT_FALSE(MenuHas(kMenuGraph, MIA_DISABLED));
  // The same command that was refused above works once the build is over, so it was the running
  // build that blocked it.
  WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(kCmdCodes), 0);
  EXPECT_EQ(Title(), T(458) + " - " + T(141));
  EXPECT_EQ(Graphs().LastOption, kGroupCodes);
  // The choice is in LastOption at once but reaches the profile only with the build, so the test
  // waits before it reads.
  WaitBuilt();
  ProfileHandle ini{String(kGraphsProfile)};
  // Starts at -1 so that a failed read cannot pass for a stored grouping.
  short stored = -1;
  EXPECT_EQ(PrfGetStruct(ini.get(), "Graphs", "LastOption", &stored, 2, 1), 0);
  EXPECT_EQ(stored, kGroupCodes) << "stored after the build";
}

// The width at the start is also the smallest, so the narrow button is off until the panel has
// been widened. Each click moves it by 10: three clicks give start + 30, three back give start.
TEST_F(GraphsWindow, TheLeftPanelWidensAndNarrowsBackNoFurther) {
  Accounts({{"Current"}});
  ASSERT_TRUE(Open({"1", "0", "0"}));
  WaitBuilt();
  WinShowWindow(Frame1().Handle(), TRUE);
  Frame1Layout();
  const LONG start = C(kLeftPanel)->GetProperty(kPropWidth);
  EXPECT_FALSE(C(kPanelNarrow)->IsEnabled());
  for (int i = 0; i < 3; ++i) WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kPanelWiden, PBN_CLICKED), 0);
  EXPECT_EQ(C(kLeftPanel)->GetProperty(kPropWidth), start + 30);
  EXPECT_TRUE(C(kPanelNarrow)->IsEnabled());
  for (int i = 0; i < 3; ++i) WinSendMsg(Frame1().Handle(), WM_CONTROL, MPFROM2SHORT(kPanelNarrow, PBN_CLICKED), 0);
  EXPECT_EQ(C(kLeftPanel)->GetProperty(kPropWidth), start);
  EXPECT_FALSE(C(kPanelNarrow)->IsEnabled());
}

}  // namespace
}  // namespace graphs_test
