// The container's records put in as a block (a chain of many in one insert) and taken out
// all at once: the order at each place a block goes, the Qt tree told once per block and
// mirroring the records row for row, a chain cut where a record cannot go in, the selection
// and scroll position kept, and a walk's next question after a removal.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

// Builds a container window inside an owner window and sends it record messages, comparing three
// views of the result: the count it reports, the walk by queries and the rows of the Qt tree
// behind it. Records come from the container's own allocation as a linked chain, get numbers and
// texts, and go in through one insert message that names a place and a count. A counter hooked to
// the tree model's insert signal tells whether a block arrived as one change. Since setup inserts
// raise that counter too, tests that check it set it to zero just before the insert they judge.
struct NUMBERED {
  // Must stay the first member: the helpers cast freely between RECORDCORE* and NUMBERED*, which
  // holds only while both share one address.
  RECORDCORE core;
  LONG number;
  char text[12];
};

// The insert order is a pointer field that takes either a real record to go after or a CMA_
// constant. This cast lets a constant travel in that field, so the result must not be
// dereferenced.
RECORDCORE* Order(ULONG v) { return reinterpret_cast<RECORDCORE*>(static_cast<std::uintptr_t>(v)); }

class ContainerBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
    ASSERT_TRUE(WinRegisterClass(0, "BlocksOwner", WinDefWindowProc, 0, 0));
    owner = WinCreateWindow(HWND_DESKTOP, "BlocksOwner", "Owner", WS_VISIBLE, 50, 50, 400, 300, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
    cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL, 0, 0, 400, 300, owner, HWND_TOP, 3012, nullptr, nullptr);
    ASSERT_NE(cnr, 0u);
    CNRINFO ci;
    ci.flWindowAttr = CV_TEXT;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
    // The tree is found by its pm_hwnd property, so the rows read later belong to this container
    // and not to another tree in the process.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* t = qobject_cast<QTreeWidget*>(w); t && t->property("pm_hwnd").toUInt() == cnr) tree = t;
    ASSERT_NE(tree, nullptr);
    // Counts signals, not rows: a block of 5 raises told by 1 if it goes in whole, by 5 if the
    // rows go in singly. With the tree as context object, the connection ends when the tree is
    // destroyed.
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree, [this] { ++told; });
  }
  void TearDown() override { WinDestroyWindow(owner); }

  // A chain of n records numbered from `from`, allocated in one request.
  NUMBERED* Chain(ULONG n, LONG from) {
    // The message takes the bytes wanted beyond RECORDCORE, hence the subtraction; passing the
    // full size would ask for the core twice.
    auto* first = reinterpret_cast<NUMBERED*>(WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(NUMBERED) - sizeof(RECORDCORE), n));
    LONG k = from;
    // Follows the links and not n, so the numbering relies on the allocation ending its chain with
    // a null link.
    for (RECORDCORE* r = &first->core; r; r = r->preccNextRecord, ++k) {
      auto* l = reinterpret_cast<NUMBERED*>(r);
      l->number = k;
      std::snprintf(l->text, sizeof l->text, "%ld", static_cast<long>(k));
      // The text lies inside the record itself, so it lives exactly as long as the record and
      // needs no release of its own.
      r->pszText = l->text;
    }
    return first;
  }
  // Returns what the container answers: its total after the insert, not the number put in. Adding
  // 5 to 3 gives 8; a null first record gives 0.
  ULONG Insert(NUMBERED* first, ULONG n, RECORDCORE* after) {
    RECORDINSERT ri;
    ri.pRecordOrder = after;
    ri.pRecordParent = nullptr;
    ri.zOrder = CMA_TOP;
    ri.cRecordsInsert = n;
    ri.fInvalidateRecord = TRUE;
    return static_cast<ULONG>(WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(first ? &first->core : nullptr), reinterpret_cast<MPARAM>(&ri)));
  }
  NUMBERED* Query(const void* base, USHORT cmd) {
    return reinterpret_cast<NUMBERED*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(cmd, 0)));
  }
  // The numbers as the container walks its records.
  std::vector<LONG> Walked() {
    std::vector<LONG> out;
    for (NUMBERED* r = Query(nullptr, CMA_FIRST); r; r = Query(r, CMA_NEXT)) out.push_back(r->number);
    return out;
  }
  // The numbers as the Qt tree shows its rows.
  std::vector<LONG> Shown() const {
    std::vector<LONG> out;
    // Rows are read back through their displayed text, so a row with a missing or non-numeric text
    // would show up as 0.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(tree->topLevelItem(i)->text(0).toLong());
    return out;
  }
  ULONG Count() {
    CNRINFO ci;
    WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
    return ci.cRecords;
  }

  // As a member it is constructed before SetUp initialises the window layer and destroyed after
  // TearDown has closed the windows.
  testing_support::TempHome home;
  HWND owner = 0, cnr = 0;
  QTreeWidget* tree = nullptr;
  int told = 0;  // the tree's row inserts the views heard of
};

// The sizes 32,767 and 32,768 lie on either side of the signed 16-bit limit, so a count or index
// cut to a SHORT would show here.
TEST_F(ContainerBlocks, ABlockGoesInAtItsPlaceInOrderAndTheViewsAreToldOnce) {
  enum Where { kFirst, kEnd, kAfterFirst, kAfterLast };
  struct Case {
    const char* name;
    ULONG already, block;
    Where where;
  } cases[] = {
      {"one line into an empty list", 0, 1, kEnd},
      {"one line first", 3, 1, kFirst},
      {"one line after the first", 3, 1, kAfterFirst},
      {"one line after the last, named", 3, 1, kAfterLast},
      {"a block at the end", 3, 5, kEnd},
      {"a block first", 3, 5, kFirst},
      {"a block after the first", 3, 5, kAfterFirst},
      {"32,767 lines after the first", 2, 32767, kAfterFirst},
      {"32,768 lines at the end", 2, 32768, kEnd},
      {"32,768 lines first", 2, 32768, kFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A count of 0 means all records, and CMA_FREE releases them too, so the cases don't pile up
    // in the shared container.
    WinSendMsg(cnr, CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE));
    std::vector<LONG> want;
    if (c.already > 0) {
      ASSERT_EQ(Insert(Chain(c.already, 1), c.already, Order(CMA_END)), c.already);
      for (ULONG k = 1; k <= c.already; ++k) want.push_back(static_cast<LONG>(k));
    }
    std::vector<LONG> block;
    // Block numbers start at 100000, well clear of the 1 to 3 already in, so a misplaced record
    // can be told from its neighbours.
    for (ULONG k = 0; k < c.block; ++k) block.push_back(static_cast<LONG>(100000 + k));
    RECORDCORE* after = Order(CMA_END);
    // The order sent and the expected index are chosen together. With 3 already in and 5 after the
    // first, at is 1 and want becomes 1, 100000 to 100004, 2, 3. Naming the last record keeps at
    // at 3, the same place as CMA_END by another route.
    std::size_t at = want.size();
    if (c.where == kFirst) after = Order(CMA_FIRST), at = 0;
    // Needs a record to name, so a case using this place must have already above 0.
    if (c.where == kAfterFirst) after = &Query(nullptr, CMA_FIRST)->core, at = 1;
    if (c.where == kAfterLast) after = &Query(nullptr, CMA_LAST)->core;
    want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
    told = 0;
    EXPECT_EQ(Insert(Chain(c.block, 100000), c.block, after), c.already + c.block);
    EXPECT_EQ(told, 1) << "one insert of the lot";
    EXPECT_EQ(Count(), c.already + c.block);
    EXPECT_EQ(Walked(), want);
    EXPECT_EQ(Shown(), want) << "the tree mirrors the records row for row";
    EXPECT_EQ(Query(nullptr, CMA_LAST)->number, want.back());
  }
}

TEST_F(ContainerBlocks, AnEmptyBlockChangesNothing) {
  ASSERT_EQ(Insert(Chain(2, 1), 2, Order(CMA_END)), 2u);
  told = 0;
  EXPECT_EQ(WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(NUMBERED) - sizeof(RECORDCORE), 0), 0u) << "no records, no chain";
  EXPECT_EQ(Insert(nullptr, 0, Order(CMA_END)), 0u);
  // The count of 5 has no chain behind it. The answer is 0 although two records are still in,
  // unlike the running total a successful insert gives.
  EXPECT_EQ(Insert(nullptr, 5, Order(CMA_FIRST)), 0u);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(Walked(), (std::vector<LONG>{1, 2}));
  EXPECT_EQ(Shown(), (std::vector<LONG>{1, 2}));
}

TEST_F(ContainerBlocks, AChainStopsAtARecordAlreadyInAndTheRecordsBeforeItGoIn) {
  NUMBERED* in = Chain(1, 1);
  ASSERT_EQ(Insert(in, 1, Order(CMA_END)), 1u);
  // Three records asked for, the third of the chain already in the container.
  NUMBERED* chain = Chain(2, 10);
  // Turns the chain 10, 11 into 10, 11, 1, where 1 is in the container already.
  chain->core.preccNextRecord->preccNextRecord = &in->core;
  told = 0;
  // The 3 is the new total, two added to one, and only happens to equal the count asked for.
  EXPECT_EQ(Insert(chain, 3, Order(CMA_FIRST)), 3u);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Walked(), (std::vector<LONG>{10, 11, 1}));
  EXPECT_EQ(Shown(), (std::vector<LONG>{10, 11, 1}));
  // A chain whose first record is in already puts nothing in.
  told = 0;
  // Here the refusal answers with the unchanged total of 3, so the return value alone doesn't show
  // that nothing went in; told does.
  EXPECT_EQ(Insert(in, 1, Order(CMA_END)), 3u);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(Walked(), (std::vector<LONG>{10, 11, 1}));
}

TEST_F(ContainerBlocks, TheSelectionAndTheScrollPositionStayAsABlockGoesIn) {
  ASSERT_EQ(Insert(Chain(300, 1), 300, Order(CMA_END)), 300u);
  NUMBERED* chosen = Query(nullptr, CMA_FIRST);
  for (int k = 1; k < 150; ++k) chosen = Query(chosen, CMA_NEXT);
  ASSERT_EQ(chosen->number, 150);
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(chosen), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED)));
  // Lets the tree lay out its rows first, since a scroll bar clamps a value to the range it has at
  // that moment.
  pmtest::ProcessEvents(10);
  tree->verticalScrollBar()->setValue(140);
  pmtest::ProcessEvents(10);
  // Read back rather than assumed to be 140, because the range may have clamped it.
  const int scrolled = tree->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0) << "the list is longer than its window";
  const auto selected = [&] {
    return reinterpret_cast<NUMBERED*>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
  };
  const auto shownSelected = [&] {
    // Gives -1 unless exactly one row is selected, so an extra selected row fails the comparison
    // as well.
    const auto items = tree->selectedItems();
    return items.size() == 1 ? items.front()->text(0).toLong() : -1;
  };

  ASSERT_EQ(Insert(Chain(1000, 1000), 1000, Order(CMA_END)), 1300u);
  pmtest::ProcessEvents(10);
  EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled) << "lines added below leave the view where it was";
  EXPECT_EQ(selected(), chosen);
  EXPECT_EQ(shownSelected(), 150);
  EXPECT_EQ(tree->currentItem() ? tree->currentItem()->text(0).toLong() : -1, 150);

  // Record 150 moves from row 149 to row 1149. The checks therefore follow the record and its
  // text, and leave the scroll value unchecked.
  ASSERT_EQ(Insert(Chain(1000, 5000), 1000, Order(CMA_FIRST)), 2300u);
  pmtest::ProcessEvents(10);
  EXPECT_EQ(selected(), chosen) << "lines added above keep the same record selected";
  EXPECT_EQ(shownSelected(), 150);
  EXPECT_EQ(tree->currentItem() ? tree->currentItem()->text(0).toLong() : -1, 150);
  EXPECT_TRUE(chosen->core.flRecordAttr & CRA_SELECTED);
}

TEST_F(ContainerBlocks, AWalksNextQuestionAfterARemovalIsAnsweredFromTheContainerAsItIsNow) {
  ASSERT_EQ(Insert(Chain(3, 1), 3, Order(CMA_END)), 3u);
  NUMBERED* first = Query(nullptr, CMA_FIRST);
  NUMBERED* second = Query(first, CMA_NEXT);  // the record the walk was handed last
  ASSERT_EQ(second->number, 2);
  RECORDCORE* gone = &second->core;
  // The message takes the address of an array of record pointers, here one long. Without CMA_FREE
  // the record's memory stays valid, which the query and the second insert below depend on. The
  // answer is the number left, 2.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&gone), MPFROM2SHORT(1, 0)), 2u);
  EXPECT_EQ(Query(second, CMA_NEXT), nullptr) << "a record taken out has no next";
  EXPECT_EQ(Query(first, CMA_NEXT)->number, 3);
  // Taken out without being freed, it can go in again.
  EXPECT_EQ(Insert(second, 1, Order(CMA_END)), 3u);
  EXPECT_EQ(Walked(), (std::vector<LONG>{1, 3, 2}));
}

TEST_F(ContainerBlocks, EveryRecordTakenOutAtOnceCanGoInAgain) {
  NUMBERED* chain = Chain(4, 1);
  ASSERT_EQ(Insert(chain, 4, Order(CMA_END)), 4u);
  NUMBERED* third = Query(Query(Query(nullptr, CMA_FIRST), CMA_NEXT), CMA_NEXT);
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(third), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED)));
  // Count 0 takes out all, and without CMA_FREE the records survive, so third and chain may still
  // be read afterwards.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, 0, MPFROM2SHORT(0, 0)), 0u);
  EXPECT_EQ(Count(), 0u);
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_EQ(Query(nullptr, CMA_FIRST), nullptr);
  EXPECT_EQ(Query(third, CMA_NEXT), nullptr);
  EXPECT_FALSE(third->core.flRecordAttr & (CRA_SELECTED | CRA_CURSORED)) << "a record out of the container shows no emphasis";
  // The chain the allocation made still links them: it goes in again as one block.
  told = 0;
  EXPECT_EQ(Insert(chain, 4, Order(CMA_END)), 4u);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Walked(), (std::vector<LONG>{1, 2, 3, 4}));
  EXPECT_EQ(Shown(), (std::vector<LONG>{1, 2, 3, 4}));
  // This time the records are freed, so chain and third must not be used after this.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE)), 0u);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(ContainerBlocks, RecordsOfOneAllocationAreFreedEachAlone) {
  NUMBERED* chain = Chain(3, 1);
  // The three addresses are taken up front, because a link can't be followed through a record once
  // it is freed.
  RECORDCORE* r[3] = {&chain->core, chain->core.preccNextRecord, chain->core.preccNextRecord->preccNextRecord};
  ASSERT_EQ(Insert(reinterpret_cast<NUMBERED*>(r[2]), 1, Order(CMA_END)), 1u);
  EXPECT_EQ(WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&r[2]), 1), FALSE) << "an inserted record is removed first";
  EXPECT_EQ(WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&r[1]), 1), TRUE);
  // The slot still holds the old address, so the same pointer is offered twice: TRUE the first
  // time, FALSE the second.
  EXPECT_EQ(WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&r[1]), 1), FALSE) << "freed already";
  // The others of the allocation live on: one goes in, the last freed with its removal.
  r[0]->preccNextRecord = nullptr;
  // Its link to the freed second record was cleared just above, which leaves a chain of one.
  EXPECT_EQ(Insert(chain, 1, Order(CMA_FIRST)), 2u);
  EXPECT_EQ(Walked(), (std::vector<LONG>{1, 3}));
  // The answer counts what remains: record 1 alone.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&r[2]), MPFROM2SHORT(1, CMA_FREE)), 1u);
  EXPECT_EQ(WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&r[2]), 1), FALSE) << "freed with its removal";
  EXPECT_EQ(Walked(), (std::vector<LONG>{1}));
  EXPECT_EQ(Query(nullptr, CMA_FIRST)->number, 1);
}

}  // namespace
