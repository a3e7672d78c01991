// Message boxes: the system's styles (buttons, icons, default button, help), owned by a
// window, shown modally on the GUI thread whichever thread asks. The Help button shows the
// panel named by the box's id and leaves the box open.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <deque>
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

std::vector<ButtonSpec> ButtonsOf(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "OK", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "Cancel", QDialogButtonBox::RejectRole}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "Retry", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "Cancel", QDialogButtonBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{MBID_ABORT, "Abort", QDialogButtonBox::RejectRole}, {MBID_RETRY, "Retry", QDialogButtonBox::AcceptRole}, {MBID_IGNORE, "Ignore", QDialogButtonBox::AcceptRole}};
    case MB_YESNO: return {{MBID_YES, "Yes", QDialogButtonBox::YesRole}, {MBID_NO, "No", QDialogButtonBox::NoRole}};
    case MB_YESNOCANCEL:
      return {{MBID_YES, "Yes", QDialogButtonBox::YesRole}, {MBID_NO, "No", QDialogButtonBox::NoRole}, {MBID_CANCEL, "Cancel", QDialogButtonBox::RejectRole}};
    case MB_CANCEL: return {{MBID_CANCEL, "Cancel", QDialogButtonBox::RejectRole}};
    case MB_ENTER: return {{MBID_ENTER, "Enter", QDialogButtonBox::AcceptRole}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "Enter", QDialogButtonBox::AcceptRole}, {MBID_CANCEL, "Cancel", QDialogButtonBox::RejectRole}};
    default: return {{MBID_OK, "OK", QDialogButtonBox::AcceptRole}};
  }
}

USHORT DefaultAnswer(ULONG style) {
  auto b = ButtonsOf(style);
  std::size_t i = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  return b[std::min(i, b.size() - 1)].id;
}

// Esc gives Cancel where the box has one, else its only button's answer.
USHORT EscapeAnswer(ULONG style) {
  for (const auto& b : ButtonsOf(style))
    if (b.id == MBID_CANCEL) return MBID_CANCEL;
  auto b = ButtonsOf(style);
  return b.size() == 1 ? b[0].id : MBID_ERROR;
}

void ShowHelpOf(ULONG id) { CallHelpHooks(HLPM_WINDOW, static_cast<SHORT>(id), 0); }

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
    QDialog box(ow);
    box.setWindowTitle(QString::fromUtf8(cap.c_str()));
    box.setWindowModality(Qt::ApplicationModal);
    auto* lay = new QVBoxLayout(&box);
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
    USHORT answer = EscapeAnswer(style);
    USHORT def = DefaultAnswer(style);
    for (const auto& button : ButtonsOf(style)) {
      QPushButton* b = bb->addButton(QString::fromUtf8(button.text), button.role);
      USHORT a = button.id;
      QObject::connect(b, &QPushButton::clicked, &box, [&box, &answer, a] {
        answer = a;
        box.done(0);
      });
      if (button.id == def) {
        b->setDefault(true);
        b->setFocus();
      }
    }
    if (style & MB_HELP) {
      QPushButton* h = bb->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
      QObject::connect(h, &QPushButton::clicked, &box, [id] { ShowHelpOf(id); });
    }
    lay->addWidget(bb);
    box.exec();
    if (answer == MBID_ERROR) answer = def;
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
