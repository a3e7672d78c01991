// Shred: unmarked records are marked, marked ones removed after one question.
#include <map>

#include "ledger/tests/BookFixture.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordLists.h"

namespace ledger_test {
namespace {

// Builds an account of four records with Book, selects lines, sends the shred command and reads
// the file again with All, so the checks see what was stored and not just what the list shows.
class Shred : public BookFixture {
 protected:
  void TearDown() override {
    pmtest::WaitFor([] { return Idle(); }, 20000);
    BookFixture::TearDown();
  }
  // This name hides BookFixture::Stored here and in derived fixtures, so the base function has to
  // be called with its class name.
  struct Stored {
    short deleted;
    std::string balance;
  };
  // Opens the account anew and keys the result by record handle. Looking up a missing handle with
  // [] gives a zero deleted flag, so a check for 0 does not prove that the record is there.
  std::map<std::int32_t, Stored> All() {
    std::map<std::int32_t, Stored> out;
    short file = 0;
    AInfo info{};
    ProfileCache cache = 0;
    EXPECT_EQ(RecordOpenFile(&file, &info, &cache, kCard, account_), 0);
    _REC r;
    short started = 0;
    r.sYear = 0;
    while (RecordsListFwd(file, &info, kCard, &r, &started) == 0) {
      std::string b = RecText(r.szBalance).str();
      // Cuts the trailing blanks; for an all-blank field find_last_not_of gives npos, npos + 1 is
      // 0 and the whole string goes.
      b.erase(b.find_last_not_of(' ') + 1);
      out[r.lhRec] = {r.bDeleted, b};
      r.sYear = 0;
    }
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(cache));
    return out;
  }
  // WinSendMsg returns after the command was handled, so the answer to a question must be queued
  // before this call.
  static void Shredding() { WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(2041, 0), 0); }
  // Four records of 100, 200, 300, 400; those given are marked deleted before the book opens.
  void Book(std::vector<int> marked) {
    MakeCard();
    MakeAccount();
    // With none marked the running balances are 100, 300, 600 and 1000.
    const char* amounts[] = {"100", "200", "300", "400"};
    for (int i = 0; i < 4; ++i) h_[i] = Write(2025, static_cast<short>(i + 1), 5, amounts[i], "Shop", 0);
    for (int i : marked) {
      _REC r;
      r.lhRec = h_[i];
      r.hAccount = account_;
      ASSERT_EQ(RecordDelete(file_, &info_, cache_, kCard, &r, kDeleteMark), 0);
    }
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    Settle();
  }
  std::int32_t h_[4] = {};
};

TEST_F(Shred, UnmarkedLinesAreMarkedWithoutAQuestionAndTheBalancesTotalled) {
  Book({});
  SelectOnly({1, 2});
  Shredding();
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  auto s = All();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[h_[1]].deleted, 1);
  EXPECT_EQ(s[h_[2]].deleted, 1);
  EXPECT_EQ(s[h_[3]].balance, "500");  // 100 + 400: totalled from the earliest marked date
  Settle();
  EXPECT_EQ(Lines(ListOnShow()).size(), 4u);  // the lines stay, marked
}

TEST_F(Shred, MarkedLinesAreRemovedAfterOneQuestion) {
  Book({0, 2});
  SelectOnly({0, 2});
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Shredding();
  // Two marked lines but one box: the question is not repeated for the second line.
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, StrFromTable(515).str());
  auto s = All();
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.count(h_[0]) + s.count(h_[2]), 0u);
  EXPECT_EQ(Lines(ListOnShow()).size(), 2u);
}

TEST_F(Shred, AMixedSelectionMarksTheUnmarkedAndRemovesOnlyWhatWasMarkedBefore) {
  Book({1});
  SelectOnly({0, 1, 2});
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Shredding();
  EXPECT_EQ(pmtest::MessageBoxes().size(), 1u);
  auto s = All();
  // The walk starts over after the removal: the lines it had just marked stay in the file.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s.count(h_[1]), 0u);
  EXPECT_EQ(s[h_[0]].deleted, 1);
  EXPECT_EQ(s[h_[2]].deleted, 1);
  EXPECT_EQ(s[h_[3]].deleted, 0);
}

TEST_F(Shred, NoToTheQuestionRemovesNothingAndHiddenLinesAreLeftAlone) {
  Book({0});
  SelectOnly({0, 1});
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Shredding();
  auto s = All();
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s[h_[0]].deleted, 1);
  Settle();
  // A hidden line is skipped.
  _LEDGERLINE* third = Lines(ListOnShow())[2];
  // The flag is set in the list's own line while the record in the file is unmarked, so a command
  // that ignored the flag would mark it.
  third->sFlag = -5;
  SelectOnly({2});
  Shredding();
  EXPECT_EQ(All()[h_[2]].deleted, 0);
}

TEST_F(Shred, TheBalancesAreTotalledFromTheEarliestMarkedDateNotTheLatest) {
  Book({});
  // Records 2 and 4 with record 3 between: totalled from record 4 alone, record 3 would keep 600.
  SelectOnly({1, 3});
  Shredding();
  auto s = All();
  EXPECT_EQ(s[h_[1]].deleted, 1);
  EXPECT_EQ(s[h_[3]].deleted, 1);
  EXPECT_EQ(s[h_[2]].balance, "400");  // 100 + 300
}

// A transaction of the given split lines, each marked deleted already, shown under it; one
// of them is removed.
struct SplitCase {
  const char* name;
  int splits;
  LONG removed;  // line index: 0 Before, 1 Market, 2.. its split lines
  short flag;    // the transaction's split flag afterwards
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // bytes.
  friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }
};

class ShredSplit : public Shred, public ::testing::WithParamInterface<SplitCase> {
 protected:
  std::int32_t parent_ = 0;
  void Book(int splits) {
    MakeCard();
    MakeAccount();
    Write(2025, 2, 1, "100", "Before");
    _REC top;
    top.hAccount = account_;
    top.sYear = 2025, top.sMonth = 2, top.sDay = 2, top.bSplit = 1;
    RecSetText(top.szAmount, "-50");
    RecSetText(top.szPayee, "Market");
    // The parent is written first, as its split lines need the handle that the write puts into
    // lhRec.
    ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &top, 0), 0);
    parent_ = top.lhRec;
    for (int i = 0; i < splits; ++i) {
      _REC r;
      r.hAccount = account_;
      // Written with the deleted mark already set, so a single shred command removes the line
      // instead of marking it.
      r.sYear = 2025, r.sMonth = 2, r.sDay = 2, r.lhParent = parent_, r.bDeleted = 1;
      RecSetText(r.szAmount, i == 0 ? "-30" : "-20");
      RecSetText(r.szPayee, "Market");
      ASSERT_EQ(RecordWrite(file_, &info_, cache_, kCard, &r, 0), 0);
    }
    Write(2025, 2, 3, "-5", "After");
    Sum();
    ASSERT_TRUE(OpenBook());
    ShowAndLoad();
    Settle();
    SelectOnly({1});
    const HWND list = ListOnShow();
    WinSendMsg(list, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(static_cast<USHORT>('+'), 0));
    ASSERT_EQ(Lines(list).size(), 3u + static_cast<std::size_t>(splits));
  }
};

TEST_P(ShredSplit, TheSplitFlagStaysWhileAShownSplitLineBeforeOrAfterRemains) {
  const SplitCase& c = GetParam();
  Book(c.splits);
  _LEDGERLINE* line = Lines(ListOnShow())[static_cast<std::size_t>(c.removed)];
  ASSERT_EQ(line->lSplit, -1);
  // Copied before the command, since the removal may take away the line that the pointer refers
  // to.
  const std::int32_t gone = line->lhRec;
  SelectOnly({c.removed});
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Shredding();
  auto s = All();
  EXPECT_EQ(s.count(gone), 0u);
  // Three plain records plus the splits, less the one removed: 4 are left with two splits, 3 with
  // one.
  EXPECT_EQ(s.size(), 2u + static_cast<std::size_t>(c.splits));
  EXPECT_EQ(BookFixture::Stored(parent_).bSplit, c.flag) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Removed, ShredSplit,
                         ::testing::Values(SplitCase{"first of two", 2, 2, 1}, SplitCase{"second of two", 2, 3, 1},
                                           SplitCase{"the only one", 1, 2, 0}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "first of two" becomes "first_of_two".
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace ledger_test
