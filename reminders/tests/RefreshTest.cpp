// Refresh of the due events: one-time events deleted, repeating ones moved on under a new
// handle (the successor written before the due event goes), the work list gone afterwards;
// and the start-up check.
#include "reminders/tests/Fixture.h"

namespace reminders_test {
namespace {

class RefreshTest : public RemindersFixture {
 protected:
  // Checks the button first, so that a disabled Refresh is reported as such and not as a refresh
  // that changed nothing.
  void Refresh() {
    ASSERT_TRUE(Enabled(kRefresh));
    ASSERT_TRUE(Press(kRefresh));
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> t;
    for (const _EVENT& e : Events()) t.push_back(e.szTitle.str());
    return t;
  }
  // The result points into the caller's vector, so the vector must outlive it: the tests keep
  // Events() in a variable instead of passing the temporary. Gives nullptr when no event has the
  // title.
  const _EVENT* Find(const std::vector<_EVENT>& events, const std::string& title) {
    for (const _EVENT& e : events)
      if (e.szTitle.str() == title) return &e;
    return nullptr;
  }
};

TEST_F(RefreshTest, DueEventsAreDeletedOrMovedOnUnderANewHandle) {
  const std::int32_t monthly = AddPost("Monthly", 0, 1);
  const std::int32_t daily = AddPost("Daily", 1, 0);
  // Today is 2 June, so the monthly steps from 15 March pass 15 April and 15 May and stop at 15
  // June, the first one after today.
  const std::int32_t rent = AddEvent("Rent", {year_, 3, 15}, monthly);
  AddEvent("Yesterday", Ahead(-1));
  const std::int32_t tomorrow = AddEvent("Tomorrow", Ahead(1));
  // An event dated today is already due, so this one moves to tomorrow.
  const std::int32_t pills = AddEvent("Pills", Ahead(0), daily);
  // Its monthly dates include 2 June of this year, but that is today and still due, so the
  // successor falls on 2 July.
  AddEvent("Old", {year_ - 2, 6, 2}, monthly);
  // No postdated item has this handle, so the event counts as due without a rule and is deleted
  // like a one-time event.
  AddEvent("Gone item", Ahead(-3), 987654);
  ASSERT_TRUE(OpenWindow());
  Refresh();
  const auto events = Events();
  // Six events were stored; "Yesterday" and "Gone item" go, while "Rent", "Pills" and "Old" are
  // replaced and "Tomorrow" stays.
  ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(Titles());
  const _EVENT* moved = Find(events, "Rent");
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved->handle, rent) << "a new handle: written while the due event still stood";
  EXPECT_EQ(moved->dDate, GuiDateTime(year_, 6, 15));
  EXPECT_EQ(moved->hPost, monthly);
  // Handles freed by the refresh may be taken again by the successors it writes.
  for (const _EVENT& e : events) EXPECT_GT(e.dDate, Today()) << e.szTitle.str() << ": nothing due is left";
  const _EVENT* next = Find(events, "Pills");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->handle, pills);
  EXPECT_EQ(next->dDate, Today() + 1);
  const _EVENT* old = Find(events, "Old");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->dDate, GuiDateTime(year_, 7, 2)) << "the first monthly date after today, in one step";
  EXPECT_EQ(Stored(tomorrow).szTitle.str(), "Tomorrow") << "not due: untouched";
  EXPECT_EQ(Find(events, "Yesterday"), nullptr);
  EXPECT_EQ(Find(events, "Gone item"), nullptr) << "no item: no successor";
  ProfileHandle hub{String(kSettingsProfile)};
  EXPECT_TRUE(PrfKeyNames(hub.get(), String(kRemindUpdates)).empty());
  EXPECT_TRUE(PrfGetKeys(hub.get(), String(kRemindUpdates)).IsNull()) << "the work list is gone";
  EXPECT_TRUE(ButtonDown(MonthButton(6))) << "the same view, refilled";
}

TEST_F(RefreshTest, ASuccessorThatCannotBeWrittenKeepsTheDueEvent) {
  const std::int32_t monthly = AddPost("Monthly", 0, 1);
  const std::int32_t rent = AddEvent("Rent", {year_, 3, 15}, monthly);
  ASSERT_TRUE(OpenWindow());
  // Makes each write of a successor fail until Faults is reset. The due event goes only after its
  // successor is written, so it must still stand with its old handle and date.
  Faults().successorWrite = [] { return true; };
  Refresh();
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].handle, rent);
  EXPECT_EQ(events[0].dDate, GuiDateTime(year_, 3, 15));
  Faults() = RemindFaults{};
  // The same refresh again without the fault: the failed one left nothing behind that keeps the
  // event from moving on.
  Refresh();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].dDate, GuiDateTime(year_, 6, 15));
}

TEST_F(RefreshTest, ARuleThatDoesNotMoveOnLeavesItsEventAsItIs) {
  // Zero days and zero months give no later date, so there is no successor to write, and the event
  // is neither moved nor deleted.
  const std::int32_t still = AddPost("Never again", 0, 0);
  const std::int32_t h = AddEvent("Stuck", Ahead(-1), still);
  ASSERT_TRUE(OpenWindow());
  Refresh();
  const _EVENT e = Stored(h);
  EXPECT_EQ(e.handle, h);
  EXPECT_EQ(e.dDate, Today() - 1);
  EXPECT_EQ(e.hPost, still);
}

TEST_F(RefreshTest, RefreshInTheDueViewLeavesItEmpty) {
  const std::int32_t weekly = AddPost("Weekly", 7, 0);
  AddEvent("Choir", Ahead(0), weekly);
  AddEvent("Yesterday", Ahead(-1));
  ASSERT_TRUE(OpenWindow({"-S"}));
  // The due view ends today, so the weekly event shows its own line but no repeats.
  EXPECT_EQ(Lines().size(), 2u);
  Refresh();
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(Enabled(kRefresh));
  ASSERT_EQ(Events().size(), 1u);
  // The successor lies a week ahead and thus outside the due view, which is why the list is empty
  // although an event is stored.
  EXPECT_EQ(Events()[0].dDate, Today() + 7);
}

TEST_F(RefreshTest, TheStartUpCheckFindsDueEvents) {
  ProfileHandle cache;
  EXPECT_EQ(DueEventsCheck(cache.cache()), 0) << "no events";
  // Closed between the checks, so that no check works through a handle opened before AddEvent
  // wrote its event through another one.
  cache.Close();
  AddEvent("Tomorrow", Ahead(1));
  EXPECT_EQ(DueEventsCheck(cache.cache()), 0);
  cache.Close();
  AddEvent("Today", Ahead(0));
  EXPECT_EQ(DueEventsCheck(cache.cache()), 1);
  // After a result of 1 the caller's handle is closed and reads 0, so it must not be taken as
  // still open.
  EXPECT_EQ(cache.value(), 0) << "closed by the check";
}

}  // namespace
}  // namespace reminders_test
