// The engine: lines of the tape and the results of the keys, in ordinary and financial mode.
#include <gtest/gtest.h>

#include "calculator/tests/CalcFixture.h"

using calc_test::CalcWindow;
using Texts = std::vector<std::string>;

namespace {

const std::string kDiv(1, kDivideSign);

}  // namespace

// A tape line is stored as value, operator and underline flag, so "4 x 1" is the operand 4, joined
// by x, with the underline on. The sum runs as (2+3)x4 = 20; with precedence it would be 14.
TEST_F(CalcWindow, EvaluatesFromLeftToRightIntoTapeLines) {
  Open();
  Press("2+3x4=");
  EXPECT_EQ(Lines(), (Texts{"2  0", "3 + 0", "4 x 1", "20 = 0"})) << "no precedence; the last operand underlined";
}

TEST_F(CalcWindow, ResultsOfKeySequences) {
  struct Case {
    const char* keys;
    const char* result;
  } cases[] = {
      {"1/3=", "0.33333333333"},
      {"-5+2=", "-3"},            // the first "-" arms the pending minus
      {"5+x3=", "15"},            // a second operator corrects the first
      {"5x0+2=", "7"},            // an operator after a zero entry replaces its operator
      {"200-10%", "180"},
      {"200+10%", "220"},         // results drop trailing zero decimals
      {"200x10%", "20"},          // x a percentage is r x p
      {"200/10%", "2000"},        // / a percentage is r / p
      {"007+1=", "8"},
      {"1.5+1.5=", "3"},
      {"2=+3=", "5"},             // an operator after "=" continues from the result
      {"2=7", "7"},               // a digit after "=" begins a new calculation
      {"12.5b=", "12"},
      {"5-5=+3=", "3"},           // a result of 0 is the first operand of the next one
      {"0-5=", "-5"},
  };
  // The percentage cases take the first operand as the base: 200-10% is 200 less 20, and 200/10%
  // is 200 divided by 0.1, hence 2000. In "5x0+2=" the + takes the place of the x, so the sum is
  // 5+2. In "12.5b=" the b key takes off the 5, and the result no longer shows the bare point.
  for (const Case& c : cases) {
    Open();
    // CalcStart is the tape line where the current calculation begins. It is put back to the top
    // so that no case starts from an index left by the case before it.
    CalcModule().CalcStart = 0;
    Press(c.keys);
    EXPECT_EQ(LastValue(), c.result) << c.keys;
    Close();
  }
}

TEST_F(CalcWindow, KeysThatDoNotApplyBeep) {
  struct Case {
    const char* keys;
    const char* result;
    std::size_t beeps;
  } cases[] = {
      {"0/5=", "0", 1},   {"5/0=", "0", 1}, {"5==", "5", 1}, {"+", "", 1},
      {"1..", "1.", 1},   {"b", "", 1},     {"5=b", "5", 1}, {"c", "", 1},
      {"P", "", 1},       {"5=c", "5", 1},
  };
  for (const Case& c : cases) {
    Open();
    // The recorder starts after Open, so it counts only what the keys sound. A refused key must
    // leave the tape alone: "5==" takes the first =, beeps at the second and still ends with 5.
    dos::ToneRecorder tones;
    Press(c.keys);
    const auto heard = tones.take();
    EXPECT_EQ(LastValue(), c.result) << c.keys;
    EXPECT_EQ(heard.size(), c.beeps) << c.keys;
    // Each refusal has to give the very same tone, so a different sound fails the case even when
    // the count is right.
    for (const auto& t : heard) EXPECT_EQ(t, (dos::Tone{1300, 100})) << c.keys;
    Close();
    CalcModuleReset();
  }
}

// The clear key works in two steps on the last line. The first press turns "34 +" into a bare "+",
// the second removes that line, and the + typed next joins the 12 again, so 12+5 gives 17.
TEST_F(CalcWindow, ClearEntryEmptiesTheValueOrRemovesAnOperatorLine) {
  Open();
  Press("12+34c");
  EXPECT_EQ(Lines(), (Texts{"12  0", " + 0"})) << "the value goes, its operator stays";
  Press("c");
  EXPECT_EQ(Lines(), (Texts{"12  0"})) << "an operator line without a value is removed";
  Press("+5=");
  EXPECT_EQ(LastValue(), "17");
}

// In this mode typed digits are hundredths and the point key, now labelled "00", adds two zeros:
// 1234 stands for 12.34 and "5." becomes 500. The tape stores these whole numbers, and the decimal
// point appears only in the shown text.
TEST_F(CalcWindow, FinancialModeCountsHundredths) {
  Open();
  Press("F1234+5.=");
  EXPECT_EQ(Lines(), (Texts{"1234  0", "500 + 1", "1734 = 0"}));
  EXPECT_EQ(Shown(), (Texts{"  12.34", "+ 5.00", "17.34"}));
  EXPECT_EQ(Label(kKeyPoint), "00");
}

// The expected values are in hundredths. 5028/5. is 50.28 / 5.00 = 10.056, where the dropped 6
// rounds up to 1006; 4998/5. is 9.996, where the dropped 6 carries through to 1000. The sign plays
// no part in the choice, so -6.666... becomes -667.
TEST_F(CalcWindow, FinancialResultsRoundByTheFirstDroppedDigit) {
  struct Case {
    const char* keys;
    const char* result;
  } cases[] = {
      {"1000/3.=", "333"},    {"2000/3.=", "667"},  // 6.666... rounds up
      {"100/8.=", "12"},                             // 0.125: a dropped 5 rounds down
      {"5028/5.=", "1006"},   {"4998/5.=", "1000"},
      {"1000/3=", "33333"},                          // 10.00 / 0.03
      {"-2000/3.=", "-667"},                         // away from zero
  };
  for (const Case& c : cases) {
    Open();
    CalcModule().bFinancial = 1;
    Press(c.keys);
    EXPECT_EQ(LastValue(), c.result) << c.keys;
    Close();
    // The financial mode outlives the window, so the module is reset before the next case.
    CalcModuleReset();
  }
}

// The switch converts no value. The stored 5 reads as 5 in ordinary mode and as 0.05 in financial
// mode, and switching back restores the first display exactly.
TEST_F(CalcWindow, SwitchingTheModeRedrawsButKeepsTheLines) {
  Open();
  Press("1234+5=");
  Press("F");
  EXPECT_EQ(Lines(), (Texts{"1234  0", "5 + 1", "1239 = 0"}));
  EXPECT_EQ(Shown(), (Texts{"  12.34", "+ 0.05", "12.39"}));
  Press("F");
  EXPECT_EQ(Shown(), (Texts{"  1234", "+ 5", "1239"}));
  EXPECT_EQ(Label(kKeyPoint), ".");
}

TEST_F(CalcWindow, ShownValuesUseTheNationalSeparator) {
  common_test::SetAmounts(".", ",", 2);
  Open();
  Press("1.5+2=");
  EXPECT_EQ(Lines(), (Texts{"1.5  0", "2 + 1", "3.5 = 0"})) << "the stored point stays";
  EXPECT_EQ(Shown(), (Texts{"  1,5", "+ 2", "3,5"}));
  EXPECT_EQ(Label(kKeyPoint), ",");
  Press("F");
  // After a finished calculation the digits begin a new one, so these are 123456 hundredths. Only
  // the financial display groups the thousands.
  Press("123456=");
  EXPECT_EQ(Shown().back(), "1.234,56");
}

TEST_F(CalcWindow, MemoryKeysAndRecall) {
  Open();
  EXPECT_EQ(Label(kKeyMemory), "M");
  Press("12.5P");
  EXPECT_EQ(Label(kMemIndicator), "M");
  EXPECT_EQ(Label(kKeyMemory), "Mr");
  Press("+M");
  // The recalled number comes in as typed keys through the message queue, which has to run before
  // the tape holds it.
  pmtest::ProcessEvents(20);
  EXPECT_EQ(LastValue(), "12.5") << "recall types 1, 2, . and 5";
  EXPECT_EQ(Label(kKeyMemory), "Mc");
  Press("=");
  EXPECT_EQ(LastValue(), "25");
  EXPECT_EQ(Label(kKeyMemory), "Mr") << "= turns Mc back into Mr";
  Press("M");
  pmtest::ProcessEvents(20);
  Press("M");
  Press("M");
  EXPECT_EQ(Label(kKeyMemory), "M") << "the second press cleared the memory";
  EXPECT_EQ(Label(kMemIndicator), "");
  EXPECT_TRUE(CalcModule().CalcMemory.IsZero());
}

// N takes the entry off the memory, so 0 - 7 leaves -7. The = that follows ends the calculation
// with the 7, and 10 begins a new one into which the recall types -7, sign included: 10 + (-7) =
// 3.
TEST_F(CalcWindow, ANegativeMemoryIsRecalledNegative) {
  Open();
  Press("7N");
  EXPECT_EQ(CalcModule().CalcMemory, Scaled(-7));
  Press("=10+M");
  pmtest::ProcessEvents(20);
  EXPECT_EQ(LastValue(), "-7");
  Press("=");
  EXPECT_EQ(LastValue(), "3");
}
