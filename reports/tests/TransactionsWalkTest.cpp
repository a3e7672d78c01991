// The transactions pass's walk, read on a thread of its own and handed over in batches: every
// record of the period entered once and in the store's order whatever the batches, split
// transactions at a batch's edges, the first and the last day, a stop in the middle, an empty
// period, and a record file that fails in the middle of the walk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "reports/builders/KeptRecords.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/Utilities.h"
#include "reports/tests/CardFixture.h"
#include "store/Accounts.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

std::string T(std::int32_t n) { return StrFromTable(n).str(); }

struct Day {
  short y, m, d;
};
// The day so many days after 1 January 2023: one top record a day keeps the store's order the
// order written.
Day DayOf(int n) {
  const double date = GuiDateTime(2023, 1, 1) + n;
  return {static_cast<short>(GuiYear(date)), static_cast<short>(GuiMonth(date)), static_cast<short>(GuiDay(date))};
}

// One top record a day, by a letter: r plain, c cleared with a category, P a split transaction
// of two lines (one categorized, one not), V the same void, D deleted. The first letter lies
// the day before the period, the last the day after it.
class TransactionsWalk : public CardTest {
 protected:
  void TearDown() override {
    TransactionsReadBatch(0);
    GaugeClockSet(nullptr);
    bReportCancel = 0;
    CardTest::TearDown();
  }

  void Write(const std::string& layout) {
    layout_ = layout;
    food_ = Category("A", kCategoryExpense);
    std::vector<programs_testing::RecordRow> rows;
    amounts_.clear();
    payees_.clear();
    amounts_.reserve(layout.size());
    payees_.reserve(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      const Day day = DayOf(static_cast<int>(i));
      const char kind = layout[i];
      amounts_.push_back(kind == 'P' || kind == 'V' ? "-1000" : std::to_string(-100 - static_cast<long>(i)));
      payees_.push_back("Payee " + std::to_string(i % 5));
      programs_testing::RecordRow top{.y = day.y, .m = day.m, .d = day.d, .amount = amounts_.back().c_str(),
                                      .payee = payees_.back().c_str()};
      top.cleared = kind == 'c';
      top.cat = kind == 'c' ? food_ : 0;
      top.deleted = kind == 'D';
      top.voided = kind == 'V';
      top.split = kind == 'P' || kind == 'V';
      rows.push_back(top);
      if (!top.split) continue;
      const short row = static_cast<short>(rows.size());
      rows.push_back({.y = day.y, .m = day.m, .d = day.d, .amount = "-600", .payee = "Line", .cat = food_, .splitOf = row});
      rows.push_back({.y = day.y, .m = day.m, .d = day.d, .amount = "-400", .payee = "Line", .splitOf = row});
    }
    handles_ = programs_testing::WriteRecords(kBank, rows);
    ASSERT_EQ(handles_.size(), rows.size());
  }

  // The period: every day but the first and the last of the layout.
  void WholePeriod(short adjust = 0) {
    const Day first = DayOf(1), last = DayOf(static_cast<int>(layout_.size()) - 2);
    Period(first.y, first.m, first.d, last.y, last.m, last.d, 0, adjust);
  }

  // The entries the pass writes of the top records 1 to upTo (of the layout), as a pass
  // without a batch writes them: split lines after their transaction, a void one's lines
  // void with it. linesOfLast false: the last one's lines are not entered.
  std::vector<std::string> Expected(std::size_t upTo, bool linesOfLast = true) const {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= upTo && i < layout_.size(); ++i) {
      const char kind = layout_[i];
      if (kind == 'D') continue;
      const Day day = DayOf(static_cast<int>(i));
      const std::string d = "O0|D" + DateFormat(day.y, day.m, day.d).str();
      const std::string who = "|P" + payees_[i] + "|YCurrent";
      const std::string amount = Amount(std::stoll(amounts_[i]));
      if (kind == 'V') out.push_back(d + "|C-v-" + who);
      else if (kind == 'c') out.push_back(d + "|C X" + who + "|T" + amount + "|LA");
      else out.push_back(d + who + "|T" + amount);
      if ((kind != 'P' && kind != 'V') || (i == upTo && !linesOfLast)) continue;
      const bool v = kind == 'V';
      out.push_back(d + "|C-s-|PLine|YCurrent" + (v ? "" : "|T[" + Amount(-600) + "]") + "|LA");
      out.push_back(d + "|C-s-|PLine|YCurrent" + (v ? "" : "|T[" + Amount(-400) + "]"));
    }
    return out;
  }
  // The handle of the layout's top record i; line 1 or 2: of its split line.
  std::int32_t Handle(std::size_t i, std::size_t line = 0) const {
    std::size_t row = 0;
    for (std::size_t at = 0; at < i; ++at) row += layout_[at] == 'P' || layout_[at] == 'V' ? 3 : 1;
    return handles_[row + line];
  }
  // Whether the list under app and key names the record.
  static bool Filed(const char* app, const std::string& key, std::int32_t handle) {
    const std::string entry = std::to_string(kBank) + "," + std::to_string(handle);
    const std::string list = "\t" + ListValue(app, key) + "\t";
    return list.find("\t" + entry + "\t") != std::string::npos;
  }
  // The total of the period over the top records 1 to upTo that count.
  long long Total(std::size_t upTo) const {
    long long sum = 0;
    for (std::size_t i = 1; i <= upTo && i < layout_.size(); ++i)
      if (layout_[i] != 'D' && layout_[i] != 'V') sum += std::stoll(amounts_[i]);
    return sum;
  }

  static std::vector<std::string> RecordEntries() {
    std::vector<std::string> out;
    for (const std::string& e : Entries())
      if (e.rfind("O0|", 0) == 0) out.push_back(e);
    return out;
  }
  // Everything the pass left: the work file and every value of the lists.
  static std::string Everything() {
    std::string all;
    for (const std::string& l : Lines()) all += l + "\n";
    ProfileHandle list(ReportRunFile(kReportListProfile));
    for (const String& app : PrfSplitNames(PrfGetApps(list.get()))) {
      all += "[" + app.str() + "]\n";
      for (const String& key : PrfKeyNames(list.get(), app)) {
        String v[1] = {String()};
        PrfGetString(list.get(), app, key, v, 1);
        all += key.str() + "=" + v[0].str() + "\n";
      }
    }
    return all;
  }
  bool Kept(std::int32_t handle) const {
    _REC r;
    r.hAccount = kBank;
    r.lhRec = handle;
    return KeptPassRecord(&r);
  }

  std::string layout_;
  std::int32_t food_ = 0;
  std::vector<std::string> amounts_, payees_;
  std::vector<std::int32_t> handles_;
};

// Records and split lines handed over one at a time, three and four at a time and in the
// pass's own batches: with three the split transaction of the fourth record opens a batch and
// that of the seventh closes one, its lines in the next; with four the other way round. Each
// walk writes what the one before wrote, with and without the uncategorized rests.
TEST_F(TransactionsWalk, EveryBatchingWritesTheSameAsTheStoreOrder) {
  std::string layout = "rrrrPrrPrc";
  // Many of the pass's own batches.
  while (layout.size() < 700) layout += "rcVrPrrDrrPcr";
  layout += "rr";
  Write(layout);
  Choose({{"Current", kBank}});
  for (short adjust : {short{0}, short{1}}) {
    std::string before;
    for (std::size_t batch : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{0}}) {
      SCOPED_TRACE("batch " + std::to_string(batch) + ", adjust " + std::to_string(adjust));
      TransactionsReadBatch(batch);
      WholePeriod(adjust);
      ASSERT_EQ(TransGenerate(), kPassDone);
      const std::string all = Everything();
      if (!before.empty()) {
        EXPECT_EQ(all, before) << "another batching wrote another report";
      }
      before = all;
      if (adjust != 0) continue;
      EXPECT_EQ(RecordEntries(), Expected(layout.size() - 2)) << "the first day and the last entered, not the days around";
      EXPECT_FALSE(Kept(Handle(0)));
      EXPECT_TRUE(Kept(Handle(1)));
      EXPECT_TRUE(Kept(Handle(layout.size() - 2)));
      EXPECT_FALSE(Kept(Handle(layout.size() - 1)));
      const auto entries = Entries();
      EXPECT_NE(std::find(entries.begin(), entries.end(), "O5|N" + T(327) + ":|T" + Amount(Total(layout.size() - 2))),
                entries.end())
          << "the period's total counts each record once";
    }
  }
}

// A split transaction's lines are read once, where the walk meets it, and that one reading
// counts twice: what the lines leave it files it as uncategorized income or expense by that
// part's sign (by its whole when they take it all, and nowhere then when adjusted) and counts
// in its category's month totals, and the lines follow it. The same whatever the batches, so
// that transactions open batches and close them with their lines in the next.
TEST_F(TransactionsWalk, ASplitTransactionCountsAtThePartOfTheLinesReadWithIt) {
  const std::int32_t a = Category("A", kCategoryExpense), b = Category("B", kCategoryExpense);
  struct Line {
    long long amount;
    std::int32_t cat;
    short voided;
  };
  struct Top {
    long long amount;
    std::int32_t cat;
    std::vector<Line> lines;
  };
  const std::vector<Top> group = {
      {-100, b, {}},
      {-1000, 0, {{-600, a, 0}, {-500, 0, 0}}},  // leaves +1.00: income
      {-1000, 0, {{-600, a, 0}, {-300, 0, 0}}},  // leaves -1.00: expense
      {-1000, 0, {{-600, a, 0}, {-400, 0, 0}}},  // leaves nothing
      {-1000, b, {{-300, a, 0}, {-200, a, 1}}},  // leaves -7.00, the void line counting nothing
      {-100, 0, {}},
  };
  constexpr int kGroups = 7;
  const auto part = [](const Top& t) {
    long long rest = t.amount;
    for (const Line& l : t.lines)
      if (l.voided == 0) rest -= l.amount;
    return rest;
  };
  std::vector<programs_testing::RecordRow> rows;
  std::vector<std::string> texts;
  texts.reserve(kGroups * 20);
  std::vector<std::size_t> topRows;  // each top's row
  std::map<int, long long> monthOfA, monthOfB;
  for (int g = 0; g < kGroups; ++g) {
    for (std::size_t k = 0; k < group.size(); ++k) {
      const Top& t = group[k];
      const Day day = DayOf(g * static_cast<int>(group.size()) + static_cast<int>(k) + 1);
      topRows.push_back(rows.size());
      const short row = static_cast<short>(rows.size() + 1);
      rows.push_back({.y = day.y, .m = day.m, .d = day.d, .amount = texts.emplace_back(std::to_string(t.amount)).c_str(),
                      .payee = "Top", .split = static_cast<short>(t.lines.empty() ? 0 : 1), .cat = t.cat});
      if (t.cat == b) monthOfB[day.m] += part(t);
      for (const Line& l : t.lines) {
        rows.push_back({.y = day.y, .m = day.m, .d = day.d, .amount = texts.emplace_back(std::to_string(l.amount)).c_str(),
                        .payee = "Line", .voided = l.voided, .cat = l.cat, .splitOf = row});
        if (l.cat == a && l.voided == 0) monthOfA[day.m] += l.amount;
      }
    }
  }
  const std::vector<std::int32_t> handles = programs_testing::WriteRecords(kBank, rows);
  ASSERT_EQ(handles.size(), rows.size());
  Choose({{"Current", kBank}});
  for (const short adjust : {short{0}, short{1}}) {
    for (const std::size_t batch : {1, 2, 3, 4, 5, 7, 0}) {
      SCOPED_TRACE("batch " + std::to_string(batch) + ", adjust " + std::to_string(adjust));
      TransactionsReadBatch(batch);
      Period(2023, 1, 1, 2023, 12, 31, 0, adjust);
      ASSERT_EQ(TransGenerate(), kPassDone);
      for (std::size_t i = 0; i < topRows.size(); ++i) {
        const Top& t = group[i % group.size()];
        if (t.cat != 0) continue;
        const std::int32_t handle = handles[topRows[i]];
        const long long rest = part(t);
        const bool filed = !(adjust != 0 && rest == 0), out = (rest == 0 ? t.amount : rest) < 0;
        EXPECT_EQ(Filed(report_list::kNoTreeCategoriesList, "-1", handle), filed && out) << "top " << i;
        EXPECT_EQ(Filed(report_list::kNoTreeCategoriesList, "0", handle), filed && !out) << "top " << i;
      }
      for (const auto& [month, total] : monthOfB)
        EXPECT_EQ(ListValue(std::to_string(b).c_str(), std::to_string(month)), std::to_string(total)) << "B, month " << month;
      for (const auto& [month, total] : monthOfA)
        EXPECT_EQ(ListValue(std::to_string(a).c_str(), std::to_string(month)), std::to_string(total)) << "A, month " << month;
      // Each line entered once, after its transaction.
      std::vector<std::string> shown, written;
      for (const std::string& e : RecordEntries()) shown.push_back(e.find("|PLine|") != std::string::npos ? "Line" : "Top");
      for (const programs_testing::RecordRow& r : rows) written.emplace_back(r.payee);
      EXPECT_EQ(shown, written);
    }
  }
}

// A payee's records are filed under its text whichever record met it first: an empty payee
// and one named as the empty one is shown share one list, a split line's payee the top
// record's of the same text, and payees of one letter's difference stay apart.
TEST_F(TransactionsWalk, RecordsOfOnePayeeShareItsListsWhateverTheBatches) {
  const std::string unnamed = T(283);
  const std::vector<std::string> payees = {"Grocer", "Grocers", "", unnamed, "Line", "Grocer", ""};
  std::vector<programs_testing::RecordRow> rows;
  for (std::size_t i = 0; i < payees.size(); ++i)
    rows.push_back({.y = 2024, .m = 3, .d = static_cast<short>(1 + i), .amount = "-100", .payee = payees[i].c_str()});
  rows.push_back({.y = 2024, .m = 3, .d = 20, .amount = "-100", .payee = "Top", .split = 1});
  rows.push_back({.y = 2024, .m = 3, .d = 20, .amount = "-100", .payee = "Grocer", .splitOf = static_cast<short>(rows.size())});
  const std::vector<std::int32_t> h = programs_testing::WriteRecords(kBank, rows);
  Choose({{"Current", kBank}});
  Period(2024, 3, 1, 2024, 3, 31);
  const auto list = [&](std::initializer_list<std::size_t> at) {
    std::string text;
    for (std::size_t i : at) text += (text.empty() ? "" : "\t") + std::to_string(kBank) + "," + std::to_string(h[i]);
    return text;
  };
  for (std::size_t batch : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
    SCOPED_TRACE("batch " + std::to_string(batch));
    TransactionsReadBatch(batch);
    ASSERT_EQ(TransGenerate(), kPassDone);
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Grocer"), list({0, 5, 8}));
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Grocers"), list({1}));
    EXPECT_EQ(ListValue(report_list::kPayeesList, unnamed), list({2, 3, 6}));
    EXPECT_EQ(ListValue(report_list::kPayeesList, "Line"), list({4}));
    EXPECT_EQ(ListValue(report_list::kPayeesList, ""), "<missing>");
  }
}

// A stop asked for while a record is entered (here at its gauge step) ends both threads: the
// record is entered, nothing after it is, not even its split lines, and the next account is
// not begun. A later pass walks the whole account again.
TEST_F(TransactionsWalk, AStopInTheMiddleEntersNothingAfterTheRecordItCameAt) {
  Write("rrrrPrrPrcrrrrrrrrrrrrrrrrrr");
  const std::string whole = [&] {
    Choose({{"Current", kBank}});
    WholePeriod();
    EXPECT_EQ(TransGenerate(), kPassDone);
    return Everything();
  }();
  struct Case {
    std::size_t batch, stopAt;  // the top record (of the layout) whose gauge step asks the stop
    const char* why;
  };
  const Case cases[] = {
      {0, 1, "the first record"},
      {3, 4, "a split transaction opening a batch"},
      {4, 4, "a split transaction closing a batch, its lines in the next"},
      {3, 7, "a split transaction closing a batch of three, its lines in the next"},
      {4, 7, "a split transaction opening a batch of four"},
      {1, 9, "a record of its own batch"},
      {0, 26, "the last record of the period"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TransactionsReadBatch(c.batch);
    Choose({{"Current", kBank}, {"Visa", kVisa}});
    WholePeriod();
    int steps = 0;
    std::chrono::steady_clock::time_point now{};
    GaugeClockSet([&] {
      if (++steps == static_cast<int>(c.stopAt)) bReportCancel = 1;
      return now += std::chrono::milliseconds(1);
    });
    ASSERT_EQ(TransGenerate(), kPassDone);
    GaugeClockSet(nullptr);
    EXPECT_EQ(steps, static_cast<int>(c.stopAt)) << "no record stepped after the stop";
    EXPECT_EQ(RecordEntries(), Expected(c.stopAt, false));
    EXPECT_TRUE(Kept(Handle(c.stopAt)));
    EXPECT_FALSE(Kept(Handle(c.stopAt + 1))) << "the next record is not kept";
    const auto entries = Entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "O5|N" + T(327) + ":|T" + Amount(Total(c.stopAt))), entries.end())
        << "the closing block counts what was entered";
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return e.rfind("O5|N" + T(191) + ":", 0) == 0; }),
              1)
        << "the second account is not begun";
    EXPECT_TRUE(Filed(report_list::kPayeesList, payees_[c.stopAt], Handle(c.stopAt)));
    if (layout_[c.stopAt] == 'P') {
      EXPECT_FALSE(Filed(report_list::kPayeesList, "Line", Handle(c.stopAt, 1))) << "no line of the stopped record is filed";
      EXPECT_FALSE(Kept(Handle(c.stopAt, 1)));
    }
    bReportCancel = 0;
  }
  TransactionsReadBatch(0);
  Choose({{"Current", kBank}});
  WholePeriod();
  ASSERT_EQ(TransGenerate(), kPassDone);
  EXPECT_EQ(Everything(), whole) << "the record files were let go whole";
}

// The pass knows the other accounts of the transfers once a run, as it knows their names: an
// account removed in the middle of the run (here at the gauge step of the current account's
// 15th record) is still the transfers' account for the rest of the run, in both accounts'
// walks, when the run met a transfer to it before (account A, at the 10th record); one the
// run first meets after its removal (account B, at the 20th) is missing for the whole run,
// as a run begun after the removal finds both. The reader runs at most a few records ahead.
TEST_F(TransactionsWalk, AnAccountRemovedDuringTheRunIsTheTransfersAccountAsTheRunFirstFoundIt) {
  const short a = AddAccount("A", kAccountBank), b = AddAccount("B", kAccountBank);
  std::vector<programs_testing::RecordRow> current, visa;
  std::vector<std::string> amounts;
  amounts.reserve(30);
  for (int i = 0; i < 30; ++i) amounts.push_back(std::to_string(-100 - i));
  for (int i = 0; i < 30; ++i) {
    const Day day = DayOf(i);
    programs_testing::RecordRow r{.y = day.y, .m = day.m, .d = day.d, .amount = amounts[static_cast<std::size_t>(i)].c_str(),
                                  .payee = i == 9 ? "To A" : i == 19 ? "To B" : "Plain"};
    if (i == 9) r.linkTo = a;
    if (i == 19) r.linkTo = b;
    current.push_back(r);
  }
  const Day later = DayOf(40);
  visa.push_back({.y = later.y, .m = later.m, .d = later.d, .amount = "-50", .payee = "To A", .linkTo = a});
  visa.push_back({.y = later.y, .m = later.m, .d = later.d, .amount = "-60", .payee = "To B", .linkTo = b});
  ASSERT_EQ(programs_testing::WriteRecords(kBank, current).size(), current.size());
  ASSERT_EQ(programs_testing::WriteRecords(kVisa, visa).size(), visa.size());
  const auto run = [&](int removeAt) {
    Choose({{"Current", kBank}, {"Visa", kVisa}});
    Period(2023, 1, 1, 2023, 12, 31);
    TransactionsReadBatch(1);
    int steps = 0;
    std::chrono::steady_clock::time_point now{};
    GaugeClockSet([&] {
      if (++steps == removeAt) {
        ProfileHandle card;
        for (const short gone : {a, b}) EXPECT_EQ(AccountDelete(card.cache(), store_test::kCard, gone), kStoreOk);
      }
      return now += std::chrono::milliseconds(1);
    });
    EXPECT_EQ(TransGenerate(), kPassDone);
    GaugeClockSet(nullptr);
    return Entries();
  };
  const auto of = [](const std::vector<std::string>& entries, const std::string& payee) {
    std::vector<std::string> out;
    for (const std::string& e : entries)
      if (e.find("|P" + payee + "|") != std::string::npos) out.push_back(e);
    return out;
  };
  const std::vector<std::string> there = run(0);
  const std::vector<std::string> during = run(15);
  const std::vector<std::string> gone = run(0);
  ASSERT_EQ(of(there, "To A").size(), 2u);
  ASSERT_NE(of(there, "To A"), of(gone, "To A")) << "a transfer reads otherwise without its account";
  ASSERT_NE(of(there, "To B"), of(gone, "To B"));
  EXPECT_EQ(of(during, "To A"), of(there, "To A")) << "met before the removal: known for the rest of the run";
  EXPECT_EQ(of(during, "To B"), of(gone, "To B")) << "first met after it: missing for the whole run";
  EXPECT_EQ(of(during, "Plain"), of(there, "Plain"));
  EXPECT_EQ(during.size(), there.size());
}

// A period between two records enters none: the heading, the opening balance and the closing
// block alone, as the pass always wrote them.
TEST_F(TransactionsWalk, AnEmptyPeriodWritesTheHeadingAndTheClosingBlockAlone) {
  Write("rrrr");
  Choose({{"Current", kBank}});
  for (std::size_t batch : {std::size_t{1}, std::size_t{0}}) {
    TransactionsReadBatch(batch);
    Period(2023, 1, 5, 2023, 2, 28);
    ASSERT_EQ(TransGenerate(), kPassDone);
    // The stored running balance of the last record before the first day.
    const _REC before = programs_testing::StoredRecord(kBank, Handle(3));
    const std::string opening = ScaledToDollar(GuiVal(RecText(before.szBalance)), 1).str();
    const std::vector<std::string> expected = {
        "O5|N" + T(191) + ":|PCurrent|T ",
        "O5|N" + T(326) + ":|P |T" + opening,
        "O98",
        // Each date subtotal level closed with nothing in it, in the order the pass closes them.
        "O4|U2", "O4|U1", "O4|U3", "O4|U4", "O4|U5", "O4|U6", "O4|U7",
        "O4",
        "O5|N" + T(327) + ":|T" + Amount(0),
        "O5|N" + T(393) + ":|T" + opening,
        "O5|N" + T(394) + ":|T" + Amount(0),
        "O5|N" + T(395) + ":|T" + Amount(0),
        "O5|N" + T(300) + ":|P" + DateFormat(2023, 1, 5).str() + " - " + DateFormat(2023, 2, 28).str(),
        "O98",
        "O98",
    };
    std::vector<std::string> entries = Entries();
    // Of the closed subtotal levels their heads alone: their totals are the subtotals' own tests'.
    std::erase_if(entries, [](const std::string& e) { return e.rfind("O5|U", 0) == 0 || e.rfind("O98|U", 0) == 0; });
    EXPECT_EQ(entries, expected) << "batch " << batch;
  }
}

// A record file cut in the middle: the walk ends at the first record it cannot read, as it
// always did, and the account's closing block follows what was entered before.
TEST_F(TransactionsWalk, ARecordFileCutInTheMiddleEndsTheWalkThere) {
  Write(std::string(40, 'r'));
  Choose({{"Current", kBank}});
  WholePeriod();
  // The data file keeps its first 20 records whole (the layout's 0 to 19).
  const std::filesystem::path data = home_.file("folio." + std::to_string(store_test::kCard) + "/" + std::to_string(kBank) + ".DTA");
  ASSERT_TRUE(std::filesystem::exists(data));
  const std::uintmax_t slot = std::filesystem::file_size(data) / 41;  // 40 records and the header's slot
  std::filesystem::resize_file(data, slot * 21 + slot / 2);
  for (std::size_t batch : {std::size_t{1}, std::size_t{4}, std::size_t{0}}) {
    SCOPED_TRACE("batch " + std::to_string(batch));
    TransactionsReadBatch(batch);
    ASSERT_EQ(TransGenerate(), kPassDone);
    EXPECT_EQ(RecordEntries(), Expected(19));
    const auto entries = Entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "O5|N" + T(327) + ":|T" + Amount(Total(19))), entries.end());
  }
}

}  // namespace
