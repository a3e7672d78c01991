// The pick list window "qdcommon_DLG_Index", template 3000.
#include "common/PickList.h"

#include <string>

#include "common/Common.h"
#include "common/Draw.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"

namespace {

constexpr USHORT kPickListId = 3000;
constexpr USHORT kPickListBox = 3002;
constexpr const char* kPickListPosName = "Index";  // its size is kept, not its place

// Frame without title bar or system menu, sizing border; the list and a hidden cancel button
// so that Esc cancels.
const DLGTEMPLATE kPickListTemplate = {
    kPickListId, kPickListClass, "", 0, 0, 84, 73, 0, FCF_SIZEBORDER, nullptr,
    {
        {WC_LISTBOX, kPickListBox, "", 4, 4, 76, 65, WS_TABSTOP | LS_HORZSCROLL | LS_NOADJUSTPOS},
        {WC_BUTTON, DID_CANCEL, "", 0, 0, 1, 1, BS_PUSHBUTTON | WS_HIDE},
    }};

_WINDOW g_list;  // one pick list per process
bool g_ended = false;

// Ends the run once: hiding the list at its end deactivates it, and that must not turn a
// choice into a dismissal.
void PickListEnd(LONG result) {
  if (g_ended) return;
  g_ended = true;
  g_list.Dismiss(result);
}

// The list box fills the client area but for 4 pixels at the left and bottom and 12 at the
// right and top, where the raised frame is drawn.
void PickListLayout(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  WinSetWindowPos(WinWindowFromID(hwnd, kPickListBox), 0, r.xLeft + 4, r.yBottom + 4,
                  w > 16 ? w - 16 : 1, h > 16 ? h - 16 : 1, SWP_MOVE | SWP_SIZE);
}

MRESULT PickListCreate(HWND hwnd) {
  PickListLayout(hwnd);
  WinRestorePos(kPickListPosName, hwnd, 1);
  PickListLayout(hwnd);
  WinSavePos(kPickListPosName, hwnd);
  return 0;
}

MRESULT DLG_IndexProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Until the window object holds the frame (while the template loads), the runtime's
  // default processing answers everything.
  if (g_list.Handle() != hwnd) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_QUERY_WINDOW:
    case GUI_QUERY_PARENT: return reinterpret_cast<MRESULT>(&g_list);
    case GUI_CREATE: return PickListCreate(hwnd);
    case WM_WINDOWPOSCHANGED:
      // The new position's flags say whether the size changed.
      if (const auto* swp = reinterpret_cast<const SWP*>(mp1); swp && (swp->fl & SWP_SIZE)) {
        GuiBroadcastMsg(hwnd, GUI_SIZE, 0, MPFROM2SHORT(swp->cx, swp->cy));
        PickListLayout(hwnd);
        WinSavePos(kPickListPosName, hwnd);
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_CANCEL && CommonGuarded(msg, [] { PickListEnd(0); })) return 0;
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kPickListBox && SHORT2FROMMP(mp1) == LN_ENTER &&
          CommonGuarded(msg, [] { PickListEnd(1); }))
        return 0;
      break;
    case WM_ACTIVATE:
      // A click outside the list closes it, as a popup menu closes.
      if (!SHORT1FROMMP(mp1)) PickListEnd(0);
      break;
    case WM_CLOSE: PickListEnd(0); return 0;
    case WM_PAINT: return CommonPaintFramed(hwnd, false);
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void PickListRegister(HAB hab) {
  WinRegisterClass(hab, kPickListClass, DLG_IndexProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
  WinRegisterDlgTemplate(CommonModule(), kPickListTemplate);
}

unsigned int PickListWindow() { return g_list.Handle(); }

std::int16_t ListList(std::int16_t card, std::int16_t kind, std::int32_t* handle, String* name,
                      const String& font) {
  if (kind < 0 || kind >= kPickKinds) return kPickBadKind;
  CommonRegisterWindows();
  // Bound as a dialog: the system's dialog keys give Esc its cancel command (the hidden
  // button 2), which ends the run.
  g_list.Set(nullptr, kPickListId, "Dialog", DLG_IndexProc, CommonModule());
  g_ended = false;
  if (!g_list.Load(GuiDesktopWindow())) return kPickDismissed;
  const HWND hwnd = g_list.Handle();
  if (!font.IsEmpty()) GuiSetFont(&g_list, font);

  const HWND list = WinWindowFromID(hwnd, kPickListBox);
  for (const PickItem& item : PickListItems(card, kind)) {
    const MRESULT index = WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_SORTASCENDING)),
                                     reinterpret_cast<MPARAM>(item.text.c_str()));
    WinSendMsg(list, LM_SETITEMHANDLE, index, static_cast<MPARAM>(static_cast<ULONG>(item.handle)));
  }

  POINTL pointer;
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  const PickPoint at = PickListPlace(pointer.x, pointer.y, swp.cx, swp.cy,
                                     WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                     WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  WinSetWindowPos(hwnd, HWND_TOP, at.x, at.y, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);

  *handle = 0;
  WinSetFocus(HWND_DESKTOP, list);
  std::int16_t result = kPickDismissed;
  if (g_list.Process() == 1) {
    const LONG selected = static_cast<SHORT>(WinSendMsg(list, LM_QUERYSELECTION,
                                                        static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0));
    *name = PickChosenName(kind, String(WinQueryLboxItemString(list, selected)));
    *handle = static_cast<std::int32_t>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(selected), 0));
    result = kPickChosen;
  }
  g_list.Unload();
  return result;
}
