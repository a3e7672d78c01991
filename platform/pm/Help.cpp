// Help: one help instance per program, a window that shows numbered panels from
// "help/<panel>.html" of the installation directory, the help hook chain that F1 and the
// Help buttons go through, and the association of a help instance with a frame.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <algorithm>
#include <mutex>

#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {

struct Hook {
  HMQ hmq;
  PFNHELPHOOK fn;
};
std::mutex g_hookMutex;
std::vector<Hook> g_hooks;

struct HelpState {
  HWND instance = 0;
  std::string title;
  QPointer<QTextBrowser> view;
  ULONG lastPanel = 0;
  std::string lastText;
};
HelpState& State() {
  static auto* s = new HelpState;
  return *s;
}

// A help window coming up opens over the window the help was asked in, kept on its screen,
// not where the window manager puts a window that names no place (a corner of the screen).
void PlaceNearOpener(QWidget* help) {
  QWidget* opener = QApplication::activeWindow();
  if (!opener || opener == help) return;
  const QRect near = opener->frameGeometry();
  QRect place(QPoint(0, 0), help->size());
  place.moveCenter(near.center());
  {
    const QRect room = ScreenFreeArea(opener);
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
    place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
  }
  help->move(place.topLeft());
}

void ShowPanel(ULONG panel, const char* file) {
  HelpState& s = State();
  QString path = QDir::current().filePath(QString::fromUtf8(file));
  QFile f(path);
  QString html;
  bool found = f.open(QIODevice::ReadOnly);
  if (found) html = QString::fromUtf8(f.readAll());
  if (!s.view) {
    s.view = new QTextBrowser;
    s.view->setAttribute(Qt::WA_DeleteOnClose, false);
    s.view->resize(520, 420);
    s.view->setOpenExternalLinks(false);
  }
  s.view->setWindowTitle(QString::fromUtf8(s.title.empty() ? "Help" : s.title.c_str()));
  s.view->setSearchPaths({QDir::current().filePath("help")});
  if (found) s.view->setHtml(html);
  // A panel's number means nothing to the person who asked: they are told in words.
  else s.view->setPlainText(QStringLiteral("There is no help for this yet."));
  s.lastPanel = panel;
  s.lastText = s.view->toPlainText().toStdString();
  if (!s.view->isVisible()) PlaceNearOpener(s.view);
  s.view->show();
  s.view->raise();
}

MRESULT HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP: {
      ULONG panel = static_cast<ULONG>(mp1);
      std::string file = "help/" + std::to_string(panel) + ".html";
      ShowPanel(panel, file.c_str());
      return 0;
    }
    case HM_HELP_CONTENTS:
      ShowPanel(0, "help/contents.html");
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

bool CallHelpHooks(SHORT mode, SHORT topic, SHORT subtopic) {
  std::vector<Hook> hooks;
  {
    std::lock_guard lock(g_hookMutex);
    hooks = g_hooks;
  }
  // Newest first; the hooks of every thread's queue are asked, since every window of the
  // program lives on the GUI thread whichever thread opened it.
  RECTL pos{};
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->fn(1, mode, topic, subtopic, &pos)) return true;
  return false;
}

void HelpRequest(HWND active, USHORT focusId) {
  Wnd* w = Find(active);
  if (!w) return;
  if (CallHelpHooks(HLPM_WINDOW, static_cast<SHORT>(w->id), static_cast<SHORT>(focusId))) return;
  // Without a hook that takes it, a window with a help instance shows its own panel.
  HWND inst = WinQueryHelpInstance(active);
  if (inst) WinSendMsg(inst, HM_DISPLAY_HELP, w->id, HM_RESOURCEID);
}

}  // namespace pm::detail

using namespace pm::detail;

BOOL WinSetHook(HAB, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE) {
  if (hookType != HK_HELP || !hook) return FALSE;
  std::lock_guard lock(g_hookMutex);
  g_hooks.push_back({hmq, hook});
  return TRUE;
}

BOOL WinReleaseHook(HAB, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE) {
  if (hookType != HK_HELP) return FALSE;
  std::lock_guard lock(g_hookMutex);
  for (auto it = g_hooks.rbegin(); it != g_hooks.rend(); ++it)
    if (it->fn == hook && it->hmq == hmq) {
      g_hooks.erase(std::next(it).base());
      return TRUE;
    }
  return FALSE;
}

HWND WinCreateHelpInstance(HAB, const HELPINIT* init) {
  std::string title = (init && init->helpWindowTitle) ? init->helpWindowTitle : "Help";
  PM_GUI({
    HelpState& s = State();
    if (s.instance && Find(s.instance)) {
      s.title = title;
      return s.instance;
    }
    RegisterClassInfo({"#HelpInstance", HelpInstanceProc, 0, 0, nullptr});
    HWND h = CreateWindowOf(HWND_OBJECT, "#HelpInstance", title, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr);
    if (Wnd* w = Find(h)) w->kind = Kind::HelpInstance;
    s.instance = h;
    s.title = title;
    return h;
  });
}

BOOL WinDestroyHelpInstance(HWND hwndHelp) {
  PM_GUI({
    HelpState& s = State();
    if (!hwndHelp || hwndHelp != s.instance) return FALSE;
    for (HWND h : AllWindows())
      if (Wnd* w = Find(h); w && w->helpInstance == hwndHelp) w->helpInstance = 0;
    if (s.view) s.view->hide();
    s.instance = 0;
    WinDestroyWindow(hwndHelp);
    return TRUE;
  });
}

BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND frame) {
  PM_GUI({
    Wnd* w = Find(frame);
    if (!w) return FALSE;
    w->helpInstance = hwndHelp;
    return TRUE;
  });
}

HWND WinQueryHelpInstance(HWND hwnd) {
  PM_GUI({
    for (Wnd* w = Find(hwnd); w; w = Find(w->owner ? w->owner : w->parent)) {
      if (w->helpInstance) return w->helpInstance;
      if (w->parent == HWND_DESKTOP && !w->owner) break;
    }
    return HWND(0);
  });
}

namespace pmtest {

ULONG LastHelpPanel() {
  return pm::detail::OnGui([] { return State().lastPanel; });
}

std::string HelpText() {
  return pm::detail::OnGui([] { return State().lastText; });
}

}  // namespace pmtest
