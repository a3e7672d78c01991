// The editor as a user sees it, for a look: a transaction split into three categories, the
// Memorize toggle on, under the amounts and dates of both national settings the looks show.
// The pictures go to build/tests/pictures (editor-split-en.png, editor-split-de.png); with
// QD_LOOK=<seconds> the window stays up that long on a real display.
#include <QImage>

#include "platform/pm/pmtest.h"
#include "platform/testing/TemplateFit.h"
#include "posting/tests/EditorFixture.h"

using posting_test::EditorFixture;

namespace {

class EditorLook : public EditorFixture {
 protected:
  // Types the month's market bill and its three split lines, as the main road does.
  // decimal: the national decimal separator the amounts are typed with.
  void EnterASplitTransaction(const std::string& date, const std::string& decimal) {
    WinCheckButton(Dlg(), kMemorize, 1);
    Set(kCategory, "Food");
    Enter(date, "Market Hall", "", "150" + decimal + "00");
    for (const auto& [category, amount] : {std::pair{"Food", "60"}, std::pair{"Rent", "50"}, std::pair{"Salary", "40"}}) {
      Set(kCategory, category);
      Enter("", "", "", amount + decimal + "00", kMenuAsSplit);
    }
    ASSERT_EQ(Lines().size(), 4u) << "the transaction and its three split lines";
    EXPECT_EQ(Amount(Lines()[0]), "-15000") << "150 typed in the national format, in hundredths";
  }
  void Look(const std::string& name) {
    pmtest::ProcessEvents(50);
    testing_support::SavePicture(Dlg(), name);
    testing_support::PauseForALook();
    const auto misfits = testing_support::WhatDoesNotFit(Dlg());
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  }
};

}  // namespace

// The Memorize toggle shows whether it is on: its face is clearly darker while on.
TEST_F(EditorLook, TheMemorizeToggleShowsItsState) {
  ASSERT_EQ(Open(), 0);
  const HWND toggle = WinWindowFromID(Dlg(), kMemorize);
  auto face = [&] {
    const QImage img = pmtest::Grab(toggle);
    double sum = 0;
    int n = 0;
    for (int y = 3; y < img.height() / 3; ++y)
      for (int x = 4; x < img.width() - 4; ++x, ++n) sum += qGray(img.pixel(x, y));
    return n ? sum / n : 0.0;
  };
  WinCheckButton(Dlg(), kMemorize, 0);
  const double off = face();
  WinCheckButton(Dlg(), kMemorize, 1);
  const double on = face();
  EXPECT_GT(off - on, 12.0) << "face brightness off " << off << ", on " << on;
}

TEST_F(EditorLook, ASplitTransactionUnderEnglishSettings) {
  ASSERT_EQ(Open(), 0);
  EnterASplitTransaction("03/10/2024", ".");
  Look("editor-split-en");
}

TEST_F(EditorLook, ASplitTransactionUnderGermanSettings) {
  posting_test::SetNational(".", ",", 2, ".", "1");
  ASSERT_EQ(Open(), 0);
  EnterASplitTransaction("10.03.2024", ",");
  Look("editor-split-de");
}
