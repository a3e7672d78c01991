// The change journal's one codec: the bytes the store writes for an entry, and what the book
// reads back from them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/ProfileRecords.h"
#include "store/RecordSupport.h"

namespace {

// The length is passed explicitly because entries hold zero bytes, at which a string built from
// the bare pointer would end.
std::string Bytes(const JournalEntry& e) {
  char out[JournalEntry::kSize];
  e.encode(out);
  return std::string(out, sizeof out);
}

// An entry is three 16-bit values, low byte first: kind, year, previous year. 2024 is 0x07E8 and
// so stands as E8 07; the removed kind is stored as FF FF, and a previous year of -2 as FE FF. The
// handle is not among the six bytes, so decode takes it as an argument.
TEST(ChangeJournal, EntriesHaveTheirStoredBytes) {
  const struct {
    JournalEntry entry;
    std::string bytes;
  } cases[] = {
      {{17, kJournalWritten, 2024, 2024}, std::string("\x01\x00\xE8\x07\xE8\x07", 6)},
      {{17, kJournalRemoved, 2023, 2023}, std::string("\xFF\xFF\xE7\x07\xE7\x07", 6)},
      {{5, kJournalWritten, 2025, 2019}, std::string("\x01\x00\xE9\x07\xE3\x07", 6)},
      {{1, kJournalWritten, 0, -2}, std::string("\x01\x00\x00\x00\xFE\xFF", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.entry.kind << " year " << c.entry.year << " previous "
                                    << c.entry.previousYear);
    EXPECT_EQ(Bytes(c.entry), c.bytes);
    const std::optional<JournalEntry> back = JournalEntry::decode(c.entry.handle, c.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->handle, c.entry.handle);
    EXPECT_EQ(back->kind, c.entry.kind);
    EXPECT_EQ(back->year, c.entry.year);
    EXPECT_EQ(back->previousYear, c.entry.previousYear);
  }
  // Lengths on both sides of six: a value one byte short or one byte long is refused, not padded
  // or cut.
  for (std::size_t size : {0u, 4u, 5u, 7u, 8u})
    EXPECT_FALSE(JournalEntry::decode(1, std::string(size, '\x01'))) << size << " bytes are no entry";
}

// What the store writes the book reads back under the same key, and a value of another size
// is no entry.
TEST(ChangeJournal, WhatTheStoreWritesTheBookReads) {
  testing_support::TempHome home;
  // The handles include a negative one and one too large for 16 bits, so the key's text must carry
  // both back unchanged.
  const JournalEntry written[] = {{42, kJournalWritten, 2024, 2023}, {-7, kJournalRemoved, 2022, 2022},
                                  {1300000000, kJournalWritten, 2021, 2021}};
  JournalWrite(0, 3, 9, std::vector<JournalEntry>(std::begin(written), std::end(written)));
  const HINI ini = PrfOpen(kSettingsProfile);
  ASSERT_NE(ini, 0u);
  const String app = JournalApplication(3, 9);
  EXPECT_EQ(app, AccountApplication(3, 9, kUpdatesSuffix));
  const std::vector<String> keys = PrfKeyNames(ini, app);
  // Stops here on a wrong count, since the loop indexes written by key position; keys are expected
  // in the order the entries were written.
  ASSERT_EQ(keys.size(), std::size(written));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i], HandleKey(written[i].handle));
    const std::optional<JournalEntry> e = JournalRead(ini, app, keys[i]);
    ASSERT_TRUE(e) << keys[i].str();
    EXPECT_EQ(e->handle, written[i].handle);
    EXPECT_EQ(e->kind, written[i].kind);
    EXPECT_EQ(e->year, written[i].year);
    EXPECT_EQ(e->previousYear, written[i].previousYear);
  }
  // Two bytes short of an entry, under a well-formed key, so the size alone makes the read come
  // back empty.
  const char odd[4] = {1, 0, 2, 0};
  ASSERT_EQ(PrfPutStruct(ini, app, "99", odd, 4, 1), 0);
  EXPECT_FALSE(JournalRead(ini, app, "99"));
  EXPECT_FALSE(JournalRead(ini, app, "100")) << "a missing key";
  PrfClose(ini);
}

}  // namespace
