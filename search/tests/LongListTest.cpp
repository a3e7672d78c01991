// A result list past 32,767 lines: the hit count, the totals and every command that reads the
// list (Replace, Remove, Clear, Print) take every line, and a list of 32,767 or 32,768 lines
// is not taken for an empty one.
#include <string>
#include <vector>

#include "search/Outside.h"
#include "search/ResultLines.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;

class SearchLongList : public SearchFixture {
 protected:
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static std::string Hits(long long n) { return T(kTextHits) + ": " + std::to_string(n); }

  // n records "Rent" of -10.00 over the year, written as one batch.
  void RentRecords(int n) {
    AccountSet& set = Set();
    {
      RecordBatch batch(set.file(), set.info(), set.profile(), kCard, account_);
      batch.Expect(kYear, 1, 1);
      for (int i = 0; i < n; ++i) {
        _REC r;
        r.hAccount = account_;
        r.sYear = kYear;
        r.sMonth = static_cast<short>(1 + i % 12);
        r.sDay = static_cast<short>(1 + i % 28);
        RecSetText(r.szAmount, "-1000");
        RecSetText(r.szPayee, "Rent");
        ASSERT_EQ(batch.Write(&r, 0), 0) << i;
      }
    }
    set.Close();
  }
  static void SearchYear(short field, const char* value) {
    DLG_Repl()[kFromDate].SetText(DateFormat(kYear, 1, 1));
    DLG_Repl()[kToDate].SetText(DateFormat(kYear, 12, 31));
    PickField(field);
    DLG_Repl()[kValue].SetText(String(value));
    WinSendMsg(Dlg(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    WinSendMsg(Dlg(), WM_COMMAND, kCmdSearch, 0);
    ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 300000));
  }
  // The memo of every record of the account, as the store holds it.
  std::vector<std::string> StoredMemos() {
    AccountSet& set = Set();
    std::vector<std::string> memos;
    _REC r;
    r.hAccount = account_;
    r.sYear = kYear;
    r.sMonth = 1;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0)
      memos.push_back(GuiStrTrim(RecText(r.szMemo)).str());
    set.Close();
    return memos;
  }
  // n result lines put straight into the list, as a search leaves them.
  static void PutLines(LONG n) {
    std::vector<String> texts;
    std::vector<ULONG> handles;
    for (LONG i = 0; i < n; ++i) {
      _LBBOOKITEMS items;
      items.szKey = "20250101";
      items.szDate = DateFormat(kYear, 1, 1);
      items.szNumber = "";
      items.szPayee = "Rent";
      items.szAmount = "-1.00";
      items.szBalance = "";
      texts.push_back(ResultLineText(items, kStateOpen));
      handles.push_back(static_cast<ULONG>(1000 + i));
    }
    std::vector<const char*> pointers;
    for (const String& t : texts) pointers.push_back(t.c_str());
    LBOXINFO info;
    info.lItemIndex = LIT_END;
    info.ulItemCount = static_cast<ULONG>(n);
    info.pulHandle = handles.data();
    WinSendMsg(WinWindowFromID(Dlg(), kResults), LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info),
               reinterpret_cast<MPARAM>(pointers.data()));
  }
};

// 40,000 hits: the count, the total, Print of every line, Clear.
TEST_F(SearchLongList, FortyThousandHitsAreCountedPrintedAndCleared) {
  constexpr int kCount = 40000;
  RentRecords(kCount);
  ASSERT_TRUE(OpenWindow());
  SearchYear(kFieldPayee, "Rent");
  ASSERT_EQ(DLG_Repl()[kResults].ItemCount(), kCount);
  EXPECT_EQ(Text(kHits), Hits(kCount));
  EXPECT_EQ(Text(kTotal), T(kTextTotal) + ": -400,000.00 / -400,000.00");
  for (USHORT id : {kCmdReplace, kCmdClear, kCmdPrint}) EXPECT_TRUE(MenuEnabled(id)) << id;
  EXPECT_TRUE(Enabled(kToolPrint));
  EXPECT_TRUE(Enabled(kToolRemove));

  // Print: every line on its row, the job ended.
  long lines = 0;
  int pages = 1;
  bool ended = false;
  ResultPrinter& p = Outside().printer;
  p.beginJob = [] { return 1; };
  p.setFont = [](const String&) {};
  p.colsRows = [](short* c, short* r) {
    *c = 100;
    *r = 60;
  };
  p.printColRow = [&](short, short, const String& t, short) { lines += t.str() == "-10.00"; };
  p.newPage = [&] { ++pages; };
  p.abortJob = [] {};
  p.resetFont = [] {};
  p.endJob = [&] { ended = true; };
  Command(kCmdPrint);
  ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind; }, 300000));
  EXPECT_TRUE(ended);
  EXPECT_EQ(lines, kCount);
  // 45 lines on the first page (rows 16 to 60), 56 on each later one (rows 5 to 60).
  EXPECT_EQ(pages, 1 + (kCount - 45 + 55) / 56);

  Command(kCmdClear);
  EXPECT_EQ(DLG_Repl()[kResults].ItemCount(), 0);
  EXPECT_EQ(Text(kHits), Hits(0));
  for (USHORT id : {kCmdReplace, kCmdClear, kCmdPrint}) EXPECT_FALSE(MenuEnabled(id)) << id;
}

// Replace on the memo of 33,000 listed records: asked, then written into every one of them,
// as the store holds them afterwards.
TEST_F(SearchLongList, ReplaceWritesEveryRecordOfAListPastThirtyTwoThousandLines) {
  constexpr int kCount = 33000;
  RentRecords(kCount);
  ASSERT_TRUE(OpenWindow());
  SearchYear(kFieldPayee, "Rent");
  ASSERT_EQ(DLG_Repl()[kResults].ItemCount(), kCount);
  PickField(kFieldMemo);
  DLG_Repl()[kReplace].SetText(String("Paid"));
  pmtest::ClearMessageBoxes();
  Command(kCmdReplace);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{T(533)}));
  const std::vector<std::string> memos = StoredMemos();
  ASSERT_EQ(memos.size(), static_cast<std::size_t>(kCount));
  int paid = 0;
  for (const std::string& m : memos) paid += m == "Paid";
  EXPECT_EQ(paid, kCount);
}

// The list's edges: 32,767 and 32,768 lines are lines, Remove recounts them all, and the
// next search's totals start from every one of them.
TEST_F(SearchLongList, ListsOfThirtyTwoThousandLinesAtTheSixteenBitEdge) {
  const std::int32_t rent = Write({kYear, 3, 1, "Rent", "-500"});
  ASSERT_TRUE(OpenWindow());
  for (LONG n : {32767, 32768}) {
    Command(kCmdClear);
    PutLines(n);
    ASSERT_EQ(DLG_Repl()[kResults].ItemCount(), n);
    DLG_ReplM_RecordsInit();
    for (USHORT id : {kCmdReplace, kCmdClear, kCmdPrint}) EXPECT_TRUE(MenuEnabled(id)) << n << " " << id;
    // Remove the last line: the recount covers the others.
    DLG_Repl()[kResults].DeselectAll();
    DLG_Repl()[kResults].Select(n - 1);
    ASSERT_EQ(DLG_Repl()[kResults].Selection(), n - 1) << n;
    Command(kCmdRemove);
    EXPECT_EQ(DLG_Repl()[kResults].ItemCount(), n - 1);
    EXPECT_EQ(Text(kHits), Hits(n - 1)) << n;
    EXPECT_EQ(Text(kTotal), T(kTextTotal) + ": " + ScaledToDollar(Scaled(-100 * (n - 1)), kAmountSigned).str()) << n;
    // A search appends its hit below them and its totals cover every line.
    SearchYear(kFieldPayee, "Rent");
    EXPECT_EQ(Text(kHits), Hits(n)) << n;
    EXPECT_EQ(Text(kTotal), T(kTextTotal) + ": " + ScaledToDollar(Scaled(-100 * (n - 1) - 500), kAmountSigned).str() +
                                " / " + ScaledToDollar(Scaled(-100 * (n - 1) - 500), kAmountSigned).str())
        << n;
    EXPECT_EQ(DLG_Repl()[kResults].GetItemHandle(n - 1), rent) << n;
  }
}

// A list holds at most 65,532 lines: a search that finds more ends when the list refuses its
// lines, and the hit count and totals are those of the lines listed, never of hits not there.
TEST_F(SearchLongList, ASearchPastTheListsRoomCountsOnlyTheListedLines) {
  RentRecords(2000);  // -10.00 each
  DebugOn();
  ASSERT_TRUE(OpenWindow());
  constexpr LONG kBefore = 65000;
  PutLines(kBefore);  // -1.00 each
  SearchYear(kFieldPayee, "Rent");
  const LONG n = DLG_Repl()[kResults].ItemCount();
  EXPECT_GT(n, kBefore) << "the first hits were listed";
  EXPECT_LT(n, kBefore + 2000) << "the list refused the rest";
  EXPECT_EQ(Text(kHits), Hits(n));
  const std::string total = ScaledToDollar(Scaled(-100LL * kBefore - 1000LL * (n - kBefore)), kAmountSigned).str();
  EXPECT_EQ(Text(kTotal), T(kTextTotal) + ": " + total + " / " + total);
  EXPECT_NE(Log().find("tSearch : the result list is full at " + std::to_string(n) + " lines"), std::string::npos) << Log();
  EXPECT_TRUE(MenuEnabled(kCmdPrint));
}

}  // namespace
}  // namespace search_test
