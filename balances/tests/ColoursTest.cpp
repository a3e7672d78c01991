/*
 * Checks how a ledger's colours are kept in the settings profile, by writing them through the
 * library and reading the raw bytes back.
 */
#include <gtest/gtest.h>

#include "balances/Colours.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

TEST(LedgerColours, StoredFormAndDefaults) {
  testing_support::TempHome home;
  EXPECT_EQ(ColoursApplication(3, 12).str(), "3.12.colours");
  EXPECT_EQ(LedgerColoursRead(3, 12), kDefaultLedgerColours) << "nothing stored: the defaults";
  LedgerColours c = kDefaultLedgerColours;
  c[kColourCleared] = 0x123456;
  ASSERT_TRUE(LedgerColoursWrite(3, 12, c));
  HINI h = PrfOpen(kSettingsProfile);
  EXPECT_EQ(PrfGetSize(h, "3.12.colours", "Colours2"), 40u);
  unsigned char raw[40];
  ASSERT_EQ(PrfGetStruct(h, "3.12.colours", "Colours2", raw, 4, 10), 0);
  // Colour 4 begins at byte 4 x 4 = 16, and 0x123456 is stored as 56 34 12 00.
  EXPECT_EQ(raw[16], 0x56);
  EXPECT_EQ(raw[17], 0x34);
  EXPECT_EQ(raw[18], 0x12);
  EXPECT_EQ(raw[19], 0x00);
  EXPECT_EQ(raw[4], 0xFF) << "colour 1, white, low byte first";
  EXPECT_EQ(LedgerColoursRead(3, 12), c);
  // A value of another size counts as missing.
  const char shorter[36] = {};
  // Nine colours of four bytes make 36, one colour short, so the whole value is ignored rather
  // than read in part.
  ASSERT_EQ(PrfPutStruct(h, "3.12.colours", "Colours2", shorter, 36, 1), 0);
  PrfClose(h);
  EXPECT_EQ(LedgerColoursRead(3, 12), kDefaultLedgerColours);
}
