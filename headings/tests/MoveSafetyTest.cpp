// Every command that moves a category's records stopped before each of its writes in turn,
// then the category editor started again, as the next start after a stop: the card holds
// what it held before the command or what an unstopped run leaves, never half; the user's
// retry then leaves exactly that, nothing twice. Compared by names (paths, payees), since
// the handles a run hands out may differ between runs.
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <random>
#include <set>

#include "headings/tests/Fixture.h"
#include "platform/testing/ChildProcess.h"
#include "store/AccountSet.h"
#include "store/Memorized.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"

namespace headings_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::TestProgram;

class MoveSafety : public HeadingsFixture {
 protected:
  // The card: Diesel's records in an open and a closed account (one a split line), a
  // memorized item and its split line on Diesel, a weekly budget of Diesel, and records of
  // other categories beside them.
  void MakeCard() {
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (e.path().filename().string().rfind("folio.1", 0) == 0 || e.path().filename() == kScratchProfile)
        fs::remove_all(e.path());
    fs::create_directory(home_.file("folio.1"));
    const std::int32_t diesel = diesel_ = Category("Car:Fuel:Diesel", kCategoryExpense);
    const std::int32_t food = Category("Food", kCategoryExpense);
    Category("Home", kCategoryExpense);
    _BUDGET b;
    b.hBudget = b.hCat = diesel;
    b.sYear = 2025;
    b.iBudget[0] = Scaled::FromPrefix("5000");
    b.sFrequency = 1;
    b.sDayOfWeek = 3;
    EXPECT_EQ(BudgetWrite(profile_.cache(), kCard, &b), 0);
    const short open = NewAccount("Current"), closed = NewAccount("Old", true);
    const std::int32_t parent = Record(open, 0);
    Record(open, diesel, parent);
    Record(open, food, parent);
    Record(open, diesel);
    Record(open, food);
    Record(closed, diesel);
    _MEMORIZED m;
    m.szMem = "Fill up";
    m.hCat = diesel;
    m.iAmount = Scaled::FromPrefix("-40");
    EXPECT_EQ(MemWrite(profile_.cache(), kCard, &m), 0);
    _MEMORIZED line;
    line.szMem = "Fill up";
    line.hParent = m.handle;
    line.hCat = diesel;
    EXPECT_EQ(MemWrite(profile_.cache(), kCard, &line), 0);
    profile_.Close();
  }

  // What the card holds, by names: categories, each record's category, memorized items and
  // budgets.
  std::string Snap() {
    std::map<std::int32_t, std::string> names;
    std::multiset<std::string> out;
    ProfileCache cache = 0;
    {
      _CATEGORY c;
      short deleted = 0, started = 0;
      String keys;
      while (CategoriesList(&cache, kCard, &c, 1, &deleted, &started, &keys) == 0) {
        names[c.hCat] = std::to_string(c.sCatType) + ":" + c.szCat.str();
        out.insert("category " + names[c.hCat]);
        _BUDGET budget;
        short bs = 0;
        String bk;
        while (BudgetsList(&cache, kCard, c.hCat, &budget, &bs, &bk) == 0)
          out.insert("budget " + names[c.hCat] + " " + std::to_string(budget.sYear) + " " + budget.iBudget[0].ToString() +
                     " every " + std::to_string(budget.sFrequency) + "/" + std::to_string(budget.sDayOfWeek));
      }
    }
    auto name = [&](std::int32_t h) { return h == 0 ? std::string("none") : names.count(h) ? names[h] : "gone " + std::to_string(h); };
    {
      _MEMORIZED m;
      short started = 0;
      String keys;
      while (MemsList(&cache, kCard, &m, &started, &keys) == 0)
        out.insert("memorized " + m.szMem.str() + (m.hParent ? " line " : " ") + name(m.hCat));
    }
    if (cache) PrfClose(static_cast<HINI>(cache));
    for (short account : {short(1), short(2)}) {
      AccountSet set(kCard, account);
      if (!set.IsOpen()) {
        out.insert("account " + std::to_string(account) + " does not open");
        continue;
      }
      std::string r(TransRecord::kSize, ' ');
      SETINDEXPOINTERBEFORE(set.file(), r.data(), 0);
      while (READINDEXFWDUNLOCKED(set.file(), r.data()) == 0) {
        _REC rec;
        TransRecord::decode(std::span<const char, TransRecord::kSize>(r.data(), TransRecord::kSize), rec);
        out.insert("record " + std::to_string(account) + (rec.lhParent ? " line " : " ") + name(rec.hCat));
      }
    }
    std::string text;
    for (const std::string& s : out) text += s + "\n";
    return text;
  }

  // The program run with a command; its writes when it ended by itself, -1 when it stopped.
  static long Run(const std::vector<std::string>& command, long stopAt = 0) {
    std::vector<std::string> args{"1"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<std::string> env;
    if (stopAt > 0) env.push_back("QUONDAR_FAULT_WRITE=" + std::to_string(stopAt));
    ChildProcess mover(TestProgram("headings_mover"), args, env);
    long writes = -1;
    for (std::string l = mover.readLine(); !l.empty(); l = mover.readLine())
      if (l.rfind("writes ", 0) == 0) writes = std::stol(l.substr(7));
    return mover.wait() == 0 ? writes : -1;
  }

  // The book's open of the card's first account alone, as the ledger makes it before it
  // reads a line: no category editor starts.
  static void BookOpens() {
    AccountSet set(kCard, 1);
    ASSERT_TRUE(set.IsOpen());
    AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), kCard, 1);
  }

  std::int32_t diesel_ = 0;

  void Sweep(const std::vector<std::string>& command, const std::function<void()>& nextOpen = [] { Run({"open"}); }) {
    MakeCard();
    const std::string before = Snap();
    const long writes = Run(command);
    ASSERT_GT(writes, 0);
    const std::string after = Snap();
    ASSERT_NE(before, after) << "the command changes the card";
    // The first and last writes, and some between from a fixed seed.
    std::set<long> stops;
    for (long n = 1; n <= std::min(writes, 10L); ++n) stops.insert(n);
    for (long n = std::max(1L, writes - 9); n <= writes; ++n) stops.insert(n);
    std::mt19937 seed(20261227);
    for (int i = 0; i < 8 && writes > 1; ++i) stops.insert(1 + static_cast<long>(seed() % static_cast<unsigned>(writes)));
    for (long n : stops) {
      SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(writes));
      MakeCard();
      Run(command, n);
      nextOpen();
      const std::string next = Snap();
      EXPECT_TRUE(next == before || next == after) << next;
      Run(command);
      EXPECT_EQ(Snap(), after) << "the retry finishes, nothing twice";
    }
  }
};

TEST_F(MoveSafety, MergeStoppedAnywhere) { Sweep({"merge", "Car:Fuel:Diesel", "Food"}); }
TEST_F(MoveSafety, DeleteStoppedAnywhere) { Sweep({"delete", "Car:Fuel:Diesel"}); }
TEST_F(MoveSafety, SwapTypeStoppedAnywhere) { Sweep({"swap", "Car:Fuel:Diesel"}); }
TEST_F(MoveSafety, PromoteStoppedAnywhere) { Sweep({"promote", "Car:Fuel:Diesel"}); }
TEST_F(MoveSafety, DropUnderStoppedAnywhere) { Sweep({"drop", "Car:Fuel:Diesel", "Home"}); }

// The same stops, then only a book's open of one account: the move is finished there, the
// category gone with its memorized items moved, without the editor starting again.
TEST_F(MoveSafety, MergeStoppedAnywhereThenTheBookOpens) { Sweep({"merge", "Car:Fuel:Diesel", "Food"}, BookOpens); }
TEST_F(MoveSafety, DeleteStoppedAnywhereThenTheBookOpens) { Sweep({"delete", "Car:Fuel:Diesel"}, BookOpens); }
TEST_F(MoveSafety, SwapTypeStoppedAnywhereThenTheBookOpens) { Sweep({"swap", "Car:Fuel:Diesel"}, BookOpens); }

// A book saving records of Diesel, as it read the category before, while the editor merges
// Diesel into Food in another program, then saving more once the merge stands: every record
// lands on a category that stands (the saves during the merge carried over by it or after
// it, those after it following Diesel's records to Food), none is lost.
TEST_F(MoveSafety, AMergeBesideASavePutsNoRecordOnTheCategoryItRemoved) {
  MakeCard();
  ChildProcess saver(TestProgram("archives_saver"), {"1", "1", std::to_string(diesel_)});
  ASSERT_EQ(saver.readLine(), "ready");
  saver.writeLine("write 3000");
  ASSERT_EQ(saver.readLine(), "started");
  ASSERT_GT(Run({"merge", "Car:Fuel:Diesel", "Food"}), 0);
  EXPECT_EQ(saver.readLine(), "wrote 3000");
  saver.writeLine("write 25");
  EXPECT_EQ(saver.readLine(), "started");
  EXPECT_EQ(saver.readLine(), "wrote 25") << "saves after the merge are kept";
  saver.closeStdin();
  EXPECT_EQ(saver.wait(), 0);
  const std::string snap = Snap();
  EXPECT_EQ(snap.find("gone "), std::string::npos) << snap;
  EXPECT_EQ(snap.find("Diesel"), std::string::npos) << "the category went, and everything of it" << snap;
  std::istringstream lines(snap);
  int food = 0;
  for (std::string l; std::getline(lines, l);) food += l == "record 1 2:Food";
  EXPECT_EQ(food, 1 + 1 + 3000 + 25) << "the account's Food and Diesel records before, and every save";
}

}  // namespace
}  // namespace headings_test

namespace headings_test {
namespace {

// What each command carries: every record and split line, the memorized item and its split
// line, and the budget years with their frequency and weekday; nothing is left on a category
// that is gone.
TEST_F(MoveSafety, EachCommandTakesRecordsMemorizedItemsAndBudgetsAlong) {
  const struct {
    std::vector<std::string> command;
    std::string from, to;  // the category whose records, memorized items and budgets move
    bool budgetsToo;       // its budget years follow it (else they go with it)
  } cases[] = {
      {{"merge", "Car:Fuel:Diesel", "Food"}, "2:Car:Fuel:Diesel", "2:Food", false},
      {{"delete", "Car:Fuel:Diesel"}, "2:Car:Fuel:Diesel", "none", false},
      {{"swap", "Car:Fuel:Diesel"}, "2:Car:Fuel:Diesel", "1:Car:Fuel:Diesel", true},
      {{"promote", "Car:Fuel:Diesel"}, "2:Car:Fuel:Diesel", "2:Car:Diesel", true},
      {{"demote", "Food"}, "2:Food", "2:Car:Food", true},
      {{"drop", "Car:Fuel:Diesel", "Home"}, "2:Car:Fuel:Diesel", "2:Home:Diesel", true},
  };
  // Every line of the card but its categories, with the moved category's name changed.
  const auto moved = [](const std::string& snap, const std::string& from, const std::string& to, bool budgets) {
    std::multiset<std::string> out;
    std::istringstream in(snap);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("category ", 0) == 0) continue;
      if (from.empty()) {
        out.insert(line);
        continue;
      }
      const bool budget = line.rfind("budget ", 0) == 0;
      const std::string own = budget ? "budget " + from + " " : " " + from;
      const auto at = line.find(own);
      const bool ends = budget || (at != std::string::npos && at + own.size() == line.size());
      if (at != std::string::npos && ends) {
        if (budget && !budgets) continue;
        line.replace(at + (budget ? 7 : 1), from.size(), to);
      }
      out.insert(line);
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command[0]);
    MakeCard();
    const std::string before = Snap();
    ASSERT_GT(Run(c.command), 0);
    const std::string after = Snap();
    EXPECT_EQ(after.find("gone"), std::string::npos) << after;
    EXPECT_EQ(after.find("category " + c.from + "\n"), std::string::npos) << "the old path is gone\n" << after;
    if (c.to != "none") {
      EXPECT_NE(after.find("category " + c.to + "\n"), std::string::npos) << after;
    }
    const auto want = moved(before, c.from, c.to, c.budgetsToo);
    EXPECT_EQ(moved(after, "", "", false), want) << after;
  }
}

}  // namespace
}  // namespace headings_test
