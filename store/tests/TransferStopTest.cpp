// A new transfer saved by a program that is stopped (SIGKILL) before any one of the writes
// of the save, the writes of the record files and of the card profile alike: when the
// source account's book opens the account again, either the whole transfer is there (the
// record and its mirror once each, linked to each other) or none of it, and the running and
// ending balances of both accounts are those of the records they hold.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/FaultCount.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildRun.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using testing_support::TempHome;

using namespace store_test;  // the card, its accounts and an open record set
using Set = CardSet;
constexpr const char* kPayee = "Visa payment";

_REC Rec(short account, short y, short m, short d, const char* amount, const char* payee) {
  _REC r;
  r.hAccount = account;
  r.sYear = y;
  r.sMonth = m;
  r.sDay = d;
  RecSetText(r.szAmount, amount);
  RecSetText(r.szPayee, payee);
  return r;
}

// Every record of the account, in date order.
std::vector<_REC> Records(Set& s, short account) {
  _REC r;
  r.hAccount = account;
  r.sYear = 1901;
  r.sMonth = 1;
  r.sDay = 1;
  short started = 0;
  std::vector<_REC> all;
  while (RecordsListFwd(s.file, &s.info, kCard, &r, &started) == 0) all.push_back(r);
  return all;
}

void Sum(Set& s, short account) {
  _REC from;
  from.hAccount = account;
  from.sYear = 2024;
  from.sMonth = 1;
  from.sDay = 1;
  AccountSum(s.file, &s.info, s.cache, kCard, &from);
}

// The card with a bank account and a credit card account, each with records before and
// after the transfer's date, summed.
void MakeCard(const TempHome& home) {
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  {
    Set bank(kBank);
    for (_REC r : {Rec(kBank, 2024, 3, 1, "100000", "Opening"), Rec(kBank, 2024, 3, 20, "-300", "Baker")})
      RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
    Sum(bank, kBank);
  }
  Set visa(kVisa);
  for (_REC r : {Rec(kVisa, 2024, 3, 2, "-1500", "Garage"), Rec(kVisa, 2024, 3, 10, "-2500", "Grocer")})
    RecordWrite(visa.file, &visa.info, visa.cache, kCard, &r, 1);
  Sum(visa, kVisa);
}

// The save as the editor makes it: the transfer, then the sum of the account from its date.
void SaveTransfer() {
  Set bank(kBank);
  _REC t = Rec(kBank, 2024, 3, 5, "-40000", kPayee);
  t.hLinkAcct = kVisa;
  t.hCat = kMaxRecordHandle + kVisa;
  if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &t, 1) != 0) _exit(3);
  Sum(bank, kBank);
}

// The transfer saved before rewritten as the editor does it: a smaller amount a week later,
// then the sum of the account from the earlier of the two dates.
void RewriteTransfer() {
  Set bank(kBank);
  _REC t;
  bool found = false;
  for (const _REC& r : Records(bank, kBank))
    if (std::string(r.szPayee).rfind(kPayee, 0) == 0) {
      t = r;
      found = true;
    }
  if (!found) _exit(5);
  t.sDay = 12;
  RecSetText(t.szAmount, "-25000");
  if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &t, 1) != 0) _exit(3);
  Sum(bank, kBank);
}

// Runs the save in a child with the stop armed before write n (0: never); true when the
// child was stopped. *writes gets the writes the save made when it ran to its end.
bool RunSave(std::uint64_t n, std::uint64_t* writes, void (*save)() = SaveTransfer) {
  int p[2];
  if (pipe(p) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    ::close(p[0]);
    dos::FaultArm(n);
    save();
    const std::uint64_t w = dos::FaultWrites();
    if (::write(p[1], &w, sizeof w) != sizeof w) _exit(4);
    _exit(0);
  }
  ::close(p[1]);
  std::uint64_t w = 0;
  if (::read(p[0], &w, sizeof w) == sizeof w && writes) *writes = w;
  ::close(p[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

// rewritten: the transfer of the card was rewritten by the save; the two sides must then agree
// on the date and the amount, the old ones or the new ones.
std::string Check(bool stopped, bool rewritten = false) {
  std::string error;
  auto fail = [&](const std::string& e) { error += e + "; "; };
  Set bank(kBank);
  AccountStoppedSaveFinish(bank.file, &bank.info, &bank.cache, kCard, kBank);  // as the book opens it
  Set visa(kVisa);
  std::vector<_REC> transfers[3], all[3];
  for (short account : {kBank, kVisa}) {
    Set& s = account == kBank ? bank : visa;
    Scaled running(0);
    all[account] = Records(s, account);
    for (const _REC& r : all[account]) {
      if (std::string(r.szPayee).rfind(kPayee, 0) == 0) transfers[account].push_back(r);
      running += RecAmount(r);
      _REC b = r;
      std::memcpy(b.szAmount, r.szBalance, sizeof b.szAmount);
      if (!(RecAmount(b) == running)) fail("running balance of a record of account " + std::to_string(account));
    }
    _ACCOUNT a;
    a.hAccount = account;
    ProfileCache c = 0;
    AccountRead(&c, kCard, &a);
    if (c != 0) PrfClose(static_cast<HINI>(c));
    if (!(a.iEnd == running)) fail("ending balance of account " + std::to_string(account));
  }
  const std::size_t inBank = transfers[kBank].size(), inVisa = transfers[kVisa].size();
  if (inBank > 1 || inVisa > 1) fail("the transfer twice");
  if (inBank != inVisa) fail("in the bank " + std::to_string(inBank) + ", in the card " + std::to_string(inVisa));
  if (inBank == 1 && inVisa == 1) {
    const _REC &t = transfers[kBank][0], &m = transfers[kVisa][0];
    if (t.lhLink != m.lhRec || m.lhLink != t.lhRec || t.hLinkAcct != kVisa || m.hLinkAcct != kBank)
      fail("the two sides are not linked");
    if (t.sDay != m.sDay || !(RecAmount(t) == RecAmount(m)))
      fail("the two sides disagree: the record of day " + std::to_string(t.sDay) + ", the mirror of day " +
           std::to_string(m.sDay));
    if (rewritten && !stopped && t.sDay != 12) fail("a rewrite that ended did not take");
  }
  if ((!stopped || rewritten) && inBank != 1) fail("a save that ended lost the transfer");
  if (all[kBank].size() != 2 + inBank || all[kVisa].size() != 2 + inVisa) fail("records other than the transfer changed");
  const String note = AccountApplication(kCard, kBank, ".linkpending");
  ULONG size = 0;
  if (PrfQueryProfileSize(static_cast<HINI>(bank.cache), note.c_str(), nullptr, &size) && size > 0)
    fail("a transfer note left");
  const String rewrite = AccountApplication(kCard, kBank, ".linkrewrite");
  size = 0;
  if (PrfQueryProfileSize(static_cast<HINI>(bank.cache), rewrite.c_str(), nullptr, &size) && size > 0)
    fail("a rewrite note left");
  return error;
}

// The check runs in a child too: this process opens no profile that a child would share.
std::string InChild(const std::function<std::string()>& work) {
  return testing_support::InChild([&](int fd) { testing_support::Put(fd, work()); });
}

TEST(TransferStop, AStopBeforeAnyWriteOfATransfersSaveLeavesAllOrNoneAndBothBalancesRight) {
  TempHome home;
  const auto inChild = InChild;
  ASSERT_EQ(inChild([&] { MakeCard(home); return std::string(); }), "");
  std::uint64_t writes = 0;
  EXPECT_FALSE(RunSave(0, &writes));
  ASSERT_GT(writes, 5u);
  EXPECT_EQ(inChild([] { return Check(false); }), "") << "the save not stopped";
  int stops = 0;
  for (std::uint64_t n = 1; n <= writes; ++n) {
    ASSERT_EQ(inChild([&] { MakeCard(home); return std::string(); }), "");
    const bool stopped = RunSave(n, nullptr);
    stops += stopped ? 1 : 0;
    EXPECT_EQ(inChild([stopped] { return Check(stopped); }), "") << "stopped before write " << n << " of " << writes;
  }
  EXPECT_EQ(stops, static_cast<int>(writes)) << "every write is a point the save can be stopped at";
}

// A transfer rewritten (another amount, another date) by a program stopped before any one of
// the save's writes: both sides agree afterwards, on the old values or the new, and the
// balances of both accounts are those of their records.
TEST(TransferStop, AStopBeforeAnyWriteOfATransfersRewriteLeavesBothSidesAgreeingAndBothBalancesRight) {
  TempHome home;
  const auto withTransfer = [&] {
    MakeCard(home);
    SaveTransfer();
    return std::string();
  };
  ASSERT_EQ(InChild(withTransfer), "");
  std::uint64_t writes = 0;
  EXPECT_FALSE(RunSave(0, &writes, RewriteTransfer));
  ASSERT_GT(writes, 5u);
  EXPECT_EQ(InChild([] { return Check(false, true); }), "") << "the rewrite not stopped";
  int stops = 0;
  for (std::uint64_t n = 1; n <= writes; ++n) {
    ASSERT_EQ(InChild(withTransfer), "");
    const bool stopped = RunSave(n, nullptr, RewriteTransfer);
    stops += stopped ? 1 : 0;
    EXPECT_EQ(InChild([stopped] { return Check(stopped, true); }), "") << "stopped before write " << n << " of " << writes;
  }
  EXPECT_EQ(stops, static_cast<int>(writes)) << "every write is a point the rewrite can be stopped at";
}

}  // namespace

namespace {

// One new cleared record saved as the editor saves it (the write, then the sum of the account
// from its date).
void SaveRecord() {
  Set bank(kBank);
  _REC r = Rec(kBank, 2024, 3, 6, "-2700", "Chemist");
  r.bCleared = 1;
  if (RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1) != 0) _exit(3);
  Sum(bank, kBank);
}

// The bank account after the next open: running and ending balances, the forward balance and
// the year counter are those of the records it holds.
std::string CheckBank() {
  std::string error;
  Set bank(kBank);
  AccountStoppedSaveFinish(bank.file, &bank.info, &bank.cache, kCard, kBank);  // as the book opens it
  Scaled running(0), cleared(0);
  std::int32_t in2024 = 0;
  for (const _REC& r : Records(bank, kBank)) {
    running += RecAmount(r);
    if (CountsForward(r)) cleared += RecAmount(r);
    if (r.sYear == 2024 && IsTopRecord(r)) ++in2024;
    _REC b = r;
    std::memcpy(b.szAmount, r.szBalance, sizeof b.szAmount);
    if (!(RecAmount(b) == running)) error += "running balance of " + std::to_string(r.lhRec) + "; ";
  }
  _ACCOUNT a;
  a.hAccount = kBank;
  AccountRead(&bank.cache, kCard, &a);
  if (!(a.iEnd == running)) error += "ending balance " + a.iEnd.Text().str() + " for " + running.Text().str() + "; ";
  if (!(a.iFor == cleared)) error += "forward balance " + a.iFor.Text().str() + " for " + cleared.Text().str() + "; ";
  char v[4] = {};
  PrfGetStruct(static_cast<HINI>(bank.cache), AccountApplication(kCard, kBank, kRecordsSuffix), "2024", v, 4, 1);
  if (GetLong(v) != in2024) error += "counter " + std::to_string(GetLong(v)) + " for " + std::to_string(in2024) + "; ";
  return error;
}

TEST(TransferStop, ARecordsSaveStoppedBeforeAnyWriteLeavesBalancesForwardBalanceAndCounterRight) {
  TempHome home;
  const auto makeCard = [&] {
    MakeCard(home);
    // Cleared records before and after, so that the forward balance has something to keep.
    Set bank(kBank);
    for (_REC r : {Rec(kBank, 2024, 3, 2, "-500", "Bakery"), Rec(kBank, 2024, 3, 9, "-700", "Grocer")}) {
      r.bCleared = 1;
      RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 1);
    }
    Sum(bank, kBank);
    return std::string();
  };
  ASSERT_EQ(InChild(makeCard), "");
  std::uint64_t writes = 0;
  EXPECT_FALSE(RunSave(0, &writes, SaveRecord));
  ASSERT_GT(writes, 5u);
  EXPECT_EQ(InChild(CheckBank), "") << "the save not stopped";
  for (std::uint64_t n = 1; n <= writes; ++n) {
    ASSERT_EQ(InChild(makeCard), "");
    EXPECT_TRUE(RunSave(n, nullptr, SaveRecord));
    EXPECT_EQ(InChild(CheckBank), "") << "stopped before write " << n << " of " << writes;
  }
}

}  // namespace
