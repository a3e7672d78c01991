#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "common/WinPos.h"
#include "common/tests/LanguageFixture.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace {

std::string StoredBytes(const char* key) {
  const HINI h = PrfOpenProfile(kWinPosProfile);
  ULONG size = 0;
  std::string bytes;
  if (PrfQueryProfileSize(h, kWinPosApp, key, &size)) {
    bytes.resize(size);
    PrfQueryProfileData(h, kWinPosApp, key, bytes.data(), &size);
  }
  PrfCloseProfile(h);
  return bytes;
}

void StoreBytes(const char* key, const std::string& bytes) {
  const HINI h = PrfOpenProfile(kWinPosProfile);
  PrfWriteProfileData(h, kWinPosApp, key, bytes.data(), static_cast<ULONG>(bytes.size()));
  PrfCloseProfile(h);
}

}  // namespace

TEST(WinPosValue, SixteenBytesLowByteFirst) {
  WinPosValue v;
  v.x = 0x01020304;
  v.y = -2;
  v.width = 640;
  v.height = 0x7FFFFFFF;
  const auto bytes = v.encode();
  const unsigned char expected[16] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                      0x80, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(std::memcmp(bytes.data(), expected, 16), 0);
  const auto back = WinPosValue::decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, v.x);
  EXPECT_EQ(back->y, v.y);
  EXPECT_EQ(back->width, v.width);
  EXPECT_EQ(back->height, v.height);

  // Another length, or a width of 0 or less, counts as nothing stored.
  EXPECT_FALSE(WinPosValue::decode(std::span<const std::byte>(bytes.data(), 15)));
  WinPosValue zero = v;
  zero.width = 0;
  EXPECT_FALSE(WinPosValue::decode(zero.encode()));
  zero.width = -5;
  EXPECT_FALSE(WinPosValue::decode(zero.encode()));
}

TEST(WinPosValue, WrittenUnderWinPosAsExactlySixteenBytes) {
  testing_support::TempHome home;
  WinPosValue v;
  v.x = 10;
  v.y = 20;
  v.width = 300;
  v.height = 200;
  ASSERT_TRUE(WinPosWrite("Index", v));
  const std::string bytes = StoredBytes("Index");
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), v.encode().data(), 16), 0);
  const auto back = WinPosRead("Index");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 300);

  EXPECT_FALSE(WinPosRead("Never saved"));
  StoreBytes("Short", std::string(12, '\x01'));
  EXPECT_FALSE(WinPosRead("Short")) << "a value of another length";
  StoreBytes("Long", std::string(20, '\x01'));
  EXPECT_FALSE(WinPosRead("Long"));
}

TEST(Mnemonics, EachItemOfAWindowGetsAFreeCharacter) {
  struct Step {
    const char* text;
    const char* marked;
    const char* usedAfter;
  };
  // One window's labels in turn, sharing one text of used characters.
  const Step steps[] = {
      {"Save As", "~Save As", "s"},
      {"Select", "S~elect", "se"},
      {"Set", "Se~t", "set"},
      {"Test", "Test", "set"},          // every candidate taken: no marker, used unchanged
      {"... ?!", "... ?!", "set"},      // only skipped characters
      {"~Open", "~~Open", "seto"},      // the text's own "~" is skipped like punctuation
      {"(1) Year", "(~1) Year", "seto1"},
      {"Ölfeld", "~Ölfeld", "seto1Ö"},  // an accented letter is a candidate as it is
      {"Öl", "Ö~l", "seto1Öl"},
      {"ESC", "ES~C", "seto1Ölc"},      // letters keep their case; the key is lower case
  };
  String used("");
  for (const Step& s : steps) {
    EXPECT_EQ(TildeText(s.text, &used), String(s.marked)) << s.text;
    EXPECT_EQ(used, String(s.usedAfter)) << s.text;
  }
}

TEST(Mnemonics, TildeItFetchesTheNumberedText) {
  testing_support::TempHome home;
  common_test::WriteLanguageModule(home, {{900, "Save As"}, {901, "Select"}, {902, "  Set  "}});
  String used("");
  EXPECT_EQ(TildeIt(900, &used), String("~Save As"));
  EXPECT_EQ(TildeIt(901, &used), String("S~elect"));
  EXPECT_EQ(TildeIt(902, &used), String("Se~t"));
  EXPECT_EQ(used, String("set"));
  // A number the module lacks gives the empty text, unmarked.
  EXPECT_EQ(TildeIt(903, &used), String(""));
  EXPECT_EQ(used, String("set"));
}

TEST(WinPosPlacement, StoredPlaceOrCentred) {
  struct Case {
    const char* what;
    std::optional<WinPosValue> stored;
    bool restoreSize;
    WinPlacement expected;
  };
  auto value = [](int x, int y, int w, int h) { return WinPosValue{x, y, w, h}; };
  // A window of 200 x 100 on a 1024 x 768 screen.
  const Case cases[] = {
      {"nothing stored: centred, size kept", std::nullopt, true, {412, 334, 200, 100, false}},
      {"stored, move only", value(10, 20, 300, 150), false, {10, 20, 200, 100, false}},
      {"stored, move and size", value(10, 20, 300, 150), true, {10, 20, 300, 150, true}},
      {"partly off the screen stays", value(-150, 700, 300, 150), true, {-150, 700, 300, 150, true}},
      {"wholly right of the screen: centred", value(3000, 20, 300, 150), false, {412, 334, 200, 100, false}},
      {"wholly below: centred at the stored size", value(10, -400, 300, 150), true, {362, 309, 300, 150, true}},
      {"wholly left: centred", value(-300, 20, 300, 150), true, {362, 309, 300, 150, true}},
      {"wholly above: centred", value(10, 768, 300, 150), false, {412, 334, 200, 100, false}},
  };
  for (const Case& c : cases) {
    const WinPlacement p = WinRestorePlacement(c.stored, 200, 100, 1024, 768, c.restoreSize);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
    EXPECT_EQ(p.width, c.expected.width) << c.what;
    EXPECT_EQ(p.height, c.expected.height) << c.what;
    EXPECT_EQ(p.size, c.expected.size) << c.what;
  }
  // Halves truncate toward zero, for a window larger than the screen too.
  const WinPlacement big = WinRestorePlacement(std::nullopt, 1025, 769, 1024, 768, false);
  EXPECT_EQ(big.x, 0);
  EXPECT_EQ(big.y, 0);
}

// With nothing stored a window opens no larger than the screen, in each direction alone; a
// size the user stored stays (the desk's wide template once opened past a 1024 pixel screen).
TEST(WinPosPlacement, ADefaultSizeFitsTheScreen) {
  struct Case {
    const char* what;
    std::optional<WinPosValue> stored;
    int width, height;
    WinPlacement expected;
    int frameWidth = 0, frameHeight = 0;
  } cases[] = {
      {"wider than the screen", std::nullopt, 1100, 300, {0, 234, 1024, 300, true}},
      {"as wide as the screen", std::nullopt, 1024, 300, {0, 234, 1024, 300, false}},
      {"a pixel wider", std::nullopt, 1025, 300, {0, 234, 1024, 300, true}},
      {"taller than the screen", std::nullopt, 300, 800, {362, 0, 300, 768, true}},
      {"a pixel taller", std::nullopt, 300, 769, {362, 0, 300, 768, true}},
      {"both", std::nullopt, 2000, 2000, {0, 0, 1024, 768, true}},
      {"stored wider keeps its size", WinPosValue{10, 20, 1400, 700}, 200, 100, {10, 20, 1400, 700, true}},
      // A frame of 4 pixel borders and a 30 pixel title bar: the window inside it.
      {"wider, inside its frame", std::nullopt, 1100, 300, {4, 234, 1016, 300, true}, 8, 38},
      {"as wide as the room", std::nullopt, 1016, 300, {4, 234, 1016, 300, false}, 8, 38},
      {"taller, inside its frame", std::nullopt, 300, 800, {362, 4, 300, 730, true}, 8, 38},
      {"fits beside its frame", std::nullopt, 1000, 700, {12, 34, 1000, 700, false}, 8, 38},
  };
  for (const Case& c : cases) {
    const WinPlacement p = WinRestorePlacement(c.stored, c.width, c.height, 1024, 768, true, c.frameWidth, c.frameHeight);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
    EXPECT_EQ(p.width, c.expected.width) << c.what;
    EXPECT_EQ(p.height, c.expected.height) << c.what;
    EXPECT_EQ(p.size, c.expected.size) << c.what;
  }
}
