// The register's figures around a year archive. After a create every line's running balance
// is the sum of the counted records up to it in the store's date order, the balance-forward
// record counting where its date puts it; a restore gives back every record, every field and
// every figure of both accounts a transfer joins, as they stood before the create.
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>

#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/ProfileRecords.h"
#include "store/RecordSupport.h"
#include "store/Uncleared.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

using programs_testing::RecordRow;

// What a row of a card is; the archive takes the cleared records of its period that are no
// transfer and come from no postdated item, and the lines of the split ones with them.
enum class Kind {
  kCleared,
  kOpen,         // not cleared: stays
  kVoid,         // cleared and voided: archived, carries nothing
  kDeleted,      // cleared and marked deleted: archived, carries nothing
  kTransfer,     // cleared transfer to Savings: stays
  kPosted,       // cleared, made from a postdated item: stays
  kSplit,        // cleared split: a line of Food and a line moving money to Savings
  kOpenSplit,    // the same split not cleared: stays, both lines with it
};

struct Row {
  short y, m, d;
  const char* amount;
  Kind kind;
  const char* line = nullptr;  // kSplit, kOpenSplit: the amount of the transfer line (the rest is Food)
  std::int32_t cheque = 0;
};

struct Card {
  const char* name;
  short type;                  // of the account archived
  std::vector<short> runs;     // period items of the creates, in turn (11 the whole year)
  std::vector<Row> rows;
};

class RunningBalancesTest : public YearFixture {
 protected:
  void Make(const Card& c) {
    account_ = programs_testing::MakeAccount(&cache_, {"Archived", c.type});
    savings_ = programs_testing::MakeAccount(&cache_, {"Savings", kAccountBank});
    Reopen();
    if (food_ == 0) food_ = programs_testing::MakeCategory(&cache_, "Food", 2);
    if (post_ == 0) post_ = programs_testing::MakePost("Rent", 1);
    int n = 0;
    for (const Row& r : c.rows) {
      const std::string payee = "Row " + std::to_string(++n);
      RecordRow row{r.y, r.m, r.d, r.amount, payee.c_str()};
      row.cleared = r.kind == Kind::kOpen || r.kind == Kind::kOpenSplit ? 0 : 1;
      row.voided = r.kind == Kind::kVoid;
      row.deleted = r.kind == Kind::kDeleted;
      row.post = r.kind == Kind::kPosted ? post_ : 0;
      row.linkTo = r.kind == Kind::kTransfer ? savings_ : 0;
      row.cheque = r.cheque;
      row.cat = r.kind == Kind::kCleared || r.kind == Kind::kOpen ? food_ : 0;
      const bool split = r.kind == Kind::kSplit || r.kind == Kind::kOpenSplit;
      row.split = split;
      const std::int32_t parent = programs_testing::WriteRecord(file_, &info_, cache_, account_, row);
      if (!split) continue;
      const Scaled rest = Scaled::Parse(r.amount).value() - Scaled::Parse(r.line).value();
      const std::string food = rest.Text().str(), lineOne = payee + " food", lineTwo = payee + " saved";
      RecordRow one{r.y, r.m, r.d, food.c_str(), lineOne.c_str()};
      one.parent = parent;
      one.cat = food_;
      RecordRow two{r.y, r.m, r.d, r.line, lineTwo.c_str()};
      two.parent = parent;
      two.linkTo = savings_;
      programs_testing::WriteRecord(file_, &info_, cache_, account_, one);
      programs_testing::WriteRecord(file_, &info_, cache_, account_, two);
    }
    Sum();
    programs_testing::SumAccount(savings_);
  }

  static Scaled BalanceOf(const _REC& r) { return GuiVal(GuiStrTrim(RecText(r.szBalance))); }
  template <std::size_t N>
  static std::string Text(const char (&field)[N]) {
    return GuiStrTrim(RecText(field)).str();
  }

  std::vector<_REC> RecordsIn(short account) {
    if (account == account_) return Records();
    AccountSet set(kCard, account);
    return programs_testing::RecordsOf(set.file(), set.info());
  }

  // Each line's running balance against the sum of the counted records up to it, in the order
  // the store lists them; the ending and forward balances against the totals.
  std::string BalanceFaults(short account) {
    std::string faults;
    Scaled total, cleared;
    for (const _REC& r : RecordsIn(account)) {
      if (CountsTotal(r)) total += RecAmount(r);
      if (CountsForward(r)) cleared += RecAmount(r);
      if (!(BalanceOf(r) == total))
        faults += Text(r.szPayee) + " " + BalanceOf(r).Text().str() + " for " + total.Text().str() + "; ";
    }
    const _ACCOUNT a = AccountOf(account);
    if (!(a.iEnd == total)) faults += "ending " + a.iEnd.Text().str() + " for " + total.Text().str() + "; ";
    if (!(a.iFor == cleared)) faults += "forward " + a.iFor.Text().str() + " for " + cleared.Text().str() + "; ";
    return faults;
  }

  _ACCOUNT AccountOf(short account) {
    _ACCOUNT a;
    a.hAccount = account;
    EXPECT_EQ(AccountRead(&cache_, kCard, &a), 0);
    return a;
  }

  // Everything of an account but the handles a restore gives anew: each record's fields in
  // date order (a split line names its parent, a transfer its mirror and whether the mirror
  // points back), the ending and forward balances, the year counters and the uncleared list.
  std::string Shape(short account) {
    const short other = account == account_ ? savings_ : account_;
    const std::vector<_REC> all = RecordsIn(account), others = RecordsIn(other);
    std::map<std::int32_t, std::string> payees;
    for (const _REC& r : all) payees[r.lhRec] = Text(r.szPayee);
    std::string out;
    for (const _REC& r : all) {
      std::string link = "-";
      if (r.hLinkAcct > 0) {
        link = "missing";
        for (const _REC& m : others)
          if (r.hLinkAcct == other && m.lhRec == r.lhLink)
            link = Text(m.szPayee) + (m.hLinkAcct == account && m.lhLink == r.lhRec ? " back" : " elsewhere");
      }
      out += std::to_string(r.sYear) + "-" + std::to_string(r.sMonth) + "-" + std::to_string(r.sDay) + " #" +
             std::to_string(r.lCheq) + " " + Text(r.szPayee) + " [" + Text(r.szMemo) + "] " + Text(r.szAmount) + " = " +
             Text(r.szBalance) + " c" + std::to_string(r.bCleared) + "t" + std::to_string(r.bTax) + "d" +
             std::to_string(r.bDeleted) + "v" + std::to_string(r.bVoid) + " post" + std::to_string(r.hPost) + " flag" +
             std::to_string(r.sFlag) + " split" + std::to_string(r.bSplit) + " of " +
             (r.lhParent ? payees[r.lhParent] : std::string("top")) + " code" + std::to_string(r.hCode) + " cat" +
             std::to_string(r.hCat) + " class" + std::to_string(r.hClass) + " link " + std::to_string(r.hLinkAcct) +
             ":" + link + "\n";
    }
    const _ACCOUNT a = AccountOf(account);
    out += "end " + a.iEnd.Text().str() + " forward " + a.iFor.Text().str() + "\ncounters";
    const HINI card = static_cast<HINI>(cache_);
    for (short year = 2021; year <= 2026; ++year) {
      char v[4] = {};
      PrfGetStruct(card, AccountApplication(kCard, account, kRecordsSuffix), GuiStr(year), v, 4, 1);
      out += " " + std::to_string(GetLong(v));
    }
    out += "\nuncleared";
    AccountSet set(kCard, account);
    std::set<std::string> open;
    _REC u;
    u.hAccount = account;
    short started = 0;
    String remaining;
    while (RecordsListUncleared(set.file(), set.info(), set.profile(), kCard, &u, &started, &remaining) == 0)
      open.insert(payees.count(u.lhRec) ? payees[u.lhRec] : "unknown " + std::to_string(u.lhRec));
    for (const std::string& p : open) out += " " + p;
    return out;
  }

  std::int32_t Handle(const char* payee) {
    for (const _REC& r : Records())
      if (Text(r.szPayee) == payee) return r.lhRec;
    return 0;
  }
  std::string Balance(const char* payee) {
    for (const _REC& r : Records())
      if (Text(r.szPayee) == payee) return Text(r.szBalance);
    return "missing";
  }
  std::string ForwardBalance() {
    for (const _REC& r : Records())
      if (r.sFlag == kBalanceForwardFlag) return Text(r.szBalance);
    return "missing";
  }

  short savings_ = 0;
  std::int32_t food_ = 0, post_ = 0;
};

// Several years, records that stay before, between and after the archived ones (the first
// record after a period on the 1st of its month), periods of the whole year and of "before
// <month>", and an update over an earlier run.
const std::vector<Row> kYear = {
    {2023, 12, 31, "100000", Kind::kCleared},
    {2024, 1, 3, "-5000", Kind::kOpen},
    {2024, 1, 10, "-40000", Kind::kCleared},
    {2024, 2, 14, "-10000", Kind::kTransfer},
    {2024, 3, 1, "-3000", Kind::kSplit, "-2000"},
    {2024, 4, 5, "-2500", Kind::kPosted},
    {2024, 5, 5, "7000", Kind::kVoid},
    {2024, 6, 30, "250000", Kind::kCleared},
    {2024, 7, 1, "-70", Kind::kCleared},
    {2024, 7, 2, "1234", Kind::kOpen},
    {2024, 9, 9, "-999", Kind::kDeleted},
    {2024, 10, 1, "-4400", Kind::kOpenSplit, "-400"},
    {2024, 11, 11, "-6789", Kind::kCleared},
    {2024, 12, 20, "-111", Kind::kOpen},
    {2025, 1, 5, "-2000", Kind::kCleared},
    {2025, 2, 1, "500", Kind::kOpen}};

const Card kCards[] = {
    {"wholeYear", kAccountBank, {11}, kYear},
    {"beforeJuly", kAccountBank, {4}, kYear},
    {"beforeFebruaryThenTheYear", kAccountBank, {0, 11},
     {{2022, 5, 5, "9000", Kind::kCleared},
      {2024, 1, 1, "300", Kind::kOpen},
      {2024, 1, 2, "-200", Kind::kCleared},
      {2024, 1, 31, "-30", Kind::kSplit, "-20"},
      {2024, 2, 1, "-45", Kind::kCleared},
      {2024, 8, 15, "9000", Kind::kSplit, "-1000"},
      {2024, 12, 30, "-50", Kind::kOpen},
      {2026, 3, 3, "10", Kind::kCleared}}},
    {"creditCard", kAccountCreditCard, {10},
     {{2023, 11, 1, "-20000", Kind::kCleared},
      {2024, 1, 5, "-1500", Kind::kCleared},
      {2024, 2, 6, "-700", Kind::kOpen},
      {2024, 3, 7, "5000", Kind::kTransfer},
      {2024, 4, 8, "-2500", Kind::kSplit, "1000"},
      {2024, 11, 30, "-90", Kind::kCleared},
      {2024, 12, 1, "-60", Kind::kCleared},
      {2025, 1, 1, "-10", Kind::kOpen}}},
};

class RunningBalancesOfCards : public RunningBalancesTest, public ::testing::WithParamInterface<Card> {};

// A card of the table archives something in every run; a drawn one may find nothing.
TEST_P(RunningBalancesOfCards, AddUpLineByLineAfterCreateAndComeBackWholeAfterRestore) {
  const Card& c = GetParam();
  Make(c);
  ASSERT_EQ(BalanceFaults(account_), "");
  const std::string before = Shape(account_), savingsBefore = Shape(savings_);
  for (short item : c.runs) {
    SCOPED_TRACE(item);
    const ArchiveOutcome o = Create(2024, item);
    ASSERT_EQ(o, *c.name || o != ArchiveOutcome::kNothing ? ArchiveOutcome::kDone : ArchiveOutcome::kNothing);
    EXPECT_EQ(BalanceFaults(account_), "");
    EXPECT_EQ(BalanceFaults(savings_), "");
  }
  ASSERT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shape(account_), before);
  EXPECT_EQ(Shape(savings_), savingsBefore);
  EXPECT_EQ(BalanceFaults(account_), "");
}

INSTANTIATE_TEST_SUITE_P(Cards, RunningBalancesOfCards, ::testing::ValuesIn(kCards),
                         [](const ::testing::TestParamInfo<Card>& i) { return std::string(i.param.name); });

// Cards drawn from a fixed seed, as a household's would run: any kind of record on any day of
// three years, several on one day, archived by one or two runs of any period.
std::vector<Card> DrawnCards() {
  static std::deque<std::string> amounts;  // the rows point into it
  std::mt19937 seed(104);
  const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(seed); };
  std::vector<Card> cards;
  for (int n = 0; n < 12; ++n) {
    Card c{"", n % 3 == 2 ? kAccountCreditCard : kAccountBank, {static_cast<short>(pick(0, 11))}, {}};
    if (pick(0, 2) == 0) c.runs.push_back(static_cast<short>(pick(0, 11)));
    for (int i = 0; i < 18; ++i) {
      const Kind kind = static_cast<Kind>(pick(0, 7));
      const char* amount = amounts.emplace_back(std::to_string(pick(-90000, 90000) | 1)).c_str();
      const bool split = kind == Kind::kSplit || kind == Kind::kOpenSplit;
      const char* line = split ? amounts.emplace_back(std::to_string(pick(-9000, 9000) | 1)).c_str() : nullptr;
      c.rows.push_back({static_cast<short>(pick(2023, 2025)), static_cast<short>(pick(1, 12)),
                        static_cast<short>(pick(1, 28)), amount, kind, line, pick(0, 3) == 0 ? pick(1, 20) : 0});
    }
    cards.push_back(c);
  }
  return cards;
}

INSTANTIATE_TEST_SUITE_P(Drawn, RunningBalancesOfCards, ::testing::ValuesIn(DrawnCards()));

// The smallest card: a record that stays comes before the one archived. Its balance stays
// 950.00, the balance-forward record below it ends at 930.00, and a restore gives 930.00 back
// (not the archived amount counted twice).
TEST_F(RunningBalancesTest, ARecordThatStaysBeforeTheArchivedOneKeepsItsBalance) {
  for (short item : {short(11), short(4)}) {
    SCOPED_TRACE(item);
    Make({"", kAccountBank, {}, {{2023, 12, 31, "100000", Kind::kCleared}, {2024, 2, 12, "-5000", Kind::kOpen},
                                 {2024, 3, 1, "-2000", Kind::kCleared}}});
    ASSERT_EQ(Create(2024, item), ArchiveOutcome::kDone);
    EXPECT_EQ(Balance("Row 2"), "95000");
    EXPECT_EQ(ForwardBalance(), "93000");
    EXPECT_EQ(AccountOf(account_).iEnd, Scaled(93000));
    ASSERT_EQ(Restore(2024), ArchiveOutcome::kDone);
    EXPECT_EQ(Balance("Row 2"), "95000");
    EXPECT_EQ(Balance("Row 3"), "93000");
    EXPECT_EQ(AccountOf(account_).iEnd, Scaled(93000));
  }
}

// The edges of the year: the first archived record on 1 January with a record that stays
// before it on that day (a deposit sorts before a payment), and a record that stays on
// 31 December beside the balance-forward record: before it (a deposit), after it (cheque 12),
// or with the same key (the order of their slots). The period to the end of November dates
// the balance-forward record on 30 November, before the December line.
struct EdgeCase {
  const char* name;
  short item;
  Row december;
  const char* decemberBalance;  // nullptr: where the slots put them, checked by the sum alone
  const char* forwardBalance;
};

class RunningBalancesAtTheEdges : public RunningBalancesTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RunningBalancesAtTheEdges, OfTheYear) {
  const EdgeCase& c = GetParam();
  Make({"", kAccountBank, {},
        {{2023, 12, 31, "100000", Kind::kCleared},
         {2024, 1, 1, "5000", Kind::kOpen},
         {2024, 1, 1, "-2000", Kind::kCleared},
         {2024, 6, 1, "-3000", Kind::kCleared},
         c.december,
         {2025, 1, 1, "-1", Kind::kOpen}}});
  const std::string before = Shape(account_);
  ASSERT_EQ(Records().at(1).lhRec, Handle("Row 2")) << "the record that stays comes first on 1 January";
  ASSERT_EQ(Create(2024, c.item), ArchiveOutcome::kDone);
  EXPECT_EQ(Handle("Row 3"), 0) << "the first record of the year is archived";
  EXPECT_EQ(BalanceFaults(account_), "");
  EXPECT_EQ(Balance("Row 2"), "105000");
  if (c.decemberBalance) {
    EXPECT_EQ(Balance("Row 5"), c.decemberBalance);
  }
  if (c.forwardBalance) {
    EXPECT_EQ(ForwardBalance(), c.forwardBalance);
  }
  ASSERT_EQ(Restore(2024), ArchiveOutcome::kDone);
  EXPECT_EQ(Shape(account_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RunningBalancesAtTheEdges,
    ::testing::Values(EdgeCase{"depositBeforeTheForward", 11, {2024, 12, 31, "700", Kind::kOpen}, "105700", "100700"},
                      EdgeCase{"chequeAfterTheForward", 11, {2024, 12, 31, "-700", Kind::kOpen, nullptr, 12}, "99300",
                               "100000"},
                      EdgeCase{"sameKeyAsTheForward", 11, {2024, 12, 31, "-700", Kind::kOpen}, nullptr, nullptr},
                      EdgeCase{"forwardOnThe30thOfNovember", 10, {2024, 12, 31, "-700", Kind::kOpen}, "99300",
                               "100000"}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace yearfiles_test
