// The status bar's counter of Replace and Attributes: when the writes end (the balance pass
// after them) it shows the records written, over one record, a split record with its lines,
// a void record, a list past one of the store's runs, and a run ended by a refused write,
// whose written records stand and count. The counter goes when the command ends.
#include <functional>

#include "search/Outside.h"
#include "search/tests/Fixture.h"
#include "store/LanguageText.h"

namespace search_test {
namespace {

constexpr short kYear = 2025;
constexpr int kPlain = 300;                    // more than one of the store's runs
constexpr std::size_t kListed = kPlain + 4;    // with a split record of two lines and a void one
constexpr USHORT kAttCleared = 3039;

class SearchCounter : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    AccountSet& set = Set();
    WriteSplitAndVoid(set, account_, kYear, "Rent");
    for (int i = 0; i < kPlain; ++i)
      programs_testing::WriteRecord(set.file(), set.info(), set.profile(), account_,
                                    {.y = kYear, .m = static_cast<short>(1 + i % 12), .d = static_cast<short>(1 + i % 28),
                                     .amount = "-1000", .payee = "Rent"});
    set_.Close();
    programs_testing::SumAccount(account_);
    ListPayeeOverYear("Rent", kYear, kListed);
    if (HasFatalFailure()) return;
    const auto real = Outside().accountSum;
    Outside().accountSum = [this, real](short file, AInfo* info, ProfileCache profile, short card, _REC* from) {
      atSum_.push_back(Text(kHint));
      return real(file, info, profile, card, from);
    };
  }
  static std::string Counted(std::size_t n) { return StrFromTable(539).str() + ".." + std::to_string(n); }
  // The lines whose stored record `keep` takes.
  std::vector<SHORT> LinesWhere(const std::function<bool(const _REC&)>& keep) {
    std::vector<SHORT> out;
    for (LONG i = 0; i < DLG_Repl()[kResults].ItemCount(); ++i)
      if (keep(Stored(DLG_Repl()[kResults].GetItemHandle(i)))) out.push_back(static_cast<SHORT>(i));
    return out;
  }
  // Attributes over the lines, the cleared box set; or, with none, Replace of the amount over
  // the whole list.
  void Run(const std::vector<SHORT>& lines) {
    atSum_.clear();
    pmtest::ClearMessageBoxes();
    if (lines.empty()) {
      PickField(kFieldAmount);
      DLG_Repl()[kReplace].SetText(String("-12.50"));
      Command(kCmdReplace);
      return;
    }
    DLG_Repl()[kResults].DeselectAll();
    for (SHORT i : lines) DLG_Repl()[kResults].Select(i);
    pmtest::QueueDialogAction([](HWND dialog) {
      WinCheckButton(dialog, kAttCleared, 1);
      WinSendMsg(dialog, WM_COMMAND, DID_OK, 0);
    });
    Command(kCmdAttributes);
  }
  std::vector<std::string> atSum_;
};

TEST_F(SearchCounter, TheCounterShowsTheRecordsWrittenWhenTheWritesEnd) {
  std::vector<SHORT> every;
  for (SHORT i = 0; i < static_cast<SHORT>(kListed); ++i) every.push_back(i);
  const struct {
    const char* what;
    std::vector<SHORT> lines;  // none: Replace over the whole list
    std::size_t written;
  } cases[] = {
      {"every plain record", LinesWhere([](const _REC& r) { return r.bSplit == 0 && r.lhParent == 0 && r.bVoid == 0; }),
       kPlain},
      {"one record", {LinesWhere([](const _REC& r) { return r.bSplit == 0 && r.lhParent == 0 && r.bVoid == 0; })[7]},
       1},
      {"a split record and its lines", LinesWhere([](const _REC& r) { return r.bSplit != 0 || r.lhParent != 0; }), 3},
      {"a split line", {LinesWhere([](const _REC& r) { return r.lhParent != 0; })[0]}, 1},
      {"a void record", LinesWhere([](const _REC& r) { return r.bVoid != 0; }), 1},
      {"every line", every, kListed},
      {"Replace over every line", {}, kListed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.lines);
    EXPECT_TRUE(pmtest::MessageBoxes().size() <= 1u) << "Replace's question only";
    EXPECT_EQ(atSum_, (std::vector<std::string>{Counted(c.written)}));
    EXPECT_EQ(Text(kHint), "") << "the counter goes with the command";
  }
}

// A write refused part-way (another program holding the record) ends the run: the counter
// shows the records written before it, those stand and the next open keeps them (the run's
// note is closed, not taken for a stop); the retry writes and counts every record.
TEST_F(SearchCounter, ARunEndedByARefusedWriteCountsWhatItWroteAndTheRetryCountsAll) {
  std::vector<SHORT> every;
  for (SHORT i = 0; i < static_cast<SHORT>(kListed); ++i) every.push_back(i);
  constexpr std::size_t kRefusedAt = 260;  // in the second of the store's runs
  const std::int32_t refused = DLG_Repl()[kResults].GetItemHandle(kRefusedAt);
  const auto real = Outside().recordWrite;
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Replace" : "Attributes");
    Outside().recordWrite = [&](short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link) {
      if (rec->lhRec == refused) return static_cast<short>(isamhigh::kLockedElsewhere);
      return real(file, info, profile, card, rec, link);
    };
    const auto changed = [&](SHORT line) {
      const _REC r = Stored(DLG_Repl()[kResults].GetItemHandle(line));
      return replace ? GuiStrTrim(RecText(r.szAmount)).str() == "-1250" : r.bCleared == 1;
    };
    Run(replace ? std::vector<SHORT>{} : every);
    EXPECT_EQ(Boxes().back(), StrFromTable(16).str());
    EXPECT_EQ(atSum_, (std::vector<std::string>{Counted(kRefusedAt)}));
    {
      AccountSet set(kCard, account_);
      AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), kCard, account_);
    }
    for (SHORT i = 0; i < static_cast<SHORT>(kListed); ++i)
      ASSERT_EQ(changed(i), static_cast<std::size_t>(i) < kRefusedAt) << i;
    Outside().recordWrite = real;
    Run(replace ? std::vector<SHORT>{} : every);
    EXPECT_EQ(atSum_, (std::vector<std::string>{Counted(kListed)}));
    for (SHORT i = 0; i < static_cast<SHORT>(kListed); ++i) ASSERT_TRUE(changed(i)) << i;
  }
}

}  // namespace
}  // namespace search_test
