/*
 * Checks how fees and events are stored: the bytes of each record, the way back through a read,
 * and the result codes. Fees lie in the profile of their card under the caller's fee handle, while
 * events share one profile in folio.0 and receive a handle at their first write. Comparing raw
 * bytes as well as values catches a changed layout that would still survive a write and a read. A
 * result of 0 means done, -1 a missing record or a refused delete, and 1 an unusable argument.
 */
#include "store/FeesEvents.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

// Adds the folio.0 directory that events need to the card fixture for card 8. The override has to
// call the base SetUp itself, before it uses the home.
class FeesEventsTest : public store_test::CardTest<8> {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    std::filesystem::create_directory(home.file("folio.0"));
  }
};

TEST_F(FeesEventsTest, FeesOf68Bytes) {
  _FEES f;
  f.hFee = 1219240;
  f.sFree = 12;
  f.iMin = Scaled(mpz_class(50000), 2);
  f.iOwed = Scaled(-150);
  f.iCost = Scaled(0);
  ASSERT_EQ(FeesWrite(&ini, kCard, &f), 0);
  char raw[FeesRecord::kSize];
  // The record is a 2-byte count and three amounts as blank-padded text of 22 bytes, at offsets 2,
  // 24 and 46: 2 + 3 x 22 = 68. The scale shows in the text, so 50000 with 2 decimals is "500.00".
  ASSERT_EQ(PrfGetStruct(h(), "fees", "1219240", raw, FeesRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw), 12);
  EXPECT_EQ(std::string(raw + 2, 22), "500.00" + std::string(16, ' '));
  EXPECT_EQ(std::string(raw + 24, 22), "-150" + std::string(18, ' '));
  EXPECT_EQ(std::string(raw + 46, 22), "0" + std::string(21, ' '));
  _FEES back;
  back.hFee = f.hFee;
  ASSERT_EQ(FeesRead(&ini, kCard, &back), 0);
  EXPECT_EQ(back.sFree, 12);
  EXPECT_EQ(back.iMin, f.iMin);
  EXPECT_EQ(back.iOwed, f.iOwed);
  // A blank amount field reads as 0.
  std::memset(raw + 46, ' ', 22);
  ASSERT_EQ(PrfPutStruct(h(), "fees", "1219240", raw, FeesRecord::kSize, 1), 0);
  // Set to 9 first, so that the 0 expected below can only come from the read.
  back.iCost = Scaled(9);
  ASSERT_EQ(FeesRead(&ini, kCard, &back), 0);
  EXPECT_EQ(back.iCost, Scaled(0));
}

TEST_F(FeesEventsTest, FeesResults) {
  _FEES f;
  f.hFee = 77;
  f.iMin = Scaled(5);
  EXPECT_EQ(FeesRead(&ini, kCard, &f), -1) << "no fees for the code";
  EXPECT_EQ(f.iMin, Scaled(5)) << "the caller's amounts stay";
  // An amount text beyond 22 characters is cut.
  f.iMin = Scaled(mpz_class("123456789012345678901234"), 0);
  // The number has 24 digits, so the last two are lost, and the write still returns 0.
  ASSERT_EQ(FeesWrite(&ini, kCard, &f), 0);
  ASSERT_EQ(FeesRead(&ini, kCard, &f), 0);
  EXPECT_EQ(f.iMin, Scaled(mpz_class("1234567890123456789012"), 0));
  EXPECT_EQ(FeesDelete(&ini, kCard, 77), 0);
  EXPECT_EQ(FeesRead(&ini, kCard, &f), -1);
  EXPECT_EQ(FeesDelete(&ini, kCard, 77), 0) << "nothing left to delete is no failure";
  struct Case {
    short card;
    std::int32_t fee;
  } refused[] = {{0, 77}, {kCard, 0}, {kCard, -1}};
  // Card 0 and fee handles below 1 are turned down with 1 by all three calls, which keeps a bad
  // argument apart from the -1 of a missing record.
  for (const Case& k : refused) {
    _FEES g;
    g.hFee = k.fee;
    EXPECT_EQ(FeesRead(&ini, k.card, &g), 1) << k.card << "/" << k.fee;
    EXPECT_EQ(FeesWrite(&ini, k.card, &g), 1) << k.card << "/" << k.fee;
    EXPECT_EQ(FeesDelete(&ini, k.card, k.fee), 1) << k.card << "/" << k.fee;
  }
}

TEST_F(FeesEventsTest, EventKeepsItsTimeOfDay) {
  _EVENT e;
  e.szTitle = "   Dentist";
  e.dDate = GuiDateTime(2025, 3, 4, 14, 30, 15, 250);
  e.hPost = 31;
  ASSERT_EQ(EventWrite(&ini, &e), 0);
  ASSERT_GT(e.handle, 0);
  ASSERT_TRUE(std::filesystem::exists(home.file("folio.0/events.dat")));
  char raw[EventRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "events", HandleKey(e.handle), raw, EventRecord::kSize, 1), 0);
  // The title is stored without its leading blanks in 33 bytes. Three zero bytes follow, so the
  // date starts at offset 36 and the post number at 36 + 8 = 44.
  EXPECT_EQ(std::string(raw, 33), "Dentist" + std::string(26, ' '));
  EXPECT_EQ(std::string(raw + 33, 3), std::string(3, '\0'));
  std::uint64_t bits = 0;
  // Runs from the highest byte down, shifting by 8 each time, so byte 36 ends up as the lowest one
  // whatever the byte order of the machine.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(raw[36 + i]);
  EXPECT_EQ(bits, std::bit_cast<std::uint64_t>(e.dDate)) << "the double, little-endian";
  EXPECT_EQ(GetLong(raw + 44), 31);
  _EVENT back;
  back.handle = e.handle;
  ASSERT_EQ(EventRead(&ini, &back), 0);
  EXPECT_EQ(back.dDate, e.dDate) << "fraction kept exactly";
  EXPECT_EQ(GuiHour(back.dDate), 14);
  EXPECT_EQ(GuiMinute(back.dDate), 30);
  EXPECT_EQ(back.szTitle, String("Dentist"));
  EXPECT_EQ(back.hPost, 31);
}

TEST_F(FeesEventsTest, EventsOfOneDayGetTheirOwnHandles) {
  std::set<std::int32_t> handles;
  for (const char* title : {"One", "Two", "A title longer than thirty-three bytes"}) {
    _EVENT e;
    e.szTitle = title;
    e.dDate = 45000.5;
    ASSERT_EQ(EventWrite(&ini, &e), 0);
    handles.insert(e.handle);
  }
  // Three events with the same date must not overwrite each other, so each new one gets the next
  // free handle.
  EXPECT_EQ(handles, (std::set<std::int32_t>{1219240, 1219241, 1219242}));
  // started and keys carry the state of the listing between calls; they begin as 0 and empty, and
  // the loop ends at the first result other than 0.
  short started = 0;
  String keys;
  _EVENT e;
  std::set<std::string> titles;
  while (EventsList(&ini, &e, &started, &keys) == 0) titles.insert(e.szTitle.str());
  // The cut after 33 bytes falls just behind the blank that follows "thirty-three", and that blank
  // is gone after reading, which leaves 32 characters.
  EXPECT_EQ(titles, (std::set<std::string>{"One", "Two", "A title longer than thirty-three"}));
  EXPECT_EQ(EventDelete(&ini, 1219241), 0);
  e.handle = 1219241;
  EXPECT_EQ(EventRead(&ini, &e), -1);
  EXPECT_EQ(EventDelete(&ini, -8), 0) << "any handle is accepted";
  e.handle = 0;
  EXPECT_EQ(EventRead(&ini, &e), 1);
  // Rewriting under its handle keeps it.
  e.handle = 1219242;
  e.szTitle = "Renamed";
  ASSERT_EQ(EventWrite(&ini, &e), 0);
  EXPECT_EQ(e.handle, 1219242);
}

}  // namespace

namespace {

TEST_F(FeesEventsTest, RefusedDeletesAreReported) {
  _FEES f;
  f.hFee = 5;
  ASSERT_EQ(FeesWrite(&ini, kCard, &f), 0);
  // Events need a cache of their own here, because ini already holds the card's profile from the
  // FeesWrite above.
  ProfileCache events = 0;
  _EVENT e;
  e.szTitle = "Party";
  ASSERT_EQ(EventWrite(&events, &e), 0);
  store_test::RefuseChanges(home.file("folio.8/accts.dat"), "fees", store_test::Refuse::kDeletes);
  store_test::RefuseChanges(home.file("folio.0/events.dat"), "events", store_test::Refuse::kDeletes);
  // A refused delete gives -1, unlike the 0 for a record that was not there, and the reads after
  // it show that the record is still in place.
  EXPECT_EQ(FeesDelete(&ini, kCard, 5), -1);
  EXPECT_EQ(FeesRead(&ini, kCard, &f), 0);
  EXPECT_EQ(EventDelete(&events, e.handle), -1);
  EXPECT_EQ(EventRead(&events, &e), 0);
  PrfClose(static_cast<HINI>(events));
}

}  // namespace
