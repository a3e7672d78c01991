// Message boxes as a user answers them with the keyboard: Esc never agrees to a question, a
// button's letter presses it, Return the default button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TemplateFit.h"

namespace {

// Real boxes, not the test mode's default answers; the mode is put back for the next test.
class MessageBoxKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode(false);
  }
  void TearDown() override { pmtest::EnableTestMode(true); }

  // Shows a box and, once it is up, gives it the keys in turn (each to the widget with the
  // focus, as typed); picture names a picture of the box taken before the first key.
  static ULONG Answer(ULONG style, const std::vector<std::pair<int, QString>>& keys, const std::string& text,
                      const std::string& picture = {}) {
    auto* timer = new QTimer;
    std::size_t next = 0;
    bool looking = false;
    QObject::connect(timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || looking) return;
      if (next == 0 && !picture.empty()) {
        box->grab().save(QString::fromStdString((testing_support::PictureDir() / (picture + ".png")).string()));
        looking = true;
        testing_support::PauseForALook();
        looking = false;
      }
      if (next >= keys.size()) return;
      QWidget* to = box->focusWidget() ? box->focusWidget() : box;
      QKeyEvent press(QEvent::KeyPress, keys[next].first, Qt::NoModifier, keys[next].second);
      QKeyEvent release(QEvent::KeyRelease, keys[next].first, Qt::NoModifier, keys[next].second);
      ++next;
      QApplication::sendEvent(to, &press);
      QApplication::sendEvent(to, &release);
    });
    timer->start(20);
    const ULONG answer = WinMessageBox(HWND_DESKTOP, 0, text.c_str(), "Quondar", 0, style);
    delete timer;
    return answer;
  }
};

const std::pair<int, QString> kEsc{Qt::Key_Escape, QString()}, kReturn{Qt::Key_Return, QStringLiteral("\r")};
std::pair<int, QString> Letter(char c) {
  return {Qt::Key_A + (std::toupper(c) - 'A'), QString(QChar(c))};
}

TEST_F(MessageBoxKeys, EscapeNeverAgreesAndLettersAndReturnPressTheirButtons) {
  struct Case {
    const char* name;
    ULONG style;
    std::vector<std::pair<int, QString>> keys;
    ULONG answer;
  } cases[] = {
      {"Esc in a question without Cancel is No", MB_YESNO | MB_ICONQUESTION, {kEsc}, MBID_NO},
      {"Esc with No as the default is No", MB_YESNO | MB_DEFBUTTON2, {kEsc}, MBID_NO},
      {"Esc where Cancel is offered", MB_YESNOCANCEL | MB_ICONQUESTION, {kEsc}, MBID_CANCEL},
      {"Esc in OK or Cancel", MB_OKCANCEL | MB_WARNING, {kEsc}, MBID_CANCEL},
      {"Esc in a notice is its OK", MB_OK | MB_INFORMATION, {kEsc}, MBID_OK},
      {"Esc in Abort, Retry, Ignore answers nothing; R retries", MB_ABORTRETRYIGNORE | MB_ERROR, {kEsc, Letter('r')},
       MBID_RETRY},
      {"N chooses No", MB_YESNO | MB_ICONQUESTION, {Letter('n')}, MBID_NO},
      {"Y chooses Yes", MB_YESNO | MB_DEFBUTTON2, {Letter('y')}, MBID_YES},
      {"C chooses Cancel", MB_YESNOCANCEL, {Letter('c')}, MBID_CANCEL},
      {"Return presses the default button", MB_YESNO | MB_DEFBUTTON2, {kReturn}, MBID_NO},
      {"Return presses the first button by default", MB_YESNO, {kReturn}, MBID_YES},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Answer(c.style, c.keys, "The transaction has no amount. Enter it with an amount of zero?"), c.answer)
        << c.name;
}

TEST_F(MessageBoxKeys, ButtonsShowTheirLetters) {
  // The texts the box shows, read while it is up.
  QStringList texts;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !texts.isEmpty()) return;
    for (QPushButton* b : box->findChildren<QPushButton*>()) texts << b->text();
    box->reject();
  });
  timer->start(20);
  WinMessageBox(HWND_DESKTOP, 0, "Delete the account?", "Quondar", 0, MB_YESNOCANCEL | MB_HELP);
  delete timer;
  texts.sort();
  EXPECT_EQ(texts.join(' ').toStdString(), "&Cancel &Help &No &Yes");
}

// A box with a short text is still as wide as its title needs beside the title bar's
// buttons: a box as narrow as "Saved." and OK had its title "Quondar" cut to "Q...ar".
TEST_F(MessageBoxKeys, ABoxIsWideEnoughForItsTitleBesideTheTitleBarsButtons) {
  struct Case {
    const char* title;
    const char* text;
  } cases[] = {{"Quondar", "Saved."}, {"Quondar", ""}, {"Quondar - Accounts Book - Household", "Saved."}};
  for (const Case& c : cases) {
    int width = 0;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || width) return;
      width = box->width();
      box->findChild<QPushButton*>()->click();
    });
    timer->start(20);
    WinMessageBox(HWND_DESKTOP, 0, c.text, c.title, 0, MB_OK | MB_INFORMATION);
    delete timer;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(c.title)) + 4 * std::max(16, bar))
        << c.title << " over \"" << c.text << "\"";
  }
}

// Pictures for a look: the question the editor asks of a line without an amount, and a
// notice, under the amounts of both national settings the looks show.
TEST_F(MessageBoxKeys, PicturesOfAQuestionAndANotice) {
  EXPECT_EQ(Answer(MB_YESNO | MB_ICONQUESTION, {kEsc}, "The transaction has no amount. Enter it with an amount of zero?",
                   "messagebox-question-en"),
            static_cast<ULONG>(MBID_NO));
  EXPECT_EQ(Answer(MB_OK | MB_WARNING, {kEsc}, "The balance 1.234,56 is below the minimum balance 2.000,00.",
                   "messagebox-notice-de"),
            static_cast<ULONG>(MBID_OK));
}

}  // namespace
