// Menus (the frame's menu bar, submenus and popup menus, from templates of a library or of
// the resource module), their item messages, init-menu, commands, and accelerator tables.
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <cstring>

#include "platform/pm/Controls.h"

namespace pm::detail {
namespace {

// Wraps a QMenuBar or QMenu as a window with a handle, so programs work on it through MM_ messages
// while Qt draws it. BuildMenu turns a template into a tree of MenuCtl objects, one per menu, and
// InsertAt gives each item its QAction. Messages reach MenuCtl::Proc through MenuClassProc, which
// changes the Item first and then its action. User choices go the other way: a triggered action
// posts WM_COMMAND to the menu's owner, looked up at that moment. Accelerator tables live apart,
// keyed by handle, and TranslateAccelMsg rewrites matching key messages into the same WM_COMMAND.
struct MenuCtl;

struct Item {
  USHORT id = 0;
  USHORT style = MIS_TEXT;
  USHORT attr = 0;
  std::string text;
  HWND sub = 0;
  QAction* act = nullptr;
};

MenuCtl* MenuOf(HWND h);

struct MenuCtl : Control {
  QWidget* host = nullptr;  // QMenuBar or QMenu
  HWND hwnd = 0;
  std::vector<Item> items;
  // Compared with item ids in Apply; it belongs to this menu alone, so a submenu has its own
  // default.
  USHORT defaultId = MIT_NONE;

  HWND Owner() {
    Wnd* w = Find(hwnd);
    return w ? w->owner : 0;
  }
  // The menu and index holding id, searching submenus when asked.
  std::pair<MenuCtl*, int> Locate(USHORT id, bool search) {
    // This menu's items come first, then the submenus depth first, so an id used twice resolves to
    // the outer item. The menu returned may be a submenu: index its items, not those of the menu
    // that was asked.
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[static_cast<std::size_t>(i)].id == id) return {this, i};
    if (search)
      for (auto& it : items)
        if (MenuCtl* m = MenuOf(it.sub)) {
          auto r = m->Locate(id, true);
          if (r.first) return r;
        }
    return {nullptr, -1};
  }
  void Apply(Item& it) {
    if (!it.act) return;
    it.act->setEnabled(!(it.attr & MIA_DISABLED));
    // Must come before setChecked, because Qt ignores a check on an action that is not checkable.
    // Once checkable, an action stays so after MIA_CHECKED is cleared.
    it.act->setCheckable((it.attr & MIA_CHECKED) != 0 || it.act->isCheckable());
    it.act->setChecked((it.attr & MIA_CHECKED) != 0);
    QFont f = it.act->font();
    // Only popup items show the default in bold; in a menu bar the cast gives null and the font
    // stays normal.
    f.setBold(it.id == defaultId && qobject_cast<QMenu*>(host));
    it.act->setFont(f);
  }
  void InsertAt(int pos, Item it);
  void Remove(int i) {
    // A copy, since the erase below ends the life of the stored item while its action and submenu
    // handle are still needed.
    Item it = items[static_cast<std::size_t>(i)];
    items.erase(items.begin() + i);
    if (it.act) {
      host->removeAction(it.act);
      it.act->deleteLater();
    }
    if (it.sub) WinDestroyWindow(it.sub);
  }

  MRESULT Proc(Wnd&, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    // Decoded ahead of the switch for the messages that pack an id and a flag in mp1.
    // MM_INSERTITEM has a pointer there and MM_QUERYITEMTEXT a buffer length in the upper half, so
    // neither uses search.
    USHORT id = SHORT1FROMMP(mp1);
    bool search = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
      case MM_QUERYITEMCOUNT: return static_cast<MRESULT>(items.size());
      case MM_ITEMIDFROMPOSITION: {
        // The signed cast turns 0xFFFF into -1, which the range check then rejects.
        int p = static_cast<SHORT>(id);
        return (p >= 0 && p < static_cast<int>(items.size())) ? items[static_cast<std::size_t>(p)].id : MIT_ERROR;
      }
      case MM_ITEMPOSITIONFROMID: {
        auto [m, i] = Locate(id, false);
        return m ? static_cast<MRESULT>(i) : static_cast<MRESULT>(MIT_NONE);
      }
      case MM_ISITEMVALID: {
        auto [m, i] = Locate(id, search);
        return (m && !(m->items[static_cast<std::size_t>(i)].attr & MIA_DISABLED)) ? TRUE : FALSE;
      }
      case MM_QUERYITEMATTR: {
        auto [m, i] = Locate(id, search);
        return m ? (m->items[static_cast<std::size_t>(i)].attr & static_cast<USHORT>(mp2)) : 0;
      }
      case MM_SETITEMATTR: {
        auto [m, i] = Locate(id, search);
        if (!m) return FALSE;
        Item& it = m->items[static_cast<std::size_t>(i)];
        USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
        // Only bits in the mask change: attr 0x5 with mask 0x4 and value 0 becomes 0x1, and value
        // bits outside the mask are dropped.
        it.attr = static_cast<USHORT>((it.attr & ~mask) | (value & mask));
        // The item may sit in a submenu, so Apply runs on the menu that holds it and compares with
        // that menu's default id.
        m->Apply(it);
        return TRUE;
      }
      case MM_SETITEMTEXT: {
        auto [m, i] = Locate(id, true);
        if (!m) return FALSE;
        Item& it = m->items[static_cast<std::size_t>(i)];
        it.text = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        if (it.act) it.act->setText(QString::fromUtf8(QtText(it.text).c_str()));
        return TRUE;
      }
      case MM_QUERYITEMTEXT: {
        auto [m, i] = Locate(id, true);
        char* out = reinterpret_cast<char*>(mp2);
        int n = static_cast<SHORT>(SHORT2FROMMP(mp1));
        if (!m || !out || n <= 0) return 0;
        const std::string& t = m->items[static_cast<std::size_t>(i)].text;
        // Leaves room for the terminating zero: a buffer of 5 given "Delete" receives "Dele" plus
        // the zero, and 4 is returned.
        std::size_t k = std::min<std::size_t>(t.size(), static_cast<std::size_t>(n - 1));
        std::memcpy(out, t.data(), k);
        out[k] = '\0';
        return static_cast<MRESULT>(k);
      }
      case MM_QUERYITEM: {
        auto [m, i] = Locate(id, search);
        auto* mi = reinterpret_cast<MENUITEM*>(mp2);
        if (!m || !mi) return FALSE;
        const Item& it = m->items[static_cast<std::size_t>(i)];
        mi->iPosition = static_cast<SHORT>(i);
        mi->afStyle = it.style;
        mi->afAttribute = it.attr;
        mi->id = it.id;
        mi->hwndSubMenu = it.sub;
        return TRUE;
      }
      case MM_INSERTITEM: {
        auto* mi = reinterpret_cast<const MENUITEM*>(mp1);
        if (!mi) return static_cast<MRESULT>(MIT_ERROR);
        Item it;
        it.id = mi->id;
        it.style = mi->afStyle;
        it.attr = mi->afAttribute;
        it.text = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        it.sub = mi->hwndSubMenu;
        // A negative position or one past the end appends: with 3 items, both -1 and 7 become 3.
        // The position actually used is the reply.
        int pos = (mi->iPosition < 0 || mi->iPosition > static_cast<SHORT>(items.size())) ? static_cast<int>(items.size()) : mi->iPosition;
        InsertAt(pos, it);
        return static_cast<MRESULT>(pos);
      }
      case MM_DELETEITEM:
      case MM_REMOVEITEM: {
        auto [m, i] = Locate(id, search);
        // When nothing matches, the reply is this menu's own count; after a removal it is the
        // count of the menu that lost the item.
        if (!m) return static_cast<MRESULT>(items.size());
        m->Remove(i);
        return static_cast<MRESULT>(m->items.size());
      }
      case MM_SETDEFAULTITEMID: {
        defaultId = id;
        // All items are refreshed because the former default must lose its bold font as well as
        // the new one gain it.
        for (auto& it : items) Apply(it);
        return TRUE;
      }
      case MM_QUERYDEFAULTITEMID: return defaultId;
      default:
        *handled = false;
        return 0;
    }
  }
};

MenuCtl* MenuOf(HWND h) {
  Wnd* w = Find(h);
  return (w && w->kind == Kind::Menu) ? static_cast<MenuCtl*>(w->control.get()) : nullptr;
}

MRESULT MenuClassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Wnd* w = Find(h);
  // Messages can arrive while the window has no control: NewMenu registers it with AddWindow
  // before attaching one.
  if (!w || !w->control) return WinDefWindowProc(h, msg, mp1, mp2);
  bool handled = false;
  MRESULT r = w->control->Proc(*w, msg, mp1, mp2, &handled);
  return handled ? r : WinDefWindowProc(h, msg, mp1, mp2);
}

// A menu window (bar or popup) with no items yet.
HWND NewMenu(HWND parent, HWND owner, USHORT id, bool bar, QWidget* qtParent) {
  auto wp = std::make_unique<Wnd>();
  wp->hwnd = NewHandle(&wp->fromBus);
  wp->kind = Kind::Menu;
  wp->cls = WC_MENU;
  wp->proc = MenuClassProc;
  wp->parent = parent;
  wp->owner = owner;
  wp->id = id;
  Wnd& w = AddWindow(std::move(wp));
  auto ctl = std::make_unique<MenuCtl>();
  ctl->hwnd = w.hwnd;
  QWidget* host;
  if (bar) host = new QMenuBar(qtParent);
  else host = new QMenu(qtParent);
  host->setProperty("pm_hwnd", static_cast<uint>(w.hwnd));
  ctl->host = host;
  w.widget = host;
  w.inner = host;
  w.control = std::move(ctl);
  HWND hwnd = w.hwnd;
  if (auto* m = qobject_cast<QMenu*>(host)) {
    // Qt emits this before the popup appears, and the message is sent rather than posted, so the
    // owner can enable or check items in time. The handle is captured instead of a pointer, and
    // both lookups are repeated when the signal fires.
    QObject::connect(m, &QMenu::aboutToShow, m, [hwnd] {
      MenuCtl* c = MenuOf(hwnd);
      Wnd* w = Find(hwnd);
      if (!c || !w) return;
      HWND to = c->Owner();
      if (to) WinSendMsg(to, WM_INITMENU, w->id, hwnd);
    });
  }
  return hwnd;
}

// Each submenu window stores its own owner, and its items send commands there, so changing only
// the top menu would leave submenu commands going to the previous owner.
void SetOwnerDeep(HWND menu, HWND owner) {
  if (Wnd* w = Find(menu)) w->owner = owner;
  if (MenuCtl* m = MenuOf(menu))
    for (auto& it : m->items) SetOwnerDeep(it.sub, owner);
}

HWND BuildMenu(HWND parent, HWND owner, USHORT id, const std::vector<dos::MenuItem>& items, bool bar, QWidget* qtParent) {
  HWND h = NewMenu(parent, owner, id, bar, qtParent);
  MenuCtl* m = MenuOf(h);
  for (const auto& src : items) {
    Item it;
    it.id = src.id;
    it.style = src.style;
    it.attr = src.attribute;
    it.text = src.text;
    // The submenu must exist before InsertAt runs, which takes its QAction from the finished
    // QMenu. It gets the item's id, which the owner later sees in WM_INITMENU.
    if (src.style & MIS_SUBMENU) it.sub = BuildMenu(h, owner, src.id, src.submenu, false, m->host);
    m->InsertAt(static_cast<int>(m->items.size()), it);
  }
  return h;
}

// Keeps items and the host's actions in the same order; pos must lie between 0 and items.size().
// At the end, before is null and Qt appends.
void MenuCtl::InsertAt(int pos, Item it) {
  QAction* before = pos < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(pos)].act : nullptr;
  QAction* act;
  if (it.style & MIS_SEPARATOR) {
    act = new QAction(host);
    act->setSeparator(true);
  } else if (it.sub) {
    auto* sm = qobject_cast<QMenu*>(Find(it.sub) ? Find(it.sub)->widget.data() : nullptr);
    // A submenu handed in with MM_INSERTITEM may have been created under another parent; from here
    // on it belongs to this menu.
    if (Wnd* sw = Find(it.sub)) sw->parent = hwnd;
    // The QMenu's own action is what makes Qt open the submenu; a plain action would only show the
    // text.
    act = sm ? sm->menuAction() : new QAction(host);
    act->setText(QString::fromUtf8(QtText(it.text).c_str()));
  } else {
    act = new QAction(QString::fromUtf8(QtText(it.text).c_str()), host);
    HWND menu = hwnd;
    USHORT id = it.id;
    // Captures the handle and id, not the MenuCtl, so a menu that is gone by then is simply not
    // found. The owner is read at trigger time, which lets SetOwnerDeep redirect existing items.
    QObject::connect(act, &QAction::triggered, act, [menu, id] {
      MenuCtl* c = MenuOf(menu);
      if (!c) return;
      if (HWND to = c->Owner()) WinPostMsg(to, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, FALSE));
    });
  }
  act->setProperty("pm_id", static_cast<uint>(it.id));
  // The system shows the "\t" part as the key; Qt must not take it as a shortcut of its own.
  act->setShortcutContext(Qt::WidgetShortcut);
  host->insertAction(before, act);
  // Set before the item is copied into the vector, as Apply works on the stored copy and does
  // nothing without an action.
  it.act = act;
  items.insert(items.begin() + pos, it);
  Apply(items[static_cast<std::size_t>(pos)]);
}

// ---- Accelerator tables ----------------------------------------------------------------

std::map<HACCEL, std::vector<ACCEL>>& Tables() {
  // Allocated once and left alive, so the map is not destroyed during static destruction at exit.
  static auto* t = new std::map<HACCEL, std::vector<ACCEL>>;
  return *t;
}

}  // namespace

// The frame is both parent and owner, so the bar's commands go to it. Returns 0 if there is no
// template or the frame has no widget.
HWND CreateMenuBar(HWND frame, HMODULE module, ULONG id) {
  const MENUTEMPLATE* t = FindMenuTemplate(module, id);
  Wnd* f = Find(frame);
  if (!t || !f || !f->widget) return 0;
  HWND bar = BuildMenu(frame, frame, FID_MENU, t->items, true, f->widget);
  // Qt does not show a child by itself when it is added to a parent that is already visible.
  if (Wnd* b = Find(bar)) b->widget->show();
  return bar;
}

// Passing 0 leaves the frame without a table; only the F1 help key is then translated.
void SetAccelFor(HWND frame, HACCEL accel) {
  if (Wnd* f = Find(frame)) f->accel = accel;
}

// Edits the message in place and returns true if it became WM_COMMAND or WM_HELP; on false it is
// unchanged. The first matching entry wins, and the table is searched before F1, so a program can
// claim that key.
bool TranslateAccelMsg(HWND frame, QMSG* q) {
  if (!q || q->msg != WM_CHAR) return false;
  USHORT fs = SHORT1FROMMP(q->mp1);
  USHORT ch = SHORT1FROMMP(q->mp2), vk = SHORT2FROMMP(q->mp2);
  // Without this, releasing the key would fire the command a second time.
  if (fs & KC_KEYUP) return false;
  Wnd* f = Find(frame);
  if (!f) return false;
  if (f->accel) {
    auto it = Tables().find(f->accel);
    if (it != Tables().end()) {
      for (const ACCEL& a : it->second) {
        bool ctrl = (a.fs & AF_CONTROL) != 0, alt = (a.fs & AF_ALT) != 0, shift = (a.fs & AF_SHIFT) != 0;
        // Ctrl and Alt must match both ways: an entry for Ctrl alone does not fire while Alt is
        // also down.
        if (ctrl != ((fs & KC_CTRL) != 0) || alt != ((fs & KC_ALT) != 0)) continue;
        bool hit;
        if (a.fs & AF_VIRTUALKEY) {
          // Shift must match exactly here, so a plain F3 entry ignores Shift+F3.
          hit = (fs & KC_VIRTUALKEY) && a.key == vk && shift == ((fs & KC_SHIFT) != 0);
        } else {
          // A character entry names its case itself; Shift matters only when it asks for it.
          hit = (fs & KC_CHAR) && a.key == ch && (!shift || (fs & KC_SHIFT));
        }
        if (hit) {
          q->hwnd = frame;
          q->msg = WM_COMMAND;
          q->mp1 = a.cmd;
          q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
          return true;
        }
      }
    }
  }
  // F1 is the system's help key in every window.
  if ((fs & KC_VIRTUALKEY) && vk == VK_F1 && !(fs & (KC_CTRL | KC_ALT | KC_SHIFT))) {
    // The message keeps its window, unlike a command, which is redirected to the frame; mp1
    // carries that window's id.
    Wnd* focus = Find(q->hwnd);
    q->msg = WM_HELP;
    q->mp1 = focus ? focus->id : 0;
    q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  return false;
}

}  // namespace pm::detail

using namespace pm::detail;

HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id) {
  PM_GUI({
    std::vector<dos::MenuItem> items;
    if (const MENUTEMPLATE* t = FindMenuTemplate(module, id)) {
      items = t->items;
    } else if (module && !IsLibraryModule(module)) {
      // Reached only for a module that is not a library and has no registered template; its menu
      // is read from the module's resources.
      auto m = dos::QueryMenu(module, id);
      if (!m) return HWND(0);
      items = std::move(*m);
    } else {
      return HWND(0);
    }
    return BuildMenu(HWND_OBJECT, owner, static_cast<USHORT>(id), items, false, nullptr);
  });
}

// Opens a popup and returns at once; the choice arrives later as WM_COMMAND. The owner is set
// first because showing the menu sends it WM_INITMENU. Coordinates count up from the bottom while
// Qt counts down from the top: on a screen 768 high, y 0 becomes 767. A menu bar is refused with
// FALSE.
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG flags) {
  PM_GUI({
    MenuCtl* m = MenuOf(menu);
    if (!m) return FALSE;
    auto* qm = qobject_cast<QMenu*>(m->host);
    if (!qm) return FALSE;
    SetOwnerDeep(menu, owner);
    POINTL p{x, y};
    WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    const int sh = ScreenRect().height();
    QPoint at(p.x, sh - 1 - p.y);
    QAction* on = nullptr;
    if (flags & PU_POSITIONONITEM) {
      // Submenus are not searched, as only items of the menu being opened can lie under the point.
      // An unknown id opens the menu at the point itself.
      auto [mm, i] = m->Locate(static_cast<USHORT>(idItem), false);
      if (mm) on = mm->items[static_cast<std::size_t>(i)].act;
    }
    qm->popup(at, on);
    if ((flags & PU_SELECTITEM) && on) qm->setActiveAction(on);
    return TRUE;
  });
}

// Each load copies the entries under a new handle, even for the same id. Handles start at 1,
// leaving 0 to mean no table or failure.
HACCEL WinLoadAccelTable(HAB, HMODULE module, ULONG id) {
  PM_GUI({
    const ACCELTEMPLATE* t = FindAccelTemplate(module, id);
    if (!t) return HACCEL(0);
    static HACCEL next = 1;
    HACCEL h = next++;
    Tables()[h] = t->accels;
    return h;
  });
}

// The handle is not checked here; one without a table just matches no key in TranslateAccelMsg.
BOOL WinSetAccelTable(HAB, HACCEL accel, HWND frame) {
  PM_GUI({
    Wnd* f = Find(frame);
    if (!f) return FALSE;
    f->accel = accel;
    return TRUE;
  });
}

// Frames may still hold the handle; TranslateAccelMsg then finds no table and goes on to the F1
// check.
BOOL WinDestroyAccelTable(HACCEL accel) {
  PM_GUI({ return Tables().erase(accel) ? TRUE : FALSE; });
}
