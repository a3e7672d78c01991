// Transfers between two accounts saved by real programs while others use the same accounts:
// one program saves bank -> card, another card -> bank (every fourth save a rewrite of its own
// earlier transfer), a third opens both accounts as a book does, again and again. Every save
// is the whole transfer (both sides, linked both ways) or a refusal; nothing a living save
// wrote is taken back; the balances and counters of both accounts are those of their records.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Process.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "TwoAccountCard.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

constexpr short kCard = 1, kBank = 1, kVisa = 2;

// A transfer as its program last saved it.
struct Saved {
  std::int32_t mirror = 0;
  std::string amount, memo;
  short month = 0, day = 0, cleared = 0;
};

// What one saving program reported: its saved transfers by handle, and the save it began
// and never ended (a program stopped), -1 when none.
struct Report {
  short from = 0, to = 0;
  int exitCode = 0;
  std::string payee;  // the program's records carry "p<id>"
  std::map<std::int32_t, Saved> saved;
  std::vector<std::string> failures;
  int unended = -1;
  std::int32_t unendedHandle = 0;  // the transfer a stopped rewrite was rewriting
  std::string unendedMemo;
};

Report Parse(const dos::ProgramOutput& o, short from, short to, int id) {
  Report r;
  r.from = from;
  r.to = to;
  r.exitCode = o.exitCode;
  r.payee = "p" + std::to_string(id);
  for (const std::string& line : o.lines()) {
    std::istringstream words(line);
    std::string kind;
    int i = 0;
    words >> kind >> i;
    if (kind == "begin") {
      r.unended = i;
      words >> r.unendedHandle;
      r.unendedMemo = "p" + std::to_string(id) + " s" + std::to_string(i);
    } else if (kind == "saved") {
      std::int32_t handle = 0;
      Saved s;
      short year = 0;
      words >> handle >> s.mirror >> s.amount >> year >> s.month >> s.day >> s.cleared;
      std::getline(words >> std::ws, s.memo);
      r.saved[handle] = s;
      r.unended = -1;
    } else if (kind == "failed") {
      r.failures.push_back(line);
      r.unended = -1;
    }
  }
  return r;
}

void MakeCard(const TempHome& home) {
  store_test::MakeTwoAccountCard(home.install());
  // The programs log what they take back.
  const HINI settings = PrfOpen(kSettingsProfile);
  const short on = 1;
  PrfPutStruct(settings, "Debug", "Debug", &on, 2, 1);
  PrfClose(settings);
}

using Set = store_test::CardSet;

template <std::size_t N>
std::string Trim(const char (&field)[N]) {
  return GuiStrTrim(RecText(field)).str();
}

// The two programs' reports against what both accounts hold after the next open; "" when
// they agree. The unended save of a stopped program may be whole or absent (new) or stand
// as before or after (rewrite), both sides alike.
std::string Check(const std::vector<Report>& reports) {
  std::ostringstream error;
  int errors = 0;
  auto fail = [&](const std::string& e) {
    if (++errors <= 20) error << e << "; ";
  };
  std::map<std::int32_t, _REC> held[3];
  std::vector<std::int32_t> order[3];
  for (short account : {kBank, kVisa}) {
    Set s(account);
    AccountStoppedSaveFinish(s.file, &s.info, &s.cache, kCard, account);  // as the book opens it
    _REC r;
    r.hAccount = account;
    r.sYear = 1901;
    r.sMonth = r.sDay = 1;
    short started = 0;
    Scaled running, cleared;
    std::map<short, std::int32_t> perYear;
    while (RecordsListFwd(s.file, &s.info, kCard, &r, &started) == 0) {
      if (!held[account].emplace(r.lhRec, r).second) fail("handle " + std::to_string(r.lhRec) + " twice");
      order[account].push_back(r.lhRec);
      running += RecAmount(r);
      if (CountsForward(r)) cleared += RecAmount(r);
      ++perYear[r.sYear];
      _REC b = r;
      std::memcpy(b.szAmount, r.szBalance, sizeof b.szAmount);
      if (!(RecAmount(b) == running)) fail("running balance of " + std::to_string(r.lhRec) + " in " + std::to_string(account));
    }
    _ACCOUNT a;
    a.hAccount = account;
    AccountRead(&s.cache, kCard, &a);
    if (!(a.iEnd == running)) fail("ending balance of " + std::to_string(account) + ": " + a.iEnd.Text().str() + " for " + running.Text().str());
    if (!(a.iFor == cleared)) fail("forward balance of " + std::to_string(account) + ": " + a.iFor.Text().str() + " for " + cleared.Text().str());
    for (const auto& [year, count] : perYear) {
      char v[4] = {};
      PrfGetStruct(static_cast<HINI>(s.cache), AccountApplication(kCard, account, kRecordsSuffix), GuiStr(year), v, 4, 1);
      if (GetLong(v) != count) fail("counter of " + std::to_string(year) + " in " + std::to_string(account) + ": " + std::to_string(GetLong(v)) + " for " + std::to_string(count));
    }
    ULONG size = 0;
    for (const char* note : {".linkpending", ".linkrewrite"})
      if (PrfQueryProfileSize(static_cast<HINI>(s.cache), AccountApplication(kCard, account, note).c_str(), nullptr, &size) && size > 0)
        fail(std::string("a note left in ") + note);
  }
  // Each record of an account is one side of a whole transfer: the other side links back and
  // agrees on date, amount and memo.
  for (short account : {kBank, kVisa}) {
    const short other = account == kBank ? kVisa : kBank;
    for (const auto& [handle, r] : held[account]) {
      auto m = held[other].find(r.lhLink);
      if (r.hLinkAcct != other || m == held[other].end() || m->second.lhLink != handle || m->second.hLinkAcct != account) {
        fail("record " + std::to_string(handle) + " of " + std::to_string(account) + " (" + Trim(r.szMemo) + ") has no mirror linked back");
        continue;
      }
      const _REC& o = m->second;
      if (r.sMonth != o.sMonth || r.sDay != o.sDay || !(RecAmount(r) == RecAmount(o)) || Trim(r.szMemo) != Trim(o.szMemo))
        fail("the sides of " + std::to_string(handle) + " disagree: " + Trim(r.szMemo) + " / " + Trim(o.szMemo));
    }
  }
  // Each record a program saved from its account stands as it last saved it; its account holds
  // nothing of its own beside those but the unended save.
  for (const Report& rep : reports) {
    for (const auto& [handle, s] : rep.saved) {
      auto it = held[rep.from].find(handle);
      if (it == held[rep.from].end()) {
        fail("saved transfer " + std::to_string(handle) + " (" + s.memo + ") missing");
        continue;
      }
      const _REC& r = it->second;
      const bool asSaved = Trim(r.szMemo) == s.memo && Trim(r.szAmount) == s.amount && r.sMonth == s.month &&
                           r.sDay == s.day && r.bCleared == s.cleared && r.lhLink == s.mirror;
      const bool unendedRewrite = rep.unended >= 0 && rep.unendedHandle == handle && Trim(r.szMemo) == rep.unendedMemo;
      if (!asSaved && !unendedRewrite) fail("saved transfer " + std::to_string(handle) + " changed: " + Trim(r.szMemo) + " for " + s.memo);
    }
    const std::string& payee = rep.payee;
    int own = 0;
    for (const auto& [handle, r] : held[rep.from])
      if (Trim(r.szPayee) == payee) {
        ++own;
        if (!rep.saved.count(handle) && !(rep.unended >= 0 && Trim(r.szMemo) == rep.unendedMemo))
          fail("record " + std::to_string(handle) + " (" + Trim(r.szMemo) + ") no save made");
      }
    const int extra = own - static_cast<int>(rep.saved.size());
    if (extra != 0 && !(extra == 1 && rep.unended >= 0 && rep.unendedHandle == 0))
      fail(std::to_string(extra) + " records of program " + payee + " beside those it saved");
  }
  return error.str();
}

struct Outcome {
  std::vector<Report> reports;
  std::string openerOutput;
  int openerExit = 0;
};

// The three programs at once; the first saver stopped at save stopAt, write stopWrite when
// stopAt is not negative.
Outcome RunThree(const TempHome& home, int count, int stopAt = -1, int stopWrite = 0) {
  const std::string program = testing_support::TestProgram("store_transfers");
  const std::string c = std::to_string(kCard), bank = std::to_string(kBank), visa = std::to_string(kVisa);
  std::vector<std::string> first{"save", c, bank, visa, std::to_string(count), "1"};
  if (stopAt >= 0) {
    first.push_back(std::to_string(stopAt));
    first.push_back(std::to_string(stopWrite));
  }
  dos::ProgramOutput out[3];
  std::thread opener([&] { out[2] = dos::RunProgramOutput(program, {"open", c, bank, visa}); });
  std::thread a([&] { out[0] = dos::RunProgramOutput(program, first); });
  std::thread b([&] { out[1] = dos::RunProgramOutput(program, {"save", c, visa, bank, std::to_string(count), "2"}); });
  a.join();
  b.join();
  std::ofstream(home.file("stop")) << "stop";
  opener.join();
  fs::remove(home.file("stop"));
  return Outcome{{Parse(out[0], kBank, kVisa, 1), Parse(out[1], kVisa, kBank, 2)}, out[2].output, out[2].exitCode};
}

TEST(TransfersBeside, TwoSaversAndAnOpenerLeaveEveryTransferWholeAndEverySaveDone) {
  TempHome home;
  MakeCard(home);
  const Outcome run = RunThree(home, 300);
  ASSERT_EQ(run.openerExit, 0) << run.openerOutput;
  EXPECT_NE(run.openerOutput.find("opens "), std::string::npos);
  for (const Report& r : run.reports) {
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.failures.empty()) << r.failures.size() << " refused, first: " << r.failures.front();
    EXPECT_EQ(r.saved.size(), 225u) << "every fourth save rewrites";
    EXPECT_EQ(r.unended, -1);
  }
  EXPECT_EQ(Check(run.reports), "");
  EXPECT_EQ(testing_support::ReadFileBytes(home.file(kErrorLogName)), "") << "nothing is taken back, nothing fails";
}

TEST(TransfersBeside, ASaverStoppedAtAnyWriteBesideTheOthersLeavesOnlyWholeTransfers) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    TempHome home;  // a fresh one: no profile or set of this process outlives its seed
    std::mt19937 random(seed);
    constexpr int kSaves = 16;
    const int stopAt = static_cast<int>(random() % kSaves);
    const int stopWrite = 1 + static_cast<int>(random() % 60);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": save " + std::to_string(stopAt) + ", write " + std::to_string(stopWrite));
    MakeCard(home);
    const Outcome run = RunThree(home, kSaves, stopAt, stopWrite);
    ASSERT_EQ(run.openerExit, 0) << run.openerOutput;
    EXPECT_EQ(run.reports[1].exitCode, 0);
    EXPECT_TRUE(run.reports[1].failures.empty()) << run.reports[1].failures.front();
    EXPECT_TRUE(run.reports[0].failures.empty()) << run.reports[0].failures.front();
    EXPECT_EQ(Check(run.reports), "") << testing_support::ReadFileBytes(home.file(kErrorLogName));
  }
}

}  // namespace
