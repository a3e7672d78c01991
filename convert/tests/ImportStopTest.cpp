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

  // The card emptied: no account, no list.
  void ClearCard() {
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
  }

  // Checking with records of its own (one cleared, one not), and the file: classes,
  // categories, the account's header, its register and memorized items.
  void MakeCard() {
    ClearCard();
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

  // The card's accounts, by number: their names.
  std::vector<std::pair<short, std::string>> Accounts() {
    std::vector<std::pair<short, std::string>> out;
    for (short h = 1; h < 10; ++h) {
      _ACCOUNT a;
      a.hAccount = h;
      if (AccountRead(card.cache(), kCard, &a) == 0) out.emplace_back(h, a.szAccount.str());
    }
    card.Close();
    return out;
  }
  // The card's account names, in their order.
  std::string Names() {
    std::string names;
    for (const auto& [h, name] : Accounts()) names += name + "; ";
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
  // An empty card, and a whole card's file of three accounts (checking, savings, a credit
  // card) with transfers between each two of them both ways, classes and categories.
  void MakeEmptyCardAndItsFile() {
    ClearCard();
    std::ostringstream f;
    f << "!Type:Class\r\nNHome\r\n^\r\nNWork\r\n^\r\n!Type:Cat\r\nNFood\r\nE\r\n^\r\nNPay\r\nI\r\n^\r\n"
         "!Option:AutoSwitch\r\n!Account\r\nNChecking\r\nTBank\r\n^\r\nNSavings\r\nTBank\r\n^\r\n"
         "NVisa\r\nTCCard\r\n^\r\n!Clear:AutoSwitch\r\n";
    const auto tx = [&](int month, int day, const std::string& amount, const std::string& payee, const char* category) {
      f << "D" << month << "/" << day << "/05\r\nT" << amount << "\r\nP" << payee << "\r\nL" << category << "\r\n^\r\n";
    };
    f << "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n";
    for (int i = 0; i < 24; ++i) tx(1, 1 + i, "-" + std::to_string(10 + i) + ".25", "Shop " + std::to_string(i), "Food/Home");
    for (int i = 0; i < 6; ++i) tx(2, 1 + i, "-" + std::to_string(100 + i) + ".00", "To Savings " + std::to_string(i), "[Savings]");
    for (int i = 0; i < 6; ++i) tx(3, 1 + i, "-" + std::to_string(200 + i) + ".00", "To Visa " + std::to_string(i), "[Visa]");
    f << "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n";
    for (int i = 0; i < 6; ++i) tx(2, 1 + i, std::to_string(100 + i) + ".00", "From Checking " + std::to_string(i), "[Checking]");
    for (int i = 0; i < 3; ++i) tx(4, 1 + i, "-" + std::to_string(50 + i) + ".00", "To Visa " + std::to_string(i), "[Visa]");
    tx(1, 31, "12.00", "Interest", "Pay");
    f << "!Account\r\nNVisa\r\nTCCard\r\n^\r\n!Type:CCard\r\n";
    for (int i = 0; i < 6; ++i) tx(3, 1 + i, std::to_string(200 + i) + ".00", "From Checking " + std::to_string(i), "[Checking]");
    for (int i = 0; i < 3; ++i) tx(4, 1 + i, std::to_string(50 + i) + ".00", "From Savings " + std::to_string(i), "[Savings]");
    for (int i = 0; i < 10; ++i) tx(1, 2 + i, "-" + std::to_string(5 + i) + ".75", "Charge " + std::to_string(i), "Food/Work");
    testing_support::WriteFileBytes(home.file("three.qif"), f.str());
  }
  // The whole card's accounts as every program reads them, those left empty read as none,
  // and where its classes' names and records disagree.
  std::string CardSnap() {
    std::string text;
    for (const auto& [h, name] : Accounts()) {
      const std::string one = Snap(name.c_str());
      if (one.rfind("no account ", 0) != 0) text += one;
    }
    return text + ClassesDisagree();
  }
  std::string ClassesDisagree() {
    std::string out;
    const HINI h = CardProfileOpen(card.cache(), kCard) == 0 ? static_cast<HINI>(*card.cache()) : 0;
    for (const String& key : PrfKeyNames(h, String("classes_idx"))) {
      std::int32_t handle = 0;
      String name;
      short mark = 0;
      if (ClassGetFromName(card.cache(), kCard, &handle, key, &mark) != 0 ||
          ClassRead(card.cache(), kCard, handle, &name, &mark) != 0)
        out += "class " + key.str() + " names no record\n";
      else if (name != key)
        out += "class " + key.str() + " names the record of " + name.str() + "\n";
    }
    card.Close();
    return out;
  }
  // After a stopped run of the three accounts' import: every account opened as its book opens
  // it, the card as before or as after, and after the retry (when it was as before) as after:
  // nothing twice, each account once.
  // twice: the card after an unstopped import and a second one of the same file (the import
  // that stood before its program stopped is then as one never stopped: its accounts are no
  // longer its to fill, and a second import makes namesakes beside them).
  void CardOpenedAndRetried(const std::string& before, const std::string& after, const std::string& twice) {
    for (const auto& [h, name] : Accounts()) {
      ASSERT_GT(Start({"open", std::to_string(h)}).writes, -1) << name;
    }
    const std::string next = CardSnap();
    EXPECT_TRUE(next == before || next == after) << next;
    if (next == before) {
      ASSERT_GT(Start({"card", home.file("three.qif").string()}).writes, 0);
    }
    EXPECT_EQ(CardSnap(), after) << "the retry imports once";
    EXPECT_EQ(Names(), "Checking; Savings; Visa; ") << "the retry makes each account once";
    if (next != after) return;
    ASSERT_GT(Start({"card", home.file("three.qif").string()}).writes, 0);
    EXPECT_EQ(CardSnap() + Names(), twice) << "a second import after one that stood";
  }

  // The writes a sweep of the three accounts' import stops before: the first and last dozen,
  // both sides of every progress line (each pass's and account's start, the link passes, the
  // line after the import's commit), and a few more from a fixed seed.
  static std::set<long> CardStops(const Run& whole, int seeded) {
    std::set<long> stops;
    for (long n = 1; n <= std::min(whole.writes, 12L); ++n) stops.insert(n);
    for (long n = std::max(1L, whole.writes - 11); n <= whole.writes; ++n) stops.insert(n);
    for (long s : whole.steps)
      for (long n : {s - 1, s, s + 1})
        if (n >= 1 && n <= whole.writes) stops.insert(n);
    std::mt19937 seed(20261229);
    for (int i = 0; i < seeded; ++i) stops.insert(1 + static_cast<long>(seed() % static_cast<unsigned>(whole.writes)));
    return stops;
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

// A whole card's import of three accounts with transfers between each two (the later
// registers link the earlier ones' transfers, rewriting records the import itself added),
// stopped before each write of a sample: after every account's next open the card is as
// before (its accounts left empty) or as an unstopped run leaves it, and the retry leaves it
// as that run does: never a record twice, never a second account of a name.
TEST_F(ImportStop, AWholeCardsImportStoppedAnywhereIsTakenBackWholeAndTheRetryImportsOnce) {
  MakeEmptyCardAndItsFile();
  const std::string before = CardSnap();
  ASSERT_EQ(before, "");
  const Run whole = Start({"card", home.file("three.qif").string()});
  ASSERT_GT(whole.writes, 500) << whole.out;
  const std::string after = CardSnap();
  ASSERT_EQ(Names(), "Checking; Savings; Visa; ");
  for (const char* linked : {"To Savings 5 cleared 0 transfer 2", "To Visa 0 cleared 0 transfer 3",
                             "From Checking 0 cleared 0 transfer 1", "From Savings 2 cleared 0 transfer 2"})
    ASSERT_NE(after.find(linked), std::string::npos) << linked << "\n" << after;
  ASSERT_GT(Start({"card", home.file("three.qif").string()}).writes, 0);
  const std::string twice = CardSnap() + Names();
  ASSERT_NE(twice.find("Checking; Savings; Visa; Checking:1; Savings:1; Visa:1; "), std::string::npos) << twice;
  for (long n : CardStops(whole, 24)) {
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(whole.writes));
    MakeEmptyCardAndItsFile();
    Start({"card", home.file("three.qif").string()}, n);
    ASSERT_NO_FATAL_FAILURE(CardOpenedAndRetried(before, after, twice));
  }
}

// A record the user typed into an account the stopped import had made (left empty by its
// take back) stays, and the retry fills that account again: no "Checking:1" beside it.
TEST_F(ImportStop, TheRetryFillsTheAccountsTheStoppedImportMadeAndKeepsWhatTheUserTyped) {
  MakeEmptyCardAndItsFile();
  const Run whole = Start({"card", home.file("three.qif").string()});
  ASSERT_GT(whole.writes, 500) << whole.out;
  // The reference: the import, then the user's record.
  const auto typed = [&] {
    _ACCOUNT named;
    named.szAccount = "Checking";
    ASSERT_EQ(AccountGetFromName(card.cache(), kCard, &named), 0);
    card.Close();
    Write(named.hAccount, {2005, 6, 30, -4321, "Typed by the user"});
    AccountSet set(card.cache(), kCard, named.hAccount);
    EXPECT_EQ(RecordUpdateBalance(set.file(), set.info(), set.profile(), kCard, named.hAccount), 0);
    card.Close();
  };
  typed();
  const std::string after = CardSnap();
  int tried = 0;
  for (long n : CardStops(whole, 0)) {
    if (n < 20 || n > whole.writes - 12 || tried == 10) continue;  // the accounts stand, the import not
    SCOPED_TRACE("stopped before write " + std::to_string(n) + " of " + std::to_string(whole.writes));
    MakeEmptyCardAndItsFile();
    Start({"card", home.file("three.qif").string()}, n);
    for (const auto& [h, name] : Accounts()) Start({"open", std::to_string(h)});
    if (CardSnap() != "" || Names().find("Checking;") == std::string::npos) continue;
    ++tried;
    typed();
    ASSERT_GT(Start({"card", home.file("three.qif").string()}).writes, 0);
    EXPECT_EQ(CardSnap(), after);
    EXPECT_EQ(Names(), "Checking; Savings; Visa; ");
  }
  EXPECT_EQ(tried, 10) << "stops that left the import's accounts empty";
}

}  // namespace
}  // namespace convert_test
