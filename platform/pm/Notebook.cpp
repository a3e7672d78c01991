// The notebook: pages in order, major tabs for the pages that have them (on the side the
// style names; the suite's books keep them at the bottom), minor tabs for the pages of the
// section on top, a status line per page, the page-turn buttons of the classic style, a
// window shown on each page, and the notifications: the pending turn lets the owner refuse
// it, the selected one tells it the turn happened, and help asked for inside a page (F1)
// reaches the owner as BKN_HELP with the page on top.
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

struct Page {
  ULONG id = 0;
  USHORT attr = 0;
  std::string tab, status;
  HWND window = 0;
  HWND windowParent = 0;      // the window's parent before it came onto the page
  ULONG data = 0;
  QWidget* holder = nullptr;  // the page's area in the stack
};

struct BookCtl : Control {
  HWND hwnd = 0;
  QWidget* box = nullptr;
  QTabBar* tabs = nullptr;
  QTabBar* minorTabs = nullptr;
  QToolButton* prevButton = nullptr;  // page-turn buttons; nullptr in the tabbed-dialog style
  QToolButton* nextButton = nullptr;
  QStackedWidget* stack = nullptr;
  QLabel* status = nullptr;
  QWidget* statusRow = nullptr;
  std::vector<Page> pages;
  ULONG nextId = 1;
  ULONG topId = 0;
  int quiet = 0;
  SIZEL majorTab{0, 0}, minorTab{0, 0}, pageButton{0, 0};

  int IndexOf(ULONG id) const {
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i].id == id) return static_cast<int>(i);
    return -1;
  }
  Page* PageOf(ULONG id) {
    int i = IndexOf(id);
    return i < 0 ? nullptr : &pages[static_cast<std::size_t>(i)];
  }

  // Tabs stand for the major pages; a tab's page is the first page of its section.
  void RebuildTabs() {
    ++quiet;
    while (tabs->count()) tabs->removeTab(0);
    for (const Page& p : pages)
      if (p.attr & BKA_MAJOR) {
        int t = tabs->addTab(QString::fromUtf8(p.tab.c_str()));
        tabs->setTabData(t, static_cast<uint>(p.id));
      }
    tabs->setVisible(tabs->count() > 0);
    SyncTab();
    --quiet;
  }
  // The first page of the section a page belongs to: the nearest major page at or before it
  // (0: before any major page).
  ULONG SectionOf(ULONG id) const {
    for (int i = IndexOf(id); i >= 0; --i)
      if (pages[static_cast<std::size_t>(i)].attr & BKA_MAJOR) return pages[static_cast<std::size_t>(i)].id;
    return 0;
  }
  // Minor tabs stand for the minor pages of the section on top.
  void RebuildMinorTabs() {
    ++quiet;
    while (minorTabs->count()) minorTabs->removeTab(0);
    ULONG section = SectionOf(topId);
    for (const Page& p : pages)
      if ((p.attr & BKA_MINOR) && SectionOf(p.id) == section) {
        int t = minorTabs->addTab(QString::fromUtf8(p.tab.c_str()));
        minorTabs->setTabData(t, static_cast<uint>(p.id));
        if (p.id == topId) minorTabs->setCurrentIndex(t);
      }
    bool onMinor = false;
    for (int t = 0; t < minorTabs->count(); ++t) onMinor = onMinor || minorTabs->tabData(t).toUInt() == topId;
    // No minor tab is current while the section's own page is on top.
    if (!onMinor && minorTabs->count()) minorTabs->setCurrentIndex(-1);
    minorTabs->setVisible(minorTabs->count() > 0);
    --quiet;
  }
  void SyncPageButtons() {
    if (!prevButton) return;
    int at = IndexOf(topId);
    prevButton->setEnabled(at > 0);
    nextButton->setEnabled(at >= 0 && at + 1 < static_cast<int>(pages.size()));
  }
  void SyncTab() {
    ++quiet;
    ULONG section = SectionOf(topId);
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->tabData(t).toUInt() == section) tabs->setCurrentIndex(t);
    --quiet;
    RebuildMinorTabs();
    SyncPageButtons();
  }
  // Every page, on top or not, and its window have the page area's size, also before the
  // notebook is first shown (when Qt has not laid it out yet).
  void SizePages() {
    for (QLayout* l : box->findChildren<QLayout*>()) l->invalidate();
    if (QLayout* l = box->layout()) {
      l->invalidate();
      l->activate();
      l->setGeometry(box->rect());
    }
    const QRect area = stack->contentsRect();
    for (Page& p : pages) {
      p.holder->setGeometry(area);
      if (Wnd* pw = p.window ? Find(p.window) : nullptr; pw && pw->widget && pw->parent == hwnd) {
        pw->widget->setGeometry(QRect(QPoint(0, 0), area.size()));
        if (!pw->widget->isVisible()) KeepChildrenAtBottom(pw->inner ? pw->inner.data() : pw->widget.data(), nullptr);
      }
    }
  }
  void ShowTop() {
    Page* p = PageOf(topId);
    if (!p) {
      status->clear();
      return;
    }
    stack->setCurrentWidget(p->holder);
    status->setText(QString::fromUtf8(p->status.c_str()));
    status->setVisible((p->attr & BKA_STATUSTEXTON) != 0);
    // A row with neither status nor buttons takes no room from the page.
    statusRow->setVisible((p->attr & BKA_STATUSTEXTON) != 0 || prevButton);
    SizePages();
    if (p->window)
      if (Wnd* pw = Find(p->window); pw && pw->widget) pw->widget->show();
    SyncTab();
  }
  // Ctrl+PgDn / Ctrl+PgUp (and with Alt) turn one page on or back.
  void TurnBy(int step) {
    const int at = IndexOf(topId) + step;
    if (at >= 0 && at < static_cast<int>(pages.size())) Turn(pages[static_cast<std::size_t>(at)].id);
  }

  // Turns to a page: the owner may refuse while the turn is pending.
  bool Turn(ULONG id) {
    if (!PageOf(id)) return false;
    if (id == topId) return true;
    Wnd* w = Find(hwnd);
    PAGESELECTNOTIFY n{hwnd, topId, id};
    if (w) Notify(*w, BKN_PAGESELECTEDPENDING, reinterpret_cast<MPARAM>(&n));
    if (!Find(hwnd)) return false;
    if (n.ulPageIdNew == 0 || !PageOf(n.ulPageIdNew)) {
      SyncTab();  // the tab the user pressed goes back
      return false;
    }
    ULONG old = topId;
    topId = n.ulPageIdNew;
    ShowTop();
    PAGESELECTNOTIFY s{hwnd, old, topId};
    if (w) Notify(*w, BKN_PAGESELECTED, reinterpret_cast<MPARAM>(&s));
    return true;
  }

  MRESULT Insert(ULONG ref, USHORT attr, USHORT order) {
    Page p;
    p.id = nextId++;
    p.attr = attr;
    p.holder = new QWidget;
    int at;
    int r = IndexOf(ref);
    switch (order) {
      case BKA_FIRST: at = 0; break;
      case BKA_NEXT:
        if (r < 0) return 0;
        at = r + 1;
        break;
      case BKA_PREV:
        if (r < 0) return 0;
        at = r;
        break;
      default: at = static_cast<int>(pages.size()); break;  // BKA_LAST
    }
    stack->insertWidget(at, p.holder);
    pages.insert(pages.begin() + at, p);
    SizePages();
    RebuildTabs();
    if (topId == 0) {
      // The first page is on top at once, without a turn to refuse.
      topId = p.id;
      ShowTop();
    }
    return p.id;
  }

  MRESULT Delete(ULONG id, USHORT how) {
    std::vector<ULONG> gone;
    if (how & BKA_ALL) {
      for (const Page& p : pages) gone.push_back(p.id);
    } else {
      if (!PageOf(id)) return FALSE;
      gone.push_back(id);
    }
    for (ULONG g : gone) {
      int i = IndexOf(g);
      Page p = pages[static_cast<std::size_t>(i)];
      pages.erase(pages.begin() + i);
      stack->removeWidget(p.holder);
      // The page's window stays the caller's: it is taken off the page, not destroyed.
      TakeOff(p);
      p.holder->deleteLater();
      if (topId == g) topId = 0;
    }
    if (topId == 0 && !pages.empty()) {
      topId = pages.front().id;
      ShowTop();
    }
    RebuildTabs();
    if (Wnd* w = Find(hwnd)) Notify(*w, BKN_PAGEDELETED, 0);
    return TRUE;
  }

  // A window on a page is the notebook's child while it is there, as the system makes it, so
  // that what the page does not take itself (help, keys) comes to the notebook.
  void PutOn(Page& p, HWND window) {
    if (p.window == window) return;
    TakeOff(p);
    p.window = window;
    Wnd* pw = Find(window);
    if (!pw) return;
    p.windowParent = pw->parent;
    pw->parent = hwnd;
    if (pw->widget) {
      pw->widget->setParent(p.holder);
      pw->widget->setProperty("pm_bottom", QVariant());  // the page places it, not a parent
      SizePages();
      pw->widget->show();
    }
  }
  void TakeOff(Page& p) {
    Wnd* pw = p.window ? Find(p.window) : nullptr;
    if (pw && pw->parent == hwnd) {
      pw->parent = p.windowParent;
      if (pw->widget) {
        pw->widget->hide();
        pw->widget->setParent(ParentWidget(pw->parent));
      }
    }
    p.window = 0;
  }

  static MRESULT CopyText(const std::string& t, MPARAM mp2) {
    auto* bt = reinterpret_cast<BOOKTEXT*>(mp2);
    if (!bt) return static_cast<MRESULT>(t.size());
    if (bt->pString && bt->textLen > 0) {
      std::size_t n = std::min<std::size_t>(t.size(), bt->textLen - 1);
      std::memcpy(bt->pString, t.data(), n);
      bt->pString[n] = '\0';
    }
    return static_cast<MRESULT>(t.size());
  }

  void ApplyDimensions() {
    auto css = [](SIZEL s) {
      QString c;
      if (s.cx > 0) c += QString("min-width: %1px; ").arg(s.cx);
      if (s.cy > 0) c += QString("min-height: %1px; ").arg(s.cy);
      return c.isEmpty() ? QString() : QString("QTabBar::tab { %1}").arg(c);
    };
    tabs->setStyleSheet(css(majorTab));
    minorTabs->setStyleSheet(css(minorTab));
    for (QToolButton* b : {prevButton, nextButton})
      if (b && pageButton.cx > 0 && pageButton.cy > 0) b->setFixedSize(pageButton.cx, pageButton.cy);
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    ULONG id = static_cast<ULONG>(mp1);
    switch (msg) {
      case BKM_INSERTPAGE: return Insert(id, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      case BKM_DELETEPAGE: return Delete(id, static_cast<USHORT>(mp2));
      case BKM_TURNTOPAGE: return Turn(id) ? TRUE : FALSE;
      case BKM_QUERYPAGECOUNT: return static_cast<MRESULT>(pages.size());
      case BKM_QUERYPAGEID: {
        if (pages.empty()) return 0;
        int i = IndexOf(id);
        switch (SHORT1FROMMP(mp2)) {
          case BKA_FIRST: return pages.front().id;
          case BKA_LAST: return pages.back().id;
          case BKA_TOP: return topId;
          case BKA_NEXT: return i >= 0 && i + 1 < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(i + 1)].id : 0;
          case BKA_PREV: return i > 0 ? pages[static_cast<std::size_t>(i - 1)].id : 0;
          default: return 0;
        }
      }
      case BKM_SETPAGEWINDOWHWND: {
        Page* p = PageOf(id);
        if (!p) return FALSE;
        PutOn(*p, static_cast<HWND>(mp2));
        if (id == topId) ShowTop();
        return TRUE;
      }
      case BKM_QUERYPAGEWINDOWHWND: {
        Page* p = PageOf(id);
        return p ? p->window : 0;
      }
      case BKM_SETPAGEDATA: {
        Page* p = PageOf(id);
        if (!p) return FALSE;
        p->data = static_cast<ULONG>(mp2);
        return TRUE;
      }
      case BKM_QUERYPAGEDATA: {
        Page* p = PageOf(id);
        return p ? p->data : 0;
      }
      case BKM_SETTABTEXT: {
        Page* p = PageOf(id);
        if (!p) return FALSE;
        p->tab = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        for (int t = 0; t < tabs->count(); ++t)
          if (tabs->tabData(t).toUInt() == id) tabs->setTabText(t, QString::fromUtf8(p->tab.c_str()));
        RebuildMinorTabs();
        return TRUE;
      }
      case BKM_QUERYTABTEXT: {
        Page* p = PageOf(id);
        return p ? CopyText(p->tab, mp2) : 0;
      }
      case BKM_SETSTATUSLINETEXT: {
        Page* p = PageOf(id);
        if (!p) return FALSE;
        p->status = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        // Only the text changes: the page on top and its layout stay as they are (laying out
        // every page again took longer than the text, at every status a loader sets).
        if (id == topId) status->setText(QString::fromUtf8(p->status.c_str()));
        return TRUE;
      }
      case BKM_QUERYSTATUSLINETEXT: {
        Page* p = PageOf(id);
        return p ? CopyText(p->status, mp2) : 0;
      }
      case BKM_SETDIMENSIONS: {
        SIZEL s{static_cast<LONG>(SHORT1FROMMP(mp1)), static_cast<LONG>(SHORT2FROMMP(mp1))};
        USHORT which = static_cast<USHORT>(mp2);
        if (which == BKA_MINORTAB) minorTab = s;
        else if (which == BKA_PAGEBUTTON) pageButton = s;
        else majorTab = s;
        ApplyDimensions();
        return TRUE;
      }
      case BKM_QUERYDIMENSIONS: {
        USHORT which = static_cast<USHORT>(mp1);
        SIZEL s = which == BKA_MINORTAB ? minorTab : which == BKA_PAGEBUTTON ? pageButton : majorTab;
        return MAKELONG(static_cast<USHORT>(s.cx), static_cast<USHORT>(s.cy));
      }
      case BKM_SETNOTEBOOKCOLORS: return TRUE;
      case BKM_CALCPAGERECT: {
        auto* r = reinterpret_cast<RECTL*>(mp1);
        if (!r) return FALSE;
        // The page's rectangle inside the notebook (origin bottom left), or back.
        QRect pg = stack->geometry();
        int h = box->height();
        LONG dl = pg.left(), db = h - pg.bottom() - 1, dr = box->width() - pg.right() - 1, dt = pg.top();
        if (mp2) *r = RECTL{r->xLeft + dl, r->yBottom + db, r->xRight - dr, r->yTop - dt};
        else *r = RECTL{r->xLeft - dl, r->yBottom - db, r->xRight + dr, r->yTop + dt};
        return TRUE;
      }
      case WM_SIZE:
        ShowTop();
        *handled = false;
        return 0;
      case WM_HELP:
        // Help asked for in a page: the owner shows the help of the page on top.
        Notify(w, BKN_HELP, static_cast<MPARAM>(topId));
        return 0;
      default:
        *handled = false;
        (void)w;
        return 0;
    }
  }
};

class PageStack : public QStackedWidget {
 public:
  using QStackedWidget::QStackedWidget;
  BookCtl* ctl = nullptr;
 protected:
  void resizeEvent(QResizeEvent* e) override {
    QStackedWidget::resizeEvent(e);
    // Pages size themselves to the notebook's page area (automatic page size).
    if (ctl) ctl->ShowTop();
  }
};

}  // namespace

Made MakeNotebook(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<BookCtl>();
  auto* box = new Routed<QWidget>(pw);
  box->hwnd = w.hwnd;
  box->roles = kRouteFrame;
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->setSpacing(0);
  auto* minorTabs = new QTabBar(box);
  minorTabs->setObjectName("minorTabs");
  auto* tabs = new QTabBar(box);
  minorTabs->setExpanding(false);
  minorTabs->setDrawBase(true);
  auto* stack = new PageStack(box);
  stack->ctl = ctl.get();
  stack->setFrameShape(QFrame::StyledPanel);
  auto* status = new QLabel(box);
  ULONG st = w.style;
  // The status line, with the page-turn buttons at its end unless the book is a tabbed dialog.
  auto* statusRow = new QWidget(box);
  auto* statusLay = new QHBoxLayout(statusRow);
  statusLay->setContentsMargins(0, 0, 0, 0);
  statusLay->addWidget(status, 1);
  if (!(st & BKS_TABBEDDIALOG)) {
    statusLay->addStretch(0);  // keeps the buttons at the end while the page shows no status
    for (int k = 0; k < 2; ++k) {
      auto* b = new QToolButton(statusRow);
      b->setObjectName(k ? "nextPage" : "prevPage");
      b->setArrowType(k ? Qt::RightArrow : Qt::LeftArrow);
      b->setAutoRaise(true);
      b->setFocusPolicy(Qt::NoFocus);
      statusLay->addWidget(b);
      (k ? ctl->nextButton : ctl->prevButton) = b;
    }
  }
  status->setAlignment((st & BKS_STATUSTEXTCENTER) ? Qt::AlignHCenter : (st & BKS_STATUSTEXTRIGHT) ? Qt::AlignRight : Qt::AlignLeft);
  tabs->setExpanding(false);
  tabs->setDrawBase(true);
  if (st & BKS_MAJORTABBOTTOM) {
    tabs->setShape(QTabBar::RoundedSouth);
    lay->addWidget(minorTabs);
    lay->addWidget(stack, 1);
    lay->addWidget(statusRow);
    lay->addWidget(tabs);
  } else {
    if (st & BKS_MAJORTABLEFT) tabs->setShape(QTabBar::RoundedWest);
    else if (st & BKS_MAJORTABTOP) tabs->setShape(QTabBar::RoundedNorth);
    else if (st & BKS_MAJORTABRIGHT) tabs->setShape(QTabBar::RoundedEast);
    lay->addWidget(tabs);
    lay->addWidget(stack, 1);
    lay->addWidget(statusRow);
    lay->addWidget(minorTabs);
  }
  tabs->hide();
  minorTabs->hide();
  ctl->minorTabs = minorTabs;
  ctl->hwnd = w.hwnd;
  ctl->box = box;
  ctl->tabs = tabs;
  ctl->stack = stack;
  ctl->status = status;
  ctl->statusRow = statusRow;
  BookCtl* c = ctl.get();
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [c](int t) {
    if (c->quiet || t < 0) return;
    c->Turn(c->tabs->tabData(t).toUInt());
  });
  // A press on the current minor tab turns too: with the section's own page on top, its
  // only minor tab may be current already.
  for (auto signal : {&QTabBar::currentChanged, &QTabBar::tabBarClicked})
    QObject::connect(minorTabs, signal, minorTabs, [c](int t) {
      if (c->quiet || t < 0) return;
      c->Turn(c->minorTabs->tabData(t).toUInt());
    });
  // The buttons turn one page back or on, through the same turn the owner may refuse.
  for (QToolButton* b : {c->prevButton, c->nextButton})
    if (b)
      QObject::connect(b, &QToolButton::clicked, b, [c, b] {
        int at = c->IndexOf(c->topId) + (b == c->nextButton ? 1 : -1);
        if (at >= 0 && at < static_cast<int>(c->pages.size())) c->Turn(c->pages[static_cast<std::size_t>(at)].id);
      });
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_PageDown, Qt::CTRL | Qt::Key_PageUp, Qt::ALT | Qt::Key_PageDown,
                                     Qt::ALT | Qt::Key_PageUp}) {
    auto* sc = new QShortcut(QKeySequence(key), box);
    sc->setContext(Qt::WidgetWithChildrenShortcut);
    const int step = key.key() == Qt::Key_PageDown ? 1 : -1;
    QObject::connect(sc, &QShortcut::activated, box, [c, step] { c->TurnBy(step); });
  }
  return {box, std::move(ctl)};
}

}  // namespace pm::detail
