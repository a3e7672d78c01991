// Buttons: push buttons (a command to the owner, or help for the help style), check boxes
// (automatic, manual, three-state) and radio buttons grouped as the templates group them.
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/pm/Controls.h"

namespace pm::detail {

// MakeButton picks a Qt widget by the window's primary style and pairs it with a ButtonCtl, which
// answers the BM_ messages and reads or sets that widget. A user's click and BM_CLICK take the
// same path: the widget's nextCheckState first, then the clicked handler, which posts WM_COMMAND
// or WM_HELP for push buttons and sends WM_CONTROL through Notify for the others. Automatic radio
// buttons also share one QButtonGroup, found by walking the siblings made before them.
MRESULT Notify(Wnd& w, USHORT code, MPARAM data) {
  HWND to = w.owner ? w.owner : w.parent;
  if (!to || to == HWND_DESKTOP) return 0;
  return WinSendMsg(to, WM_CONTROL, MPFROM2SHORT(w.id, code), data ? data : w.hwnd);
}

namespace {

// The style word also carries flags such as BS_DEFAULT and BS_HELP, so it must be masked before it
// is compared with a primary style.
ULONG Primary(const Wnd& w) { return w.style & BS_PRIMARYSTYLES; }

// Manual boxes change only when their owner says so; three-state boxes cycle 0, 1, 2.
template <class Base>
class StatefulButton : public Routed<Base> {
 public:
  using Routed<Base>::Routed;
  ULONG primary = 0;
 protected:
  void nextCheckState() override {
    // The click signal still follows, so the owner gets BN_CLICKED and can answer with
    // BM_SETCHECK.
    if (primary == BS_CHECKBOX || primary == BS_RADIOBUTTON || primary == BS_3STATE) return;
    if constexpr (std::is_same_v<Base, QCheckBox>) {
      if (primary == BS_AUTO3STATE) {
        auto s = this->checkState();
        // Qt's own cycle goes from unchecked to partial to checked, which would read here as 0, 2,
        // 1.
        this->setCheckState(s == Qt::Unchecked ? Qt::Checked : s == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
      }
    }
    Base::nextCheckState();
  }
};

// Qt numbers partial as 1 and checked as 2, the reverse of the values used here, so a plain cast
// would swap them.
int ToPm(Qt::CheckState s) { return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0; }
Qt::CheckState FromPm(int v) { return v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked; }

struct ButtonCtl : Control {
  QAbstractButton* b = nullptr;
  QButtonGroup* group = nullptr;
  // True just for the button that created the group; those that joined it borrow the pointer, so
  // it is deleted once.
  bool ownsGroup = false;
  ~ButtonCtl() override {
    if (ownsGroup && group) group->deleteLater();
  }

  int State() const {
    if (auto* c = qobject_cast<QCheckBox*>(b)) return ToPm(c->checkState());
    return b->isChecked() ? 1 : 0;
  }
  void SetState(int v) {
    QSignalBlocker block(b);
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
      c->setCheckState(FromPm(v));
      return;
    }
    if (group && v == 1) {
      b->setChecked(true);
    } else if (group && v == 0 && b->isChecked()) {
      // An exclusive group would keep its one checked button: let it go for a moment.
      group->setExclusive(false);
      b->setChecked(false);
      group->setExclusive(true);
    } else {
      // Outside a group, 2 leaves a radio button unchecked, since only check boxes have a third
      // state.
      b->setChecked(v == 1);
    }
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    switch (msg) {
      case BM_QUERYCHECK:
        *handled = true;
        return static_cast<MRESULT>(State());
      case BM_SETCHECK: {
        *handled = true;
        // Read before the change, because BM_SETCHECK answers with the previous state.
        int old = State();
        SetState(static_cast<int>(SHORT1FROMMP(mp1)));
        return static_cast<MRESULT>(old);
      }
      case BM_QUERYCHECKINDEX: {
        *handled = true;
        // Manual radio buttons and check boxes have no group and answer -1. Otherwise the index
        // counts the group's buttons in the order they were added, from 0.
        if (!group) return static_cast<MRESULT>(-1);
        auto list = group->buttons();
        for (int i = 0; i < list.size(); ++i)
          if (list[i]->isChecked()) return static_cast<MRESULT>(i);
        return static_cast<MRESULT>(-1);
      }
      case BM_CLICK:
        *handled = true;
        if (b->isEnabled()) b->click();
        return 0;
      case BM_SETDEFAULT:
        *handled = true;
        // The style bit is kept for every kind of button, though only a QPushButton shows it.
        if (mp1) w.style |= BS_DEFAULT;
        else w.style &= ~BS_DEFAULT;
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setDefault(mp1 != 0);
        return TRUE;
      case WM_CHAR: {
        // The arrow keys move within the group; Tab and the rest go on as usual.
        const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        const ULONG p = Primary(w);
        const bool arrow = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
        if ((fs & KC_VIRTUALKEY) && arrow && !(fs & (KC_CTRL | KC_ALT)) && p != BS_PUSHBUTTON && p != BS_USERBUTTON) {
          *handled = true;
          // The key's release is consumed too but moves nothing, so one press and release makes
          // one step. Down and Right pass true, Up and Left false.
          if (!(fs & KC_KEYUP)) MoveInGroup(w.hwnd, vk == VK_DOWN || vk == VK_RIGHT);
          return TRUE;
        }
        return 0;
      }
      case WM_BUTTON1DBLCLK: {
        MRESULT r = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        *handled = true;
        if (Primary(w) != BS_PUSHBUTTON && Find(w.hwnd)) Notify(w, BN_DBLCLICKED);
        return r;
      }
      default:
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    b->setText(QString::fromUtf8(QtText(t).c_str()));
  }
  // Reports the label's size beside the room the style leaves for it: a width of 80 with a room of
  // 72 means 8 pixels do not fit. A button without a label reports nothing and returns false.
  bool Measure(Wnd&, pmtest::ShownText* t) override {
    const QString shown = WithoutMnemonic(b->text());
    if (shown.isEmpty()) return false;
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(b)) {
      area = QStyle::SE_CheckBoxContents;
      t->kind = "check box";
    } else if (qobject_cast<QRadioButton*>(b)) {
      area = QStyle::SE_RadioButtonContents;
      t->kind = "radio button";
    } else {
      t->kind = "button";
      if (auto* pb = qobject_cast<QPushButton*>(b); pb && pb->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
    }
    // The style draws the label in this part of the button.
    const QRect room = b->style()->subElementRect(area, &o, b);
    const QFontMetrics fm(b->font());
    t->text = shown.toStdString();
    t->width = fm.horizontalAdvance(shown);
    t->room = room.width();
    t->height = fm.height();
    // The style's rectangle can be taller than a low button, so the button's own height is the
    // limit.
    t->roomHeight = std::min(room.height(), b->height());
    return true;
  }
};

}  // namespace

Made MakeButton(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<ButtonCtl>();
  ButtonCtl* c = ctl.get();
  ULONG primary = Primary(w);
  HWND hwnd = w.hwnd;
  QAbstractButton* b = nullptr;
  switch (primary) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* cb = new StatefulButton<QCheckBox>(pw);
      cb->hwnd = hwnd;
      cb->primary = primary;
      cb->setTristate(primary == BS_3STATE || primary == BS_AUTO3STATE);
      b = cb;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* rb = new StatefulButton<QRadioButton>(pw);
      rb->hwnd = hwnd;
      rb->primary = primary;
      // Qt would otherwise make all radio buttons of one parent exclusive, across groups and
      // including the manual ones.
      rb->setAutoExclusive(false);
      b = rb;
      if (primary == BS_AUTORADIOBUTTON) {
        // Automatic radio buttons are exclusive within their group: the siblings from a
        // WS_GROUP style to the next, whatever lies between them.
        QButtonGroup* g = nullptr;
        // Only siblings ahead of this button are searched. With A, B and C made in that order, A
        // finds no group and creates one, then B and C join it.
        for (HWND s : GroupOf(hwnd)) {
          if (s == hwnd) break;
          Wnd* sw = Find(s);
          // The cast below relies on the class test: a WC_BUTTON window's control is a ButtonCtl.
          if (sw && sw->cls == WC_BUTTON && Primary(*sw) == BS_AUTORADIOBUTTON && sw->control)
            if (auto* bc = static_cast<ButtonCtl*>(sw->control.get()); bc->group) g = bc->group;
        }
        if (!g) {
          g = new QButtonGroup;
          c->ownsGroup = true;
        }
        g->setExclusive(true);
        g->addButton(rb);
        c->group = g;
      }
      break;
    }
    default: {
      auto* pb = new Routed<QPushButton>(pw);
      pb->hwnd = hwnd;
      // Inside a dialog Qt would let a focused push button become the default; here only
      // BS_DEFAULT or BM_SETDEFAULT decides.
      pb->setAutoDefault(false);
      if (w.style & BS_DEFAULT) pb->setDefault(true);
      b = pb;
      break;
    }
  }
  if (w.style & BS_NOPOINTERFOCUS) b->setFocusPolicy(Qt::TabFocus);
  c->b = b;
  // The handler captures the handle rather than the Wnd, and looks it up at each click, because
  // the window may be gone by then.
  QObject::connect(b, &QAbstractButton::clicked, b, [hwnd, primary] {
    Wnd* w = Find(hwnd);
    if (!w) return;
    if (primary == BS_PUSHBUTTON || primary == BS_USERBUTTON) {
      // Push buttons post their command, so the handler runs after the click has ended.
      HWND to = w->owner ? w->owner : w->parent;
      if (w->style & BS_HELP) WinPostMsg(to, WM_HELP, w->id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      else WinPostMsg(to, WM_COMMAND, w->id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    } else {
      // Sent, not posted: the owner runs before this returns, and an automatic button already has
      // its new state when asked with BM_QUERYCHECK.
      Notify(*w, BN_CLICKED);
    }
  });
  return {b, std::move(ctl)};
}

}  // namespace pm::detail

using namespace pm::detail;

// The result is the previous check state, not success: checking an unchecked box returns 0.
BOOL WinCheckButton(HWND dlg, ULONG id, USHORT state) {
  return static_cast<BOOL>(WinSendDlgItemMsg(dlg, id, BM_SETCHECK, state, 0));
}

USHORT WinQueryButtonCheckstate(HWND dlg, ULONG id) {
  return static_cast<USHORT>(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, 0, 0));
}
