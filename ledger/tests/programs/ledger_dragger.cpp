// A second book's side of a drag for the book's tests: it drags ledger items as a book's page
// list does (type "Unknown", card as the container name, account as the source name, the
// record handle as the item id) and drops them on the window given.
//   ledger_dragger <target window> <keys: none|ctrl|shift|link> <card> <account> <handle>...
// It prints "dropped <window dropped on> ended <DM_ENDCONVERSATION count> first <its id>".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"

namespace {

int g_ended = 0;
ULONG g_endedId = 0;

MRESULT SourceProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == DM_ENDCONVERSATION) {
    ++g_ended;
    g_endedId = static_cast<ULONG>(mp1);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  GuiInitApp("ledger_dragger", "Dragger");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  WinRegisterClass(0, "DragSource", SourceProc, 0, 0);
  const HWND source = WinCreateWindow(HWND_DESKTOP, "DragSource", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
  const HWND target = static_cast<HWND>(std::strtoul(argv[1], nullptr, 10));
  const std::string keys = argv[2];
  const USHORT mods = keys == "ctrl" ? KC_CTRL : keys == "shift" ? KC_SHIFT : keys == "link" ? (KC_CTRL | KC_SHIFT) : 0;
  std::vector<ULONG> handles;
  for (int i = 5; i < argc; ++i) handles.push_back(std::strtoul(argv[i], nullptr, 10));
  PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(handles.size()));
  for (std::size_t k = 0; k < handles.size(); ++k) {
    DRAGITEM item;
    item.hwndItem = source;
    item.ulItemID = handles[k];
    item.hstrType = DrgAddStrHandle("Unknown");
    item.hstrContainerName = DrgAddStrHandle(argv[3]);
    item.hstrSourceName = DrgAddStrHandle(argv[4]);
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(k));
  }
  DrgTestQueueDrop(target, 10, 10, mods);
  const HWND droppedOn = DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr);
  if (droppedOn == 0) DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
  std::printf("dropped %lu ended %d first %lu\n", static_cast<unsigned long>(droppedOn), g_ended,
              static_cast<unsigned long>(g_endedId));
  std::fflush(stdout);
  WinDestroyWindow(source);
  GuiExitWindows();
  return 0;
}
