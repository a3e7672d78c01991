// The build's buffer of line texts: each text whole and NUL-terminated where it was put,
// across the ends of its blocks, and nothing kept after it is emptied.
#include "charts/graphs/LineBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LineBuffer, TextsStayWholeAcrossTheEndsOfTheirBlocks) {
  // A block of 16 bytes: texts that fill it to its last byte, miss the room left by one,
  // run a byte or more past a whole block, and are empty.
  const std::vector<std::string> texts = {"0123456789abcde", "x", "0123456789abcd", "yz", "0123456789abcdef",
                                          "", std::string(40, 'L'), "tail", "", "0123456789"};
  LineBuffer buffer(16);
  EXPECT_TRUE(buffer.Empty());
  std::vector<const char*> at;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    buffer.Add(texts[i], static_cast<ULONG>(100 + i));
    at.push_back(buffer.CText(i));
  }
  ASSERT_EQ(buffer.Size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(buffer.Text(i), texts[i]) << i;
    EXPECT_EQ(buffer.CText(i), at[i]) << "never moved by the texts after it: " << i;
    EXPECT_EQ(std::strlen(buffer.CText(i)), texts[i].size()) << "ends with its own NUL: " << i;
    EXPECT_EQ(buffer.Handle(i), 100 + i);
  }
  // Blocks, each text with its NUL: [15 to the last byte] [x, 14 not after it] [yz]
  // [16, a block of its own] [empty] [40 alone] [tail, empty, and 10 not after them] [10]
  EXPECT_EQ(buffer.Blocks(), 9u);
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Blocks(), 0u);
  buffer.Add("again", 1);
  EXPECT_EQ(buffer.Text(0), "again");
  EXPECT_EQ(buffer.Blocks(), 1u);
}

// A text goes into the room left in its block when it fits with its NUL to the last byte,
// and starts a block when it misses by one.
TEST(LineBuffer, ATextFillsTheRoomLeftToItsLastByteOrStartsABlock) {
  const struct {
    std::vector<std::string> texts;
    std::size_t blocks;
    const char* why;
  } cases[] = {
      {{"1234567", "1234567"}, 1, "two of 8 bytes fill 16 to the last byte"},
      {{"123456", "12345678"}, 1, "9 bytes into the 9 left"},
      {{"1234567", "12345678"}, 2, "9 bytes miss the 8 left by one"},
      {{"1234567", "1234567", ""}, 2, "an empty text still takes its NUL"},
      {{"123456789abcdef", ""}, 2, "15 and the NUL fill a block whole"},
  };
  for (const auto& c : cases) {
    LineBuffer buffer(16);
    for (const std::string& t : c.texts) buffer.Add(t, 0);
    EXPECT_EQ(buffer.Blocks(), c.blocks) << c.why;
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(buffer.Text(i), c.texts[i]) << c.why;
  }
}

// The usual block is 256 KiB: 256 texts of 1 KiB with their NULs fill it, the next starts another.
TEST(LineBuffer, TheUsualBlockHoldsTwoHundredAndFiftySixTextsOfAKibibyte) {
  LineBuffer buffer;
  const std::string text(1023, 'k');
  for (int i = 0; i < 256; ++i) buffer.Add(text, static_cast<ULONG>(i));
  EXPECT_EQ(buffer.Blocks(), 1u);
  buffer.Add(text, 256);
  EXPECT_EQ(buffer.Blocks(), 2u);
  EXPECT_EQ(buffer.Text(256), text);
}

TEST(LineBuffer, ManyLinesOfTheUsualBlockKeepTheirTextsAndHandles) {
  LineBuffer buffer;
  const int n = 6000;  // over two blocks of a build's usual lines
  for (int i = 0; i < n; ++i) buffer.Add("20240301Line " + std::to_string(i) + std::string(90, '\t'), static_cast<ULONG>(i));
  EXPECT_GE(buffer.Blocks(), 3u);
  for (int i = 0; i < n; i += 97) {
    EXPECT_EQ(buffer.Text(static_cast<std::size_t>(i)), "20240301Line " + std::to_string(i) + std::string(90, '\t'));
    EXPECT_EQ(buffer.Handle(static_cast<std::size_t>(i)), static_cast<ULONG>(i));
  }
}

// Released, the blocks live in their holder: every text where it was, whole, until the last
// owner of the holder lets it go; the buffer is empty and starts new blocks.
TEST(LineBuffer, ReleasedTextsStayWhereTheyWereWhileTheirHolderLives) {
  LineBuffer buffer(16);
  const std::vector<std::string> texts = {"0123456789abcde", "x", std::string(40, 'L'), ""};
  std::vector<const char*> at;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    buffer.Add(texts[i], static_cast<ULONG>(i));
    at.push_back(buffer.CText(i));
  }
  std::shared_ptr<const void> holder = buffer.Release();
  const std::weak_ptr<const void> watch = holder;
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Blocks(), 0u);
  buffer.Add("after", 9);
  EXPECT_EQ(buffer.Blocks(), 1u);
  buffer.Clear();
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(std::string(at[i]), texts[i]) << i;
  std::shared_ptr<const void> other = holder;
  holder.reset();
  EXPECT_FALSE(watch.expired());
  other.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
