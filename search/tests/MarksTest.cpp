// Shred and Attributes on the selected hits: what is removed, what the dialog starts from,
// what it writes, and a write or a removal that fails.
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "common/Dialogs.h"
#include "platform/dos/FaultCount.h"
#include "search/Outside.h"
#include "search/tests/Fixture.h"
#include "store/ChangePlan.h"
#include "store/LanguageText.h"
#include "store/RecordIo.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;
// The attribute dialog's boxes.
constexpr USHORT kAttTax = 3033, kAttDeleted = 3037, kAttVoided = 3038, kAttCleared = 3039;

class SearchMarks : public SearchFixture {
 protected:
  void ThreeShopRecords() {
    handles_ = {Write({kYear, 1, 3, "Shop one", "-1000", 0, 0, 0, 0, 0, 0, 0, 0, 1}),
                Write({kYear, 1, 4, "Shop two", "-2000", 0, 0, 0, 1}),
                Write({kYear, 1, 5, "Shop three", "-3000", 0, 0, 1})};
    ASSERT_TRUE(OpenWindow());
    SearchFor(kFieldPayee, "Shop", kYear);
    ASSERT_EQ(Lines().size(), 3u);
  }
  // The line of a record handle.
  static SHORT LineOf(std::int32_t handle) {
    for (LONG i = 0; i < DLG_Repl()[kResults].ItemCount(); ++i)
      if (DLG_Repl()[kResults].GetItemHandle(i) == handle) return i;
    return LIT_NONE;
  }
  // The states the attributes dialog shows, then OK after setting the given boxes.
  void AnswerAttributes(std::vector<USHORT>* shown, std::vector<std::pair<USHORT, USHORT>> set) {
    pmtest::QueueDialogAction([shown, set](HWND dialog) {
      for (USHORT id : {kAttTax, kAttDeleted, kAttCleared, kAttVoided})
        shown->push_back(WinQueryButtonCheckstate(dialog, id));
      for (const auto& [id, state] : set) WinCheckButton(dialog, id, state);
      WinSendMsg(dialog, WM_COMMAND, DID_OK, 0);
    });
  }
  std::vector<std::int32_t> handles_;
};

TEST_F(SearchMarks, ShredRemovesOnlyTheDeletedOneAndLeavesEveryLineListedAndDeselected) {
  ThreeShopRecords();
  SelectLines({0, 1, 2});
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str()}));
  EXPECT_EQ(Stored(handles_[1]).lhRec, 0) << "the deleted record is gone";
  EXPECT_EQ(Stored(handles_[0]).lhRec, handles_[0]);
  EXPECT_EQ(Stored(handles_[2]).lhRec, handles_[2]);
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(SelectedLines().empty());
}

// A split record's lines are read with it before any removal: a line listed after the split
// record it went with is passed over, not refused, and Shred goes on to the next.
TEST_F(SearchMarks, ShredOfASplitRecordAndItsListedLinesRemovesThemAllWithoutAnError) {
  const std::int32_t parent = Write({kYear, 1, 6, "Shop split", "-500", 0, 0, 0, 1});
  {
    AccountSet& set = Set();
    _REC top = Stored(parent);
    top.bSplit = 1;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &top, 0), 0);
  }
  const std::int32_t a = Write({kYear, 1, 6, "Shop split", "-200", 0, 0, 0, 1, 0, 0, parent});
  const std::int32_t b = Write({kYear, 1, 6, "Shop split", "-300", 0, 0, 0, 1, 0, 0, parent});
  const std::int32_t after = Write({kYear, 1, 9, "Shop split", "-100", 0, 0, 0, 1});
  ASSERT_TRUE(OpenWindow());
  SearchFor(kFieldPayee, "Shop split", kYear);
  ASSERT_EQ(Lines().size(), 4u);
  SelectLines({0, 1, 2, 3});
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str()}));
  for (std::int32_t h : {parent, a, b, after}) EXPECT_EQ(Stored(h).lhRec, 0) << h;
  EXPECT_TRUE(SelectedLines().empty());
}

TEST_F(SearchMarks, NoToShredOrNothingSelectedRemovesNothing) {
  ThreeShopRecords();
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_TRUE(Boxes().empty()) << "nothing selected: nothing asked";
  SelectLines({LineOf(handles_[1])});
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Command(kCmdShred);
  EXPECT_EQ(Stored(handles_[1]).lhRec, handles_[1]);
  EXPECT_EQ(SelectedLines().size(), 1u);
}

TEST_F(SearchMarks, AttributesStartFromOneRecordsFlagsOrUndeterminedForSeveral) {
  ThreeShopRecords();
  const struct {
    std::vector<std::int32_t> records;
    std::vector<USHORT> expected;  // tax, deleted, cleared, void
  } cases[] = {{{handles_[0]}, {1, 0, 0, 0}}, {{handles_[1]}, {0, 1, 0, 0}}, {{handles_[2]}, {0, 0, 1, 0}},
               {{handles_[0], handles_[1]}, {2, 2, 2, 2}}};
  for (const auto& c : cases) {
    DLG_Repl()[kResults].DeselectAll();
    for (std::int32_t h : c.records) DLG_Repl()[kResults].Select(LineOf(h));
    std::vector<USHORT> shown;
    pmtest::QueueDialogAction([&shown](HWND dialog) {
      for (USHORT id : {kAttTax, kAttDeleted, kAttCleared, kAttVoided})
        shown.push_back(WinQueryButtonCheckstate(dialog, id));
      WinSendMsg(dialog, WM_COMMAND, DID_CANCEL, 0);
    });
    Command(kCmdAttributes);
    EXPECT_EQ(shown, c.expected) << c.records.size();
  }
}

TEST_F(SearchMarks, AttributesSetWhatIsDecidedAndLeaveUndeterminedFlagsAsTheyWere) {
  ThreeShopRecords();
  SelectLines({0, 1, 2});
  std::vector<USHORT> shown;
  AnswerAttributes(&shown, {{kAttCleared, 1}, {kAttVoided, 0}});
  Command(kCmdAttributes);
  const struct {
    std::int32_t handle;
    short tax, deleted;
  } cases[] = {{handles_[0], 1, 0}, {handles_[1], 0, 1}, {handles_[2], 0, 0}};
  for (const auto& c : cases) {
    const _REC r = Stored(c.handle);
    EXPECT_EQ(r.bCleared, 1) << c.handle;
    EXPECT_EQ(r.bVoid, 0) << c.handle;
    EXPECT_EQ(r.bTax, c.tax) << c.handle << " left as it was";
    EXPECT_EQ(r.bDeleted, c.deleted) << c.handle << " left as it was";
  }
}

// A write refused (another program holding the record's lock, say) is told as Replace
// tells it, the records before it stay written and the balances follow what was written.
TEST_F(SearchMarks, AFailedAttributesWriteIsShownAsReplaceShowsIt) {
  ThreeShopRecords();
  SelectLines({0, 1, 2});
  const auto real = Outside().recordWrite;
  int sums = 0;
  Outside().recordWrite = [&](short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link) {
    if (rec->lhRec == handles_[1]) return static_cast<short>(isamhigh::kLockedElsewhere);
    return real(file, info, profile, card, rec, link);
  };
  Outside().accountSum = [&sums](short, AInfo*, ProfileCache, short, _REC*) { return static_cast<short>(++sums, 0); };
  std::vector<USHORT> shown;
  AnswerAttributes(&shown, {{kAttVoided, 1}});
  pmtest::ClearMessageBoxes();
  Command(kCmdAttributes);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(16).str()}));
  EXPECT_EQ(Stored(handles_[0]).bVoid, 1) << "written before the failure";
  EXPECT_EQ(Stored(handles_[2]).bVoid, 0) << "the loop ends at the failure";
  EXPECT_EQ(sums, 1);
}

// Every record marked deleted: one on the 3rd, a split record of two lines on the 6th and one
// on the 9th, all listed and selected; every removal that Shred asks of the store, counted.
class SearchShredRefused : public SearchMarks {
 protected:
  void SetUp() override {
    SearchMarks::SetUp();
    first_ = Write({kYear, 1, 3, "Shop one", "-1000", 0, 0, 0, 1});
    split_ = Write({kYear, 1, 6, "Shop split", "-500", 0, 0, 0, 1});
    {
      AccountSet& set = Set();
      _REC top = Stored(split_);
      top.bSplit = 1;
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &top, 0), 0);
    }
    lines_ = {Write({kYear, 1, 6, "Shop split", "-200", 0, 0, 0, 1, 0, 0, split_}),
              Write({kYear, 1, 6, "Shop split", "-300", 0, 0, 0, 1, 0, 0, split_})};
    last_ = Write({kYear, 1, 9, "Shop last", "-100", 0, 0, 0, 1});
    ASSERT_TRUE(OpenWindow());
    SearchFor(kFieldPayee, "Shop", kYear);
    ASSERT_EQ(Lines().size(), 5u);
    const auto real = Outside().recordDelete;
    Outside().recordDelete = [this, real](short file, AInfo* info, ProfileCache profile, short card, _REC* rec,
                                          short mode) {
      if (rec->lhRec == refused_) return static_cast<short>(isamhigh::kLockedElsewhere);
      const short r = real(file, info, profile, card, rec, mode);
      if (r == 0) ++removed_[rec->lhRec];
      return r;
    };
  }
  void ShredAll() {
    SelectLines({0, 1, 2, 3, 4});
    pmtest::ClearMessageBoxes();
    Command(kCmdShred);
  }
  // The book's report of a change: the window searches again.
  void Researched() {
    WinSendMsg(Dlg(), UM_LEDGER_CHANGED, 0, 0);
    ASSERT_TRUE(pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 20000));
  }
  std::vector<std::int32_t> Standing() {
    std::vector<std::int32_t> out;
    for (std::int32_t h : {first_, split_, lines_[0], lines_[1], last_})
      if (Stored(h).lhRec == h) out.push_back(h);
    return out;
  }
  // Every record of both accounts but `leaving` (in handle order: a day's order may change)
  // and their balances, as the store holds them.
  std::string State(std::int32_t leaving) {
    std::set<std::string> out;
    for (short a : {account_, other_}) {
      AccountSet set(kCard, a);
      for (const _REC& r : programs_testing::RecordsOf(set.file(), set.info()))
        if (r.lhRec != leaving)
          out.insert(std::to_string(a) + " " + std::to_string(r.lhRec) + " " + GuiStrTrim(RecText(r.szAmount)).str() +
                 " parent " + std::to_string(r.lhParent) + " split " + std::to_string(r.bSplit) + " link " +
                 std::to_string(r.hLinkAcct) + "/" + std::to_string(r.lhLink) + " cat " + std::to_string(r.hCat) +
                 (r.bDeleted ? " deleted" : "") + " balance " + GuiStrTrim(RecText(r.szBalance)).str());
      if (a == other_ && mirror_ > 0) {
        const _REC m = programs_testing::ReadRecord(set.file(), set.info(), other_, mirror_);
        out.insert(std::to_string(a) + " " + std::to_string(m.lhRec) + " link " + std::to_string(m.hLinkAcct) + "/" +
                   std::to_string(m.lhLink) + " cat " + std::to_string(m.hCat));
      }
      _ACCOUNT acc;
      acc.hAccount = a;
      EXPECT_EQ(set.ReadAccount(&acc), 0);
      out.insert(std::to_string(a) + " forward " + acc.iFor.ToString() + " ending " + acc.iEnd.ToString());
    }
    std::string text;
    for (const std::string& line : out) text += line + "\n";
    return text;
  }
  void SplitHeldElsewhere(bool transfer);
  // The split record made a transfer to the other account; its other side.
  void MakeSplitATransfer() {
    AccountSet& set = Set();
    _REC top = Stored(split_);
    top.hLinkAcct = other_;
    ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &top, 1), 0);
    mirror_ = Stored(split_).lhLink;
    ASSERT_GT(mirror_, 0);
  }
  // While *hold, another open of the account (holder) holds the second split line while the
  // store removes the split record, the set not waiting for it; `removed` runs after the removal.
  void HoldALineDuringTheRemoval(AccountSet& holder, const bool* hold, std::function<void()> removed = nullptr) {
    const auto counted = Outside().recordDelete;
    Outside().recordDelete = [this, &holder, hold, counted, removed](short file, AInfo* info, ProfileCache profile,
                                                                      short card, _REC* rec, short mode) {
      if (!*hold || rec->lhRec != split_) return counted(file, info, profile, card, rec, mode);
      const auto waits = [&](short wait) {
        SSETMOD(file, 0, wait);
        for (int alt = 0; alt < info->sKeys; ++alt)
          if (info->key[alt].sFile > 0) SSETMOD(info->key[alt].sFile, 0, wait);
      };
      recio::Buffer held = recio::WithHandle(lines_[1]);
      EXPECT_EQ(GETINDEXRECORD(holder.file(), held.data(), 11), 0);
      waits(0);
      const short r = counted(file, info, profile, card, rec, mode);
      waits(1);
      EXPECT_EQ(UNLOCKCURRENTINDEXRECORD(holder.file()), 0);
      if (removed) removed();
      return r;
    };
  }
  // Every line listed selected.
  static void SelectAllListed() {
    DLG_Repl()[kResults].DeselectAll();
    for (SHORT i = 0; i < static_cast<SHORT>(Lines().size()); ++i) DLG_Repl()[kResults].Select(i);
  }
  std::int32_t first_ = 0, split_ = 0, last_ = 0, refused_ = 0, mirror_ = 0;
  std::vector<std::int32_t> lines_;
  std::map<std::int32_t, int> removed_;
};

// The store refuses the last record (another program holds it): the user is told, what went
// before stays removed, the refused line is deselected with the rest and the next search lists
// what remains; the retry removes it once.
TEST_F(SearchShredRefused, ARefusedRemovalIsToldAndTheRetryRemovesTheRestOnce) {
  DebugOn();
  refused_ = last_;
  ShredAll();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str(), StrFromTable(550).str()}));
  EXPECT_NE(Log().find("DLG_ReplM_ShredClick : RecordDelete = -32"), std::string::npos) << Log();
  EXPECT_EQ(Standing(), (std::vector<std::int32_t>{last_}));
  EXPECT_TRUE(SelectedLines().empty());
  Researched();
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(DLG_Repl()[kResults].GetItemHandle(0), last_);
  refused_ = 0;
  SelectLines({0});
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str()}));
  EXPECT_TRUE(Standing().empty());
  EXPECT_EQ(removed_, (std::map<std::int32_t, int>{{first_, 1}, {split_, 1}, {last_, 1}}));
}

// A split line held by another open of the account while the store removes its record (the
// set not waiting for it): the store removes the split record and passes over the line it
// cannot remove. The split record is put back whole (a transfer's other side linked again),
// both accounts stand as before but for the record removed before it, the refusal is told and
// the records after it stay selected and standing; the retry removes the split record with
// its lines and the rest, each once.
void SearchShredRefused::SplitHeldElsewhere(bool transfer) {
  DebugOn();
  if (transfer) MakeSplitATransfer();
  set_.Close();
  for (short a : {account_, other_}) programs_testing::SumAccount(a);
  const std::string before = State(first_);
  AccountSet holder(kCard, account_);
  bool hold = true;
  HoldALineDuringTheRemoval(holder, &hold);
  ShredAll();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str(), StrFromTable(550).str()}));
  EXPECT_NE(Log().find("DLG_ReplM_ShredClick : RecordDelete = -30"), std::string::npos) << Log();
  EXPECT_EQ(Standing(), (std::vector<std::int32_t>{split_, lines_[0], lines_[1], last_})) << "no half split record";
  EXPECT_EQ(State(first_), before);
  EXPECT_EQ(SelectedLines(), (std::vector<SHORT>{2, 3, 4})) << "the lines after the refused one";
  Researched();
  ASSERT_EQ(Lines().size(), 4u) << "the split record and its lines, and the last one";
  hold = false;
  removed_.clear();
  SelectLines({0, 1, 2, 3});
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{StrFromTable(549).str()}));
  EXPECT_TRUE(Standing().empty());
  // A day's lines may come in another order now: a line listed before its record goes alone.
  for (const auto& [handle, times] : removed_) EXPECT_EQ(times, 1) << handle;
  EXPECT_EQ(removed_.count(split_) + removed_.count(last_), 2u);
  if (transfer) {
    AccountSet other(kCard, other_);
    const _REC left = programs_testing::ReadRecord(other.file(), other.info(), other_, mirror_);
    EXPECT_EQ(left.lhRec, mirror_) << "the other side stays";
    EXPECT_EQ(left.hLinkAcct, 0) << "as an ordinary record";
  }
}

TEST_F(SearchShredRefused, ASplitRecordWithALineHeldElsewhereStaysWholeAndTheRetryRemovesItOnce) {
  SplitHeldElsewhere(false);
}

TEST_F(SearchShredRefused, ASplitTransferWithALineHeldElsewhereKeepsItsOtherSideLinked) { SplitHeldElsewhere(true); }

// The put back of a split transfer whose line was held elsewhere failing at each of its writes
// in turn (the file layer's fault): the refusal is told, and the next open of the account
// finds the split record whole, its lines and its other side linked, both accounts as before
// but for the record removed before it; an open after that changes nothing, and the retry
// removes the split record with its lines and the rest, each once.
TEST_F(SearchShredRefused, APutBackFailingAtAnyWriteLeavesTheNextOpenTheRecordWhole) {
  DebugOn();
  MakeSplitATransfer();
  set_.Close();
  for (short a : {account_, other_}) programs_testing::SumAccount(a);
  const std::string before = State(first_);
  AccountSet holder(kCard, account_);
  bool hold = true;
  std::uint64_t failAt = 0, writes = 0;
  HoldALineDuringTheRemoval(holder, &hold, [&] {
    dos::FaultArm(failAt == 0 ? std::numeric_limits<std::uint64_t>::max() : failAt, dos::FaultMode::kFail);
  });
  const auto nextOpen = [&] {
    ChangePlansFinish(kCard, account_);  // as the book's open of the account does
    return State(first_);
  };
  for (; failAt == 0 || failAt <= writes; ++failAt) {
    SCOPED_TRACE("write " + std::to_string(failAt) + " of " + std::to_string(writes) + " after the removal fails");
    Researched();
    SelectAllListed();
    pmtest::ClearMessageBoxes();
    Command(kCmdShred);
    if (failAt == 0) writes = dos::FaultWrites();
    dos::FaultArm(0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), StrFromTable(550).str()) << "the refusal told";
    EXPECT_EQ(nextOpen(), before) << "the split record whole, its other side linked";
    EXPECT_EQ(nextOpen(), before) << "nothing made twice";
    for (std::int32_t h : {split_, lines_[0], lines_[1]}) EXPECT_EQ(Stored(h).lhRec, h);
    set_.Close();
  }
  EXPECT_GT(writes, 0u);
  hold = false;
  removed_.clear();
  Researched();
  SelectAllListed();
  pmtest::ClearMessageBoxes();
  Command(kCmdShred);
  EXPECT_TRUE(Standing().empty());
  for (const auto& [handle, times] : removed_) EXPECT_EQ(times, 1) << handle;
  EXPECT_EQ(removed_.count(split_) + removed_.count(last_), 2u);
  AccountSet other(kCard, other_);
  const _REC left = programs_testing::ReadRecord(other.file(), other.info(), other_, mirror_);
  EXPECT_EQ(left.lhRec, mirror_) << "the other side stays";
  EXPECT_EQ(left.hLinkAcct, 0) << "as an ordinary record";
}

// A write failing at any point of a split record's removal (the file layer's fault): the split
// record goes whole or stays whole, and the user is told whenever it stays.
TEST_F(SearchShredRefused, AWriteFailingAnywhereInASplitRecordsRemovalLeavesItWholeOrGone) {
  std::uint64_t writes = 0;
  for (std::uint64_t n = 0; n == 0 || n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
    const std::string payee = "Part " + std::to_string(1000 + n);
    const std::int32_t top = Write({kYear + 1, 1, 6, payee.c_str(), "-500", 0, 0, 0, 1});
    {
      AccountSet& set = Set();
      _REC t = Stored(top);
      t.bSplit = 1;
      ASSERT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &t, 0), 0);
    }
    const std::vector<std::int32_t> all = {top, Write({kYear + 1, 1, 6, payee.c_str(), "-200", 0, 0, 0, 1, 0, 0, top}),
                                           Write({kYear + 1, 1, 6, payee.c_str(), "-300", 0, 0, 0, 1, 0, 0, top})};
    set_.Close();
    Command(kCmdClear);
    SearchFor(kFieldPayee, payee.c_str(), kYear + 1);
    ASSERT_EQ(Lines().size(), 3u);
    SelectLines({0, 1, 2});
    pmtest::ClearMessageBoxes();
    dos::FaultArm(n == 0 ? std::numeric_limits<std::uint64_t>::max() : n, dos::FaultMode::kFail);
    Command(kCmdShred);
    if (n == 0) writes = dos::FaultWrites();
    dos::FaultArm(0);
    std::size_t standing = 0;
    for (std::int32_t h : all) standing += Stored(h).lhRec == h;
    const std::vector<std::string> boxes = Boxes();
    EXPECT_TRUE(standing == 0 || standing == all.size()) << standing << " of the split record's records stand";
    if (standing != 0) {
      EXPECT_EQ(boxes.back(), StrFromTable(550).str()) << "a failure told";
    }
    set_.Close();
  }
  EXPECT_GT(writes, 0u);
}

}  // namespace
}  // namespace search_test
