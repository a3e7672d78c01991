// Hide and Zoom of the item container: both act on the selected record and every record
// below it, and only move detail lines between the list that counts (3011) and the lists
// that set lines aside (3013 hidden items, 3015 lines out of a zoom); the graphs are then
// computed again from what 3011 holds.
//
// Where a line belongs: in 3013 while its item is hidden; else in 3014 while a Summarize
// month other than its own is chosen; else in 3015 while a zoom is in effect and its item is
// not zoomed; else in 3011. Hide and Show keep to that during a zoom or a month too, so that
// no line of a hidden item comes back with an unzoom, none is left behind in 3015 when the
// last zoom ends, and a month shows no other month's lines.
#include <vector>

#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"

namespace {

HWND Menu() { return WinWindowFromID(Frame1().Handle(), FID_MENU); }
bool MenuHas(USHORT id, USHORT attr) {
  return (SHORT1FROMMP(WinSendMsg(Menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
}
HWND Ctl(USHORT id) { return WinWindowFromID(Frame1().Handle(), id); }

// The selected record and every record below it, in the order of the walk.
std::vector<GRAPHRECORD*> Subtree(GRAPHRECORD* top) {
  std::vector<GRAPHRECORD*> walk{top};
  RECORDCORE* cursor = &top->core;
  while (ContainerRecordNext(Frame1().Control(kContainer), &top->core, &cursor) == 0)
    walk.push_back(reinterpret_cast<GRAPHRECORD*>(cursor));
  return walk;
}

void Expand(GRAPHRECORD* r) { WinSendMsg(Graphs().hwndContainer, CM_EXPANDTREE, reinterpret_cast<MPARAM>(&r->core), 0); }
void IconSet(GRAPHRECORD* r, ULONG icon) { r->core.hptrIcon = r->core.hptrMiniIcon = ItemIcon(icon); }
std::int32_t HandleOf(const GRAPHRECORD* r) { return static_cast<std::int32_t>(r->handle); }

// Every entry of item h from index `from` on, to the end (or sorted) of list `to`.
void LinesMove(short list, int from, std::int32_t h, short to, bool sorted) {
  for (int n = from; n < DetailLineCount(list); ++n)
    if (DetailLineHandle(list, n) == h && DetailLineMove(list, n, to, sorted)) --n;
}

// A zoom shows only the zoomed items' lines: it is in effect while lines wait in 3015 or a
// zoomed line counts (the zoomed items' others may all be hidden).
bool ZoomInEffect() {
  if (DetailLineCount(kListZoomed) > 0) return true;
  for (int n = 1; n < DetailLineCount(kListShown); ++n) {
    _GRAPHLINE l;
    if (DetailListItem(n, &l, kDetailRead, kListShown) == 0 && l.ZoomMark == 1) return true;
  }
  return false;
}

// Outside the month a Summarize choice shows: the line waits with that month's others.
bool OutsideSummarizeMonth(const _GRAPHLINE& l) {
  const GraphsState& g = Graphs();
  return g.SummarizeMonth != 0 && (l.sMonth != g.SummarizeMonth || l.sYear != g.SummarizeYear);
}

// The hidden lines of item h back where they belong, marked as its record is zoomed or not.
void LinesShow(std::int32_t h, bool zoomed, bool zoomInEffect) {
  for (int n = 0; n < DetailLineCount(kListHidden); ++n) {
    if (DetailLineHandle(kListHidden, n) != h) continue;
    _GRAPHLINE l;
    if (DetailListItem(n, &l, kDetailRead, kListHidden) != 0) continue;
    l.ZoomMark = zoomed ? 1 : 0;
    const short to = OutsideSummarizeMonth(l) ? kListSummarized : zoomInEffect && !zoomed ? kListZoomed : kListShown;
    DetailListItem(kDetailInsert, &l, kDetailRead, to);
    WinSendMsg(Ctl(kHiddenLines), LM_DELETEITEM, static_cast<MPARAM>(n--), 0);
  }
}

// Zooming item h: its lines in 3011 are marked, the unmarked lines of other items go to
// 3015, and its lines waiting there come back.
void ZoomIn(std::int32_t h) {
  for (int n = 1; n < DetailLineCount(kListShown); ++n) {
    _GRAPHLINE l;
    if (DetailListItem(n, &l, kDetailRead, kListShown) != 0 || l.ZoomMark != 0) continue;
    if (l.hItem == h) {
      l.ZoomMark = 1;
      DetailListItem(n, &l, kDetailReplace, kListShown);
    } else if (DetailLineMove(kListShown, n, kListZoomed, false)) {
      --n;
    }
  }
  for (int n = 0; n < DetailLineCount(kListZoomed); ++n) {
    _GRAPHLINE l;
    if (DetailListItem(n, &l, kDetailRead, kListZoomed) != 0 || l.hItem != h) continue;
    l.ZoomMark = 1;
    DetailListItem(kDetailInsert, &l, kDetailRead, kListShown);
    WinSendMsg(Ctl(kZoomedLines), LM_DELETEITEM, static_cast<MPARAM>(n--), 0);
  }
}

void ZoomOut(std::int32_t h) {
  for (int n = 1; n < DetailLineCount(kListShown); ++n) {
    _GRAPHLINE l;
    if (DetailListItem(n, &l, kDetailRead, kListShown) != 0 || l.hItem != h) continue;
    l.ZoomMark = 0;
    // At the end: 3015 is read line by line or returned whole in sorted order, never in its own.
    DetailListItem(n, &l, kDetailReplace, kListShown);
    if (DetailLineMove(kListShown, n, kListZoomed, false)) --n;
  }
}

void RecordsRedraw() { WinSendMsg(Graphs().hwndContainer, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_NOREPOSITION)); }

}  // namespace

GRAPHRECORD* ContainerSelected() {
  const MRESULT r = WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST),
                               static_cast<MPARAM>(CRA_SELECTED));
  return r == 0 || r == static_cast<MRESULT>(-1) ? nullptr : reinterpret_cast<GRAPHRECORD*>(r);
}

bool ItemMenuEnabled() { return !MenuHas(kMenuItem, MIA_DISABLED); }

void HideCommand() {
  GraphsState& g = Graphs();
  GRAPHRECORD* s = ContainerSelected();
  if (!s || !ItemMenuEnabled()) return;
  const std::vector<GRAPHRECORD*> walk = Subtree(s);
  for (GRAPHRECORD* r : walk) Expand(r);
  g.MonthGraphDesign.graphType = GRAPH_BAR3D;
  // The whole subtree takes the selected record's new state, whatever its records' own.
  const bool hiding = s->Shown == 1;
  const bool itemGraph = ItemGraphShown();
  {
    ListRedrawHold hold(!itemGraph);
    const bool zoomInEffect = !hiding && ZoomInEffect();
    for (GRAPHRECORD* r : walk) {
      const std::int32_t h = HandleOf(r);
      if (hiding) {
        GraphItemsChoiceDrop(h);
        LinesMove(kListShown, 1, h, kListHidden, false);
        LinesMove(kListZoomed, 0, h, kListHidden, false);
      } else {
        LinesShow(h, r->Zoomed == 1, zoomInEffect);
      }
      IconSet(r, hiding ? kIconHidden : kIconShown);
      r->Shown = hiding ? 0 : 1;
    }
  }
  RecordsRedraw();
  MonthGraphRefresh();
  if (MenuHas(kCmdGraph, MIA_CHECKED)) WinShowWindow(Ctl(kDetailList), FALSE);
  if (!itemGraph) GraphsRepaint(1);
  else if (ItemGraphRebuilt()) GraphsRepaint(3);
}

void ZoomCommand() {
  GRAPHRECORD* s = ContainerSelected();
  if (!s || !ItemMenuEnabled()) return;
  // A zoom works on every month's lines.
  SummarizeSelect(-1);
  const bool zooming = s->Zoomed != 1;
  const bool itemGraph = ItemGraphShown();
  {
    ListRedrawHold hold(!itemGraph);
    for (GRAPHRECORD* r : Subtree(s)) {
      Expand(r);
      IconSet(r, zooming ? kIconZoomed : r->Shown != 0 ? kIconShown : kIconHidden);
      if (r->Zoomed == (zooming ? 1u : 0u)) continue;
      r->Zoomed = zooming ? 1 : 0;
      if (zooming) ZoomIn(HandleOf(r));
      else ZoomOut(HandleOf(r));
    }
    // No zoomed line counts any more: every line set aside comes back.
    if (DetailLineCount(kListShown) <= 1) DetailLinesReturnAll(kListZoomed, kListShown);
  }
  MonthGraphRefresh();
  RecordsRedraw();
  if (!itemGraph) GraphsRepaint(1);
  else if (ItemGraphRebuilt()) GraphsRepaint(2);
}
