// List boxes of texts as progress lists use them: a line added below those on show is not
// drawn (nor are the lines on show drawn again) until the newest is selected into view, and
// the list is as wide as its widest text, found again when that one goes or changes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/pm/pmlistorder.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/PaintWatch.h"
#include "platform/testing/TempHome.h"

namespace {

class TextLists : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
    owner_ = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 20, 20, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
    list_ = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_HORZSCROLL, 0, 0, 300, 200, owner_, HWND_TOP, 10,
                            nullptr, nullptr);
    ASSERT_NE(list_, 0u);
    for (QWidget* w : QApplication::allWidgets())
      if (auto* a = qobject_cast<QAbstractItemView*>(w); a && a->property("pm_hwnd").toUInt() == list_) area_ = a;
    ASSERT_NE(area_, nullptr);
  }
  void TearDown() override { WinDestroyWindow(owner_); }

  LONG Add(const std::string& t) {
    return static_cast<LONG>(WinSendMsg(list_, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)),
                                        reinterpret_cast<MPARAM>(t.c_str())));
  }
  LONG Top() { return static_cast<LONG>(WinSendMsg(list_, LM_QUERYTOPINDEX, 0, 0)); }
  int Sideways() {
    pmtest::ProcessEvents(0);
    return area_->horizontalScrollBar()->maximum();
  }

  testing_support::TempHome home_;
  HWND owner_ = 0, list_ = 0;
  QAbstractItemView* area_ = nullptr;
};

TEST_F(TextLists, LinesAddedBelowThoseOnShowAreNotDrawnUntilTheNewestIsSelected) {
  for (int i = 0; i < 40; ++i) Add("line " + std::to_string(i));
  ASSERT_FALSE(pmtest::Grab(owner_).isNull());
  pmtest::ProcessEvents(20);
  int paints = 0;
  testing_support::PaintWatch watch(area_->viewport(), [&] { ++paints; });
  // As a worker's lines come: the window thread runs between two of them.
  for (int i = 40; i < 80; ++i) {
    ASSERT_EQ(Add("line " + std::to_string(i)), i);
    pmtest::ProcessEvents(0);
  }
  EXPECT_EQ(paints, 0) << "the lines on show drawn again for lines below them";
  EXPECT_EQ(Top(), 0);
  WinSendMsg(list_, LM_SELECTITEM, static_cast<MPARAM>(79), static_cast<MPARAM>(TRUE));
  pmtest::ProcessEvents(20);
  EXPECT_GE(paints, 1) << "the newest selected is drawn";
  const LONG top = Top();
  const int page = area_->verticalScrollBar()->pageStep();  // the lines on show
  EXPECT_EQ(top, 80 - page) << "the newest at the bottom";
  EXPECT_EQ(area_->verticalScrollBar()->maximum(), 80 - page);
  // A line inserted among those on show is drawn.
  paints = 0;
  WinSendMsg(list_, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(top + 1)),
             reinterpret_cast<MPARAM>("among them"));
  pmtest::ProcessEvents(20);
  EXPECT_GE(paints, 1);
}

TEST_F(TextLists, TheListIsAsWideAsItsWidestTextWhileItHasIt) {
  Add("short");
  Add("short too");
  EXPECT_EQ(Sideways(), 0) << "narrower than the list";
  const std::string wide(120, 'W');
  const LONG at = Add(wide);
  const int withWide = Sideways();
  EXPECT_GT(withWide, 300) << "a line of 120 W's is wider than twice the list";
  WinSendMsg(list_, LM_SETITEMTEXT, static_cast<MPARAM>(at), reinterpret_cast<MPARAM>(std::string(60, 'W').c_str()));
  const int halved = Sideways();
  EXPECT_GT(halved, 0);
  EXPECT_LT(halved, withWide) << "the widest text shortened";
  WinSendMsg(list_, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(wide.c_str()));
  EXPECT_EQ(Sideways(), withWide) << "another line made the widest";
  WinSendMsg(list_, LM_DELETEITEM, 0, 0);
  EXPECT_EQ(Sideways(), halved) << "the widest gone";
  WinSendMsg(list_, LM_DELETEALL, 0, 0);
  EXPECT_EQ(Sideways(), 0);
  // Two as wide: the list keeps that width until both have gone.
  Add("short");
  Add(wide);
  Add(wide);
  EXPECT_EQ(Sideways(), withWide);
  WinSendMsg(list_, LM_DELETEITEM, static_cast<MPARAM>(1), 0);
  EXPECT_EQ(Sideways(), withWide) << "one of the two widest left";
  WinSendMsg(list_, LM_SETITEMTEXT, static_cast<MPARAM>(1), reinterpret_cast<MPARAM>("short again"));
  EXPECT_EQ(Sideways(), 0) << "the last of the widest changed";
  // Filled while hidden, measured when it shows.
  WinShowWindow(list_, FALSE);
  Add(wide);
  EXPECT_FALSE(area_->isVisible());
  WinShowWindow(list_, TRUE);
  pmtest::ProcessEvents(20);
  EXPECT_EQ(Sideways(), withWide) << "a line added while the list was hidden";
}

// Lines a worker appends come into the list in their order with the indexes it was given,
// and every message after them, from the worker or the window thread, sees them.
TEST_F(TextLists, LinesAppendedByAWorkerAreSeenInOrderByEveryMessageAfterThem) {
  Add("from the window");
  std::vector<LONG> given;
  LONG countSeen = -1, afterClear = -1;
  std::string textSeen;
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) given.push_back(Add("line " + std::to_string(i)));
    // Asked at once, the list counts what the worker appended.
    countSeen = static_cast<LONG>(WinSendMsg(list_, LM_QUERYITEMCOUNT, 0, 0));
    textSeen = WinQueryLboxItemString(list_, 500);
    WinSendMsg(list_, LM_DELETEALL, 0, 0);
    afterClear = Add("after the clear");
    Add("and one more");
  });
  // The window thread goes on with its events meanwhile, as a program's does.
  while (countSeen < 0 || afterClear < 0) pmtest::ProcessEvents(1);
  worker.join();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(given[static_cast<std::size_t>(i)], i + 1) << "line " << i;
  EXPECT_EQ(countSeen, 501);
  EXPECT_EQ(textSeen, "line 499");
  EXPECT_EQ(afterClear, 0) << "the clear came after the lines";
  EXPECT_EQ(static_cast<LONG>(WinSendMsg(list_, LM_QUERYITEMCOUNT, 0, 0)), 2);
  EXPECT_EQ(WinQueryLboxItemString(list_, 1), "and one more");
  // Left alone, the lines come into the list without being asked for.
  std::thread([&] { Add("alone"); }).join();
  pmtest::WaitFor([&] { return area_->model()->rowCount() == 3; }, 5000);
  EXPECT_EQ(area_->model()->rowCount(), 3) << "in the list's own model";
}

// A worker that gives its newest line another text ("Same day.." becoming the transfer
// found) does so without waiting for the window thread while the list has not taken the line;
// a line the list holds already takes its text through the window thread, as before.
TEST_F(TextLists, AWorkerSetsTheTextOfItsNewestLineWithoutWaitingForTheWindow) {
  Add("from the window");
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      const LONG at = Add("line " + std::to_string(i));
      WinSendMsg(list_, LM_SETITEMTEXT, static_cast<MPARAM>(static_cast<USHORT>(at)),
                 reinterpret_cast<MPARAM>(("found " + std::to_string(i)).c_str()));
    }
    done = true;
  });
  // The window thread takes no events meanwhile: a trip there would wait for it.
  for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool withoutTheWindow = done;
  while (!done) pmtest::ProcessEvents(1);
  worker.join();
  EXPECT_TRUE(withoutTheWindow) << "the worker waited for the window thread";
  ASSERT_EQ(static_cast<LONG>(WinSendMsg(list_, LM_QUERYITEMCOUNT, 0, 0)), 4);
  EXPECT_EQ(WinQueryLboxItemString(list_, 0), "from the window");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WinQueryLboxItemString(list_, i + 1), "found " + std::to_string(i));
  // Lines the list holds: the first, and a worker's line once the list has taken it.
  std::atomic<bool> asked{false};
  std::thread later([&] {
    WinSendMsg(list_, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>("window's line changed"));
    WinSendMsg(list_, LM_SETITEMTEXT, static_cast<MPARAM>(3), reinterpret_cast<MPARAM>("taken, then changed"));
    asked = true;
  });
  while (!asked) pmtest::ProcessEvents(1);
  later.join();
  EXPECT_EQ(WinQueryLboxItemString(list_, 0), "window's line changed");
  EXPECT_EQ(WinQueryLboxItemString(list_, 3), "taken, then changed");
  EXPECT_EQ(WinQueryLboxItemString(list_, 2), "found 1");
  EXPECT_EQ(area_->model()->rowCount(), 4);
  EXPECT_EQ(area_->model()->index(3, 0).data().toString().toStdString(), "taken, then changed") << "in the list's own model";
}

// Sorted inserts put each text after every equal one, in either order, ASCII case folded,
// as one look at every item placed them; a list whose order an insert at a place of the
// caller's or a changed text has broken still takes a sorted insert where that look would.
TEST_F(TextLists, SortedInsertsGoWhereALookAtEveryItemPutsThem) {
  struct Step {
    USHORT where;  // LIT_SORTASCENDING, LIT_SORTDESCENDING, or an index
    std::string text;
  };
  auto words = [](int n, int seed) {
    std::vector<std::string> out;
    unsigned x = static_cast<unsigned>(seed);
    const char* stems[] = {"Rent", "rent", "Bakery", "bakery ", "Zoo", "Fuel", "fuel", "Apples", "", "Z"};
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      out.push_back(std::string(stems[(x >> 16) % 10]) + std::to_string((x >> 8) % 7));
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  std::vector<Case> cases;
  for (USHORT order : {static_cast<USHORT>(LIT_SORTASCENDING), static_cast<USHORT>(LIT_SORTDESCENDING)}) {
    Case c{order == static_cast<USHORT>(LIT_SORTASCENDING) ? "ascending" : "descending", {}};
    for (const std::string& w : words(300, order)) c.steps.push_back({order, w});
    cases.push_back(c);
  }
  Case broken{"order broken by an insert at the start", {}};
  for (const std::string& w : words(100, 7)) broken.steps.push_back({static_cast<USHORT>(LIT_SORTASCENDING), w});
  broken.steps.push_back({0, "zzz first"});
  for (const std::string& w : words(100, 9)) broken.steps.push_back({static_cast<USHORT>(LIT_SORTASCENDING), w});
  cases.push_back(broken);
  Case mixed{"ascending then descending", {}};
  for (const std::string& w : words(60, 3)) mixed.steps.push_back({static_cast<USHORT>(LIT_SORTASCENDING), w});
  for (const std::string& w : words(60, 4)) mixed.steps.push_back({static_cast<USHORT>(LIT_SORTDESCENDING), w});
  cases.push_back(mixed);

  for (const Case& c : cases) {
    WinSendMsg(list_, LM_DELETEALL, 0, 0);
    std::vector<std::string> expected;
    for (const Step& st : c.steps) {
      std::size_t at = st.where;
      if (st.where == static_cast<USHORT>(LIT_SORTASCENDING) || st.where == static_cast<USHORT>(LIT_SORTDESCENDING)) {
        const bool down = st.where == static_cast<USHORT>(LIT_SORTDESCENDING);
        at = 0;
        while (at < expected.size()) {
          const int cmp = WinListCompare(st.text, expected[at]);
          if (down ? cmp > 0 : cmp < 0) break;
          ++at;
        }
      }
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), st.text);
      const LONG got = static_cast<LONG>(WinSendMsg(list_, LM_INSERTITEM, static_cast<MPARAM>(st.where),
                                                    reinterpret_cast<MPARAM>(st.text.c_str())));
      ASSERT_EQ(got, static_cast<LONG>(at)) << c.name << ": " << st.text;
    }
    std::vector<std::string> listed;
    for (LONG i = 0; i < static_cast<LONG>(expected.size()); ++i) listed.push_back(WinQueryLboxItemString(list_, i));
    EXPECT_EQ(listed, expected) << c.name;
  }
}

}  // namespace
