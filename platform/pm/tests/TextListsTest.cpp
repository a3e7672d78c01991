// List boxes of texts as progress lists use them: a line added below those on show is not
// drawn (nor are the lines on show drawn again) until the newest is selected into view, and
// the list is as wide as its widest text, found again when that one goes or changes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
