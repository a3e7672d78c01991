// The graphs window's small shared services: repainting the graph areas at once, the item
// container's clicks, and the walk of the container's record tree below a record (which the
// budget windows use too).
#include <chrono>

#include "charts/graphs/Container.h"
#include "charts/graphs/Graphs.h"
#include "platform/gui/window/guikit.h"

namespace {

// There is one pointer for the whole program, so ContainerSubclass may be called for one container
// and once only. A second call on the same window would store our own procedure here, and passing
// a message on would then call itself without end.
PFNWP g_containerProc = nullptr;  // the container's own procedure, under ours

constexpr auto kGaugeEvery = std::chrono::milliseconds(40);
std::int64_t Ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// A record's relative in the tree (first child, next sibling, parent), not the next record of
// the container's whole order.
RECORDCORE* Query(HWND container, RECORDCORE* base, USHORT what) {
  auto* r = reinterpret_cast<RECORDCORE*>(
      WinSendMsg(container, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(what, 0)));
  // The container answers null for no such record and -1 for an error; both become null, so
  // callers need one test.
  return r == reinterpret_cast<RECORDCORE*>(-1) ? nullptr : r;
}

}  // namespace

GaugePace::GaugePace(HWND gauge, LONG first) : gauge_(gauge), shown_(first), last_(Ticks()) {
  WinSendMsg(gauge_, GAM_SETPOS, static_cast<MPARAM>(first), 0);
}

// Drops a repeated value and one that comes within 40 ms of the last move, so a fast loop isn't
// slowed by repainting. A dropped value isn't remembered: with 10 shown at 0 ms, 11 is skipped at
// 20 ms but sent if asked again at 45 ms.
void GaugePace::Show(LONG percent) {
  if (percent == shown_) return;
  const std::int64_t now = Ticks();
  if (now - last_ < std::chrono::duration_cast<std::chrono::steady_clock::duration>(kGaugeEvery).count()) return;
  last_ = now;
  WinSendMsg(gauge_, GAM_SETPOS, static_cast<MPARAM>(shown_ = percent), 0);
}

// Sends whatever the time or value, so the last position can't be lost to the pacing in Show.
void GaugePace::Done(LONG percent) {
  last_ = Ticks();
  WinSendMsg(gauge_, GAM_SETPOS, static_cast<MPARAM>(shown_ = percent), 0);
}

RECORDCORE* ContainerRecordOnLine(HWND container, MPARAM mp1) {
  const SHORT x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
  QUERYRECFROMRECT q;
  // The band reaches from the left edge to the pointer and 5 above and below it, so a click to the
  // right of a record's text still finds it. For y = 50 it spans 45 to 55.
  q.rect = RECTL{0, y - 5, x, y + 5};
  q.fsSearch = CMA_PARTIAL | CMA_ITEMORDER;
  auto* r = reinterpret_cast<RECORDCORE*>(
      WinSendMsg(container, CM_QUERYRECORDFROMRECT, static_cast<MPARAM>(CMA_FIRST), reinterpret_cast<MPARAM>(&q)));
  return r == reinterpret_cast<RECORDCORE*>(-1) ? nullptr : r;
}

void GraphsRepaint(short mask) {
  GraphsState& g = Graphs();
  const HWND frame = Frame1().Handle();
  if (!frame || !WinIsWindowVisible(frame)) return;
  for (USHORT id : {kMonthGraph, kItemGraph}) {
    if (!(mask & (id == kMonthGraph ? 1 : 2))) continue;
    // Set only around the direct paint call; left at 1, it would still be in force at the next
    // ordinary paint.
    g.GraphsOnlyPaint = 1;
    Frame1Paint(frame);
    g.GraphsOnlyPaint = 0;
  }
}

// Steps through the tree parent first. The caller starts with *cursor at root and calls until 1
// comes back; root itself is not delivered. With children A (holding A1) and B, the stops are A,
// A1, B, then 1 with the cursor left on B.
short ContainerRecordNext(_WINDOW* container, RECORDCORE* root, RECORDCORE** cursor) {
  const HWND h = container->Handle();
  if (*cursor == root && !Query(h, root, CMA_FIRSTCHILD)) return 1;
  if (RECORDCORE* child = Query(h, *cursor, CMA_FIRSTCHILD)) {
    *cursor = child;
    return 0;
  }
  if (*cursor != root) {
    if (RECORDCORE* next = Query(h, *cursor, CMA_NEXT)) {
      *cursor = next;
      return 0;
    }
  }
  RECORDCORE* a = Query(h, *cursor, CMA_PARENT);
  if (a == root) return 1;
  while (a) {
    if (RECORDCORE* next = Query(h, a, CMA_NEXT)) {
      *cursor = next;
      return 0;
    }
    a = Query(h, a, CMA_PARENT);
    // Tested before root's next sibling is asked for, which would lead out of the subtree.
    if (a == root) return 1;
  }
  return 1;
}

MRESULT ContainerSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1CLICK || msg == WM_BUTTON1DBLCLK) {
    RECORDCORE* r = ContainerRecordOnLine(hwnd, mp1);
    if (r) WinSendMsg(hwnd, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(TRUE, CRA_SELECTED));
    if (msg == WM_BUTTON1DBLCLK) {
      auto* selected = reinterpret_cast<RECORDCORE*>(
          WinSendMsg(hwnd, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), static_cast<MPARAM>(CRA_SELECTED)));
      if (selected && selected != reinterpret_cast<RECORDCORE*>(-1)) ContainerEnter(reinterpret_cast<GRAPHRECORD*>(selected));
      // A double click ends here even beside the records, where it enters the record already
      // selected.
      return static_cast<MRESULT>(TRUE);
    }
    if (r) return static_cast<MRESULT>(TRUE);
  }
  return g_containerProc ? g_containerProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void ContainerSubclass(HWND container) { g_containerProc = WinSubclassWindow(container, ContainerSubclassProc); }
