/*
 * Writes designs into the profile of a test card, reads them back, and checks both the stored
 * bytes and the result codes. Sample and SetFont build the input, and the tests use h() to look
 * beneath the Design calls at two tables: "designs", keyed by handle, holds the 504-byte record,
 * and "designs_idx", keyed by name, holds that handle. A new design gets its handle from
 * DesignWrite, so the write comes before a read, mark or removal by handle.
 */
#include "store/Designs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

class DesignsTest : public store_test::CardTest<7> {};

// Blanks the whole slot first, so a shorter font leaves nothing of an earlier one behind; a longer
// font is cut at kDesignFontWidth. No terminator is written, which is why Font reads the slot by
// its width.
void SetFont(_DESIGN& d, int i, const std::string& font) {
  std::memset(d.chFonts[i], ' ', kDesignFontWidth);
  std::memcpy(d.chFonts[i], font.data(), std::min<std::size_t>(font.size(), kDesignFontWidth));
}
std::string Font(const _DESIGN& d, int i) { return std::string(d.chFonts[i], kDesignFontWidth); }

// Gives each item its own values, so that a swapped item or array shows up in a comparison: item 4
// has x 35, y -400, baseline 16 and font "12.Helv". hDesign is not set here; DesignWrite fills it
// in.
_DESIGN Sample(const char* name) {
  _DESIGN d;
  d.szDesign = name;
  d.sChequesPerPage = 3;
  d.sWidth = 600;
  d.sHeight = 280;
  d.sScale = 2;
  d.sPrnNumber = 1;
  d.sPrnYear = 0;
  d.sPrnStub = 1;
  d.sPrnAddr = 1;
  for (int i = 0; i < kDesignItems; ++i) {
    d.xPos[i] = static_cast<short>(10 * i - 5);
    d.yPos[i] = static_cast<short>(-100 * i);
    d.lMaxBaselineExt[i] = 12 + i;
    SetFont(d, i, std::to_string(8 + i) + ".Helv");
  }
  return d;
}

TEST_F(DesignsTest, StoredDesignOf504Bytes) {
  _DESIGN d = Sample("  Business ");
  ASSERT_EQ(DesignWrite(&ini, kCard, &d), 0);
  ASSERT_GT(d.hDesign, 0);
  EXPECT_EQ(PrfGetSize(h(), "designs", HandleKey(d.hDesign)), 504u);
  char raw[DesignRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "designs", HandleKey(d.hDesign), raw, DesignRecord::kSize, 1), 0);
  EXPECT_EQ(std::string(raw, 33), "Business" + std::string(25, ' ')) << "trimmed, then padded";
  EXPECT_EQ(raw[33], '\0');
  // In stored order: cheques per page, width, height, scale, then the number, year, stub and
  // address switches. They fill bytes 34 to 49.
  const short shorts[8] = {3, 600, 280, 2, 1, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetShort(raw + 34 + 2 * i), shorts[i]) << i;
  EXPECT_EQ(GetShort(raw + 50), 0);
  for (int i = 0; i < kDesignItems; ++i) {
    // The structure holds positions as shorts but the record holds them as 4-byte values. Item 0
    // has x -5, so a widening that dropped the sign would read back as 65531.
    EXPECT_EQ(GetLong(raw + 52 + 4 * i), 10 * i - 5) << "x, sign-extended " << i;
    EXPECT_EQ(GetLong(raw + 92 + 4 * i), -100 * i) << i;
    EXPECT_EQ(GetLong(raw + 132 + 4 * i), 12 + i) << i;
    const std::string font = std::to_string(8 + i) + ".Helv";
    // Each font takes 33 bytes in the record, one more than in the structure, so ten of them run
    // from byte 172 to 501 and the delete mark follows at 502.
    EXPECT_EQ(std::string(raw + 172 + 33 * i, 33), font + std::string(33 - font.size(), ' ')) << i;
  }
  EXPECT_EQ(GetShort(raw + 502), 0);
  std::int32_t indexed = 0;
  ASSERT_TRUE(NameIndexGetLong(h(), "designs_idx", "Business", &indexed));
  EXPECT_EQ(indexed, d.hDesign);

  _DESIGN back;
  back.hDesign = d.hDesign;
  // Starts at a value that is not a valid answer here, so the 0 expected below must have been set
  // by DesignRead.
  short mark = 9;
  ASSERT_EQ(DesignRead(&ini, kCard, &back, &mark), 0);
  EXPECT_EQ(back.szDesign, String("Business"));
  EXPECT_EQ(back.sWidth, 600);
  EXPECT_EQ(back.xPos[0], -5);
  EXPECT_EQ(back.yPos[9], -900);
  EXPECT_EQ(back.lMaxBaselineExt[4], 16);
  EXPECT_EQ(Font(back, 3), Font(d, 3));
  EXPECT_EQ(mark, 0);
}

TEST_F(DesignsTest, PositionsAndFontsAsStored) {
  _DESIGN d = Sample("Edges");
  SetFont(d, 1, "");
  ASSERT_EQ(DesignWrite(&ini, kCard, &d), 0);
  char raw[DesignRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "designs", HandleKey(d.hDesign), raw, DesignRecord::kSize, 1), 0);
  EXPECT_EQ(std::string(raw + 172 + 33, 33), std::string(33, ' ')) << "an empty font is blanks";
  // What another writer may have stored: a position beyond a short and a 33-character font.
  PutLong(raw + 52, 70000);
  PutLong(raw + 92, -70000);
  const std::string longFont = "10.System Proportional Non-ISO ab";
  ASSERT_EQ(longFont.size(), 33u);
  std::memcpy(raw + 172, longFont.data(), 33);
  ASSERT_EQ(PrfPutStruct(h(), "designs", HandleKey(d.hDesign), raw, DesignRecord::kSize, 1), 0);
  _DESIGN back;
  back.hDesign = d.hDesign;
  short mark = 0;
  ASSERT_EQ(DesignRead(&ini, kCard, &back, &mark), 0);
  // Only the low 16 bits survive the read: 70000 - 65536 gives 4464, and -70000 + 65536 gives
  // -4464 for y.
  EXPECT_EQ(back.xPos[0], static_cast<short>(70000 & 0xFFFF));
  EXPECT_EQ(back.yPos[0], static_cast<short>(-70000));
  // The 33rd character is dropped, because the structure has room for 32.
  EXPECT_EQ(Font(back, 0), longFont.substr(0, 32));
  EXPECT_EQ(Font(back, 1), std::string(32, ' '));
}

// The delete flag is the reverse of the other families': non-zero marks, 0 removes.
TEST_F(DesignsTest, ReversedDeleteFlag) {
  _DESIGN a = Sample("A"), b = Sample("B");
  ASSERT_EQ(DesignWrite(&ini, kCard, &a), 0);
  ASSERT_EQ(DesignWrite(&ini, kCard, &b), 0);
  ASSERT_EQ(DesignDelete(&ini, kCard, a.hDesign, kDesignMark), 0);
  char raw[DesignRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "designs", HandleKey(a.hDesign), raw, DesignRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + 502), 1);
  short started = 0, mark = 0;
  String keys;
  _DESIGN item;
  int seen = 0, marked = 0;
  // started and keys carry the listing from one call to the next, so both must be fresh when a
  // listing begins. The marked design is still listed; mark tells it apart, and the sum counts
  // such designs.
  while (DesignsList(&ini, kCard, &item, &mark, &started, &keys) == 0) {
    ++seen;
    marked += mark;
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(marked, 1);

  ASSERT_EQ(DesignDelete(&ini, kCard, b.hDesign, kDesignRemove), 0);
  EXPECT_EQ(PrfGetSize(h(), "designs", HandleKey(b.hDesign)), 0u);
  EXPECT_EQ(PrfGetSize(h(), "designs_idx", "B"), 0u);
  EXPECT_EQ(PrfGetSize(h(), "designs_idx", "A"), 4u) << "a marked design keeps its entry";
  // A handle whose record is gone gives -1, whereas handle 0 below gives 1.
  EXPECT_EQ(DesignDelete(&ini, kCard, b.hDesign, kDesignMark), -1);
  EXPECT_EQ(DesignDelete(&ini, kCard, 0, kDesignRemove), 1);
  // Writing a marked design revives it.
  ASSERT_EQ(DesignWrite(&ini, kCard, &a), 0);
  ASSERT_EQ(PrfGetStruct(h(), "designs", HandleKey(a.hDesign), raw, DesignRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + 502), 0);
}

// A new design under a stored name replaces it, and the caller's structure keeps the values
// that were written (not the ones replaced).
TEST_F(DesignsTest, TakenNameTakesTheNewValues) {
  _DESIGN first = Sample("Personal");
  ASSERT_EQ(DesignWrite(&ini, kCard, &first), 0);
  _DESIGN second = Sample("Personal");
  second.sWidth = 999;
  second.xPos[2] = 77;
  ASSERT_EQ(DesignWrite(&ini, kCard, &second), 0);
  // The second structure came in without a handle, so the match was made by name through the
  // index, and the caller gets the handle of the record that was replaced.
  EXPECT_EQ(second.hDesign, first.hDesign);
  EXPECT_EQ(second.sWidth, 999);
  EXPECT_EQ(second.xPos[2], 77);
  _DESIGN stored;
  stored.szDesign = "Personal";
  ASSERT_EQ(DesignGetFromName(&ini, kCard, &stored), 0);
  EXPECT_EQ(stored.hDesign, first.hDesign);
  EXPECT_EQ(stored.sWidth, 999);
  EXPECT_EQ(stored.xPos[2], 77);
  // The key list equals this single key, so the second write added no record of its own.
  EXPECT_EQ(PrfGetKeys(h(), "designs").str(), HandleKey(first.hDesign).str());
}

TEST_F(DesignsTest, GetFromNameResults) {
  // A separate cache, still 0, shows whether a call opened a profile; the fixture's ini could not
  // show that.
  ProfileCache untouched = 0;
  _DESIGN d;
  for (const char* name : {"   ", ""}) {
    d.szDesign = name;
    EXPECT_EQ(DesignGetFromName(&untouched, kCard, &d), 1) << "'" << name << "'";
  }
  d.szDesign = String();
  EXPECT_EQ(DesignGetFromName(&untouched, kCard, &d), 1);
  EXPECT_EQ(untouched, 0) << "no profile opened for a blank name";
  d.szDesign = "Missing";
  EXPECT_EQ(DesignGetFromName(&ini, kCard, &d), 1);
  // An entry whose record is gone: the handle is handed out with the failed read.
  ASSERT_EQ(NameIndexPutLong(h(), "designs_idx", "Ghost", 4242), 0);
  d.szDesign = "Ghost";
  EXPECT_EQ(DesignGetFromName(&ini, kCard, &d), -1);
  // The handle is set from the index before the record is read, so a caller must go by the return
  // code and not by a non-zero hDesign.
  EXPECT_EQ(d.hDesign, 4242);
  // Writing under that name makes a design of its own rather than reviving the ghost.
  _DESIGN g = Sample("Ghost");
  ASSERT_EQ(DesignWrite(&ini, kCard, &g), 0);
  EXPECT_NE(g.hDesign, 4242);
  EXPECT_EQ(DesignRead(&ini, 0, &g, nullptr), 1);
}

TEST_F(DesignsTest, RefusedChangesAreReported) {
  _DESIGN d = Sample("Kept");
  ASSERT_EQ(DesignWrite(&ini, kCard, &d), 0);
  // A removal touches both tables. With the index refusing deletes, the call must fail and leave
  // the record in place, or the name would lead to a missing design.
  store_test::RefuseChanges(home.file("folio.7/accts.dat"), "designs_idx", store_test::Refuse::kDeletes);
  EXPECT_EQ(DesignDelete(&ini, kCard, d.hDesign, kDesignRemove), -1);
  EXPECT_EQ(PrfGetSize(h(), "designs", HandleKey(d.hDesign)), 504u) << "nothing removed";
  store_test::RefuseChanges(home.file("folio.7/accts.dat"), "designs", store_test::Refuse::kWrites);
  _DESIGN n = Sample("New");
  EXPECT_EQ(DesignWrite(&ini, kCard, &n), -1);
  // The reverse case: when the record cannot be stored, no index entry may remain for it.
  EXPECT_EQ(PrfGetSize(h(), "designs_idx", "New"), 0u);
}

}  // namespace
