// The build's buffer of line texts: each text whole and NUL-terminated where it was put,
// across the ends of its blocks, and nothing kept after it is emptied.
#include "charts/graphs/LineBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
