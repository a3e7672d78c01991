#pragma once
// The shared installation with one card "Household" and its accounts, and the graphs window
// loaded on it in this process as "qdcharts <card> <account> <mode>" loads it: the Accounts
// dialog that the window's create runs is answered by the test, as a user answers it.
#include <functional>
#include <string>
#include <vector>

#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "common/testing/Card.h"
#include "platform/gui/window/guikit.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

namespace graphs_test {

class GraphsFixture : public programs_testing::ProgramTest {
 protected:
  GraphsFixture() : ProgramTest("qdcharts", "QD [Graphs]") {}
  void SetUp() override {
    ProgramTest::SetUp();
    Graphs() = GraphsState{};
    BuildStopAsked() = false;
    Hooks() = GraphsHooks{};
    GraphsClassesRegister();
    GuiInitDLLs();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
  }
  // A build takes a second or two; on a machine loaded many times over, or under a thread
  // sanitizer, a minute and more: the wait ends as soon as it is built.
  static constexpr int kBuildWaitMs = 120000;
  void TearDown() override {
    Hooks() = GraphsHooks{};
    if (loaded_) pmtest::WaitFor([] { return !Graphs().GraphThread && GraphsSetupDone().IsOpen(); }, kBuildWaitMs);
    pmtest::ProcessEvents(0);
    if (Frame1().Handle()) Frame1().Unload();
    pmtest::DropQueuedAnswers();
    ProgramTest::TearDown();
  }

  // Writes the accounts; their numbers in the order given.
  std::vector<short> Accounts(const std::vector<programs_testing::AccountRow>& rows) { return programs_testing::MakeAccounts(rows); }
  std::int32_t Category(const char* path, short type) { return programs_testing::MakeCategory(path, type); }
  // A level's parent rewritten as it stands in the card profile (damaged data).
  static void StoredParent(std::int32_t handle, std::int32_t parent) {
    ProfileHandle raw{CardProfileName(kCard)};
    char bytes[CategoryRecord::kSize];
    ASSERT_EQ(PrfGetStruct(raw.get(), kCategoryApp, HandleKey(handle), bytes, CategoryRecord::kSize, 1), 0);
    CategoryRecord r = CategoryRecord::decode(bytes);
    r.parent = parent;
    r.encode(bytes);
    ASSERT_EQ(PrfPutStruct(raw.get(), kCategoryApp, HandleKey(handle), bytes, CategoryRecord::kSize, 1), 0);
  }
  // A budget without a year (the one a build with no budget year reads): cents per month.
  void Budget(std::int32_t hCat, std::array<long long, 12> months, short weekly = 0, short weekday = 0) {
    programs_testing::MakeBudget(hCat, 0, months, weekly, weekday);
  }
  struct Entry {
    short y, m, d;
    const char* amount;  // whole smallest units
    const char* payee;
    std::int32_t hCat = 0;
    short linkTo = 0;    // a transfer to this account
  };
  void Write(short account, const std::vector<Entry>& entries) {
    std::vector<programs_testing::RecordRow> rows;
    for (const Entry& e : entries)
      rows.push_back({.y = e.y, .m = e.m, .d = e.d, .amount = e.amount, .payee = e.payee, .cat = e.hCat, .linkTo = e.linkTo});
    programs_testing::WriteRecords(account, rows);
  }
  // The grouping that the next window's first build takes.
  static void StoreGrouping(short grouping) {
    ProfileHandle ini{String(kGraphsProfile)};
    PrfPutStruct(ini.get(), "Graphs", "LastOption", &grouping, 2, 1);
  }
  // OK in the Accounts dialog with the first month, its year and the month count.
  static std::function<void(HWND)> Choose(short month, short year, short months) {
    return [=](HWND d) {
      DLG_Accounts().Control(kAccMonth)->Select(month - 1);
      GuiSpinSetValue(DLG_Accounts().Control(kAccYear), year);
      GuiSpinSetValue(DLG_Accounts().Control(kAccMonths), months);
      pmtest::Click(d, DID_OK);
    };
  }
  static std::vector<_GRAPHLINE> Lines(USHORT list = kDetailList) {
    std::vector<_GRAPHLINE> out;
    const short number = list == kDetailList ? kListShown : list == kHiddenLines ? kListHidden
                         : list == kSummarizedLines ? kListSummarized : kListZoomed;
    for (LONG i = 0, n = C(list)->ItemCount(); i < n; ++i) {
      _GRAPHLINE l;
      if (DetailListItem(i, &l, kDetailRead, number) == 0 && !(l.sYear == 0 && l.sMonth == 0)) out.push_back(l);
    }
    return out;
  }

  // Loads the window; the Accounts dialog it opens gets the action (nullptr: Cancel).
  bool Open(const std::vector<std::string>& args, std::function<void(HWND)> inDialog = nullptr) {
    SaveCommandLine(args);
    pmtest::QueueDialogAction([inDialog](HWND d) {
      if (inDialog) inDialog(d);
      else pmtest::Click(d, DID_CANCEL);
    });
    Frame1().Set(nullptr, kFrame1, "Frame1", Frame1Proc);
    loaded_ = true;
    if (!Frame1().Load(GuiDesktopWindow()) || !Frame1().Handle()) return false;
    pmtest::ProcessEvents(0);
    return true;
  }
  void WaitBuilt() {
    ASSERT_TRUE(pmtest::WaitFor([] { return !Graphs().GraphThread && GraphsSetupDone().IsOpen(); }, kBuildWaitMs));
    pmtest::ProcessEvents(0);
  }

  // The command (Graph, Items...) with every item moved into the Graph items dialog's Graph
  // list (">>") and OK.
  static void WithEveryItemChosen(USHORT command) {
    pmtest::QueueDialogAction([](HWND d) {
      pmtest::Click(d, 3090);
      pmtest::ProcessEvents(0);
      pmtest::Click(d, DID_OK);
    });
    WinSendMsg(Frame1().Handle(), WM_COMMAND, static_cast<MPARAM>(command), 0);
  }

  static _WINDOW* C(USHORT id) { return Frame1().Control(id); }
  static HWND Menu() { return WinWindowFromID(Frame1().Handle(), FID_MENU); }
  static bool MenuHas(USHORT id, USHORT attr) {
    return (SHORT1FROMMP(WinSendMsg(Menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
  }
  static std::string MenuText(USHORT id) {
    char buffer[256] = {};
    WinSendMsg(Menu(), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer), reinterpret_cast<MPARAM>(buffer));
    return buffer;
  }
  static std::string Title() { return Frame1().GetText().str(); }
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static int ThisYear() { return GuiYear(GuiNow()); }

  bool loaded_ = false;  // a window was loaded: its threads are waited for at the end
};

}  // namespace graphs_test
