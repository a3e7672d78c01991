#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include "balances/Balances.h"
#include "balances/tests/Fixture.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/PaintWatch.h"
#include "store/Folders.h"

using balances_test::CardFixture;

namespace {

constexpr USHORT kEntry = 3002, kEnter = 3003;

class Password : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    balances_test::WriteTexts(home_, {{78, "Enter"}, {156, "Card not readable"}, {236, "Password"}, {619, "Wrong!"}});
    WinInitialize(0);
    pmtest::EnableTestMode();
    pmtest::ClearMessageBoxes();
  }
  void SetPassword(const char* password) {
    _FOLDER f;
    f.hFolder = kCard;
    ProfileCache c = 0;
    ASSERT_EQ(FolderRead(&c, &f), kStoreOk);
    f.szPassword = password;
    ASSERT_EQ(FolderWrite(&c, &f), kStoreOk);
    if (c != 0) PrfClose(static_cast<HINI>(c));
  }
  // Runs the check with the user typing the entries in turn (a null entry closes the dialog).
  short Check(const std::vector<const char*>& entries) {
    pmtest::QueueDialogAction([this, entries](HWND dlg) {
      title_ = WinQueryWindowString(dlg);
      painted_ = !pmtest::Grab(dlg).isNull();
      for (const char* e : entries) {
        if (!e) {
          WinSendMsg(dlg, WM_CLOSE, 0, 0);
          return;
        }
        WinSetDlgItemText(dlg, kEntry, e);
        // A click on the ENTER picture button (synchronous, so each entry is checked
        // before the next is typed).
        WinSendMsg(WinWindowFromID(dlg, kEnter), BM_CLICK, 0, 0);
        if (!WinIsWindowVisible(dlg)) return;
        afterWrong_.push_back(WinQueryWindowString(WinWindowFromID(dlg, kEntry)));
        captions_.push_back(WinQueryWindowString(WinWindowFromID(dlg, kEnter)));
      }
    });
    return FolderAllowAccess(kCard, nullptr);
  }
  std::string title_;
  bool painted_ = false;
  std::vector<std::string> afterWrong_, captions_;
};

}  // namespace

TEST_F(Password, EmptyPasswordOpensWithoutADialog) {
  bool dialogShown = false;
  pmtest::QueueDialogAction([&](HWND dlg) {
    dialogShown = true;
    WinSendMsg(dlg, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(FolderAllowAccess(kCard, nullptr), 0);
  EXPECT_FALSE(dialogShown);
  // No modal loop ran, so the answer is still waiting; it goes with this test.
  EXPECT_EQ(pmtest::DropQueuedAnswers().dialogActions, 1u);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

TEST_F(Password, RightEntryAfterAWrongOne) {
  SetPassword("Secret");
  EXPECT_EQ(Check({"secret", "Secret"}), 0) << "letter case counts; the second try is right";
  EXPECT_EQ(title_, "Household") << "the title is the card's name once shown";
  EXPECT_TRUE(painted_);
  ASSERT_GE(afterWrong_.size(), 1u);
  EXPECT_EQ(afterWrong_[0], "") << "a wrong entry empties the field";
  EXPECT_EQ(captions_[0], "Enter") << "the ENTER caption comes back after the pause";
}

TEST_F(Password, ThirdWrongEntryRefusesAndLogsNothingOfThePassword) {
  balances_test::DebugOn();
  SetPassword("Secret");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Check({"one", "Secret ", "three"}), 1) << "a trailing blank is a wrong entry";
  EXPECT_EQ(afterWrong_.size(), 2u) << "the third wrong entry ends the dialog";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900))
      << "two pauses of 2000 ms, none after the third";
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  EXPECT_EQ(log.find("Secret"), std::string::npos);
  EXPECT_EQ(log.find("three"), std::string::npos);
}

TEST_F(Password, ClosingTheDialogRefuses) {
  SetPassword("Secret");
  EXPECT_EQ(Check({nullptr}), 1);
}

TEST_F(Password, ADialogEndedWithoutTheRightPasswordRefuses) {
  // The dialog's loop can end with 0 for reasons of its own (a quit already pending in the
  // program); only a typed password that matched the stored hash opens the card.
  SetPassword("Secret");
  pmtest::QueueDialogAction([](HWND dlg) { WinDismissDlg(dlg, 0); });
  EXPECT_EQ(FolderAllowAccess(kCard, nullptr), 1);
}

TEST_F(Password, UnreadableCardIsLoggedAndShown) {
  balances_test::DebugOn();
  EXPECT_EQ(FolderAllowAccess(0, nullptr), 1);
  const std::string log = testing_support::ReadFileBytes(home_.file("qderror.log"));
  EXPECT_NE(log.find("FolderAllowAccess : FolderRead (0) = 1"), std::string::npos) << log;
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Card not readable (0)");
  EXPECT_EQ(boxes[0].title, "Quondar");
  EXPECT_EQ(boxes[0].id, 5009u);
  EXPECT_EQ(boxes[0].style, MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

TEST_F(Password, TheEnterButtonIsThePictureButtonAndCommandsAreIgnored) {
  SetPassword("Secret");
  bool stillOpen = false;
  pmtest::QueueDialogAction([&](HWND dlg) {
    WinSetDlgItemText(dlg, kEntry, "Secret");
    // A command with the button's id is not its click.
    WinSendMsg(dlg, WM_COMMAND, kEnter, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    stillOpen = WinIsWindowVisible(dlg) != FALSE;
    // A mouse click on the picture button is.
    ASSERT_TRUE(pmtest::Click(dlg, kEnter));
  });
  EXPECT_EQ(FolderAllowAccess(kCard, nullptr), 0);
  EXPECT_TRUE(stillOpen);
}

// Return in the entry field presses the ENTER button, the dialog's default button, as the
// newline and the keypad's Enter do.
TEST_F(Password, ReturnInTheEntryFieldPressesEnter) {
  for (USHORT key : {USHORT(VK_NEWLINE), USHORT(VK_ENTER)}) {
    SetPassword("Secret");
    bool typed = false;
    pmtest::QueueDialogAction([&](HWND dlg) {
      typed = pmtest::TypeText(dlg, kEntry, "Secret") && pmtest::SendKey(dlg, kEntry, key);
    });
    EXPECT_EQ(FolderAllowAccess(kCard, nullptr), 0) << "key " << key;
    EXPECT_TRUE(typed);
  }
}

// After a wrong entry the ENTER button is painted with text 619, which stays through the
// pause; only then does the ENTER caption come back.
TEST_F(Password, WrongEntryShowsText619DuringThePause) {
  SetPassword("Secret");
  using Clock = std::chrono::steady_clock;
  std::vector<std::pair<std::string, Clock::time_point>> paints;
  Clock::time_point clickReturned;
  std::string captionAfter;
  pmtest::QueueDialogAction([&](HWND dlg) {
    const HWND button = WinWindowFromID(dlg, kEnter);
    // Painting needs the dialog on the (offscreen) screen.
    QWidget* widget = pmtest::WidgetOf(button);
    if (!widget) {
      ADD_FAILURE() << "no widget for the ENTER button";
      WinSendMsg(dlg, WM_CLOSE, 0, 0);
      return;
    }
    pmtest::WaitFor([&] { return widget->window()->windowHandle() && widget->window()->windowHandle()->isExposed(); });
    const testing_support::PaintWatch watch(widget, [&] { paints.emplace_back(WinQueryWindowString(button), Clock::now()); });
    WinSetDlgItemText(dlg, kEntry, "wrong");
    WinSendMsg(button, BM_CLICK, 0, 0);
    clickReturned = Clock::now();
    captionAfter = WinQueryWindowString(button);
    WinSendMsg(dlg, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(FolderAllowAccess(kCard, nullptr), 1);
  const auto shown = std::find_if(paints.begin(), paints.end(), [](const auto& p) { return p.first == "Wrong!"; });
  ASSERT_NE(shown, paints.end()) << "text 619 was never painted";
  EXPECT_GE(clickReturned - shown->second, std::chrono::milliseconds(1900)) << "shown for the pause";
  EXPECT_EQ(captionAfter, "Enter");
}
