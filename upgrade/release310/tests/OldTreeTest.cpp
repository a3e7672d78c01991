// The old tree stays as it was: nothing is created below the source, and a whole walk
// changes no byte of it.
#include "upgrade/release310/tests/OldTree310.h"

namespace {

using namespace old310;
using upgrade_testing::Contents;
using upgrade_testing::Listing;
using upgrade_testing::Paths;

// Compares the source tree before and after reading it, once with almost nothing in it and once
// with a folder, two accounts and 40 transactions. The full walk goes from folders to accounts,
// then to each account's records and their split lines. The record calls for a card share one file
// number and key block, which CloseFile310 gets at the end.
class OldTree310 : public Tree310 {};

TEST_F(OldTree310, MissingProfilesAndSetsReadAsEmptyAndNothingIsCreated) {
  // Card 1 has no directory at all and card 2 an empty one; both must answer alike in the loop
  // below.
  fs::create_directories(folder(2));  // a card directory without its files
  const auto before = Paths(Listing(src));

  _FOLDER310 f;
  short started = 0;
  EXPECT_EQ(FolderEnum310(&f, &started), 1);
  f.hFolder = 1;
  EXPECT_EQ(FolderGet310(&f), -1);
  _ACCOUNT310 a;
  a.hAccount = 1;
  // A missing account still gives 0, while the missing folder above gives -1, so success here does
  // not prove that the account exists.
  EXPECT_EQ(AccountGet310(1, &a), 0);
  for (short card : {1, 2}) {
    short file = 0;
    AInfo info{};
    _RECORD310 r;
    r.hAccount = 1;
    started = 0;
    EXPECT_EQ(RecordEnumDateFwd310(card, &r, &started, &file, &info), -26) << card;
    r.lhRec = 5;
    EXPECT_EQ(RecordGet310(card, &r, 1, &file, &info), -25) << card;
    short h = 0;
    String rest;
    started = 0;
    EXPECT_EQ(ItemQueryList310(card, "CodeNames", &h, &rest, &started), 1);
    std::int32_t lh = 0;
    started = 0;
    EXPECT_EQ(RecordQueryList310(card, 1, "3", "SplitListing", &lh, &rest, &started), 1);
    EXPECT_EQ(CloseFile310(card, &file, &info), 0);
  }
  EXPECT_EQ(Paths(Listing(src)), before);
}

TEST_F(OldTree310, AWholeWalkLeavesEveryByteOfTheTreeAsItWas) {
  folios({{"FolioNames", {{"Home", Text0("1")}}},
          {"1.", {{"szFolder", Text0("Home")}, {"p0", Text0("104")}}},
          {"1.AccountNames", {{"Cash", Text0("2")}, {"Bank", Text0("3")}}},
          {"1.2.", {{"szAccount", Text0("Cash")}}},
          {"1.3.", {{"szAccount", Text0("Bank")}}}});
  std::vector<Tx> records;
  // Odd handles go to account 2, even ones to 3. Every seventh record links to account 3 and the
  // next handle: 7 finds 8 there, but 14 names 15, which lies in account 2. Days stop at 28, so
  // they are valid in any month.
  for (int i = 1; i <= 40; ++i) {
    Tx t;
    t.handle = i;
    t.account = i % 2 ? 2 : 3;
    t.year = 1990 + i % 5;
    t.month = 1 + i % 12;
    t.day = 1 + i % 28;
    t.linkAccount = i % 7 == 0 ? 3 : 0;
    t.link = i % 7 == 0 ? i + 1 : 0;
    records.push_back(t);
  }
  WriteRecdata(folder(1), records);
  write(folder(1) / "genini.ini", WriteBinaryIni({{"SplitListing.1.", {{"2", Text0("3.5")}}}}));
  const auto before = Contents(src);

  _FOLDER310 f;
  // Hides the namespace alias fs for the rest of this test.
  short fs = 0;
  int seen = 0;
  while (FolderEnum310(&f, &fs) == 0) {
    short file = 0;
    AInfo info{};
    _ACCOUNT310 a;
    short as = 0;
    while (AccountEnum310(f.hFolder, &a, &as) == 0) {
      // The walk first: a read with the previous record moves the date index's position.
      _RECORD310 r;
      r.hAccount = a.hAccount;
      short started = 0;
      std::vector<std::int32_t> handles;
      for (;;) {
        // The call writes the found date into r and takes it as the search prefix next time;
        // without the reset the walk would stay on that day.
        r.sYear = r.sMonth = r.sDay = 0;
        if (RecordEnumDateFwd310(f.hFolder, &r, &started, &file, &info) != 0) break;
        handles.push_back(r.lhRec);
      }
      for (const std::int32_t h : handles) {
        _RECORD310 g;
        g.hAccount = a.hAccount;
        g.lhRec = h;
        ASSERT_EQ(RecordGet310(f.hFolder, &g, 1, &file, &info), 0);
        String rest;
        short ss = 0;
        _RECORD310 s;
        s.hAccount = a.hAccount;
        while (RecordEnumSplits310(f.hFolder, &s, h, &rest, &ss, &file, &info) == 0) {
        }
        ++seen;
      }
    }
    EXPECT_EQ(CloseFile310(f.hFolder, &file, &info), 0);
  }
  // Shows that all records were really read, so the byte comparison cannot pass on an empty walk.
  EXPECT_EQ(seen, 40);
  EXPECT_EQ(Contents(src), before);
}

}  // namespace
