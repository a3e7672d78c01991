// The spin button: a number between limits, or an index into an array of texts; read-only
// or typed into; arrows that step it, telling the owner of each step and of the end of a
// spin (the release of the arrow or key). Hidden spin buttons serve as state holders, so a
// value set by the program is kept exactly, as the limits allow.
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <cstring>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

struct SpinCtl;

class SpinWidget : public Routed<QSpinBox> {
 public:
  using Routed<QSpinBox>::Routed;
  SpinCtl* ctl = nullptr;
  void stepBy(int steps) override;
  QLineEdit* edit() const { return lineEdit(); }
  QString textFromValuePublic(int v) const { return textFromValue(v); }
  int valueFromTextPublic(const QString& t) const { return valueFromText(t); }
  QValidator::State validatePublic(QString& t, int& pos) const { return validate(t, pos); }
 protected:
  QString textFromValue(int v) const override;
  int valueFromText(const QString& t) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
};

struct SpinCtl : Control {
  HWND hwnd = 0;
  SpinWidget* spin = nullptr;
  std::vector<std::string> texts;  // a text array: the value is an index
  bool stepped = false;
  int quiet = 0;
  bool pad = false;
  int textLimit = 0;

  bool Array() const { return !texts.empty(); }
  void SetLimits(LONG upper, LONG lower, bool keepValue) {
    ++quiet;
    int v = spin->value();
    spin->setRange(std::min(lower, upper), std::max(lower, upper));
    if (keepValue) {
      QSignalBlocker b(spin);
      spin->setValue(v);
    }
    --quiet;
  }
  void NotifyCode(USHORT code) {
    if (Wnd* w = Find(hwnd)) Notify(*w, code);
  }

  // The value shown against the field its frame and arrows leave: a spin button as high as
  // one line of its font shows only the middle of its digits.
  bool Measure(Wnd&, pmtest::ShownText* t) override {
    if (spin->edit()->text().isEmpty()) return false;
    MeasureCentredLine(spin->edit()->text(), spin->edit()->font(), spin->edit()->contentsRect(), t);
    t->kind = "spin button";
    return true;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case SPBM_SETLIMITS: SetLimits(static_cast<LONG>(mp1), static_cast<LONG>(mp2), false); return TRUE;
      case SPBM_OVERRIDESETLIMITS: SetLimits(static_cast<LONG>(mp1), static_cast<LONG>(mp2), true); return TRUE;
      case SPBM_QUERYLIMITS:
        if (mp1) *reinterpret_cast<LONG*>(mp1) = spin->maximum();
        if (mp2) *reinterpret_cast<LONG*>(mp2) = spin->minimum();
        return TRUE;
      case SPBM_SETARRAY: {
        auto* arr = reinterpret_cast<const char* const*>(mp1);
        texts.clear();
        for (ULONG i = 0; arr && i < static_cast<ULONG>(mp2); ++i) texts.emplace_back(arr[i] ? arr[i] : "");
        ++quiet;
        spin->setRange(0, texts.empty() ? 0 : static_cast<int>(texts.size()) - 1);
        spin->setValue(0);
        spin->edit()->setText(spin->textFromValuePublic(0));
        --quiet;
        return TRUE;
      }
      case SPBM_SETCURRENTVALUE: {
        // A value outside the limits is refused and the spin button keeps its value.
        LONG v = static_cast<LONG>(mp1);
        if (v < spin->minimum() || v > spin->maximum()) return FALSE;
        ++quiet;
        spin->setValue(v);
        --quiet;
        return TRUE;
      }
      case SPBM_QUERYVALUE: {
        USHORT size = SHORT1FROMMP(mp2), how = SHORT2FROMMP(mp2);
        // What the user typed counts when it is a valid value; otherwise the last valid one.
        QString typed = spin->edit()->text();
        int pos = 0;
        int value = spin->value();
        bool valid = spin->validatePublic(typed, pos) == QValidator::Acceptable;
        if (valid) value = spin->valueFromTextPublic(typed);
        if (how != SPBQ_DONOTUPDATE && (valid || how == SPBQ_ALWAYSUPDATE)) {
          ++quiet;
          spin->setValue(value);
          --quiet;
        }
        if (size == 0) {
          if (mp1) *reinterpret_cast<LONG*>(mp1) = value;
        } else if (mp1) {
          std::string t = Array() ? texts[static_cast<std::size_t>(value)] : std::to_string(value);
          std::size_t n = std::min<std::size_t>(t.size(), size - 1u);
          std::memcpy(reinterpret_cast<char*>(mp1), t.data(), n);
          reinterpret_cast<char*>(mp1)[n] = '\0';
        }
        return valid ? TRUE : FALSE;
      }
      case SPBM_SPINUP:
      case SPBM_SPINDOWN: {
        int steps = static_cast<int>(static_cast<LONG>(mp1 ? mp1 : 1));
        ++quiet;
        int v = spin->value() + (msg == SPBM_SPINUP ? steps : -steps);
        // Spinning past an end wraps round to the other, as the system's spin buttons do.
        int lo = spin->minimum(), hi = spin->maximum();
        if (v > hi) v = lo;
        if (v < lo) v = hi;
        spin->setValue(v);
        --quiet;
        return TRUE;
      }
      case SPBM_SETTEXTLIMIT:
        textLimit = static_cast<int>(static_cast<USHORT>(mp1));
        spin->edit()->setMaxLength(textLimit > 0 ? textLimit : 32767);
        return TRUE;
      case SPBM_SETMASTER: return TRUE;
      case EM_SETREADONLY: spin->edit()->setReadOnly(mp1 != 0); return TRUE;
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) NotifyCode(mp2 ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    ++quiet;
    if (Array()) {
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == t) spin->setValue(static_cast<int>(i));
    } else if (!t.empty()) {
      spin->setValue(std::atoi(t.c_str()));
    }
    --quiet;
  }
  std::string Text(Wnd&) override { return spin->edit()->text().toStdString(); }
};

QString SpinWidget::textFromValue(int v) const {
  if (ctl && ctl->Array()) {
    if (v < 0 || v >= static_cast<int>(ctl->texts.size())) return QString();
    return QString::fromUtf8(ctl->texts[static_cast<std::size_t>(v)].c_str());
  }
  if (ctl && ctl->pad) {
    int width = static_cast<int>(QString::number(maximum()).size());
    return QString("%1").arg(v, width, 10, QChar('0'));
  }
  return QString::number(v);
}

int SpinWidget::valueFromText(const QString& t) const {
  if (ctl && ctl->Array()) {
    for (std::size_t i = 0; i < ctl->texts.size(); ++i)
      if (QString::fromUtf8(ctl->texts[i].c_str()) == t) return static_cast<int>(i);
    return value();
  }
  return t.trimmed().toInt();
}

QValidator::State SpinWidget::validate(QString& input, int& pos) const {
  if (ctl && ctl->Array()) {
    for (const std::string& s : ctl->texts) {
      QString q = QString::fromUtf8(s.c_str());
      if (q == input) return QValidator::Acceptable;
      if (q.startsWith(input)) return QValidator::Intermediate;
    }
    return ctl->texts.empty() ? QValidator::Acceptable : QValidator::Invalid;
  }
  if (ctl && !(Find(ctl->hwnd) && (Find(ctl->hwnd)->style & SPBS_NUMERICONLY))) {
    // Any characters may be typed; only a number in range is a value.
    bool ok = false;
    int v = input.trimmed().toInt(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  }
  return QSpinBox::validate(input, pos);
}

void SpinWidget::stepBy(int steps) {
  int before = value();
  QSpinBox::stepBy(steps);
  if (!ctl || value() == before) return;
  ctl->stepped = true;
  ctl->NotifyCode(steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
}

void SpinWidget::mouseReleaseEvent(QMouseEvent* e) {
  QSpinBox::mouseReleaseEvent(e);
  if (ctl && ctl->stepped) {
    ctl->stepped = false;
    ctl->NotifyCode(SPBN_ENDSPIN);
  }
}

void SpinWidget::keyReleaseEvent(QKeyEvent* e) {
  QSpinBox::keyReleaseEvent(e);
  if (ctl && ctl->stepped && !e->isAutoRepeat() &&
      (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown)) {
    ctl->stepped = false;
    ctl->NotifyCode(SPBN_ENDSPIN);
  }
}

}  // namespace

Made MakeSpinButton(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<SpinCtl>();
  auto* s = new SpinWidget(pw);
  s->hwnd = w.hwnd;
  s->ctl = ctl.get();
  ctl->hwnd = w.hwnd;
  ctl->spin = s;
  ctl->pad = (w.style & SPBS_PADWITHZEROS) != 0;
  s->setRange(0, 0);
  // Read-only keeps the arrows working: only typing into the field is refused.
  s->edit()->setReadOnly((w.style & SPBS_READONLY) != 0);
  s->setWrapping(true);
  s->setKeyboardTracking(true);
  ULONG j = w.style & SPBS_JUSTCENTER;
  s->setAlignment(j == SPBS_JUSTCENTER ? Qt::AlignHCenter : j == SPBS_JUSTRIGHT ? Qt::AlignRight : Qt::AlignLeft);
  if (w.style & SPBS_NOBORDER) s->setFrame(false);
  if (w.style & SPBS_FASTSPIN) s->setAccelerated(true);
  SpinCtl* c = ctl.get();
  QObject::connect(s, &QSpinBox::valueChanged, s, [c](int) {
    if (!c->quiet) c->NotifyCode(SPBN_CHANGE);
  });
  return {s, std::move(ctl)};
}

}  // namespace pm::detail
