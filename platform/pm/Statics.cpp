// Static controls (text with the system's alignment flags, group boxes, icons, rectangles
// and frames) and scroll bars (line, page and slider notifications to the owner).
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QPointer>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

#include "platform/pm/Controls.h"

namespace pm::detail {

QPixmap PointerPixmap(HPOINTER p, int size);  // Misc.cpp

namespace {

ULONG StaticKind(const Wnd& w) { return w.style & 0x1F; }

Qt::Alignment AlignmentOf(ULONG style) {
  Qt::Alignment a;
  if (style & DT_CENTER) a |= Qt::AlignHCenter;
  else if (style & DT_RIGHT) a |= Qt::AlignRight;
  else a |= Qt::AlignLeft;
  if (style & DT_VCENTER) a |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM) a |= Qt::AlignBottom;
  else a |= Qt::AlignTop;
  return a;
}

// Gives a mnemonic text its buddy: the next control after it among its parent's children
// that can take the focus. Without one the mnemonic marks are dropped from what is shown.
void BindMnemonic(QLabel* label, HWND self) {
  if (!label) return;
  Wnd* w = Find(self);
  if (!w) return;
  const std::vector<HWND> siblings = ChildrenOf(w->parent);
  bool after = false;
  for (HWND h : siblings) {
    if (h == self) {
      after = true;
      continue;
    }
    if (!after) continue;
    Wnd* next = Find(h);
    QWidget* target = next && next->control ? next->control->FocusWidget(*next) : nullptr;
    if (target && target->focusPolicy() != Qt::NoFocus) {
      label->setBuddy(target);
      return;
    }
  }
  label->setText(WithoutMnemonic(label->text()));
}

// A group box as a template means it: its rectangle holds the title, whose middle the top
// line runs through, and the frame is the rectangle itself, so the controls the template
// places inside stay clear of its lines.
class GroupFrame : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
  QString title;  // with "&" marks as Qt writes mnemonics
  static constexpr int kTitleIndent = 6;
  // The title as shown (without the mnemonic marks).
  QString Shown() const { return WithoutMnemonic(title); }
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    const QString shown = Shown();
    const int mid = shown.isEmpty() ? 0 : fm.height() / 2;
    const QRect r = rect().adjusted(0, mid, -1, -1);
    // An etched frame: a dark line and a light one beside it.
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(r.adjusted(1, 1, 0, 0));
    if (shown.isEmpty()) return;
    const int tw = fm.horizontalAdvance(shown);
    const QRect tr(kTitleIndent, 0, std::min(tw + 4, width() - kTitleIndent), fm.height());
    p.fillRect(tr, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(tr.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
};

struct StaticCtl : Control {
  QLabel* label = nullptr;
  GroupFrame* group = nullptr;
  HPOINTER icon = 0;

  bool Measure(Wnd& w, pmtest::ShownText* t) override {
    if (group) {
      const QString shown = group->Shown();
      if (shown.isEmpty()) return false;
      const QFontMetrics fm(group->font());
      t->kind = "group box";
      t->text = shown.toStdString();
      t->width = fm.horizontalAdvance(shown);
      t->room = group->width() - GroupFrame::kTitleIndent - 4 - 2;
      t->height = fm.height();
      t->roomHeight = group->height();
      return true;
    }
    if (!label || StaticKind(w) != SS_TEXT || label->text().isEmpty()) return false;
    // Qt shows a "&" mark as a mnemonic only while the text has its buddy.
    const QString shown = label->buddy() ? WithoutMnemonic(label->text()) : label->text();
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    t->kind = "text";
    t->text = shown.toStdString();
    t->room = room.width();
    t->roomHeight = room.height();
    if (label->wordWrap()) {
      // Broken into lines at the room's width: all of them must be there to see.
      t->width = 0;
      for (const QString& word : shown.split(u' ', Qt::SkipEmptyParts)) t->width = std::max(t->width, fm.horizontalAdvance(word));
      t->height = fm.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000), Qt::TextWordWrap, shown).height();
    } else {
      t->width = 0;
      for (const QString& line : shown.split(u'\n')) t->width = std::max(t->width, fm.horizontalAdvance(line));
      t->height = fm.height() * static_cast<int>(shown.count(u'\n') + 1);
    }
    return true;
  }

  void ShowIcon() {
    if (!label) return;
    int side = std::min(label->width(), label->height());
    label->setPixmap(PointerPixmap(icon, side > 0 ? side : 32));
  }
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM, bool* handled) override {
    switch (msg) {
      case SM_SETHANDLE:
        *handled = true;
        icon = static_cast<HPOINTER>(mp1);
        ShowIcon();
        return TRUE;
      case SM_QUERYHANDLE:
        *handled = true;
        return icon;
      default:
        (void)w;
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    if (group) {
      group->title = QString::fromUtf8(QtText(t).c_str());
      group->setAccessibleName(group->Shown());
      group->update();
    }
    else if (label && (StaticKind(w) == SS_TEXT)) {
      // Without DT_MNEMONIC a "~" is an ordinary character.
      std::string shown = (w.style & DT_MNEMONIC) ? QtText(t) : t;
      if (!(w.style & DT_MNEMONIC)) {
        std::string esc;
        for (char c : shown) esc += (c == '&') ? std::string("&&") : std::string(1, c);
        shown = esc;
      }
      label->setText(QString::fromUtf8(shown.c_str()));
      // A mnemonic moves the focus to the control after the text, as the window system's
      // do; Qt shows the "&" unless the label has that buddy, which exists only once the
      // rest of the dialog is made: bind it when the loop next runs.
      if (w.style & DT_MNEMONIC) {
        QPointer<QLabel> l = label;
        const HWND self = w.hwnd;
        QTimer::singleShot(0, label, [l, self] { BindMnemonic(l, self); });
      }
    } else if (label && (StaticKind(w) == SS_ICON || StaticKind(w) == SS_SYSICON) && !t.empty()) {
      // "#1000" or "1000": an icon id; a system icon names its SPTR_ number.
      std::string n = t[0] == '#' ? t.substr(1) : t;
      char* end = nullptr;
      long id = std::strtol(n.c_str(), &end, 10);
      if (end != n.c_str() && id > 0) {
        icon = StaticKind(w) == SS_SYSICON ? WinQuerySysPointer(HWND_DESKTOP, id, FALSE) : WinLoadPointer(HWND_DESKTOP, 0, static_cast<ULONG>(id));
        ShowIcon();
      }
    }
  }
};

struct ScrollCtl : Control {
  QScrollBar* bar = nullptr;
  bool quiet = false;
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    switch (msg) {
      case SBM_SETSCROLLBAR: {
        *handled = true;
        quiet = true;
        bar->setRange(static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
        bar->setValue(static_cast<SHORT>(SHORT1FROMMP(mp1)));
        quiet = false;
        return TRUE;
      }
      case SBM_SETPOS:
        *handled = true;
        quiet = true;
        bar->setValue(static_cast<SHORT>(SHORT1FROMMP(mp1)));
        quiet = false;
        return TRUE;
      case SBM_QUERYPOS:
        *handled = true;
        return static_cast<USHORT>(bar->value());
      case SBM_QUERYRANGE:
        *handled = true;
        return MAKELONG(static_cast<USHORT>(bar->minimum()), static_cast<USHORT>(bar->maximum()));
      case SBM_SETTHUMBSIZE:
        *handled = true;
        bar->setPageStep(std::max(1, static_cast<int>(SHORT1FROMMP(mp1))));
        return TRUE;
      default:
        (void)w;
        return 0;
    }
  }
};

}  // namespace

Made MakeStatic(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<StaticCtl>();
  QWidget* made = nullptr;
  switch (StaticKind(w)) {
    case SS_GROUPBOX: {
      auto* g = new GroupFrame(pw);
      g->hwnd = w.hwnd;
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      ctl->group = g;
      made = g;
      break;
    }
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT:
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME: {
      auto* f = new Routed<QFrame>(pw);
      f->hwnd = w.hwnd;
      // Frames and rectangles take no pointer input (they answer the hit test transparent):
      // the pointer's messages go to the window beneath, as over a group box.
      f->setAttribute(Qt::WA_TransparentForMouseEvents);
      bool frame = StaticKind(w) >= SS_FGNDFRAME;
      f->setFrameShape(frame ? QFrame::Box : QFrame::NoFrame);
      if (!frame) {
        f->setAutoFillBackground(true);
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, StaticKind(w) == SS_FGNDRECT ? pal.color(QPalette::WindowText)
                                       : StaticKind(w) == SS_HALFTONERECT ? pal.color(QPalette::Mid)
                                                                    : pal.color(QPalette::Window));
        f->setPalette(pal);
      }
      made = f;
      break;
    }
    default: {
      auto* l = new Routed<QLabel>(pw);
      l->hwnd = w.hwnd;
      l->setAlignment(AlignmentOf(w.style));
      l->setWordWrap((w.style & DT_WORDBREAK) != 0);
      l->setTextFormat(Qt::PlainText);
      if (StaticKind(w) == SS_ICON || StaticKind(w) == SS_SYSICON || StaticKind(w) == SS_BITMAP) l->setAlignment(Qt::AlignCenter);
      ctl->label = l;
      made = l;
      break;
    }
  }
  made->setFocusPolicy(Qt::NoFocus);
  return {made, std::move(ctl)};
}

Made MakeScrollBar(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<ScrollCtl>();
  auto* sb = new Routed<QScrollBar>((w.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, pw);
  sb->hwnd = w.hwnd;
  ctl->bar = sb;
  ScrollCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  bool vert = (w.style & SBS_VERT) != 0;
  QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [c, hwnd, vert, sb](int action) {
    Wnd* w = Find(hwnd);
    if (!w || c->quiet) return;
    USHORT code = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderMove: code = SB_SLIDERTRACK; break;
      default: return;
    }
    // The owner moves the slider itself, as the system leaves it to the owner.
    int pos = sb->sliderPosition();
    HWND to = w->owner ? w->owner : w->parent;
    WinSendMsg(to, vert ? WM_VSCROLL : WM_HSCROLL, w->id, MPFROM2SHORT(static_cast<USHORT>(pos), code));
  });
  QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [hwnd, vert, sb] {
    Wnd* w = Find(hwnd);
    if (!w) return;
    HWND to = w->owner ? w->owner : w->parent;
    WinSendMsg(to, vert ? WM_VSCROLL : WM_HSCROLL, w->id, MPFROM2SHORT(static_cast<USHORT>(sb->sliderPosition()), SB_SLIDERPOSITION));
    WinSendMsg(to, vert ? WM_VSCROLL : WM_HSCROLL, w->id, MPFROM2SHORT(0, SB_ENDSCROLL));
  });
  return {sb, std::move(ctl)};
}

}  // namespace pm::detail
