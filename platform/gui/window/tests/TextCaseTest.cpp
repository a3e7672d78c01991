// Upper case by characters: letters beyond ASCII change, multi-byte characters stay whole,
// bytes that are no UTF-8 are left as they were.
#include <gtest/gtest.h>

#include "platform/gui/window/TextCase.h"

namespace {

TEST(TextCase, UpperCaseWorksOnCharactersNeverOnSingleBytes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"rent", "RENT"},
      {"Miete für März", "MIETE FÜR MÄRZ"},
      {"café 12,50 €", "CAFÉ 12,50 €"},
      {"ÅÄÖ åäö", "ÅÄÖ ÅÄÖ"},
      {"", ""},
      {"\xC3", "\xC3"},            // a sequence cut short stays as it is
      {"ab\xFF" "cd", "ab\xFF" "cd"},  // so does a byte no UTF-8 text holds
  };
  for (const auto& c : cases) EXPECT_EQ(GuiStrUpperText(String(c.in)).str(), c.out) << c.in;
  EXPECT_TRUE(GuiStrUpperText(String()).IsNull());
}

}  // namespace
