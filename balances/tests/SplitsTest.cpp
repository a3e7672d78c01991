/*
 * Checks how SplitLinesLoad turns the records selected in the settings profile into list lines.
 * Select stores the handles, Load runs the loader, and the tests compare marks, order and column
 * widths. A selected record with splits brings its splits along, while a split can also be
 * selected by itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "balances/Splits.h"
#include "balances/tests/Fixture.h"

using balances_test::CardFixture;
using balances_test::Fields;

namespace {

class Splits : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    MakeAccount("Cheque");
    UseAccount();
    plain_ = Write(2026, 1, 2, "1000", "Plain");
    _REC parent = Rec(2026, 1, 3, "-3000", "Parent");
    parent.bSplit = 1;
    parent_ = Write(parent);
    // The two parts add up to the parent's -30.00 and point to it through lhParent.
    for (const char* amount : {"-1000", "-2000"}) {
      _REC s = Rec(2026, 1, 3, amount, "Part");
      s.lhParent = parent_;
      splits_.push_back(Write(s));
    }
    _REC other = Rec(2026, 1, 4, "-400", "Other");
    other.bSplit = 1;
    const std::int32_t o = Write(other);
    _REC os = Rec(2026, 1, 4, "-400", "OtherPart");
    os.lhParent = o;
    otherSplit_ = Write(os);
  }
  void Select(const std::vector<std::int32_t>& handles) {
    HINI h = PrfOpen(kSettingsProfile);
    // The old selection is deleted first, so handles from an earlier call don't remain. Each
    // handle is stored as a key of its own.
    PrfDeleteApp(h, SelectionApplication(account_));
    for (std::int32_t handle : handles) {
      String v = "1";
      PrfPutString(h, SelectionApplication(account_), GuiStr(handle), &v, 1);
    }
    PrfClose(h);
  }
  // File, info and profile start out empty, but the widths belong to the caller and carry over
  // from one load to the next.
  std::vector<SplitListLine> Load(DetailWidths* w) {
    std::vector<SplitListLine> lines;
    short file = 0;
    AInfo info{};
    ProfileCache profile = 0;
    SplitLinesLoad(&file, &info, &profile, &lines, w);
    EXPECT_EQ(profile, 0) << "the profile handle is closed at the end";
    return lines;
  }
  std::int32_t plain_ = 0, parent_ = 0, otherSplit_ = 0;
  std::vector<std::int32_t> splits_;
};

}  // namespace

TEST_F(Splits, MarksOfASelection) {
  // Three handles give five lines. Mark 9 is a plain record, 10 one with splits and 11 a split;
  // otherSplit_ comes without its parent.
  Select({plain_, parent_, otherSplit_});
  DetailWidths w;
  const auto lines = Load(&w);
  std::vector<std::string> marks;
  std::vector<std::int32_t> handles;
  for (const auto& l : lines) {
    marks.push_back(Fields(l.text)[7]);
    handles.push_back(l.handle);
    EXPECT_EQ(Fields(l.text)[6], "0");
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"9", "10", "11", "11", "11"}));
  EXPECT_EQ(handles, (std::vector<std::int32_t>{plain_, parent_, splits_[0], splits_[1], otherSplit_}))
      << "the record with splits is followed at once by its two splits";
}

TEST_F(Splits, MissingRecordIsLoggedAndSkipped) {
  balances_test::DebugOn();
  Select({plain_, 999999});
  DetailWidths w;
  const auto lines = Load(&w);
  ASSERT_EQ(lines.size(), 1u);
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  EXPECT_NE(log.find("RecordsLoadSplits : RecordRead = "), std::string::npos) << log;
}

TEST_F(Splits, NoSelectionAndWidthsThatKeepGrowing) {
  DetailWidths w;
  EXPECT_TRUE(Load(&w).empty());
  Select({parent_});
  Load(&w);
  const DetailWidths first = w;
  // "Parent" sets the width of 6; the later "Plain" has five characters and must not shrink it.
  EXPECT_EQ(first.payee, 6);
  Select({plain_});
  EXPECT_EQ(Load(&w).size(), 1u);
  EXPECT_EQ(w, first) << "a second selection keeps the largest widths of both";
}
