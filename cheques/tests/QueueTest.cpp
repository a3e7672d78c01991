// The queued cheques as the main window loads them: sorted by cheque number whatever the key
// order, the stored queue kept, unreadable entries listed as such, Print... following the
// list, Remove taking the entry from the queue, and a close asked while the loader runs.
#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>

#include "cheques/shared/QueueLine.h"
#include "cheques/tests/Fixture.h"

namespace cheques_test {
namespace {

class QueueTest : public ChequesFixture {};

TEST_F(QueueTest, LoadsByChequeNumberAndKeepsTheStoredQueue) {
  const std::int32_t a = Write(105, 2024, 1, 10, "Fifth", "500");
  const std::int32_t b = Write(101, 2024, 1, 11, "First", "100");
  const std::int32_t c = Write(103, 2024, 1, 12, "Third", "300");
  Queue({a, b, c});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 4), "101\t");
  EXPECT_EQ(lines[1].substr(0, 4), "103\t");
  EXPECT_EQ(lines[2].substr(0, 4), "105\t");
  EXPECT_EQ(Item(kQueued).GetItemHandle(0), b);
  EXPECT_EQ(Item(kQueued).GetItemHandle(1), c);
  EXPECT_EQ(Item(kQueued).GetItemHandle(2), a);
  EXPECT_EQ(QueueKeys().size(), 3u) << "a cheque leaves the queue when printed or removed, not when read";
  EXPECT_TRUE(Enabled(kPrint));
  EXPECT_FALSE(Enabled(kRemove));
  EXPECT_EQ(ChequeState().columns.numberWidth, 3);
  EXPECT_EQ(ChequeState().columns.payeeWidth, 5);
  EXPECT_EQ(ChequeState().columns.amountWidth, 4);
}

TEST_F(QueueTest, ALineHoldsTheChequesFieldsJoinedByTab) {
  const std::int32_t h = Write(1042, 1996, 3, 5, "Acme", "125000", "Rent");
  Queue({h});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Lines(), std::vector<std::string>{"1042\t5\tMar\t1996\tAcme\t1,250.00\tRent\t0"});
}

// Equal numbers keep the order of the keys; a queued record that cannot be read is kept: its
// line, last, says so, and only Remove takes it from the stored queue.
TEST_F(QueueTest, EqualNumbersKeepTheirOrderAndAnUnreadableEntryIsListedLast) {
  const std::int32_t a = Write(7, 2024, 2, 1, "Earlier", "100");
  const std::int32_t b = Write(7, 2024, 2, 2, "Later", "200");
  Queue({a, 999999, b});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Earlier"), std::string::npos);
  EXPECT_NE(lines[1].find("Later"), std::string::npos);
  _QUEUELINE q;
  QueueLineSplit(String(lines[2]), &q);
  EXPECT_TRUE(QueueLineIsUnreadable(q)) << lines[2];
  EXPECT_EQ(q.szPayee, StrFromTable(9722));
  EXPECT_TRUE(q.szAmount.IsEmpty());
  EXPECT_EQ(Item(kQueued).GetItemHandle(2), 999999);
  EXPECT_EQ(QueueKeys().size(), 3u);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 2));
  pmtest::ProcessEvents(50);
  ASSERT_TRUE(Press(kRemove));
  const auto keys = QueueKeys();
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), String("999999")), 0);
}

TEST_F(QueueTest, AnEmptyQueueLeavesPrintAndRemoveOff) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Item(kQueued).ItemCount(), 0);
  EXPECT_FALSE(Enabled(kPrint));
  EXPECT_FALSE(Enabled(kRemove));
  EXPECT_TRUE(Enabled(kCreate));
}

TEST_F(QueueTest, ACardThatCannotBeOpenedLeavesTheQueueStored) {
  const std::int32_t h = Write(1, 2024, 1, 1, "Payee", "100");
  Queue({h});
  ASSERT_TRUE(OpenWindow({"x", std::to_string(account_)}));  // card 0
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(Item(kQueued).ItemCount(), 0);
  EXPECT_EQ(QueueKeys().size(), 1u);
  EXPECT_FALSE(Enabled(kPrint));
}

TEST_F(QueueTest, RemovingTheLastLineTurnsPrintOff) {
  Queue({Write(1, 2024, 1, 1, "One", "100"), Write(2, 2024, 1, 2, "Two", "200")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(Enabled(kRemove));
  ASSERT_TRUE(Press(kRemove));
  EXPECT_EQ(Item(kQueued).ItemCount(), 1);
  EXPECT_EQ(QueueKeys().size(), 1u) << "Remove takes the cheque from the stored queue";
  EXPECT_EQ(Item(kQueued).Selection(), LIT_NONE);
  EXPECT_FALSE(Enabled(kRemove));
  EXPECT_TRUE(Enabled(kPrint));
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(50);
  ASSERT_TRUE(Press(kRemove));
  EXPECT_EQ(Item(kQueued).ItemCount(), 0);
  EXPECT_FALSE(Enabled(kPrint));
  EXPECT_FALSE(Enabled(kRemove));
  EXPECT_TRUE(QueueKeys().empty());
}

// Close while the loader runs: the window stays and remembers the close; the loader stops
// at its next entry, every entry stays queued, and its end ends the program with 0.
TEST_F(QueueTest, CloseWhileLoadingEndsTheProgramWhenTheLoaderHasStopped) {
  Queue({Write(1, 2024, 1, 1, "One", "100"), Write(2, 2024, 1, 2, "Two", "200"), Write(3, 2024, 1, 3, "Three", "300")});
  std::atomic<int> steps{0};
  std::atomic<bool> release{false};
  // The loader is held before its second entry.
  ASSERT_TRUE(OpenWindow({}, [&] {
    if (++steps == 2)
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }));
  bool pendingWhileHeld = false, stayedOpen = false;
  pmtest::QueueDialogAction([&](HWND dialog) {
    pmtest::WaitFor([&] { return steps >= 2; }, 10000);
    pmtest::Click(dialog, DID_CANCEL);
    pmtest::ProcessEvents(100);
    pendingWhileHeld = ChequeState().bClosePending == 1;
    stayedOpen = WinIsWindow(0, dialog) && !ChequeState().ThreadLoad.IsNull();
    release = true;
  });
  ChequesWindow().Process();
  EXPECT_TRUE(pendingWhileHeld);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(ChequeState().ThreadLoad.IsNull());
  EXPECT_EQ(GuiExitCode(), 0);
  EXPECT_EQ(QueueKeys().size(), 3u) << "a close loses no queued cheque";
  EXPECT_EQ(Item(kQueued).ItemCount(), 1) << "the lines loaded so far stay";
}

}  // namespace
}  // namespace cheques_test
