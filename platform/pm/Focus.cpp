// Moving the focus among a window's controls as the templates mark them: Tab stops only at
// controls with WS_TABSTOP (and at a radio group's checked button), in template order; a
// group runs from a control with WS_GROUP to the next one with it, and the arrow keys move
// within it. A notebook's top page takes its place in the order of the window around it.
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "platform/pm/Controls.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmrich.h"

namespace pm::detail {

bool PressAt(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QWidget* under = QApplication::widgetAt(global);
  if (!under) return false;
  for (QWidget* f = under; f; f = f->parentWidget()) {
    if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
      f->setFocus(Qt::MouseFocusReason);
      break;
    }
    if (f->isWindow()) break;
  }
  const QPointF local = under->mapFromGlobal(QPointF(global));
  QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), button, button, modifiers);
  QCoreApplication::sendEvent(under, &press);
  return true;
}

namespace {

bool IsRadio(const Wnd& w) {
  const ULONG p = w.style & BS_PRIMARYSTYLES;
  return w.cls == WC_BUTTON && (p == BS_RADIOBUTTON || p == BS_AUTORADIOBUTTON);
}

bool IsCheckBox(const Wnd& w) {
  const ULONG p = w.style & BS_PRIMARYSTYLES;
  return w.cls == WC_BUTTON && (p == BS_CHECKBOX || p == BS_AUTOCHECKBOX || p == BS_3STATE || p == BS_AUTO3STATE);
}

QWidget* FocusTarget(Wnd& w) {
  if (!w.widget) return nullptr;
  return w.control ? w.control->FocusWidget(w) : (w.inner ? w.inner.data() : w.widget.data());
}

// A control the focus can go to now: shown (or to be shown with its window), enabled and
// taking the focus at all.
bool CanFocus(Wnd& w) {
  QWidget* q = FocusTarget(w);
  if (!q || !w.widget || w.widget->isHidden() || !w.widget->isEnabled()) return false;
  return q->focusPolicy() != Qt::NoFocus;
}

bool Checked(Wnd& w) { return Dispatch(w.hwnd, BM_QUERYCHECK, 0, 0) == 1; }

// The window's child that is hwnd or holds it.
HWND ChildHolding(HWND parent, HWND hwnd) {
  for (Wnd* w = Find(hwnd); w; w = Find(w->parent)) {
    if (w->parent == parent) return w->hwnd;
    if (w->parent == HWND_DESKTOP || w->parent == 0) break;
  }
  return 0;
}

bool IsNotebook(const Wnd& w) { return w.cls == WC_NOTEBOOK; }

// The window shown on the notebook's top page, 0 for none.
HWND TopPageWindow(HWND book) {
  const auto id = static_cast<ULONG>(Dispatch(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)));
  return id ? static_cast<HWND>(Dispatch(book, BKM_QUERYPAGEWINDOWHWND, static_cast<MPARAM>(id), 0)) : 0;
}

// The notebook whose page window parent is, 0 when it is none.
HWND NotebookOfPage(HWND parent) {
  Wnd* page = Find(parent);
  Wnd* book = page ? Find(page->parent) : nullptr;
  return book && IsNotebook(*book) ? book->hwnd : 0;
}

std::vector<HWND> TabStops(HWND parent);

// A notebook marked as a tab stop stands in the tab order for the controls of its top page.
bool NotebookStop(Wnd& w) {
  if (!IsNotebook(w) || !(w.style & WS_TABSTOP) || !w.widget || w.widget->isHidden() || !w.widget->isEnabled())
    return false;
  const HWND page = TopPageWindow(w.hwnd);
  return page && !TabStops(page).empty();
}

// The tab stops among the children, in template order.
std::vector<HWND> TabStops(HWND parent) {
  const std::vector<HWND> kids = ChildrenOf(parent);
  std::vector<HWND> stops;
  for (HWND c : kids) {
    Wnd* w = Find(c);
    if (w && NotebookStop(*w)) {
      stops.push_back(c);
      continue;
    }
    if (!w || !CanFocus(*w)) continue;
    if (IsRadio(*w)) {
      // A radio group is one stop: its checked button, or the marked one while none is.
      bool anyChecked = false;
      for (HWND g : GroupOf(c))
        if (Wnd* gw = Find(g); gw && IsRadio(*gw) && CanFocus(*gw) && Checked(*gw)) anyChecked = true;
      if (anyChecked ? Checked(*w) : (w->style & WS_TABSTOP) != 0) stops.push_back(c);
    } else if (w->style & WS_TABSTOP) {
      stops.push_back(c);
    }
  }
  return stops;
}

}  // namespace

std::vector<HWND> GroupOf(HWND child) {
  Wnd* self = Find(child);
  if (!self) return {};
  const std::vector<HWND> kids = ChildrenOf(self->parent);
  auto at = std::find(kids.begin(), kids.end(), child);
  if (at == kids.end()) return {child};
  // Back to the control that starts the group (the first child starts one anyway) ...
  auto first = at;
  while (first != kids.begin()) {
    Wnd* w = Find(*first);
    if (w && (w->style & WS_GROUP)) break;
    --first;
  }
  // ... and on to the next control that starts another.
  auto last = at + 1;
  while (last != kids.end()) {
    Wnd* w = Find(*last);
    if (w && (w->style & WS_GROUP)) break;
    ++last;
  }
  return std::vector<HWND>(first, last);
}

HWND FirstTabStop(HWND parent) {
  const std::vector<HWND> stops = TabStops(parent);
  return stops.empty() ? 0 : stops.front();
}

namespace {

// The tab stop of parent after (before) its child, going round at the ends (wrapped then
// says so); the first (last) one when child is none of them.
HWND NextStop(HWND parent, HWND child, bool forward, bool* wrapped) {
  *wrapped = false;
  const std::vector<HWND> stops = TabStops(parent);
  if (stops.empty()) return 0;
  const std::vector<HWND> kids = ChildrenOf(parent);
  auto pos = std::find(kids.begin(), kids.end(), child);
  if (!child || pos == kids.end()) return forward ? stops.front() : stops.back();
  const auto index = [&](HWND h) { return std::find(kids.begin(), kids.end(), h) - kids.begin(); };
  const auto here = pos - kids.begin();
  if (forward) {
    for (HWND s : stops)
      if (index(s) > here) return s;
  } else {
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
      if (index(*it) < here) return *it;
  }
  *wrapped = true;
  return forward ? stops.front() : stops.back();
}

}  // namespace

bool MoveTab(bool forward) {
  HWND f = HandleOf(FocusWidgetNow());
  Wnd* fw = Find(f);
  if (!fw) return false;
  // The window whose controls the Tab moves among: the focused control's parent, or the
  // focused window itself when it is a top level or holds controls of its own.
  HWND parent = fw->parent;
  HWND from = f;
  if (parent == HWND_DESKTOP || parent == 0 || !TabStops(f).empty()) {
    parent = f;
    from = 0;
  }
  if (TabStops(parent).empty()) return from != 0;  // nowhere to go: the focus stays
  const HWND child = from ? ChildHolding(parent, from) : 0;
  bool wrapped = false;
  HWND next = NextStop(parent, child, forward, &wrapped);
  // Past the last (first) control of a notebook's page the focus leaves the page for the
  // window around the notebook, as Tab does in a dialog of pages.
  if (wrapped)
    if (const HWND book = NotebookOfPage(parent)) {
      bool round = false;
      const HWND outer = NextStop(Find(book)->parent, book, forward, &round);
      if (outer && outer != book) next = outer;
    }
  // A notebook in the tab order leads into its top page: to its first (last) control.
  if (Wnd* n = Find(next); n && IsNotebook(*n)) {
    const std::vector<HWND> inside = TabStops(TopPageWindow(next));
    if (!inside.empty()) next = forward ? inside.front() : inside.back();
  }
  if (next == child) return true;
  if (Wnd* n = Find(next))
    if (QWidget* q = FocusTarget(*n)) q->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool MoveInGroup(HWND from, bool forward) {
  Wnd* self = Find(from);
  if (!self || !(IsRadio(*self) || IsCheckBox(*self))) return false;
  const std::vector<HWND> group = GroupOf(from);
  auto at = std::find(group.begin(), group.end(), from);
  if (at == group.end()) return false;
  const auto n = static_cast<std::ptrdiff_t>(group.size());
  const auto start = at - group.begin();
  for (std::ptrdiff_t step = 1; step < n; ++step) {
    const std::ptrdiff_t i = ((start + (forward ? step : -step)) % n + n) % n;
    Wnd* w = Find(group[static_cast<std::size_t>(i)]);
    if (!w || !(IsRadio(*w) || IsCheckBox(*w)) || !CanFocus(*w)) continue;
    const HWND h = w->hwnd;
    if (QWidget* q = FocusTarget(*w)) q->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // An automatic radio button is chosen as the cursor comes to it.
    w = Find(h);
    if (w && (w->style & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON && !Checked(*w)) Dispatch(h, BM_CLICK, 0, 0);
    return true;
  }
  return true;
}

}  // namespace pm::detail
