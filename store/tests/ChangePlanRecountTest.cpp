// What a change plan and an import's take back leave in the account's stored figures: each
// change of a record (moved to a later or an earlier date, removed, cleared, its amount
// changed) leaves running balances, ending and forward balances, year counters and the
// uncleared list that agree with the records; an import taken back leaves the balances of
// before it; a take back stopped after it was decided is finished as a take back, even when
// the step that failed would now go through.
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildRun.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ChangePlan.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/Uncleared.h"
#include "store/tests/AccountFigures.h"
#include "store/tests/TwoAccountCard.h"

namespace {

namespace fs = std::filesystem;
using namespace store_test;
using testing_support::InChild;
using testing_support::Put;
using testing_support::TempHome;

struct Line {
  short account, y, m, d;
  const char* amount;
  short cleared;
  const char* payee;
};

// The bank account over January to March 2024, cleared records and uncleared ones, and the
// credit card's two records; summed as a book leaves them.
const Line kLines[] = {
    {kBank, 2024, 1, 10, "100.00", 1, "Moved"},     {kBank, 2024, 1, 20, "-7.50", 0, "Open"},
    {kBank, 2024, 2, 5, "-20.00", 1, "February 1"}, {kBank, 2024, 2, 15, "-30.00", 0, "February 2"},
    {kBank, 2024, 3, 25, "50.00", 1, "March"},      {kVisa, 2024, 2, 1, "-12.00", 1, "Card 1"},
    {kVisa, 2024, 3, 1, "-8.00", 0, "Card 2"},
};

void SumAll(short account) {
  CardSet set(account);
  _REC from;
  from.hAccount = account;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  RecordUpdateBalance(set.file, &set.info, set.cache, kCard, account);
  AccountSum(set.file, &set.info, set.cache, kCard, &from);
}

void Write(short account, const Line& l) {
  CardSet set(account);
  _REC r;
  r.hAccount = account;
  r.sYear = l.y, r.sMonth = l.m, r.sDay = l.d;
  RecSetText(r.szAmount, l.amount);
  RecSetText(r.szPayee, l.payee);
  r.bCleared = l.cleared;
  EXPECT_EQ(RecordWrite(set.file, &set.info, set.cache, kCard, &r, 1), 0) << l.payee;
}

void MakeCard(const TempHome& home) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  for (const Line& l : kLines) Write(l.account, l);
  SumAll(kBank);
  SumAll(kVisa);
}

std::vector<_REC> Records(CardSet& set, short account) { return AccountRecords(set.file, &set.info, kCard, account); }

_REC Named(short account, const char* payee) {
  CardSet set(account);
  for (const _REC& r : Records(set, account))
    if (GuiStrTrim(RecText(r.szPayee)).str() == payee) return r;
  ADD_FAILURE() << "no record " << payee;
  return _REC();
}

// The faults of the account's stored figures against its records; empty when they agree.
std::string Faults(short account) {
  CardSet set(account);
  const std::vector<_REC> all = Records(set, account);
  return AccountFiguresFaults(all, set.file, &set.info, &set.cache, kCard, account, 2023, 2025);
}

// The handles the account's uncleared list holds, as stored: a handle left there would list
// whatever record takes it next.
std::set<std::int32_t> UnclearedListed(short account) {
  CardSet set(account);
  std::set<std::int32_t> listed;
  for (const String& key : PrfKeyNames(static_cast<HINI>(set.cache), AccountApplication(kCard, account, kUnclearedSuffix)))
    listed.insert(GuiVal(key).ToLong());
  return listed;
}

_ACCOUNT AccountOf(short account) {
  ProfileCache cache = 0;
  _ACCOUNT a;
  a.hAccount = account;
  AccountRead(&cache, kCard, &a);
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  return a;
}

// ---- a record's change ----

TEST(ChangePlanRecount, EachChangeOfARecordLeavesFiguresThatAgreeWithTheRecords) {
  const struct {
    const char* name;
    const char* payee;
    std::function<void(ChangePlan&, _REC)> change;
  } cases[] = {
      {"moved from 10 January to 20 March, past the February records", "Moved",
       [](ChangePlan& p, _REC r) {
         r.sMonth = 3, r.sDay = 20;
         p.PutRecord(r);
       }},
      {"moved from 25 March to 3 January, before every record", "March",
       [](ChangePlan& p, _REC r) {
         r.sMonth = 1, r.sDay = 3;
         p.PutRecord(r);
       }},
      {"the cleared record of 10 January removed", "Moved", [](ChangePlan& p, _REC r) { p.RemoveRecord(kBank, r.lhRec); }},
      {"an uncleared record removed", "February 2", [](ChangePlan& p, _REC r) { p.RemoveRecord(kBank, r.lhRec); }},
      {"an uncleared record cleared", "Open",
       [](ChangePlan& p, _REC r) {
         r.bCleared = 1;
         p.PutRecord(r);
       }},
      {"an amount changed in place", "February 1",
       [](ChangePlan& p, _REC r) {
         RecSetText(r.szAmount, "-200.00");
         p.PutRecord(r);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    MakeCard(home);
    ASSERT_EQ(Faults(kBank), "") << "the card as made";
    const _REC before = Named(kBank, c.payee);
    ASSERT_NE(before.lhRec, 0);
    int messages = 0;
    StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) { ++messages; });
    {
      ChangePlan plan(kCard, {kBank}, "Change");
      ASSERT_TRUE(plan.held());
      c.change(plan, before);
      EXPECT_EQ(plan.Run(), 0);
    }
    StoreSetMessageBoxHook(nullptr);
    EXPECT_EQ(messages, 0);
    const std::set<std::int32_t> listed = UnclearedListed(kBank);  // before a listing prunes it
    EXPECT_EQ(Faults(kBank), "");
    EXPECT_EQ(Faults(kVisa), "") << "the other account untouched";
    _REC after;
    bool present = false;
    {
      CardSet set(kBank);
      for (const _REC& r : Records(set, kBank))
        if (r.lhRec == before.lhRec) after = r, present = true;
    }
    EXPECT_EQ(listed.count(before.lhRec) != 0, present && after.bCleared == 0)
        << "the uncleared list holds the record exactly while it stands uncleared";
  }
}

// The February running balances after the record of 10 January moved past them, figured from
// the records: they no longer hold its 100.00.
TEST(ChangePlanRecount, ARecordMovedLaterLeavesTheBalancesBetweenWithoutIt) {
  TempHome home;
  MakeCard(home);
  _REC moved = Named(kBank, "Moved");
  moved.sMonth = 3, moved.sDay = 20;
  {
    ChangePlan plan(kCard, {kBank}, "Move");
    plan.PutRecord(moved);
    ASSERT_EQ(plan.Run(), 0);
  }
  // What stands before February once it moved: the uncleared -7.50 of 20 January alone.
  Scaled open = GuiVal(String("-7.50"));
  for (const auto& [payee, amount] : {std::pair{"February 1", "-20.00"}, std::pair{"February 2", "-30.00"}}) {
    _REC r = Named(kBank, payee);
    open += GuiVal(String(amount));
    std::memcpy(r.szAmount, r.szBalance, sizeof r.szAmount);
    EXPECT_EQ(RecAmount(r).Text().str(), open.Text().str()) << payee;
  }
}

// ---- the import's take back ----

// An import writes records in one account or two, each summed as the import does; TakeBack
// leaves every account's ending and forward balances as they were before it, with figures
// that agree with the records, and says so once.
TEST(ChangeAddedTakeBack, TheBalancesAreThoseBeforeTheImport) {
  const struct {
    const char* name;
    std::vector<Line> imported;
  } cases[] = {
      {"two cleared records", {{kBank, 2024, 2, 10, "250.00", 1, "New 1"}, {kBank, 2024, 3, 30, "-40.00", 1, "New 2"}}},
      {"a cleared and an uncleared record",
       {{kBank, 2024, 1, 1, "-60.00", 0, "New 1"}, {kBank, 2024, 2, 28, "15.25", 1, "New 2"}}},
      {"a record in each account",
       {{kBank, 2024, 1, 15, "33.00", 1, "New 1"}, {kVisa, 2024, 2, 20, "-44.00", 1, "New 2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    MakeCard(home);
    const _ACCOUNT bank = AccountOf(kBank), visa = AccountOf(kVisa);
    int messages = 0;
    StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) { ++messages; });
    {
      ChangeAdded added(kCard, "QIF import");
      for (const Line& l : c.imported) {
        Write(l.account, l);
        CardSet set(l.account);
        _REC from;
        from.hAccount = l.account;
        from.sYear = l.y, from.sMonth = l.m, from.sDay = l.d;
        AccountSum(set.file, &set.info, set.cache, kCard, &from);
      }
      ASSERT_EQ(added.added(), c.imported.size());
      EXPECT_FALSE(AccountOf(kBank).iEnd == bank.iEnd && AccountOf(kVisa).iEnd == visa.iEnd)
          << "the import moved a balance";
      EXPECT_EQ(added.TakeBack(), 0);
    }
    StoreSetMessageBoxHook(nullptr);
    EXPECT_EQ(messages, 1);
    for (const auto& [account, was] : {std::pair{kBank, bank}, std::pair{kVisa, visa}}) {
      const _ACCOUNT now = AccountOf(account);
      EXPECT_EQ(now.iEnd.Text().str(), was.iEnd.Text().str()) << "ending balance of account " << account;
      EXPECT_EQ(now.iFor.Text().str(), was.iFor.Text().str()) << "forward balance of account " << account;
      EXPECT_EQ(Faults(account), "") << "account " << account;
    }
    for (const Line& l : c.imported) {
      CardSet set(l.account);
      for (const _REC& r : Records(set, l.account)) EXPECT_NE(GuiStrTrim(RecText(r.szPayee)).str(), l.payee);
    }
  }
}

// ---- a take back stopped on its way ----

// The change: "February 1" made -200.00, then a staged file renamed over a name that is a
// folder holding a file. The rename fails and the plan is taken back.
short AmountThenBlockedRename() {
  ChangePlan plan(kCard, {kBank}, "Blocked");
  if (!plan.held()) return -1;
  _REC r = Named(kBank, "February 1");
  RecSetText(r.szAmount, "-200.00");
  plan.PutRecord(r);
  plan.RenameFile("folio.1\\staged.new", "folio.1\\staged.dat");
  return plan.Run();
}

void MakeBlockedCard(const TempHome& home) {
  MakeCard(home);
  testing_support::WriteFileBytes(home.file("folio.1/staged.new"), "staged");
  fs::create_directories(home.file("folio.1/staged.dat/inside"));
}

// The account and the staged file as the next open leaves them, with the figures' faults.
std::string OpenedState() {
  return InChild([](int fd) {
    StoreSetMessageBoxHook([](const String&, const String&, unsigned long) {});
    {
      CardSet set(kBank);
      AccountStoppedSaveFinish(set.file, &set.info, &set.cache, kCard, kBank);
    }
    std::string out = Faults(kBank);
    out += "February 1 " + GuiStrTrim(RecText(Named(kBank, "February 1").szAmount)).str();
    out += fs::is_regular_file("folio.1/staged.dat") ? " renamed" : " not renamed";
    out += fs::exists("folio.1/staged.new") ? " staged" : "";
    Put(fd, out);
  });
}

// Whether the card profile holds a plan decided to be taken back.
bool BackMarked() {
  return InChild([](int fd) {
           CardSet set(kBank);
           const HINI card = static_cast<HINI>(set.cache);
           ULONG size = 0;
           if (!PrfQueryProfileSize(card, "Changes", nullptr, &size) || size == 0) return;
           std::string names(size, '\0');
           PrfQueryProfileData(card, "Changes", nullptr, names.data(), &size);
           if (names.find(".back") != std::string::npos) Put(fd, "back");
         }) == "back";
}

// Stopped at each write after the plan was marked to be taken back, with what blocked the
// rename gone before the next open: the open puts "February 1" back and never renames.
TEST(ChangePlanTakeBack, AStopAfterTheTakeBackWasDecidedIsFinishedAsATakeBack) {
  TempHome home;
  ASSERT_EQ(InChild([&](int) { MakeBlockedCard(home); }), "");
  const std::string before = OpenedState();
  ASSERT_NE(before.find("February 1 -20.00 not renamed staged"), std::string::npos) << before;
  bool stopped = true;
  const std::string run = InChild(
      [](int fd) {
        int shown = 0;
        StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) { ++shown; });
        dos::FaultArm(0);
        const short r = AmountThenBlockedRename();
        Put(fd, std::to_string(r != 0) + " " + std::to_string(shown) + " " + std::to_string(dos::FaultWrites()));
      },
      &stopped);
  ASSERT_FALSE(stopped);
  ASSERT_EQ(run.substr(0, 4), "1 1 ") << "refused, taken back, said once";
  const std::uint64_t writes = std::stoull(run.substr(4));
  EXPECT_EQ(OpenedState(), before);
  int marked = 0;
  for (std::uint64_t n = 1; n <= writes; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(writes));
    ASSERT_EQ(InChild([&](int) { MakeBlockedCard(home); }), "");
    InChild(
        [n](int) {
          StoreSetMessageBoxHook([](const String&, const String&, unsigned long) {});
          dos::FaultArm(n);
          AmountThenBlockedRename();
        },
        &stopped);
    EXPECT_TRUE(stopped);
    // Before the mark the next open makes the plan again, meets the blocked name again and
    // takes it back; after it, the open takes it back whatever the rename would do now.
    if (BackMarked()) {
      ++marked;
      fs::remove_all(home.file("folio.1/staged.dat"));
    }
    EXPECT_EQ(OpenedState(), before);
  }
  EXPECT_GE(marked, 2) << "stops after the mark, before and after the record was put back";
}

}  // namespace
