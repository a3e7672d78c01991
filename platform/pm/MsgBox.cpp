// Message boxes: the system's styles (buttons, icons, default button, help), owned by a
// window, shown modally on the GUI thread whichever thread asks. The Help button shows the
// panel named by the box's id and leaves the box open.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {

std::mutex g_mutex;
std::deque<USHORT> g_answers;
std::vector<pmtest::MessageBoxRecord> g_log;
bool g_testMode = false;

struct ButtonSpec {
  USHORT id;
  const char* text;
  QDialogButtonBox::ButtonRole role;
};

// The texts carry their mnemonics: a letter alone (or with Alt) presses its button.
std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "&OK", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "&Cancel", QDialogButtonBox::RejectRole}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "&Retry", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "&Cancel", QDialogButtonBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{MBID_ABORT, "&Abort", QDialogButtonBox::RejectRole}, {MBID_RETRY, "&Retry", QDialogButtonBox::AcceptRole}, {MBID_IGNORE, "&Ignore", QDialogButtonBox::AcceptRole}};
    case MB_YESNO: return {{MBID_YES, "&Yes", QDialogButtonBox::YesRole}, {MBID_NO, "&No", QDialogButtonBox::NoRole}};
    case MB_YESNOCANCEL:
      return {{MBID_YES, "&Yes", QDialogButtonBox::YesRole}, {MBID_NO, "&No", QDialogButtonBox::NoRole}, {MBID_CANCEL, "&Cancel", QDialogButtonBox::RejectRole}};
    case MB_CANCEL: return {{MBID_CANCEL, "&Cancel", QDialogButtonBox::RejectRole}};
    case MB_ENTER: return {{MBID_ENTER, "&Enter", QDialogButtonBox::AcceptRole}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "&Enter", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "&Cancel", QDialogButtonBox::RejectRole}};
    default: return {{MBID_OK, "&OK", QDialogButtonBox::AcceptRole}};
  }
}

USHORT DefaultAnswer(ULONG style) {
  auto b = ButtonsOf(style);
  std::size_t i = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  return b[std::min(i, b.size() - 1)].id;
}

// Esc never agrees to a question: Cancel where the box has one, else No, else the answer of
// a box with one button (a notice). A box with neither (Abort, Retry, Ignore) keeps Esc
// from answering at all: MBID_ERROR.
USHORT EscapeAnswer(ULONG style) {
  const auto buttons = ButtonsOf(style);
  for (USHORT wanted : {USHORT(MBID_CANCEL), USHORT(MBID_NO)})
    for (const auto& b : buttons)
      if (b.id == wanted) return wanted;
  return buttons.size() == 1 ? buttons[0].id : MBID_ERROR;
}

// The letter after "&" in a button text, upper case; 0 for none.
QChar Mnemonic(const char* text) {
  const char* amp = std::strchr(text, '&');
  return amp && amp[1] ? QChar(amp[1]).toUpper() : QChar();
}

// The box's own window: Esc answers as EscapeAnswer says, a button's letter typed alone
// presses it (focus is always on a button, so no letter is meant as text).
class BoxDialog : public QDialog {
 public:
  BoxDialog(QWidget* owner, USHORT escape, std::function<void(USHORT)> answer)
      : QDialog(owner), escape_(escape), answer_(std::move(answer)) {}
  void AddLetter(QChar letter, QPushButton* button) { letters_.push_back({letter, button}); }
  void SetDefault(QPushButton* button) { default_ = button; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      if (escape_ != MBID_ERROR) answer_(escape_);
      return;
    }
    const QString typed = e->text().toUpper();
    if (typed.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
      for (const auto& [letter, button] : letters_)
        if (letter == typed[0]) {
          button->click();
          return;
        }
    QDialog::keyPressEvent(e);
  }
  // The default button has the focus when the box comes up, so Return presses it (the
  // dialog would otherwise give it to its first button).
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (default_) default_->setFocus();
  }
  void reject() override {
    if (escape_ != MBID_ERROR) answer_(escape_);
  }

 private:
  USHORT escape_;
  std::function<void(USHORT)> answer_;
  QPushButton* default_ = nullptr;
  std::vector<std::pair<QChar, QPushButton*>> letters_;
};

void ShowHelpOf(ULONG id) { CallHelpHooks(HLPM_WINDOW, static_cast<SHORT>(id), 0); }

// The width a box needs for its title: the window manager cuts a title its bar's buttons
// leave no room for ("Q...ar" over a short question). The title in a bold face, as title
// bars draw it, and room for five of the bar's buttons (close, maximize, minimize, the
// window menu and a spare).
int TitleRoom(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int bar = std::max(16, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
  return QFontMetrics(bold).horizontalAdvance(title) + 5 * bar;
}

}  // namespace

bool TakeMessageBoxAnswer(ULONG* answer) {
  std::lock_guard lock(g_mutex);
  if (g_answers.empty()) return false;
  *answer = g_answers.front();
  g_answers.pop_front();
  return true;
}

bool TestMode() {
  std::lock_guard lock(g_mutex);
  return g_testMode;
}

}  // namespace pm::detail

using namespace pm::detail;

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
  std::string t = text ? text : "", cap = title ? title : "Error";
  PM_GUI({
    EnsureApplication();
    pmtest::MessageBoxRecord rec{t, cap, id, style, owner, 0};
    // Answers a test queued come first; each Help answer presses Help and goes on.
    ULONG queued;
    while (TakeMessageBoxAnswer(&queued)) {
      if (queued == MBID_HELP) {
        ShowHelpOf(id);
        continue;
      }
      rec.answer = static_cast<USHORT>(queued);
      std::lock_guard lock(g_mutex);
      g_log.push_back(rec);
      return queued;
    }
    if (TestMode()) {
      rec.answer = DefaultAnswer(style);
      std::lock_guard lock(g_mutex);
      g_log.push_back(rec);
      return static_cast<ULONG>(rec.answer);
    }
    Wnd* o = Find(owner ? owner : parent);
    QWidget* ow = (o && o->widget) ? o->widget->window() : nullptr;
    USHORT answer = MBID_ERROR;
    BoxDialog box(ow, EscapeAnswer(style), [&answer, &box](USHORT a) {
      answer = a;
      box.done(0);
    });
    box.setWindowTitle(QString::fromUtf8(cap.c_str()));
    box.setWindowModality(Qt::ApplicationModal);
    auto* lay = new QVBoxLayout(&box);
    // A box is not sized by the user: a fixed size leaves the window manager no resize
    // handle to draw as a strip along its bottom edge.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (style & 0x00F0) {
      case MB_ICONQUESTION: icon = QStyle::SP_MessageBoxQuestion; break;
      case MB_WARNING: icon = QStyle::SP_MessageBoxWarning; break;
      case MB_INFORMATION: icon = QStyle::SP_MessageBoxInformation; break;
      case MB_ERROR: icon = QStyle::SP_MessageBoxCritical; break;
      default: break;
    }
    if (icon != QStyle::SP_CustomBase) {
      auto* il = new QLabel;
      int s = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
      il->setPixmap(box.style()->standardIcon(icon).pixmap(s, s));
      il->setAlignment(Qt::AlignTop);
      row->addWidget(il);
    }
    auto* tl = new QLabel(QString::fromUtf8(t.c_str()));
    tl->setTextFormat(Qt::PlainText);
    tl->setWordWrap(true);
    row->addWidget(tl, 1);
    lay->addLayout(row);
    auto* bb = new QDialogButtonBox;
    const USHORT def = DefaultAnswer(style);
    for (const auto& button : ButtonsOf(style)) {
      QPushButton* b = bb->addButton(QString::fromUtf8(button.text), button.role);
      const USHORT a = button.id;
      QObject::connect(b, &QPushButton::clicked, &box, [&box, &answer, a] {
        answer = a;
        box.done(0);
      });
      box.AddLetter(Mnemonic(button.text), b);
      if (button.id == def) {
        b->setDefault(true);
        box.SetDefault(b);
      }
    }
    if (style & MB_HELP) {
      QPushButton* h = bb->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
      QObject::connect(h, &QPushButton::clicked, &box, [id] { ShowHelpOf(id); });
      box.AddLetter(Mnemonic("&Help"), h);
    }
    lay->addWidget(bb);
    const QMargins m = lay->contentsMargins();
    bb->setMinimumWidth(std::max(0, TitleRoom(box.windowTitle()) - m.left() - m.right()));
    box.exec();
    if (answer == MBID_ERROR) answer = def;  // closed by other means than a button
    rec.answer = answer;
    {
      std::lock_guard lock(g_mutex);
      g_log.push_back(rec);
    }
    return static_cast<ULONG>(answer);
  });
}

namespace pmtest {

void EnableTestMode(bool on) {
  std::lock_guard lock(g_mutex);
  g_testMode = on;
}

void QueueMessageBoxAnswer(USHORT mbid) {
  std::lock_guard lock(g_mutex);
  g_answers.push_back(mbid);
}

std::vector<MessageBoxRecord> MessageBoxes() {
  std::lock_guard lock(g_mutex);
  return g_log;
}

void ClearMessageBoxes() {
  std::lock_guard lock(g_mutex);
  g_log.clear();
}

}  // namespace pmtest

namespace pm::detail {

std::size_t QueuedMessageBoxAnswers(bool drop) {
  std::lock_guard lock(g_mutex);
  const std::size_t n = g_answers.size();
  if (drop) g_answers.clear();
  return n;
}

}  // namespace pm::detail

namespace pmtest {

}  // namespace pmtest
