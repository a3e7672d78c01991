// Changes of many records made whole across a stop. A command folds the cleared records of
// 2023 into one summary record (the shape of a year archive), puts a profile key and renames
// a staged file in; an import adds records through the batch and one by one. Each is stopped
// before each of its writes in turn (a sample where they are many), then the account is
// opened as the book opens it: it holds exactly what it held before or what an unstopped run
// leaves, and the command's retry leaves exactly the latter, nothing twice.
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ChangePlan.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"
#include "store/RecordBatch.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/RecordLists.h"
#include "store/RecordReadAlone.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/Uncleared.h"
#include "platform/testing/ChildRun.h"
#include "store/tests/AccountFigures.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::TempHome;
using testing_support::InChild;
using testing_support::Put;
using namespace store_test;
using Set = CardSet;

constexpr short kSummaryFlag = -1;

std::string Trim(const String& s) {
  std::string t = s.str();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

_REC Line(int i, const char* prefix) {
  _REC r;
  r.hAccount = kBank;
  r.sYear = static_cast<short>(2023 + (i % 4 == 3 ? 1 : 0));
  r.sMonth = static_cast<short>(1 + (i * 5) % 12);
  r.sDay = static_cast<short>(1 + (i * 7) % 28);
  RecSetText(r.szAmount, std::to_string((i % 2 ? -1 : 1) * (1000 + 37 * i) + 100).c_str());
  RecSetText(r.szPayee, (prefix + std::to_string(i)).c_str());
  r.bCleared = i % 3 == 2 ? 0 : 1;
  return r;
}

// The card: 30 records in the bank account over 2023 and 2024, every third uncleared, two of
// them split into two lines; summed as a book leaves it.
void MakeCard(const TempHome& home) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  Set bank(kBank);
  for (int i = 0; i < 30; ++i) {
    _REC r = Line(i, "Old ");
    r.bSplit = (i == 4 || i == 9) ? 1 : 0;
    RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
    if (r.bSplit == 1) {
      for (int k = 0; k < 2; ++k) {
        _REC l = Line(i, "Line ");
        l.lhParent = r.lhRec;
        RecSetText(l.szPayee, ("Line " + std::to_string(i) + "/" + std::to_string(k)).c_str());
        RecordWrite(bank.file, &bank.info, bank.cache, kCard, &l, 1);
      }
    }
  }
  _REC from;
  from.hAccount = kBank;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  RecordUpdateBalance(bank.file, &bank.info, bank.cache, kCard, kBank);
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
  testing_support::WriteFileBytes(home.file("folio.1/fold.new"), "staged");
  testing_support::WriteFileBytes(home.file("folio.1/fold.dat"), "earlier");
}

// The command: the cleared top records of 2023 leave, their amount goes onto the summary
// record of 2023 (made when there is none). Nothing left to fold: nothing done.
short Fold() {
  ChangePlan plan(kCard, {kBank}, "Fold");
  if (!plan.held()) return -1;
  Set bank(kBank);
  plan.UseSet(kBank, bank.file, &bank.info);
  _REC cur;
  cur.hAccount = kBank;
  cur.sYear = 2023, cur.sMonth = 1, cur.sDay = 1;
  short started = 0;
  Scaled sum;
  _REC summary;
  bool haveSummary = false;
  int moved = 0;
  while (RecordsListFwd(bank.file, &bank.info, kCard, &cur, &started) == 0) {
    if (cur.sYear != 2023) break;
    if (cur.sFlag == kSummaryFlag) {
      summary = cur, haveSummary = true;
      continue;
    }
    if (!IsTopRecord(cur) || !cur.bCleared) continue;
    plan.RemoveRecord(kBank, cur.lhRec);
    if (CountsTotal(cur)) sum += RecAmount(cur);
    ++moved;
  }
  if (moved == 0) return 0;
  if (!haveSummary) {
    summary = _REC();
    summary.hAccount = kBank;
    if (plan.NewHandle(kBank, &summary.lhRec) != 0) return -2;
    summary.sYear = 2023, summary.sMonth = 12, summary.sDay = 31;
    RecSetText(summary.szPayee, "Summary 2023");
    summary.bCleared = 1;
    summary.sFlag = kSummaryFlag;
  } else {
    sum += RecAmount(summary);
  }
  summary.hAccount = kBank;
  RecSetAmount(summary.szAmount, sum);
  plan.PutRecord(summary);
  plan.PutKey(AccountApplication(kCard, kBank, ".fold"), "year", "2023");
  // The file a staged one replaces goes aside first and last of all away: a name filled twice.
  plan.RenameFile("folio.1\\fold.dat", "folio.1\\fold.old");
  plan.RenameFile("folio.1\\fold.new", "folio.1\\fold.dat");
  plan.RemoveFile("folio.1\\fold.old");
  return plan.Run();
}

// What the account holds after it is opened as the book opens it, in terms that do not
// depend on the handles a run happened to take; faults of its consistency go into `error`.
std::string State(std::string* error) {
  Set bank(kBank);
  AccountStoppedSaveFinish(bank.file, &bank.info, &bank.cache, kCard, kBank);
  const HINI card = static_cast<HINI>(bank.cache);
  std::multiset<std::string> lines;
  const std::vector<_REC> all = AccountRecords(bank.file, &bank.info, kCard, kBank);
  for (const _REC& r : all)
    lines.insert(Trim(RecText(r.szPayee)) + " " + RecAmount(r).Text().str() + (r.bCleared ? " c" : " u") +
                 (IsTopRecord(r) ? "" : " line"));
  *error += AccountFiguresFaults(all, bank.file, &bank.info, &bank.cache, kCard, kBank, 2022, 2025);
  // Split lines listed under their parents: every line must still have one.
  std::set<std::int32_t> tops;
  {
    _REC t;
    t.hAccount = kBank;
    t.sYear = 1901, t.sMonth = 1, t.sDay = 1;
    short s2 = 0;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &t, &s2) == 0)
      if (IsTopRecord(t)) tops.insert(t.lhRec);
    t = _REC();
    t.hAccount = kBank;
    t.sYear = 1901, t.sMonth = 1, t.sDay = 1;
    s2 = 0;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &t, &s2) == 0)
      if (!IsTopRecord(t) && tops.count(t.lhParent) == 0) *error += "a line without its record; ";
  }
  _ACCOUNT a;
  a.hAccount = kBank;
  AccountRead(&bank.cache, kCard, &a);
  ULONG size = 0;
  const String uncApp = AccountApplication(kCard, kBank, kUnclearedSuffix);
  for (const char* app : {"Changes"})
    if (PrfQueryProfileSize(card, app, nullptr, &size) && size > 0)
      *error += std::string(app) + " note left; " + testing_support::ReadFileBytes("qderror.log");
  char year[8] = {};
  PrfQueryProfileString(card, AccountApplication(kCard, kBank, ".fold").c_str(), "year", "", year, sizeof year);
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  out += "end " + a.iEnd.Text().str() + " forward " + a.iFor.Text().str() + " key " + year;
  out += std::filesystem::exists("folio.1/fold.new") ? " staged out" : " staged in";
  out += " file " + testing_support::ReadFileBytes("folio.1/fold.dat");
  if (std::filesystem::is_regular_file("folio.1/fold.old")) *error += "the file aside left; ";
  return out;
}


// The state after an open, with its faults and the messages shown, from a child.
struct Seen {
  std::string state, error;
  int messages = 0;
};
Seen Opened() {
  const std::string out = InChild([](int fd) {
    int messages = 0;
    StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) { ++messages; });
    std::string error;
    const std::string state = State(&error);
    Put(fd, std::to_string(messages) + "\x01" + error + "\x01" + state);
  });
  Seen s;
  const std::size_t a = out.find('\x01'), b = out.find('\x01', a + 1);
  if (a == std::string::npos || b == std::string::npos) return Seen{out, "no state", 0};
  s.messages = std::stoi(out.substr(0, a));
  s.error = out.substr(a + 1, b - a - 1);
  s.state = out.substr(b + 1);
  return s;
}

// The command in a child, stopped before write n (0: never); the writes it made.
std::uint64_t RunStopped(const std::function<short()>& command, std::uint64_t n, bool* stopped, int* messages) {
  const std::string out = InChild([&](int fd) {
    int shown = 0;
    StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) {
      ++shown;
      Put(fd, "m");
    });
    dos::FaultArm(n);
    const short r = command();
    Put(fd, "r" + std::to_string(r) + " w" + std::to_string(dos::FaultWrites()));
  }, stopped);
  *messages = static_cast<int>(std::count(out.begin(), out.end(), 'm'));
  const std::size_t w = out.find(" w");
  return w == std::string::npos ? 0 : std::stoull(out.substr(w + 2));
}

// The writes to stop before: every one of a small run, else the first and last dozen and a
// sample from a fixed seed.
std::vector<std::uint64_t> StopsOf(std::uint64_t writes, std::size_t sample) {
  std::set<std::uint64_t> at;
  for (std::uint64_t n = 1; n <= std::min<std::uint64_t>(writes, 12); ++n) at.insert(n);
  for (std::uint64_t n = writes > 12 ? writes - 11 : 1; n <= writes; ++n) at.insert(n);
  std::mt19937_64 seed(85);
  std::uniform_int_distribution<std::uint64_t> any(1, writes);
  while (at.size() < std::min<std::uint64_t>(writes, sample)) at.insert(any(seed));
  return {at.begin(), at.end()};
}

struct Ends {
  Seen before, after;
  std::uint64_t writes = 0;
};

Ends Unstopped(const TempHome& home, const std::function<short()>& command) {
  Ends e;
  EXPECT_EQ(InChild([&](int) { MakeCard(home); }), "");
  e.before = Opened();
  EXPECT_EQ(e.before.error, "") << "the card as made";
  bool stopped = true;
  int messages = 0;
  e.writes = RunStopped(command, 0, &stopped, &messages);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(messages, 0);
  e.after = Opened();
  EXPECT_EQ(e.after.error, "") << "the unstopped run";
  EXPECT_NE(e.before.state, e.after.state);
  return e;
}

void SweepStops(const TempHome& home, const std::function<short()>& command, const Ends& e, std::size_t sample,
                bool retryFinishes = true) {
  for (std::uint64_t n : StopsOf(e.writes, sample)) {
    ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
    bool stopped = false;
    int messages = 0;
    RunStopped(command, n, &stopped, &messages);
    EXPECT_TRUE(stopped) << "write " << n << " of " << e.writes;
    const Seen open = Opened();
    EXPECT_EQ(open.error, "") << "stopped before write " << n << " of " << e.writes;
    EXPECT_TRUE(open.state == e.before.state || open.state == e.after.state)
        << "stopped before write " << n << " of " << e.writes << ":\n" << open.state;
    EXPECT_LE(messages + open.messages, 1) << "write " << n;
    // An import that stood already is imported again by a retry, as one never stopped.
    if (!retryFinishes && open.state == e.after.state) continue;
    RunStopped(command, 0, &stopped, &messages);
    const Seen retried = Opened();
    EXPECT_EQ(retried.error, "") << "the retry after a stop before write " << n;
    EXPECT_EQ(retried.state, e.after.state) << "the retry after a stop before write " << n;
  }
}

TEST(ChangePlan, AStopBeforeAnyWriteOfAFoldLeavesTheStateBeforeOrAfterAndTheRetryFinishes) {
  TempHome home;
  const Ends e = Unstopped(home, Fold);
  ASSERT_GT(e.writes, 30u);
  // Everything of the fold took place: the folded records gone, the summary carries them.
  EXPECT_NE(e.after.state.find("Summary 2023"), std::string::npos);
  EXPECT_NE(e.after.state.find("key 2023 staged in"), std::string::npos);
  EXPECT_NE(e.before.state.find("key  staged out"), std::string::npos);
  SweepStops(home, Fold, e, 70);
}

// A second fold once the first stands finds nothing, and one made after new records came
// adds them to the summary already there: no second summary, nothing counted twice.
TEST(ChangePlan, ARetryOfADoneFoldChangesNothingAndALaterOneAddsToTheSameSummary) {
  TempHome home;
  const Ends e = Unstopped(home, Fold);
  bool stopped = false;
  int messages = 0;
  RunStopped(Fold, 0, &stopped, &messages);
  EXPECT_EQ(Opened().state, e.after.state);
  ASSERT_EQ(InChild([](int) {
              Set bank(kBank);
              _REC r = Line(100, "Late ");
              r.sYear = 2023;
              r.bCleared = 1;
              RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
              AccountSum(bank.file, &bank.info, bank.cache, kCard, &r);
            }),
            "");
  RunStopped(Fold, 0, &stopped, &messages);
  const Seen later = Opened();
  EXPECT_EQ(later.error, "");
  EXPECT_EQ(later.state.find("Late "), std::string::npos);
  EXPECT_EQ(std::count(later.state.begin(), later.state.end(), 'S'), 1) << later.state;
}

// Each write of a fold failing in turn (not stopping: the program goes on and meets the
// failure): the next open finds the state before or after, with figures that agree and no
// note left. A failure in a commit that drops the plan with its marks, or in one that writes
// the counts, leaves the plan to the next open, which finishes it without making a rename
// again. Only the removal of the file set aside, the last step, may leave that file.
TEST(ChangePlan, EachFailedWriteOfAFoldLeavesTheStateBeforeOrAfter) {
  TempHome home;
  const Ends e = Unstopped(home, Fold);
  const std::string aside = "the file aside left; ";
  for (std::uint64_t n : StopsOf(e.writes, 150)) {
    ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
    InChild([n](int) {
      StoreSetMessageBoxHook([](const String&, const String&, unsigned long) {});
      dos::FaultArm(n, dos::FaultMode::kFail);
      Fold();
    });
    Seen open = Opened();
    if (const auto at = open.error.find(aside); at != std::string::npos && open.state == e.after.state)
      open.error.erase(at, aside.size());
    EXPECT_EQ(open.error, "") << "write " << n << " of " << e.writes << " failed";
    EXPECT_TRUE(open.state == e.before.state || open.state == e.after.state)
        << "write " << n << " of " << e.writes << " failed:\n" << open.state;
  }
}

// A step that cannot be made (the name the old file goes aside to is a directory that holds a file):
// every step before it is taken back, the account is as before, and one message names it;
// a stop anywhere in that run leaves the same after the next open.
short FoldIntoBlockedName() {
  std::filesystem::create_directories("folio.1/fold.old/inside");
  return Fold();
}

TEST(ChangePlan, AStepThatFailsTakesTheWholeChangeBackAndSaysSoOnceEvenWhenStoppedOnTheWayBack) {
  TempHome home;
  ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
  const Seen before = Opened();
  bool stopped = true;
  int messages = 0;
  const std::uint64_t writes = RunStopped(FoldIntoBlockedName, 0, &stopped, &messages);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(messages, 1);
  Seen after = Opened();
  EXPECT_EQ(after.messages, 0);
  EXPECT_EQ(after.error, "");
  EXPECT_EQ(after.state, before.state);
  for (std::uint64_t n : StopsOf(writes, 40)) {
    ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
    RunStopped(FoldIntoBlockedName, n, &stopped, &messages);
    EXPECT_TRUE(stopped);
    const Seen open = Opened();
    EXPECT_EQ(open.error, "") << "write " << n;
    EXPECT_EQ(open.state, before.state) << "stopped before write " << n << " of " << writes;
    EXPECT_LE(messages + open.messages, 1) << "write " << n;
  }
}

// ---- the import's take back ----

constexpr int kImported = 600;

// The import: most lines through the batch, every fiftieth one by one.
short Import() {
  ChangeAdded added(kCard, "QIF import");
  Set bank(kBank);
  {
    RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank);
    batch.Expect(2023, 1, 1);
    for (int i = 0; i < kImported; ++i) {
      _REC r = Line(i, "New ");
      if (i % 50 == 7) {
        batch.EndRun();
        if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1) != 0) return -1;
      } else if (batch.Write(&r, 1) != 0) {
        return -1;
      }
    }
  }
  _REC from;
  from.hAccount = kBank;
  from.sYear = 2023, from.sMonth = 1, from.sDay = 1;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
  added.Done();
  return 0;
}

TEST(ChangeAdded, AnImportStoppedAnywhereIsTakenBackWholeAtTheNextOpenAndTheRetryAddsEachRecordOnce) {
  TempHome home;
  const Ends e = Unstopped(home, Import);
  ASSERT_GT(e.writes, static_cast<std::uint64_t>(kImported));
  for (int i : {0, 7, 599})
    EXPECT_NE(e.after.state.find("New " + std::to_string(i) + " "), std::string::npos) << i;
  SweepStops(home, Import, e, 50, false);
}

// An import whose later register links records it added earlier (a whole card's transfers
// between its accounts): the importer notes each rewrite's image as it notes every rewrite,
// those of its own records among them, and one record of the card before it. Taken back at the
// next open or by Cancel, what it added goes whole, never coming back through a rewrite's
// image, and the record of before stands as it was.
short ImportLinkingItsOwn(bool cancel) {
  ChangeAdded added(kCard, "QIF import");
  Set bank(kBank);
  std::vector<_REC> mine;
  for (int i = 0; i < 12; ++i) {
    _REC r = Line(i, "New ");
    if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1) != 0) return -1;
    mine.push_back(r);
  }
  _REC old;
  {
    _REC r;
    r.hAccount = kBank;
    r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
    short started = 0;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0)
      if (Trim(RecText(r.szPayee)) == "Old 2") old = r;
  }
  if (old.lhRec == 0) return -2;
  // The first and the last record it added, one between, and the record of before.
  for (_REC r : {mine[0], mine[5], mine[11], old}) {
    _REC read;
    read.lhRec = r.lhRec;
    std::string image;
    if (RecordReadAlone(bank.file, kCard, &read, &image) != 0) return -3;
    ChangeAddedNoteReplaced(kCard, kBank, r.lhRec, image);
    RecSetText(r.szPayee, ("Linked " + Trim(RecText(r.szPayee))).c_str());
    r.hAccount = kBank;
    if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1) != 0) return -4;
  }
  _REC from;
  from.hAccount = kBank;
  from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
  AccountSum(bank.file, &bank.info, bank.cache, kCard, &from);
  if (cancel) return added.TakeBack();
  added.Done();
  return 0;
}

TEST(ChangeAdded, AnImportThatLinkedItsOwnRecordsIsTakenBackWholeWhereverItStopped) {
  TempHome home;
  const Ends e = Unstopped(home, [] { return ImportLinkingItsOwn(false); });
  for (const char* linked : {"Linked New 0 ", "Linked New 5 ", "Linked New 11 ", "Linked Old 2 "})
    ASSERT_NE(e.after.state.find(linked), std::string::npos) << linked << "\n" << e.after.state;
  SweepStops(home, [] { return ImportLinkingItsOwn(false); }, e, 60, false);
  // Cancel at the end: the card as before, one message.
  ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
  bool stopped = true;
  int messages = 0;
  RunStopped([] { return ImportLinkingItsOwn(true); }, 0, &stopped, &messages);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(messages, 1);
  const Seen after = Opened();
  EXPECT_EQ(after.error, "");
  EXPECT_EQ(after.state, e.before.state);
}

// Cancel in the middle: everything the import added so far leaves, with its counts.
TEST(ChangeAdded, TakeBackRemovesEveryRecordAddedAndLeavesTheCountsOfBefore) {
  TempHome home;
  ASSERT_EQ(InChild([&](int) { MakeCard(home); }), "");
  const Seen before = Opened();
  ASSERT_EQ(InChild([](int fd) {
              int shown = 0;
              StoreSetMessageBoxHook([&](const String&, const String&, unsigned long) { ++shown; });
              ChangeAdded added(kCard, "QIF import");
              Set bank(kBank);
              RecordBatch batch(bank.file, &bank.info, bank.cache, kCard, kBank, 40);
              for (int i = 0; i < 100; ++i) {
                _REC r = Line(i, "New ");
                batch.Write(&r, 1);
              }
              _REC t = Line(500, "Transfer ");
              t.hLinkAcct = kVisa;
              t.hCat = kMaxRecordHandle + kVisa;
              batch.Write(&t, 1);
              batch.EndRun();
              if (added.added() < 100) Put(fd, "added " + std::to_string(added.added()) + "; ");
              if (added.TakeBack() != 0) Put(fd, "take back refused; ");
              if (shown != 1) Put(fd, "messages " + std::to_string(shown) + "; ");
              Set visa(kVisa);
              _REC m;
              m.hAccount = kVisa;
              m.sYear = 1901, m.sMonth = 1, m.sDay = 1;
              short started = 0;
              while (RecordsListFwd(visa.file, &visa.info, kCard, &m, &started) == 0) Put(fd, "a mirror stayed; ");
            }),
            "");
  const Seen after = Opened();
  EXPECT_EQ(after.error, "");
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.messages, 0);
}

// ---- a removal gone halfway, put back ----

// The shape of a removal of a split record that passed over a line another program holds,
// after a record removed before it: "Old 1" removed for good, then the split record "Old 4"
// and its first line, the second passed over; the two put back as noted. The command's retry
// finds "Old 1" gone and goes halfway again.
short HalfRemovalPutBack() {
  ChangeAdded noted(kCard, "Shred");
  Set bank(kBank);
  _REC plain, split;
  {
    _REC r;
    r.hAccount = kBank;
    r.sYear = 1901, r.sMonth = 1, r.sDay = 1;
    short started = 0;
    while (RecordsListFwd(bank.file, &bank.info, kCard, &r, &started) == 0) {
      if (Trim(RecText(r.szPayee)) == "Old 1") plain = r;
      if (Trim(RecText(r.szPayee)) == "Old 4") split = r;
    }
  }
  std::vector<_REC> lines;
  if (split.lhRec == 0 || RecordSplitLines(&bank.info, split.lhRec, &lines) != 0 || lines.size() != 2) return -1;
  std::vector<ChangeAddedImage> images;
  for (const _REC& r : {plain, split, lines[0], lines[1]}) {
    _REC read;
    read.lhRec = r.lhRec;
    std::string image;
    if (r.lhRec != 0 && RecordReadAlone(bank.file, kCard, &read, &image) == 0)
      images.push_back({kBank, r.lhRec, std::move(image)});
  }
  ChangeAddedNoteReplaced(kCard, images);
  if (plain.lhRec != 0) {
    if (const short r = RecordDelete(bank.file, &bank.info, bank.cache, kCard, &plain, kDeleteRemove)) return r;
    _REC from;
    from.hAccount = kBank;
    from.sYear = 1901, from.sMonth = 1, from.sDay = 1;
    if (const short r = AccountSum(bank.file, &bank.info, bank.cache, kCard, &from)) return r;
  }
  for (std::int32_t h : {split.lhRec, lines[0].lhRec}) {
    recio::Buffer b = recio::WithHandle(h);
    if (const short r = recio::Delete(bank.file, b, kTransKeyLength)) return r;
  }
  std::vector<ChangeAddedImage> back;
  for (const ChangeAddedImage& i : images)
    if (i.handle == split.lhRec || i.handle == lines[0].lhRec) back.push_back(i);
  const short r = ChangeAddedPutBack(kCard, back, kBank, bank.file, &bank.info);
  noted.Done();
  return r;
}

// Stopped before each write in turn, the next open finds the account as before (the whole
// command taken back) or as the unstopped run leaves it: the split record whole with both
// lines, the record before it gone; no note left, and the retry leaves the latter.
TEST(ChangeAdded, APutBackStoppedAnywhereIsMadeWholeAtTheNextOpenAndTheRetryChangesNothingTwice) {
  TempHome home;
  const Ends e = Unstopped(home, HalfRemovalPutBack);
  ASSERT_NE(e.before.state.find("Old 1 "), std::string::npos);
  EXPECT_EQ(e.after.state.find("Old 1 "), std::string::npos) << "the record removed before it stays removed";
  for (const char* kept : {"Old 4 ", "Line 4/0 ", "Line 4/1 "})
    EXPECT_NE(e.after.state.find(kept), std::string::npos) << kept << " put back";
  SweepStops(home, HalfRemovalPutBack, e, 60);
}

}  // namespace
