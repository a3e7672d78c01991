// The printed forms of an amount both cheque printers offer, in their order.
#include <gtest/gtest.h>

#include "cheques/shared/AmountChoices.h"

namespace {

std::vector<std::string> Texts(const std::vector<String>& in) {
  std::vector<std::string> out;
  for (const String& s : in) out.push_back(s.str());
  return out;
}

// Index 0 carries five asterisks and each later entry one fewer, six forms in all; the vectors are
// compared position by position.
TEST(AmountChoicesTest, FiguresFromFiveAsterisksToNone) {
  EXPECT_EQ(Texts(AmountFigureChoices("12.50")),
            (std::vector<std::string>{"*****12.50", "****12.50", "***12.50", "**12.50", "*12.50", "12.50"}));
}

// Entries 0 to 4 frame the words with one to five asterisks, 5 to 9 lead with five down to one,
// and 10 is bare.
TEST(AmountChoicesTest, WordsFramedThenLedThenAlone) {
  EXPECT_EQ(Texts(AmountWordChoices("ten")),
            (std::vector<std::string>{"*ten*", "**ten**", "***ten***", "****ten****", "*****ten*****", "*****ten",
                                      "****ten", "***ten", "**ten", "*ten", "ten"}));
}

}  // namespace
