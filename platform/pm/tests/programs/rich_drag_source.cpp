// A second program for the drag tests: it shows a list of three items with handles,
// selects the first and the last, and drags them onto the window whose handle it is given,
// with the modifier keys it is given. It prints what it heard back and ends with 0 when the
// drop landed and both items' conversations were ended by the target.
//   rich_drag_source <target hwnd> <KC_ modifier keys>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"

namespace {
std::vector<ULONG> g_ended;  // item ids of DM_ENDCONVERSATION
std::vector<ULONG> g_flags;

MRESULT ListSubclassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP g_listProc = nullptr;

MRESULT ListSubclassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == DM_ENDCONVERSATION) {
    g_ended.push_back(static_cast<ULONG>(mp1));
    g_flags.push_back(static_cast<ULONG>(mp2));
    return 0;
  }
  return g_listProc(h, msg, mp1, mp2);
}

MRESULT FrameProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(h, msg, mp1, mp2); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  HWND target = static_cast<HWND>(std::strtoul(argv[1], nullptr, 10));
  auto mods = static_cast<USHORT>(std::strtoul(argv[2], nullptr, 10));
  HAB hab = WinInitialize(0);
  if (!WinStartBus("rich_drag_source")) return 3;
  pmtest::EnableTestMode();
  WinRegisterClass(hab, "DragSource", FrameProc, 0, 0);
  HWND frame = WinCreateWindow(HWND_DESKTOP, "DragSource", "Drag source", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
  HWND list = WinCreateWindow(frame, WC_LISTBOX, "", WS_VISIBLE | LS_EXTENDEDSEL, 0, 0, 300, 200, frame, HWND_TOP, 3050, nullptr, nullptr);
  if (!frame || !list) return 4;
  g_listProc = WinSubclassWindow(list, ListSubclassProc);
  const char* texts[] = {"Groceries", "Fuel", "Rent"};
  for (int i = 0; i < 3; ++i) {
    LONG at = WinInsertLboxItem(list, LIT_END, texts[i]);
    WinSendMsg(list, LM_SETITEMHANDLE, static_cast<MPARAM>(at), 501 + i);
  }
  WinSendMsg(list, LM_SELECTITEM, 0, TRUE);
  WinSendMsg(list, LM_SELECTITEM, 2, TRUE);

  // One item per selected line: the card and account as the container and source names.
  std::vector<LONG> selected;
  for (SHORT i = LIT_FIRST;;) {
    i = static_cast<SHORT>(WinSendMsg(list, LM_QUERYSELECTION, static_cast<USHORT>(i), 0));
    if (i == LIT_NONE) break;
    selected.push_back(i);
  }
  PDRAGINFO di = DrgAllocDraginfo(static_cast<ULONG>(selected.size()));
  if (!di) return 5;
  for (std::size_t k = 0; k < selected.size(); ++k) {
    DRAGITEM it;
    it.hwndItem = list;
    it.ulItemID = static_cast<ULONG>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(selected[k]), 0));
    it.hstrType = DrgAddStrHandle("Unknown");
    it.hstrRMF = DrgAddStrHandle("(DRM_DISCARD)x(DRF_UNKNOWN)");
    it.hstrContainerName = DrgAddStrHandle("7");
    it.hstrSourceName = DrgAddStrHandle("12");
    it.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    DrgSetDragitem(di, &it, sizeof it, static_cast<ULONG>(k));
  }
  DRAGIMAGE img;
  img.hImage = WinQuerySysPointer(HWND_DESKTOP, SPTR_MULTFILE, FALSE);
  DrgTestQueueDrop(target, 40, 40, mods);
  HWND dropped = DrgDrag(list, di, &img, 1, VK_ENDDRAG, nullptr);
  pmtest::WaitFor([] { return g_ended.size() >= 2; }, 5000);
  DrgDeleteDraginfoStrHandles(di);
  DrgFreeDraginfo(di);

  std::printf("dropped=%u ended=", dropped);
  for (std::size_t k = 0; k < g_ended.size(); ++k) std::printf("%s%u/%u", k ? "," : "", g_ended[k], g_flags[k]);
  std::printf("\n");
  std::fflush(stdout);
  WinDestroyWindow(frame);
  WinStopBus();
  return dropped == target && g_ended.size() == 2 ? 0 : 1;
}
