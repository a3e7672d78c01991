// The book's keys as a user types them: Ctrl+P (Reports) where the keyboard is after the
// page has loaded, and at once after a menu of the bar closed by Escape, whose Escape never
// reaches the window.
#include <QApplication>

#include "ledger/Companions.h"
#include "ledger/tests/BookFixture.h"

namespace ledger_test {
namespace {

int g_reports = 0;

class Keys : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    reports_ = BookReportHandler;
    g_reports = 0;
    BookReportHandler = [](short, short, short, const String&, std::int32_t) { ++g_reports; };
    OpenOneRecordBook();
    pmtest::AwaitActivation();
    pmtest::ProcessEvents(20);
  }
  void TearDown() override {
    BookReportHandler = reports_;
    BookFixture::TearDown();
  }
  static void Reports() {
    ASSERT_TRUE(pmtest::TypeChar('p', KC_CTRL));
    pmtest::ProcessEvents(20);
  }
  void (*reports_)(short, short, short, const String&, std::int32_t) = nullptr;
};

TEST_F(Keys, CtrlPOpensTheReportsWhereverTheKeyboardIs) {
  Reports();
  EXPECT_EQ(g_reports, 1) << "from the page, as loaded";
  for (int menu : {0, 1, 2}) {  // Book, Records, Utilities
    g_reports = 0;
    ASSERT_TRUE(pmtest::ClickMenuBar(Frame.Handle(), menu));
    pmtest::ProcessEvents(20);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << menu;
    ASSERT_TRUE(pmtest::TypeKey(VK_ESC));
    pmtest::ProcessEvents(20);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << menu;
    EXPECT_TRUE(WinIsWindowVisible(Frame.Handle())) << menu << ": the Escape closed the menu, not the book";
    Reports();
    EXPECT_EQ(g_reports, 1) << menu << ": Ctrl+P at once after the menu closed by Escape";
  }
}

}  // namespace
}  // namespace ledger_test
