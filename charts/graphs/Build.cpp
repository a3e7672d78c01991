// The graph build thread: one at a time, owned by the window, whose end the window hears of
// (GUI_THREAD_ENDED). It waits for the set-up thread first, so the first build never depends
// on which of the two threads runs first.
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"

namespace {

void MenusDuringBuild(bool building) {
  const HWND menu = WinWindowFromID(Frame1().Handle(), FID_MENU);
  for (USHORT id : {kMenuGraph, kMenuItem})
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, building ? MIA_DISABLED : 0));
}

}  // namespace

bool GraphBuildStart() {
  GraphsState& g = Graphs();
  if (g.GraphThread) return false;
  BuildStopAsked() = false;
  g.GraphThread = GuiCreateThread(tGraphData, 0, &Frame1());
  return true;
}

void tGraphData() {
  GraphsState& g = Graphs();
  GraphsSetupDone().Wait();
  MenusDuringBuild(true);
  if (Hooks().inBuild) Hooks().inBuild();
  g.DetailColWidth = {};
  const HWND frame = Frame1().Handle();
  for (USHORT id : {kDetailList, kHiddenLines, kSummarizedLines, kZoomedLines})
    WinSendMsg(WinWindowFromID(frame, id), LM_DELETEALL, 0, 0);
  DetailListItem(0, nullptr, kDetailHeader, kListShown);
}
