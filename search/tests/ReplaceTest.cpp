// Replace as the user meets it: the questions it asks, the names it creates, the field it
// writes into every listed record, the replacements it refuses with nothing written, and the
// one balance pass after an amount.
#include <algorithm>

#include "common/Amounts.h"
#include "search/Outside.h"
#include "search/tests/Fixture.h"
#include "store/Balances.h"
#include "store/LanguageText.h"
#include "store/RecordIo.h"
#include "store/RecordLists.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;

class SearchReplace : public SearchFixture {
 protected:
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static std::vector<std::string> Items(USHORT box) {
    std::vector<std::string> out;
    for (LONG i = 0; i < DLG_Repl()[box].ItemCount(); ++i) out.push_back(DLG_Repl()[box].GetItemText(i).str());
    return out;
  }
  static LONG HandleOf(USHORT box, const std::string& text) {
    const SHORT at = DLG_Repl()[box].SearchItem(String(text), LSS_CASESENSITIVE);
    return at < 0 ? -1 : DLG_Repl()[box].GetItemHandle(at);
  }
  static void Replace(const std::string& text) {
    DLG_Repl()[kReplace].SetText(String(text));
    pmtest::ClearMessageBoxes();
    Command(kCmdReplace);
  }
  // Three records of category Food in January, listed by a category search.
  void ThreeFoodRecords() {
    food_ = Category("Food", kCategoryExpense);
    handles_ = {Write({kYear, 1, 20, "Grocer", "-1000", 0, 0, 0, 0, 0, 0, 0, food_}),
                Write({kYear, 1, 5, "Baker", "-2000", 0, 0, 0, 0, 0, 0, 0, food_}),
                Write({kYear, 1, 12, "Butcher", "-3000", 0, 0, 0, 0, 0, 0, 0, food_})};
    ASSERT_TRUE(OpenWindow());
    SearchFor(kFieldCategory, "Food", kYear);
    ASSERT_EQ(Lines().size(), 3u);
  }
  std::int32_t food_ = 0;
  std::vector<std::int32_t> handles_;
};

TEST_F(SearchReplace, ANewIncomeCategoryIsAskedForCreatedAddedSortedAndWritten) {
  ThreeFoodRecords();
  bool incomeChecked = false, expenseChecked = true;
  pmtest::QueueDialogAction([&](HWND dialog) {
    incomeChecked = WinQueryButtonCheckstate(dialog, 3031) == 1;
    expenseChecked = WinQueryButtonCheckstate(dialog, 3032) == 1;
    WinSendMsg(dialog, WM_COMMAND, DID_OK, 0);
  });
  Replace("Gifts +");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533), T(535)}));
  EXPECT_TRUE(incomeChecked);
  EXPECT_FALSE(expenseChecked);

  _CATEGORY gifts;
  gifts.szCat = "Gifts";
  gifts.sCatType = kCategoryIncome;
  ASSERT_EQ(CategoryGetFromName(profile_.cache(), kCard, &gifts), 0);
  EXPECT_EQ(GuiStrTrim(gifts.szCat).str(), "Gifts");
  for (USHORT box : {kValue, kReplace}) {
    const std::vector<std::string> items = Items(box);
    const auto at = std::find(items.begin(), items.end(), "Gifts +");
    ASSERT_NE(at, items.end()) << box;
    EXPECT_EQ(HandleOf(box, "Gifts +"), gifts.hCat) << box;
    EXPECT_LT(std::find(items.begin(), items.end(), "Food -"), at) << box << " sorted";
  }
  const std::vector<std::string> value = Items(kValue);
  EXPECT_LT(std::find(value.begin(), value.end(), "Gifts +"), std::find(value.begin(), value.end(), "[Current]"));
  for (std::int32_t h : handles_) EXPECT_EQ(Stored(h).hCat, gifts.hCat) << h;
}

TEST_F(SearchReplace, ATypedTransferOrAnEmptyReplacementIsRefusedWithNothingWritten) {
  ThreeFoodRecords();
  DebugOn();
  const struct {
    const char* text;
    std::vector<std::int32_t> boxes;
    bool logged;
  } cases[] = {{"[Visa]", {533, 189}, false}, {"", {533, 535, 537}, true}};
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (std::int32_t n : c.boxes) expected.push_back(T(n));
    Replace(c.text);
    EXPECT_EQ(Boxes(), expected) << c.text;
    EXPECT_EQ(Log().find("DLG_ReplM_ReplaceClick : hItem = 0") != std::string::npos, c.logged) << c.text;
    for (std::int32_t h : handles_) EXPECT_EQ(Stored(h).hCat, food_) << c.text;
  }
  EXPECT_EQ(DLG_Repl()[kValue].SearchItem(String("[Visa] -"), LSS_CASESENSITIVE), LIT_NONE);
}

TEST_F(SearchReplace, AnAmountIsWrittenEverywhereAndSummedOnceFromTheEarliestDate) {
  ThreeFoodRecords();
  struct Call {
    short y, m, d;
    int written;  // records holding the new amount when the pass ran
  };
  std::vector<Call> calls;
  const auto real = Outside().accountSum;
  Outside().accountSum = [&](short file, AInfo* info, ProfileCache profile, short card, _REC* from) {
    int written = 0;
    for (std::int32_t h : handles_) written += GuiStrTrim(RecText(Stored(h).szAmount)).str() == "-1250";
    calls.push_back({from->sYear, from->sMonth, from->sDay, written});
    return real(file, info, profile, card, from);
  };
  PickField(kFieldAmount);
  Replace("-12.50");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533)}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].y, kYear);
  EXPECT_EQ(calls[0].m, 1);
  EXPECT_EQ(calls[0].d, 5);
  EXPECT_EQ(calls[0].written, 3) << "after every write";
  for (std::int32_t h : handles_) EXPECT_EQ(GuiStrTrim(RecText(Stored(h).szAmount)).str(), "-1250") << h;
}

// An amount the national settings do not read is refused with its reason before anything is
// asked or written, as a replacement ("12,50" is no thousands group) and as the value searched
// for ("1.2.3"): neither is taken as another amount.
TEST_F(SearchReplace, AnAmountThatDoesNotReadIsNeitherWrittenNorSearchedFor) {
  ThreeFoodRecords();
  PickField(kFieldAmount);
  Replace("12,50");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{AmountTypedRefusal(String("12,50"), AmountTyped::kBadGroups).str()}));
  for (std::int32_t h : handles_) EXPECT_NE(GuiStrTrim(RecText(Stored(h).szAmount)).str(), "1250") << h;
  const std::size_t listed = Lines().size();
  DLG_Repl()[kValue].SetText(String("1.2.3"));
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
  RunSearch();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{AmountTypedRefusal(String("1.2.3"), AmountTyped::kTwoPoints).str()}));
  EXPECT_EQ(Lines().size(), listed) << "the list as it was";
  EXPECT_EQ(Text(kValue), "1.2.3") << "the box as typed";
}

TEST_F(SearchReplace, AFailedWriteEndsTheLoopWithItsBoxAndTheBalancesStillFollow) {
  ThreeFoodRecords();
  DebugOn();
  const auto real = Outside().recordWrite;
  int sums = 0;
  Outside().recordWrite = [&](short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link) {
    if (rec->lhRec == handles_[2]) return static_cast<short>(isamhigh::kLockedElsewhere);
    return real(file, info, profile, card, rec, link);
  };
  Outside().accountSum = [&sums](short, AInfo*, ProfileCache, short, _REC*) { return static_cast<short>(++sums, 0); };
  PickField(kFieldAmount);
  Replace("-7.00");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533), T(16)}));
  EXPECT_NE(Log().find("DLG_ReplM_ReplaceClick : RecordWrite = -32"), std::string::npos) << Log();
  EXPECT_EQ(sums, 1);
  // The list is in date order: the 5th was written, the 12th refused, the 20th never tried.
  EXPECT_EQ(GuiStrTrim(RecText(Stored(handles_[1]).szAmount)).str(), "-700");
  EXPECT_EQ(GuiStrTrim(RecText(Stored(handles_[2]).szAmount)).str(), "-3000");
  EXPECT_EQ(GuiStrTrim(RecText(Stored(handles_[0]).szAmount)).str(), "-1000");
}

// A picked name typed over is no longer the pick: its handle must not go to the typed text.
TEST_F(SearchReplace, APickedReplacementCountsOnlyWhileTheBoxShowsIt) {
  ThreeFoodRecords();
  const std::int32_t rent = Category("Rent", kCategoryExpense);
  PickField(kFieldCategory);
  const struct {
    const char* typed;
    std::vector<std::int32_t> boxes;
    std::int32_t written;
  } cases[] = {{"Rent -", {533}, rent}, {"Rnet", {533, 535}, -1}};
  for (const auto& c : cases) {
    const SHORT at = DLG_Repl()[kReplace].SearchItem(String("Rent -"), LSS_CASESENSITIVE);
    ASSERT_GE(at, 0);
    DLG_Repl()[kReplace].Select(at);
    pmtest::QueueDialogAction([](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, DID_OK, 0); });
    Replace(c.typed);
    std::vector<std::string> expected;
    for (std::int32_t n : c.boxes) expected.push_back(T(n));
    EXPECT_EQ(Boxes(), expected) << c.typed;
    if (c.written > 0) {
      EXPECT_EQ(Stored(handles_[0]).hCat, c.written) << c.typed;
      pmtest::DropQueuedAnswers();  // no type dialog for a picked name
    } else {
      EXPECT_NE(Stored(handles_[0]).hCat, rent) << c.typed;
      EXPECT_GT(HandleOf(kReplace, "Rnet -"), 0) << c.typed;
    }
  }
}

TEST_F(SearchReplace, AnAmountWithoutADigitIsRefused) {
  ThreeFoodRecords();
  PickField(kFieldAmount);
  Replace("abc");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533), T(537)}));
  EXPECT_EQ(GuiStrTrim(RecText(Stored(handles_[0]).szAmount)).str(), "-1000");
}

TEST_F(SearchReplace, ANumberBecomesTheChequeAndACodeNameTheCode) {
  const std::int32_t rent = Code("Rent");
  const std::int32_t a = Write({kYear, 1, 3, "Landlord", "-50000", 0, rent});
  const std::int32_t b = Write({kYear, 1, 4, "Landlord", "-50000", 0, rent});
  ASSERT_TRUE(OpenWindow());
  SearchFor(kFieldPayee, "Landlord", kYear);
  ASSERT_EQ(Lines().size(), 2u);
  PickField(kFieldNumber);
  Replace("105");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533), T(534)}));
  for (std::int32_t h : {a, b}) {
    EXPECT_EQ(Stored(h).lCheq, 105) << h;
    EXPECT_EQ(Stored(h).hCode, 0) << h;
  }
  Replace("Standing order");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533), T(535)}));
  const LONG code = HandleOf(kReplace, "Standing order");
  ASSERT_GT(code, 0);
  EXPECT_EQ(HandleOf(kValue, "Standing order"), code);
  for (std::int32_t h : {a, b}) {
    EXPECT_EQ(Stored(h).lCheq, 0) << h;
    EXPECT_EQ(Stored(h).hCode, code) << h;
  }
}

TEST_F(SearchReplace, NoToAQuestionWritesNothing) {
  ThreeFoodRecords();
  const struct {
    const char* text;
    std::vector<USHORT> answers;
  } cases[] = {{"New name", {MBID_NO}}, {"New name", {MBID_YES, MBID_NO}}};
  PickField(kFieldClass);
  for (const auto& c : cases) {
    for (USHORT a : c.answers) pmtest::QueueMessageBoxAnswer(a);
    Replace(c.text);
    EXPECT_EQ(Boxes().size(), c.answers.size());
    for (std::int32_t h : handles_) EXPECT_EQ(Stored(h).hClass, 0);
    EXPECT_EQ(DLG_Repl()[kReplace].SearchItem(String("New name"), LSS_CASESENSITIVE), LIT_NONE);
  }
}

TEST_F(SearchReplace, PayeeAndMemoLoseATrailingSign) {
  ThreeFoodRecords();
  PickField(kFieldMemo);
  Replace("Weekly shop +");
  PickField(kFieldPayee);
  Replace("Market -");
  for (std::int32_t h : handles_) {
    EXPECT_EQ(GuiStrTrim(RecText(Stored(h).szMemo)).str(), "Weekly shop") << h;
    EXPECT_EQ(GuiStrTrim(RecText(Stored(h).szPayee)).str(), "Market") << h;
  }
}

TEST_F(SearchReplace, ReplaceIsDisabledForAllFieldsAndForAPickedTransfer) {
  ThreeFoodRecords();
  PickField(kFieldAll);
  WinSendMsg(Dlg(), WM_INITMENU, kMenuRecords, 0);
  EXPECT_FALSE(MenuEnabled(kCmdReplace));
  PickField(kFieldCategory);
  const SHORT visa = DLG_Repl()[kValue].SearchItem(String("[Visa]"), LSS_CASESENSITIVE);
  ASSERT_GE(visa, 0);
  DLG_Repl()[kValue].Select(visa);
  WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_LBSELECT), 0);
  EXPECT_FALSE(Enabled(kReplace));
  WinSendMsg(Dlg(), WM_INITMENU, kMenuRecords, 0);
  EXPECT_FALSE(MenuEnabled(kCmdReplace));
  Replace("Gifts +");
  EXPECT_TRUE(Boxes().empty());
  for (std::int32_t h : handles_) EXPECT_EQ(Stored(h).hCat, food_);
}

// Replace writes in the store's runs: every record it writes is stored byte for byte as
// RecordWrite one by one (and the balance pass after an amount) stores the same change into
// a copy of the account, with the same balances; over more than one run.
class SearchReplaceAsRecordWrite : public SearchReplace {
 protected:
  // The same records in both accounts, some cleared, several to a day; with `more`, a split
  // record of two lines and a void record too.
  void Twins(bool more = false) {
    for (short a : {account_, other_}) {
      AccountSet set(kCard, a);
      if (more) WriteSplitAndVoid(set, a, kYear, "Rent");
      for (int i = 0; i < 300; ++i) {
        const std::string amount = std::to_string(-1000 - i % 7);
        programs_testing::WriteRecord(set.file(), set.info(), set.profile(), a,
                                      {.y = kYear, .m = static_cast<short>(1 + i % 12), .d = static_cast<short>(1 + i % 5),
                                       .amount = amount.c_str(), .payee = "Rent", .cleared = static_cast<short>(i % 3 == 0)});
      }
      set.Close();
      programs_testing::SumAccount(a);
    }
  }
  // The stored images of the account in date order, the handle's key left out, and its balances.
  static std::string Images(short account) {
    AccountSet set(kCard, account);
    std::string out;
    _REC r;
    r.hAccount = account;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0) {
      recio::Buffer b = recio::WithHandle(r.lhRec);
      EXPECT_EQ(recio::Get(set.file(), b, kTransKeyLength), 0);
      out += std::string(b.data() + kTransKeyLength, b.size() - kTransKeyLength) + "\n";
    }
    _ACCOUNT a;
    a.hAccount = account;
    EXPECT_EQ(set.ReadAccount(&a), 0);
    return out + "forward " + a.iFor.ToString() + " ending " + a.iEnd.ToString();
  }
  // The window open on every "Rent" record of the year.
  void ListRent(std::size_t lines) { ListPayeeOverYear("Rent", kYear, lines); }
  // The same change into the copy: every record by RecordWrite one by one, then, with `sum`,
  // the balance pass from the year's start.
  void IntoTheCopy(void (*set)(_REC*), bool sum) {
    AccountSet copy(kCard, other_);
    std::vector<_REC> recs = programs_testing::RecordsOf(copy.file(), copy.info());
    for (_REC& rec : recs) {
      rec.hAccount = other_;
      set(&rec);
      ASSERT_EQ(RecordWrite(copy.file(), copy.info(), copy.profile(), kCard, &rec, 1), 0);
    }
    _REC from;
    from.hAccount = other_;
    from.sYear = kYear, from.sMonth = 1, from.sDay = 1;
    if (sum) {
      ASSERT_EQ(AccountSum(copy.file(), copy.info(), copy.profile(), kCard, &from), 0);
    }
  }
};

TEST_F(SearchReplaceAsRecordWrite, EveryRecordIsStoredAsRecordWriteStoresTheSameChange) {
  const struct {
    short field;
    const char* text;
    void (*set)(_REC*);
  } cases[] = {
      {kFieldMemo, "Paid", [](_REC* r) { RecSetText(r->szMemo, "Paid"); }},
      {kFieldAmount, "-12.50", [](_REC* r) { RecSetText(r->szAmount, "-1250"); }},
  };
  Twins();
  ListRent(300);
  for (const auto& c : cases) {
    PickField(c.field);
    Replace(c.text);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533)})) << c.text;
    IntoTheCopy(c.set, c.field == kFieldAmount);
    const std::string replaced = Images(account_);
    EXPECT_NE(replaced.find(c.field == kFieldMemo ? "Paid" : "-1250"), std::string::npos) << c.text;
    EXPECT_EQ(replaced, Images(other_)) << c.text;
  }
}

// Attributes too: every record it writes over more than one run, a split record's and a void
// record's too, is stored byte for byte as RecordWrite one by one (and the balance pass from
// the earliest date) stores the same flags into a copy of the account.
TEST_F(SearchReplaceAsRecordWrite, AttributesStoreEveryRecordAsRecordWriteStoresTheSameFlags) {
  // The attribute dialog's boxes.
  constexpr USHORT kTax = 3033, kDeleted = 3037, kVoided = 3038, kCleared = 3039;
  const struct {
    std::vector<std::pair<USHORT, USHORT>> boxes;
    void (*set)(_REC*);
  } cases[] = {
      {{{kTax, 1}, {kCleared, 1}}, [](_REC* r) { r->bTax = 1, r->bCleared = 1; }},
      {{{kVoided, 1}}, [](_REC* r) { r->bVoid = 1; }},
      {{{kDeleted, 1}, {kCleared, 0}}, [](_REC* r) { r->bDeleted = 1, r->bCleared = 0; }},
  };
  Twins(true);
  ListRent(304);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boxes.front().first);
    for (LONG i = 0; i < DLG_Repl()[kResults].ItemCount(); ++i) DLG_Repl()[kResults].Select(i);
    pmtest::QueueDialogAction([&c](HWND dialog) {
      for (const auto& [id, state] : c.boxes) WinCheckButton(dialog, id, state);
      WinSendMsg(dialog, WM_COMMAND, DID_OK, 0);
    });
    pmtest::ClearMessageBoxes();
    const std::string before = Images(account_);
    WinSendMsg(Dlg(), WM_COMMAND, kCmdAttributes, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(Images(account_), before);
    IntoTheCopy(c.set, true);
    EXPECT_EQ(Images(account_), Images(other_));
  }
}

}  // namespace
}  // namespace search_test
