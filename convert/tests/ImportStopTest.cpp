// A whole-card import stopped before a sample of its writes (the first and last dozen, every
// pass's first, the rest from a fixed seed), then the account opened as its book opens it,
// then the user's retry (a transfer's counterpart in the card's other account among what it
// changes): right after the open the account is as before the import or as an
// unstopped run leaves it, and after the retry as the unstopped run leaves it, nothing twice.
// Compared by contents (date, amount, payee, cleared), since handles differ between runs.
#include <random>
#include <set>
#include <sstream>

#include "convert/tests/Fixture.h"
#include "platform/testing/ChildProcess.h"
#include "store/Balances.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"
#include "store/TransactionRecord.h"

namespace convert_test {
namespace {

using testing_support::ChildProcess;
using testing_support::TestProgram;

constexpr int kImported = 60;

class ImportStop : public ConvertFixture {
 protected:
  struct Run {
    long writes = -1;            // when it ended by itself
    std::vector<long> steps;     // the writes made when each progress line came
    std::vector<std::string> lines, messages;  // those lines, and the message boxes shown
    std::string out;             // what it printed
  };
  static Run Start(const std::vector<std::string>& args, long stopAt = 0, bool fail = false) {
    std::vector<std::string> env;
    if (stopAt > 0) env.push_back("QUONDAR_FAULT_WRITE=" + std::to_string(stopAt));
    if (fail) env.push_back("QUONDAR_FAULT_MODE=fail");
    ChildProcess child(TestProgram("convert_importer"), args, env);
    Run r;
    long writes = -1;
    for (std::string l = child.readLine(); !l.empty(); l = child.readLine()) {
      r.out += l;
      if (l.rfind("writes ", 0) == 0) writes = std::stol(l.substr(7));
      if (l.rfind("step ", 0) == 0) {
        std::size_t end = 0;
        r.steps.push_back(std::stol(l.substr(5), &end));
        r.lines.push_back(l.size() > 6 + end ? l.substr(6 + end) : "");
      }
      if (l.rfind("message ", 0) == 0) r.messages.push_back(l.substr(8));
    }
    if (child.wait() == 0) r.writes = writes;
    return r;
  }

  // Checking with records of its own (one cleared, one not), and the file: classes,
  // categories, the account's header, its register and memorized items.
  void MakeCard() {
    card.Close();
    const fs::path dir = FolderDirectory(kCard).str();
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    ProfileCache c = 0;
    CardProfileOpen(&c, kCard);
    if (c) {
      const HINI h = static_cast<HINI>(c);
      for (const String& app : PrfSplitNames(PrfGetApps(h)))
        if (app != String("folders")) PrfDeleteApp(h, app);
      PrfClose(h);
    }
    checking = Account("Checking");
    Write(checking, {2004, 12, 1, 100000, "Opening", 0, 0, "", 1});
    Write(checking, {2004, 12, 20, -2500, "Grocer"});
    Write(checking, {2005, 1, 5, 7000, "From Checking:1"});
    {
      AccountSet set(card.cache(), kCard, checking);
      EXPECT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, checking), 0);
    }
    card.Close();
    std::ostringstream f;
    f << "!Type:Class\r\nNBiz\r\n^\r\nNHome\r\n^\r\n!Type:Cat\r\nNFood\r\nE\r\n^\r\nNSalary\r\nI\r\n^\r\n"
         "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n";
    for (int i = 0; i < kImported; ++i)
      f << "D1/" << 1 + i % 28 << "/05\r\nT-" << 10 + i << ".25\r\nPPayee " << i << "\r\nLFood/Biz\r\n"
        << (i % 3 == 0 ? "CX\r\n" : "") << "^\r\n";
    f << "D1/5/05\r\nT-70.00\r\nPTo Checking\r\nL[Checking]\r\n^\r\n";
    f << "!Type:Memorized\r\nKP\r\nT-4.00\r\nPCoffee\r\nLFood\r\n^\r\nKP\r\nT-9.00\r\nPLunch\r\nLFood\r\n^\r\n";
    testing_support::WriteFileBytes(home.file("card.qif"), f.str());
  }

  // The card's account names, in their order.
  std::string Names() {
    std::string names;
    for (short h = 1; h < 10; ++h) {
      _ACCOUNT a;
      a.hAccount = h;
      if (AccountRead(card.cache(), kCard, &a) == 0) names += a.szAccount.str() + "; ";
    }
    card.Close();
    return names;
  }
  // Both accounts as every program reads them: the one the card had and the one the import makes.
  std::string Snap() { return Snap("Checking") + Snap("Checking:1"); }
  // The account as every program reads it: its records in date order with their running
  // balance, the same records by handle, its balances, year counts and uncleared list. An
  // account left empty (the import taken back, its account removed by the retry) reads as none.
  std::string Snap(const char* name) {
    std::multiset<std::string> lines;
    std::map<std::int32_t, std::string> names;
    _ACCOUNT named;
    named.szAccount = name;
    const short checking = AccountGetFromName(card.cache(), kCard, &named) == 0 ? named.hAccount : 0;
    if (checking < 1) {
      card.Close();
      return std::string("no account ") + name + "\n";
    }
    {
      AccountSet set(kCard, checking);
      if (!set.IsOpen()) return "the account does not open";
      _REC r;
      short started = 0;
      long long sum = 0;
      int byDate = 0;
      while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) {
        std::ostringstream l;
        l << r.sYear << "-" << r.sMonth << "-" << r.sDay << " " << RecAmount(r).ToString() << " "
          << RecTrimmed(r.szPayee) << " cleared " << r.bCleared;
      if (r.hLinkAcct != 0) l << " transfer " << r.hLinkAcct << " category " << r.hCat - kTransferCategoryBase;
        names[r.lhRec] = l.str();
        lines.insert("record " + l.str());
        sum += RecAmount(r).ToInt64();
        ++byDate;
      }
      int byHandle = 0;
      std::string image(TransRecord::kSize, ' ');
      SETINDEXPOINTERBEFORE(set.file(), image.data(), 0);
      while (READINDEXFWDUNLOCKED(set.file(), image.data()) == 0) ++byHandle;
      lines.insert("sum " + std::to_string(sum) + " records by date " + std::to_string(byDate) + " by handle " +
                   std::to_string(byHandle));
    }
    _ACCOUNT a = Read(checking);
    lines.insert("forward " + a.iFor.ToString() + " end " + a.iEnd.ToString());
    const HINI h = static_cast<HINI>(*card.cache());
    for (const String& key : PrfKeyNames(h, AccountApplication(kCard, checking, kRecordsSuffix))) {
      char v[4] = {};
      ULONG size = 4;
      PrfQueryProfileData(h, AccountApplication(kCard, checking, kRecordsSuffix).c_str(), key.c_str(), v, &size);
      lines.insert("year " + key.str() + " count " + std::to_string(GetLong(v)));
    }
    for (const String& key : PrfKeyNames(h, AccountApplication(kCard, checking, kUnclearedSuffix))) {
      const std::int32_t handle = GuiVal(key).ToLong();
      lines.insert("uncleared " + (names.count(handle) ? names[handle] : "a handle with no record " + key.str()));
    }
    card.Close();
    if (lines == std::multiset<std::string>{"forward 0 end 0", "sum 0 records by date 0 by handle 0"})
      return std::string("no account ") + name + "\n";
    std::string text = std::string("account ") + name + "\n";
    for (const std::string& l : lines) text += l + "\n";
    return text;
  }
  // After a stopped run: the accounts opened as their books open them (`made`, the one the
  // import makes, when it stands), then the card is as before the import or as after it, and
  // after the user's retry as after it, nothing twice.
  void OpenedAndRetried(const std::string& accounts, const std::string& made, const std::string& before,
                        const std::string& after) {
    if (Names() == accounts) {
      ASSERT_GT(Start({"open", made}).writes, -1);
    }
    ASSERT_GT(Start({"open", std::to_string(checking)}).writes, -1);
    const std::string next = Snap();
    EXPECT_TRUE(next == before || next == after) << next;
    // An import that stood before the stop (the program stopped in its close) is not made
    // again: the user sees its records.
    if (next == before) {
      ASSERT_GT(Start({"import", home.file("card.qif").string()}).writes, 0);
    }
    EXPECT_EQ(Snap(), after) << "the retry imports once";
    EXPECT_EQ(Names(), accounts) << "the retry makes its account once";
  }
  _ACCOUNT Read(short account) {
    _ACCOUNT a;
    a.hAccount = account;
    EXPECT_EQ(AccountRead(card.cache(), kCard, &a), 0);
    return a;
  }

  short checking = 0;
};

TEST_F(ImportStop, AnImportStoppedAnywhereIsTakenBackWholeAtTheNextOpenAndTheRetryImportsOnce) {
  MakeCard();
  const std::string before = Snap();
  const Run whole = Start({"import", home.file("card.qif").string()});
  ASSERT_GT(whole.writes, kImported) << whole.out;
  const std::string after = Snap();
  ASSERT_NE(after.find("Payee 59 cleared 0"), std::string::npos) << after << whole.out;
  const std::string accounts = Names();
  ASSERT_EQ(accounts, "Checking; Checking:1; ");
  ASSERT_NE(after.find("records by date 61 by handle 61"), std::string::npos) << after;
  ASSERT_NE(after.find("From Checking:1 cleared 0 transfer 2 category 2"), std::string::npos) << after;
  ASSERT_GE(whole.steps.size(), 5u) << "a pass for classes, categories, account, register, memorized";

  std::set<long> stops;
  for (long n = 1; n <= std::min(whole.writes, 12L); ++n) stops.insert(n);
  for (long n = std::max(1L, whole.writes - 11); n <= whole.writes; ++n) stops.insert(n);
  for (long s : whole.steps)
    for (long n : {s, s + 1})
      if (n >= 1 && n <= whole.writes) stops.insert(n);
  std::mt19937 seed(20261227);
  for (int i = 0; i < 12; ++i) stops.insert(1 + static_cast<long>(seed() % static_cast<unsigned>(whole.writes)));
  const std::string account = "2";  // the account the import makes
  for (long n : stops) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(whole.writes));
    MakeCard();
    const long ran = Start({"import", home.file("card.qif").string()}, n).writes;
    // The program's last writes in its close vary by one from run to run.
    if (n < whole.writes - 2) {
      ASSERT_EQ(ran, -1) << "the stop came";
    }
    ASSERT_NO_FATAL_FAILURE(OpenedAndRetried(accounts, account, before, after));
  }
}

// Stopped before each write of the link pass in turn (from its progress line to the program's
// close: the counterpart's image noted, its rewrite's run, the pass's sum), the import is taken
// back whole at the next open, the counterpart as it stood, or stands whole; the retry imports once.
TEST_F(ImportStop, AnImportStoppedAtAnyWriteOfItsLinkPassIsTakenBackOrStandsWhole) {
  MakeCard();
  const std::string before = Snap();
  const Run whole = Start({"import", home.file("card.qif").string()});
  ASSERT_GT(whole.writes, kImported) << whole.out;
  const std::string after = Snap();
  ASSERT_NE(after.find("From Checking:1 cleared 0 transfer 2 category 2"), std::string::npos) << after;
  const std::string accounts = Names();
  long linking = 0;
  for (std::size_t i = 0; i < whole.lines.size(); ++i)
    if (whole.lines[i].rfind(StrFromTable(kTextLinking).str(), 0) == 0) linking = whole.steps[i];
  ASSERT_GT(linking, kImported) << "the link pass's line after the register";
  ASSERT_GT(whole.writes, linking + 2) << "the pass writes after its line";
  for (long n = linking; n <= whole.writes; ++n) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(whole.writes));
    MakeCard();
    Start({"import", home.file("card.qif").string()}, n);
    ASSERT_NO_FATAL_FAILURE(OpenedAndRetried(accounts, "2", before, after));
  }
}

// Stopped before each write at the start and at the end of the register (from its progress
// line to the balances' line; the register holds its writes as one change of the account's
// set a run at a time), the import is taken back whole at the next open, the set's indexes
// made whole, and the retry imports once.
TEST_F(ImportStop, AnImportStoppedInsideItsRegistersRunIsTakenBackWhole) {
  MakeCard();
  const std::string before = Snap();
  const Run whole = Start({"import", home.file("card.qif").string()});
  ASSERT_GT(whole.writes, kImported) << whole.out;
  const std::string after = Snap();
  const std::string accounts = Names();
  constexpr std::int32_t kTextRegisterPass = 761, kTextBalances = 896;
  long from = 0, to = 0;
  for (std::size_t i = 0; i < whole.lines.size(); ++i) {
    if (whole.lines[i].rfind(StrFromTable(kTextRegisterPass).str(), 0) == 0) from = whole.steps[i];
    if (whole.lines[i].rfind(StrFromTable(kTextBalances).str(), 0) == 0) to = whole.steps[i];
  }
  ASSERT_GT(to, from + 40) << "the register writes between its line and the balances' line" << whole.out;
  std::set<long> stops;
  for (long n = from; n < from + 16; ++n) stops.insert(n);
  for (long n = to - 16; n <= to; ++n) stops.insert(n);
  for (long n : stops) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(whole.writes));
    MakeCard();
    ASSERT_EQ(Start({"import", home.file("card.qif").string()}, n).writes, -1) << "the stop came";
    ASSERT_NO_FATAL_FAILURE(OpenedAndRetried(accounts, "2", before, after));
  }
}

// A write of the balance pass after the register that fails (each of its first writes in
// turn) leaves no half-summed account: the import stands whole (the pass's runs make the write
// again), or it is taken back, the account as before, and one message names the account. The
// next open and the user's retry leave the import once.
TEST_F(ImportStop, AWriteOfTheBalancePassThatFailsLeavesTheImportWholeOrTakesItBack) {
  MakeCard();
  const std::string before = Snap();
  const Run whole = Start({"import", home.file("card.qif").string()});
  const std::string after = Snap();
  long settle = 0, linking = 0;
  for (std::size_t i = 0; i < whole.lines.size(); ++i) {
    if (whole.lines[i] == StrFromTable(896).str()) settle = whole.steps[i];
    if (whole.lines[i].rfind(StrFromTable(kTextLinking).str(), 0) == 0) linking = whole.steps[i];
  }
  ASSERT_GT(settle, kImported) << "the balances line after the register";
  ASSERT_GT(linking, settle + 6) << "the pass writes before the link pass's line";
  for (long n = settle + 1; n <= settle + 6; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " failed, of " + std::to_string(whole.writes));
    MakeCard();
    const Run failed = Start({"import", home.file("card.qif").string()}, n, true);
    EXPECT_GT(failed.writes, 0) << "the program ends by itself";
    int named = 0;
    for (const std::string& m : failed.messages) named += m.find("\"Checking:1\"") != std::string::npos;
    const std::string now = Snap();
    if (now == before) {
      EXPECT_EQ(named, 1) << ::testing::PrintToString(failed.messages);
    } else {
      EXPECT_EQ(now, after);
      EXPECT_EQ(named, 0) << ::testing::PrintToString(failed.messages);
    }
    ASSERT_GT(Start({"open", "2"}).writes, -1);
    EXPECT_EQ(Snap(), now) << "the next open changes nothing";
    if (now == before) {
      ASSERT_GT(Start({"import", home.file("card.qif").string()}).writes, 0);
    }
    EXPECT_EQ(Snap(), after) << "the import stands once";
    EXPECT_EQ(Names(), "Checking; Checking:1; ");
  }
}

}  // namespace
}  // namespace convert_test
