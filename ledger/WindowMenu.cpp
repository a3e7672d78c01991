// The Window submenu lists the suite's other windows on the desktop (ids 900 upward, in
// task-list order) below its fixed items, rebuilt each time it opens; a pick brings that
// window forward.
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmwin.h"

namespace {

constexpr USHORT kFirstWindow = 900, kLastWindow = 999;

HWND WindowSubmenu() {
  const HWND bar = WinWindowFromID(Frame.Handle(), FID_MENU);
  MENUITEM mi;
  if (!WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kMenuWindow, TRUE), reinterpret_cast<MPARAM>(&mi))) return 0;
  return mi.hwndSubMenu;
}

}  // namespace

void WindowMenuInit() {
  const std::string own = GuiStrTrim(Frame.GetText()).str();
  // The task list keeps titles cut to its length: the book's own entry is left out under
  // either form.
  const std::string ownCut = WinSwitchTitle(own.c_str());
  const HWND menu = WindowSubmenu();
  if (menu == 0) return;
  for (USHORT id = kFirstWindow; id <= kLastWindow; ++id)
    WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(id, FALSE), 0);
  ULONG next = kFirstWindow;
  for (const SWITCHENTRY& e : WinQuerySwitchList()) {
    if (e.title.rfind("QD [", 0) != 0) continue;
    const std::string title = GuiStrTrim(String(e.title)).str();
    if (title == own || title == ownCut) continue;
    MENUITEM mi;
    mi.iPosition = MIT_END;
    mi.afStyle = MIS_TEXT;
    mi.id = static_cast<USHORT>(next);
    WinSendMsg(menu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&mi), reinterpret_cast<MPARAM>(e.title.c_str()));
    ++next;
  }
}

void WindowMenuPick(USHORT id) {
  const HWND menu = WindowSubmenu();
  if (menu == 0) return;
  char text[256] = {};
  if (WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), reinterpret_cast<MPARAM>(text)) == 0) return;
  // The entry of exactly that title: a lookup by its beginning would bring forward another
  // book whose account name starts with this one's.
  for (const SWITCHENTRY& e : WinQuerySwitchList()) {
    if (e.title != text) continue;
    WinSetWindowPos(e.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
    return;
  }
}
