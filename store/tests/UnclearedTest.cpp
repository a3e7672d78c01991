/*
 * Checks the list of uncleared records that an account keeps as keys in its card profile, one key
 * per record handle. Records are written and deleted through the store's own calls, and the list
 * is then read back with RecordsListUncleared, one record per call until it returns non-zero.
 * Other tests put keys into the profile directly, to set up lists that ordinary writes would not
 * leave. The last one hands UnclearedReplace a wanted list and compares key order and stored
 * bytes.
 */
#include "store/Uncleared.h"

#include <string>
#include <vector>

#include "store/RecordDelete.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"
#include "store/tests/TransactionFixture.h"

namespace {

using txn_testing::TransactionFixture;

class UnclearedTest : public TransactionFixture {
 protected:
  void SetUp() override {
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  // Returns the handle that RecordWrite put into r.lhRec; the later checks look the record up by
  // it.
  std::int32_t Write(const char* amount, bool cleared = false) {
    _REC r = Rec(bank_, 2024, 2, 1, amount);
    r.bCleared = cleared ? 1 : 0;
    EXPECT_EQ(RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 0), 0);
    return r.lhRec;
  }
  // The walk's position lives in started and remaining, so a caller passes the same two variables,
  // zero and empty at first, on every call.
  short Next(_REC& rec, short& started, String& remaining, ProfileCache hIni) {
    rec.hAccount = bank_;
    return RecordsListUncleared(File(bank_), Info(bank_), hIni, kCard, &rec, &started, &remaining);
  }
  short bank_ = 0;
};

TEST_F(UnclearedTest, ListsTheUnclearedRecordsAndPrunesRemovedOnes) {
  const std::int32_t a = Write("10");
  Write("20", true);
  const std::int32_t b = Write("30");
  const std::int32_t c = Write("40");
  _REC gone;
  gone.lhRec = b;
  gone.hAccount = bank_;
  ASSERT_EQ(RecordDelete(File(bank_), Info(bank_), cache_, kCard, &gone, -1), 0);
  ASSERT_FALSE(Uncleared(bank_, b)) << "removing takes the key out";
  // A key an older release left behind for a removed record, which the listing prunes; in
  // its place between the others.
  const HINI card = static_cast<HINI>(cache_);
  // Taking c out and adding it again after b turns the stored order a, c into a, b, c, so the walk
  // meets the stale key before a valid one and has to go on past it.
  UnclearedSet(card, kCard, bank_, c, false);
  UnclearedSet(card, kCard, bank_, b, true);
  UnclearedSet(card, kCard, bank_, c, true);
  ASSERT_TRUE(Uncleared(bank_, b));

  _REC rec;
  short started = 0;
  String remaining;
  std::vector<std::int32_t> seen;
  while (Next(rec, started, remaining, cache_) == 0) seen.push_back(rec.lhRec);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{a, c}));
  EXPECT_FALSE(Uncleared(bank_, b)) << "pruned";
  EXPECT_TRUE(Uncleared(bank_, a));
  // The end of the list sets started back to zero.
  EXPECT_EQ(started, 0);
}

TEST_F(UnclearedTest, EmptyListAndRefusals) {
  _REC rec;
  short started = 0;
  String remaining;
  EXPECT_EQ(Next(rec, started, remaining, cache_), kStoreEndOfList);
  EXPECT_EQ(started, 0);
  EXPECT_TRUE(remaining.IsEmpty());
  // Called directly from here on, because Next would overwrite the zero account with bank_.
  rec.hAccount = 0;
  EXPECT_EQ(RecordsListUncleared(File(bank_), Info(bank_), cache_, kCard, &rec, &started, &remaining),
            kStoreEndOfList);
  rec.hAccount = bank_;
  EXPECT_EQ(RecordsListUncleared(File(bank_), Info(bank_), cache_, 0, &rec, &started, &remaining),
            kStoreEndOfList);
}

TEST_F(UnclearedTest, KeysThatAreNoHandleAreKeptAndTheProfileCanBeOpenedPerCall) {
  const std::int32_t a = Write("10");
  // The value is four bytes long, as a handle's is, so its size does not tell this key from a real
  // one.
  PrfPutStruct(Card(), AccountApplication(kCard, bank_, kUnclearedSuffix), "junk", "abcd", 4, 1);
  _REC rec;
  short started = 0;
  String remaining;
  std::vector<std::int32_t> seen;
  while (Next(rec, started, remaining, 0) == 0) seen.push_back(rec.lhRec);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{a}));
  EXPECT_TRUE(ProfileValuePresent(Card(), AccountApplication(kCard, bank_, kUnclearedSuffix), "junk", 4))
      << "refused (not missing): kept";
}

// The balance pass makes the list exactly the uncleared records in date order: where the
// list holds them in that order beside others (a batch enters void ones) only the others go
// and the rest stand as they are; any other list is written anew in that order.
TEST_F(UnclearedTest, TheBalancePassLeavesTheListItWantsAndTakesOutOnlyWhatItShouldNotHold) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> stored, wanted;
    // Checked once per wanted handle, so it has no effect in the case that wants none.
    bool keptAsTheyStood;
  };
  // For example, 2 5 3 7 9 4 without 2, 3 and 4 is already 5 7 9, so those keys stay; 5 3 9 7
  // without 3 is 5 9 7, so all are written again.
  const std::vector<Case> cases = {
      {"the same", {5, 7, 9}, {5, 7, 9}, true},
      {"others between, first and last", {2, 5, 3, 7, 9, 4}, {5, 7, 9}, true},
      {"another order", {7, 5, 9}, {5, 7, 9}, false},
      {"one missing at the end", {5, 7}, {5, 7, 9}, false},
      {"one missing in the middle", {5, 9}, {5, 7, 9}, false},
      {"an other where a wanted one belongs", {5, 3, 9, 7}, {5, 7, 9}, false},
      {"none wanted", {5, 7}, {}, true},
      {"none stored", {}, {5, 7}, false},
  };
  const HINI card = Card();
  const String app = AccountApplication(kCard, bank_, kUnclearedSuffix);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, since all cases share one application.
    PrfDeleteApp(card, app);
    // Each stored value marked, to tell a key left standing from one written again.
    for (const std::int32_t handle : c.stored) PrfPutStruct(card, app, HandleKey(handle), "mark", 4, 1);
    ASSERT_TRUE(UnclearedReplace(card, kCard, bank_, c.wanted));
    std::vector<String> want;
    for (const std::int32_t handle : c.wanted) want.push_back(HandleKey(handle));
    EXPECT_EQ(PrfKeyNames(card, app), want);
    for (const std::int32_t handle : c.wanted) {
      char value[4] = {};
      ASSERT_EQ(PrfGetStruct(card, app, HandleKey(handle), value, 4, 1), 0);
      char written[4];
      PutLong(written, handle);
      const bool stood = std::string(value, 4) == "mark";
      EXPECT_EQ(stood, c.keptAsTheyStood) << "handle " << handle;
      if (!stood) {
        // The length is given because a small handle's four bytes include zeros, which would end a
        // plain C string early.
        EXPECT_EQ(std::string(value, 4), std::string(written, 4));
      }
    }
  }
}

}  // namespace
