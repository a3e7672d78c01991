// Drags between two real programs: the helper program drags two list items onto a window
// of this one; the target reads the items through the conversation (by value, over the
// message bus), sees the operation the modifier keys chose, and ends the conversation for
// each item. Within one program the same calls work without the bus.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// One dragged item as the target read it. The strings are copies taken before TargetProc frees the
// drag info, so a test can still compare them once the drag is over.
struct Dropped {
  ULONG id;
  std::string type, rmf, container, source;
  HWND hwndItem;
};
// What TargetProc records about a drag. The counters only go up and items only grows, so a fresh
// Seen goes in before each drag.
struct Seen {
  int dragOvers = 0, drops = 0, leaves = 0, helps = 0;
  USHORT overOperation = 0, dropOperation = 0;
  std::vector<Dropped> items;
  HWND hwndSource = 0;
};
Seen g_seen;
USHORT g_answer = DOR_DROP;

// Copies the name out of its handle. The buffer has room for the longest name compared here, the
// 27 characters of "(DRM_DISCARD)x(DRF_UNKNOWN)".
std::string Str(HSTR h) {
  char buf[64];
  DrgQueryStrName(h, sizeof buf, buf);
  return buf;
}

// Serves both windows of the one-program test, since its source window uses the same class; the
// end of a conversation sent to that source falls through to the default procedure.
MRESULT TargetProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case DM_DRAGOVER: {
      ++g_seen.dragOvers;
      PDRAGINFO di = DrgAccessDraginfo(mp1);
      if (!di) return MRFROM2SHORT(DOR_NEVERDROP, 0);
      g_seen.overOperation = di->usOperation;
      // Only items of card 7 may be dropped here.
      USHORT answer = g_answer;
      // One item of another card refuses the whole drag, whatever the other items are.
      for (ULONG i = 0; i < DrgQueryDragitemCount(di); ++i)
        if (Str(DrgQueryDragitemPtr(di, i)->hstrContainerName) != "7") answer = DOR_NEVERDROP;
      // Without modifier keys the operation is DO_DEFAULT, so the reply names a copy instead.
      // overOperation keeps the raw value, which is why the case with keys 0 expects DO_DEFAULT.
      USHORT op = di->usOperation == DO_DEFAULT ? DO_COPY : di->usOperation;
      DrgFreeDraginfo(di);
      return MRFROM2SHORT(answer, op);
    }
    case DM_DRAGLEAVE: ++g_seen.leaves; return 0;
    case DM_DROPHELP: ++g_seen.helps; return 0;
    case DM_DROP: {
      ++g_seen.drops;
      PDRAGINFO di = DrgAccessDraginfo(mp1);
      // The drop is already counted here, so drops at 1 with no items means the drag info could
      // not be read.
      if (!di) return 0;
      g_seen.dropOperation = di->usOperation;
      g_seen.hwndSource = di->hwndSource;
      for (ULONG i = 0; i < DrgQueryDragitemCount(di); ++i) {
        PDRAGITEM it = DrgQueryDragitemPtr(di, i);
        g_seen.items.push_back({it->ulItemID, Str(it->hstrType), Str(it->hstrRMF), Str(it->hstrContainerName),
                                Str(it->hstrSourceName), it->hwndItem});
        // Sent once for each item, and before the drag info is freed, because the item pointer
        // belongs to it.
        DrgSendTransferMsg(it->hwndItem, DM_ENDCONVERSATION, it->ulItemID, DMFL_TARGETSUCCESSFUL);
      }
      DrgFreeDraginfo(di);
      return 0;
    }
    default: return WinDefWindowProc(h, msg, mp1, mp2);
  }
}

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    g_answer = DOR_DROP;
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
  }
  // The bus lives in this test's runtime directory; the target's handle is one of its.
  void TearDown() override {
    if (target_) WinDestroyWindow(target_);
    WinStopBus();
  }
  // Registers the class as well, so it has to run before any other "DropTarget" window is created.
  // A failed creation comes back as 0, which the callers assert on.
  HWND MakeTarget() {
    EXPECT_TRUE(WinRegisterClass(hab, "DropTarget", TargetProc, 0, 0));
    target_ = WinCreateWindow(HWND_DESKTOP, "DropTarget", "Drop here", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 9, nullptr, nullptr);
    return target_;
  }
  testing_support::TempHome home;
  HAB hab = 0;
  HWND target_ = 0;
};

TEST_F(DragTest, TwoListItemsDraggedFromAnotherProgramArriveWithTheirIdsAndTheOperation) {
  ASSERT_TRUE(WinStartBus("rich_drag_test"));
  HWND target = MakeTarget();
  ASSERT_NE(target, 0u);
  struct Case { USHORT keys; USHORT operation; } cases[] = {
      {0, DO_DEFAULT}, {KC_CTRL, DO_COPY}, {KC_SHIFT, DO_MOVE}, {KC_CTRL | KC_SHIFT, DO_LINK}};
  for (const Case& c : cases) {
    // Without this the second case would see two drops and four items.
    g_seen = Seen{};
    QProcess p;
    p.start(QString::fromStdString(testing_support::TestProgram("rich_drag_source")),
            QStringList{QString::number(target), QString::number(c.keys)});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The helper needs answers from the target in this process before it can finish, so the wait
    // must let messages through.
    ASSERT_TRUE(pmtest::WaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000)) << "keys " << c.keys;
    std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << "keys " << c.keys << ": " << out << p.readAllStandardError().toStdString();
    EXPECT_EQ(g_seen.dragOvers, 1);
    EXPECT_EQ(g_seen.drops, 1);
    EXPECT_EQ(g_seen.overOperation, c.operation) << "keys " << c.keys;
    EXPECT_EQ(g_seen.dropOperation, c.operation) << "keys " << c.keys;
    ASSERT_EQ(g_seen.items.size(), 2u) << "keys " << c.keys;
    EXPECT_EQ(g_seen.items[0].id, 501u);
    EXPECT_EQ(g_seen.items[1].id, 503u);
    for (const Dropped& d : g_seen.items) {
      EXPECT_EQ(d.type, "Unknown");
      EXPECT_EQ(d.rmf, "(DRM_DISCARD)x(DRF_UNKNOWN)");
      EXPECT_EQ(d.container, "7");
      EXPECT_EQ(d.source, "12");
      EXPECT_NE(d.hwndItem, 0u);
      EXPECT_FALSE(WinWindowFromID(target, 3050));  // the item's window is the other program's
    }
    // The helper's own account: both items were ended, in the order they were dragged.
    EXPECT_NE(out.find("ended=501/1,503/1"), std::string::npos) << out;
  }
  WinDestroyWindow(target);
}

TEST_F(DragTest, WithinOneProgramARefusedDropLeavesAndHelpIsAsked) {
  HWND target = MakeTarget();
  ASSERT_NE(target, 0u);
  HWND source = WinCreateWindow(HWND_DESKTOP, "DropTarget", "Source", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 8, nullptr, nullptr);
  // Drags one item of the given card and returns what DrgDrag gives: the target after a drop, 0
  // after a refusal or a help request.
  auto drag = [&](const char* card, bool help) {
    PDRAGINFO di = DrgAllocDraginfo(1);
    DRAGITEM it;
    it.hwndItem = source;
    it.ulItemID = 42;
    it.hstrContainerName = DrgAddStrHandle(card);
    DrgSetDragitem(di, &it, sizeof it, 0);
    // Queued first, because DrgDrag returns only when the drag has ended.
    DrgTestQueueDrop(target, 5, 5, KC_CTRL, help);
    HWND r = DrgDrag(source, di, nullptr, 0, VK_ENDDRAG, nullptr);
    // The string handles are found through the drag info, so they go before it does.
    DrgDeleteDraginfoStrHandles(di);
    DrgFreeDraginfo(di);
    return r;
  };
  EXPECT_EQ(drag("7", false), target);
  EXPECT_EQ(g_seen.drops, 1);
  ASSERT_EQ(g_seen.items.size(), 1u);
  EXPECT_EQ(g_seen.items[0].id, 42u);
  EXPECT_EQ(g_seen.dropOperation, DO_COPY);

  g_seen = Seen{};
  EXPECT_EQ(drag("8", false), 0u);  // another card: never dropped here
  EXPECT_EQ(g_seen.dragOvers, 1);
  EXPECT_EQ(g_seen.drops, 0);
  EXPECT_EQ(g_seen.leaves, 1);

  g_seen = Seen{};
  EXPECT_EQ(drag("7", true), 0u);  // F1 over the target asks for drop help instead
  EXPECT_EQ(g_seen.helps, 1);
  EXPECT_EQ(g_seen.drops, 0);

  // A conversation that is gone reads as nothing.
  PDRAGINFO di = DrgAllocDraginfo(1);
  // Saved now, since the structure holding the handle is freed next.
  HDRAGINFO h = di->hDragInfo;
  DrgFreeDraginfo(di);
  EXPECT_EQ(DrgAccessDraginfo(h), nullptr);
  WinDestroyWindow(source);
  WinDestroyWindow(target);
}

}  // namespace
