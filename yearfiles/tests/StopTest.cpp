// A year archive's create and restore stopped before each of their writes in turn (every one
// of a run of up to 600 writes, so every step boundary; past that the first and last dozen
// and writes from a fixed seed), in a child process as a program is killed: the account opened as the book opens it holds exactly what it held before the run
// or what an unstopped run leaves (records, balances, forward balance, year counters, the
// uncleared list, the archive), and the user's retry leaves exactly the latter. With no stop,
// create then restore leave the forward balance equal to the cleared records' sum.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "platform/dos/FaultCount.h"
#include "platform/testing/ChildRun.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/ProfileRecords.h"
#include "store/RecordSupport.h"
#include "store/Uncleared.h"
#include "store/tests/AccountFigures.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

namespace fs = std::filesystem;
using testing_support::InChild;
using testing_support::Put;

class StopTest : public YearFixture {
 protected:
  // Forty records over 2024 and 2025: cleared and not, one voided, two split, a balance-
  // forward record of an earlier update of 2024 among them.
  void Records40() {
    for (int i = 0; i < 36; ++i) {
      const short year = static_cast<short>(i % 6 == 5 ? 2025 : 2024);
      const std::string amount = std::to_string((i % 2 ? -1 : 1) * (1000 + 37 * i) + 300);
      const short cleared = i % 4 == 3 ? 0 : 1;
      const short voided = i == 10 ? 1 : 0;
      Line l{year, static_cast<short>(1 + (i * 5) % 12), static_cast<short>(1 + (i * 7) % 28), amount.c_str(), cleared,
             voided};
      const std::string payee = "Payee " + std::to_string(i);
      if (i == 4 || i == 13) {
        const std::int32_t parent = Write(l, payee.c_str(), 0, 1);
        Write({l.y, l.m, l.d, "600", 0}, (payee + " one").c_str(), parent);
        Write({l.y, l.m, l.d, amount.c_str(), 0}, (payee + " two").c_str(), parent);
      } else {
        Write(l, payee.c_str());
      }
    }
    Sum();
  }

  // The card's files as they stand (the profiles with their logs), to start every stopped run from.
  static bool CardFile(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.rfind("folio.", 0) == 0 || name.rfind("qdhub.ini", 0) == 0;
  }
  void Keep() {
    CloseSet();
    fs::remove_all(kept_);
    fs::create_directories(kept_);
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (CardFile(e.path())) fs::copy(e.path(), kept_ / e.path().filename(), fs::copy_options::recursive);
    Reopen();
  }
  void PutBack() {
    CloseSet();
    for (const auto& e : fs::directory_iterator(home_.install()))
      if (CardFile(e.path())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(kept_))
      fs::copy(e.path(), home_.install() / e.path().filename(), fs::copy_options::recursive);
  }

  // What the account and its archive hold after the book's open, without the handles a run
  // happened to take; what is inconsistent goes into *error.
  std::string State(std::string* error) {
    Reopen();
    AccountStoppedSaveFinish(file_, &info_, &cache_, kCard, account_);
    auto all = Records();
    std::multiset<std::string> lines;
    for (const _REC& r : all)
      lines.insert(std::to_string(r.sYear) + "-" + std::to_string(r.sMonth) + "-" + std::to_string(r.sDay) + " " +
                   GuiStrTrim(RecText(r.szAmount)).str() + " " + GuiStrTrim(RecText(r.szPayee)).str() +
                   (r.lhParent ? " line" : "") + " c" + std::to_string(r.bCleared) + "v" + std::to_string(r.bVoid) +
                   "f" + std::to_string(r.sFlag) + (r.hLinkAcct ? " linked" : ""));
    *error += store_test::AccountFiguresFaults(all, file_, &info_, &cache_, kCard, account_, 2023, 2026);
    if (savings_ != 0) lines.insert(SavingsState(all, error));
    const _ACCOUNT a = Account();
    const HINI card = static_cast<HINI>(cache_);
    ULONG size = 0;
    if (PrfQueryProfileSize(card, "Changes", nullptr, &size) && size > 0) *error += "a note left; ";
    for (const char* tail : {".old", ".gone"})
      if (FileExists(Path(2024) + String(tail))) *error += std::string("a file ") + tail + " left; ";
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    out += "end " + a.iEnd.Text().str() + " forward " + a.iFor.Text().str();
    out += " archive " + std::to_string(FileExists(Path(2024)) ? Size(2024) : -1);
    CloseSet();
    return out;
  }

  // The account a transfer line moves money to: its records, and whether each side of a
  // transfer points at the other.
  std::string SavingsState(const std::vector<_REC>& archived, std::string* error) {
    AccountSet set(kCard, savings_);
    AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), kCard, savings_);
    const std::vector<_REC> all = programs_testing::RecordsOf(set.file(), set.info());
    *error += store_test::AccountFiguresFaults(all, set.file(), set.info(), set.cache(), kCard, savings_, 2023, 2026);
    std::string out = "savings:";
    for (const _REC& m : all) {
      std::string side = " unlinked";
      for (const _REC& r : archived)
        if (m.hLinkAcct == account_ && r.lhRec == m.lhLink)
          side = r.hLinkAcct == savings_ && r.lhLink == m.lhRec ? " both ways" : " one way";
      out += " " + GuiStrTrim(RecText(m.szAmount)).str() + side;
    }
    for (const _REC& r : archived)
      if (r.hLinkAcct != 0 && r.hLinkAcct != savings_) *error += "a link to another account; ";
    return out;
  }

  struct Seen {
    std::string state, error;
  };
  Seen Opened() {
    const std::string out = InChild([&](int fd) {
      std::string error;
      const std::string state = State(&error);
      Put(fd, error + "\x01" + state);
    });
    const std::size_t at = out.find('\x01');
    if (at == std::string::npos) return {out, "no state"};
    return {out.substr(at + 1), out.substr(0, at)};
  }
  // The command in a child stopped before write n (0: never); the writes it made.
  std::uint64_t Stopped(const std::function<ArchiveOutcome()>& command, std::uint64_t n, bool* stopped) {
    const std::string out = InChild([&](int fd) {
      CloseSet();
      dos::FaultArm(n);
      command();
      Put(fd, std::to_string(dos::FaultWrites()));
    }, stopped);
    return out.empty() ? 0 : std::stoull(out);
  }

  static std::vector<std::uint64_t> Stops(std::uint64_t writes, std::size_t sample) {
    std::set<std::uint64_t> at;
    for (std::uint64_t n = 1; n <= std::min<std::uint64_t>(writes, 12); ++n) at.insert(n);
    for (std::uint64_t n = writes > 12 ? writes - 11 : 1; n <= writes; ++n) at.insert(n);
    std::mt19937_64 seed(2024);
    std::uniform_int_distribution<std::uint64_t> any(1, writes);
    while (at.size() < std::min<std::uint64_t>(writes, sample)) at.insert(any(seed));
    return {at.begin(), at.end()};
  }

  // From the kept files: the unstopped run, then each stop, the open after it and the retry.
  void Sweep(const std::function<ArchiveOutcome()>& command, std::size_t sample) {
    PutBack();
    const Seen before = Opened();
    ASSERT_EQ(before.error, "");
    bool stopped = true;
    const std::uint64_t writes = Stopped(command, 0, &stopped);
    ASSERT_FALSE(stopped);
    const Seen after = Opened();
    ASSERT_EQ(after.error, "");
    ASSERT_NE(before.state, after.state);
    ASSERT_GT(writes, 40u);
    for (std::uint64_t n : Stops(writes, sample)) {
      PutBack();
      Stopped(command, n, &stopped);
      EXPECT_TRUE(stopped) << "write " << n << " of " << writes;
      const Seen open = Opened();
      EXPECT_EQ(open.error, "") << "stopped before write " << n << " of " << writes;
      EXPECT_TRUE(open.state == before.state || open.state == after.state)
          << "stopped before write " << n << " of " << writes << ":\n" << open.state << "\nbefore:\n" << before.state;
      Stopped(command, 0, &stopped);
      const Seen retried = Opened();
      EXPECT_EQ(retried.error, "") << "the retry after a stop before write " << n;
      EXPECT_EQ(retried.state, after.state) << "the retry after a stop before write " << n << " of " << writes;
      EXPECT_FALSE(FileExists(Path(2024) + String(".new"))) << "the retry after a stop before write " << n;
    }
  }

  ArchiveOutcome CreateAlone(short item = kWholeYearItem) {
    return ArchiveCreate(Target(2024), item, [](const String&) {});
  }
  ArchiveOutcome RestoreAlone() { return ArchiveRestore(Target(2024), [](const String&) {}); }

  fs::path kept_ = home_.root() / "kept";
  short savings_ = 0;
};

TEST_F(StopTest, ACreateStoppedAtAnyWriteLeavesTheAccountBeforeOrAfterAndTheRetryFinishes) {
  Records40();
  ASSERT_EQ(Create(2024, 4), ArchiveOutcome::kDone);  // an earlier update: to the end of May
  Keep();
  Sweep([&] { return CreateAlone(); }, 600);
}

TEST_F(StopTest, ARestoreStoppedAtAnyWriteLeavesTheAccountArchivedOrRestoredAndTheRetryFinishes) {
  Records40();
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  Keep();
  Sweep([&] { return RestoreAlone(); }, 600);
}

// A restore that gives a transfer line its mirror back writes the other account too: stopped
// anywhere, both accounts are as archived (the mirror naming the archived line) or as
// restored (the two pointing at each other).
TEST_F(StopTest, ARestoreOfATransferLineStoppedAtAnyWriteLeavesBothAccountsBeforeOrAfter) {
  savings_ = programs_testing::MakeAccount(&cache_, {"Savings"});
  Write({2024, 1, 5, "1000"}, "Opening");
  const std::int32_t parent = Write({2024, 4, 2, "-3000"}, "Shop", 0, 1);
  Write({2024, 4, 2, "-1000", 0}, "Groceries", parent);
  programs_testing::RecordRow aside{2024, 4, 2, "-2000", "Put aside"};
  aside.parent = parent;
  aside.linkTo = savings_;
  programs_testing::WriteRecord(file_, &info_, cache_, account_, aside);
  Write({2024, 5, 1, "-70", 0}, "Open");
  Sum();
  ASSERT_EQ(Create(2024), ArchiveOutcome::kDone);
  LaterDay();  // the restore's handles are not the archived ones
  Keep();
  Sweep([&] { return RestoreAlone(); }, 600);
  PutBack();
  ASSERT_EQ(RestoreAlone(), ArchiveOutcome::kDone);
  std::string error;
  EXPECT_NE(State(&error).find(" both ways"), std::string::npos) << "the line and its mirror point at each other";
  EXPECT_EQ(error, "");
}

// Cleared 2024 records archived and given back: the forward balance is the cleared records'
// sum after each (it was raised by the archived amount once per run).
TEST_F(StopTest, CreateThenRestoreLeaveTheForwardBalanceEqualToTheClearedSum) {
  Write({2024, 1, 5, "10000"});
  Write({2024, 2, 5, "20000"});
  Write({2024, 3, 5, "5000", 0});
  Sum();
  const auto cleared = [&] {
    Scaled sum;
    for (const _REC& r : Records())
      if (CountsForward(r)) sum += RecAmount(r);
    return sum;
  };
  ASSERT_EQ(Account().iFor, cleared());
  const Scaled forward = Account().iFor;
  EXPECT_EQ(Create(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Account().iFor, cleared());
  EXPECT_EQ(Account().iFor, forward);
  EXPECT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Account().iFor, cleared());
  EXPECT_EQ(Account().iFor, forward);
}

}  // namespace
}  // namespace yearfiles_test
