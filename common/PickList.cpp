// The pick list window "qdcommon_DLG_Index", template 3000.
#include "common/PickList.h"

#include <string>

#include "common/Common.h"
#include "common/Draw.h"
#include "common/WinPos.h"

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

HWND g_list = 0;  // one pick list per process
bool g_ended = false;

// Ends the run once: hiding the list at its end deactivates it, and that must not turn a
// choice into a dismissal.
void PickListEnd(HWND hwnd, ULONG result) {
  if (g_ended) return;
  g_ended = true;
  WinDismissDlg(hwnd, result);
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
  switch (msg) {
    case WM_INITDLG: return PickListCreate(hwnd);
    case WM_WINDOWPOSCHANGED:
      // The new position's flags say whether the size changed.
      if (const auto* swp = reinterpret_cast<const SWP*>(mp1); swp && (swp->fl & SWP_SIZE)) {
        PickListLayout(hwnd);
        WinSavePos(kPickListPosName, hwnd);
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        PickListEnd(hwnd, 0);
        return 0;
      }
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kPickListBox && SHORT2FROMMP(mp1) == LN_ENTER) {
        PickListEnd(hwnd, 1);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // A click outside the list closes it, as a popup menu closes.
      if (!SHORT1FROMMP(mp1)) PickListEnd(hwnd, 0);
      break;
    case WM_CLOSE: PickListEnd(hwnd, 0); return 0;
    case WM_PAINT: return CommonPaintFramed(hwnd, false);
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    default: break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void PickListRegister(HAB hab) {
  WinRegisterClass(hab, kPickListClass, DLG_IndexProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
  WinRegisterDlgTemplate(CommonModule(), kPickListTemplate);
}

unsigned int PickListWindow() { return g_list; }

std::int16_t ListList(std::int16_t card, std::int16_t kind, std::int32_t* handle, String* name,
                      const String& font) {
  if (kind < 0 || kind >= kPickKinds) return kPickBadKind;
  CommonRegisterWindows();
  const HWND hwnd = WinLoadDlg(HWND_DESKTOP, 0, DLG_IndexProc, CommonModule(), kPickListId, nullptr);
  if (hwnd == 0) return kPickDismissed;
  g_list = hwnd;
  g_ended = false;
  if (!font.IsEmpty())
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(font.Length() + 1), font.c_str());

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
  if (WinProcessDlg(hwnd) == 1) {
    const LONG selected = static_cast<SHORT>(WinSendMsg(list, LM_QUERYSELECTION,
                                                        static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0));
    *name = PickChosenName(kind, String(WinQueryLboxItemString(list, selected)));
    *handle = static_cast<std::int32_t>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(selected), 0));
    result = kPickChosen;
  }
  g_list = 0;
  WinDestroyWindow(hwnd);
  return result;
}
