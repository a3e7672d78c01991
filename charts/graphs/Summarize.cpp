// The Summarize menu (submenu 2016): the detail lines, and the item graph built from them,
// restricted to one graphed month by parking the other months' lines in the hidden list
// 3014, or all months again; nothing is read from the records. The popup menu over the
// graphs offers the same choices, copied from the menu bar.
#include <algorithm>
#include <optional>
#include <vector>

#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "platform/gui/window/guikit.h"

namespace {

constexpr USHORT kGraphList = 3088;  // the Graph items dialog's chosen items
constexpr int kMenuTextMax = 63;

HWND MenuBar() { return WinWindowFromID(Frame1().Handle(), FID_MENU); }
bool MenuHas(HWND menu, USHORT id, USHORT attr) {
  return (SHORT1FROMMP(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
}
void MenuAttr(HWND menu, USHORT id, USHORT attr, bool on) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(attr, on ? attr : 0));
}

// The gauge at 0 and the wait pointer while lines move; both go when the move is done.
class BusyGauge {
 public:
  BusyGauge() : gauge_(WinWindowFromID(Frame1().Handle(), kGauge)), pace_(gauge_) {
    WinShowWindow(gauge_, TRUE);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  }
  ~BusyGauge() {
    WinShowWindow(gauge_, FALSE);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  }
  BusyGauge(const BusyGauge&) = delete;
  BusyGauge& operator=(const BusyGauge&) = delete;
  void Done(int done, int total) { pace_.Show(total > 0 ? done * 100 / total : 0); }

 private:
  HWND gauge_;
  GaugePace pace_;
};

// The shown list or the parking list, emptied and filled with the lines in their order.
void ListReplace(short list, const std::vector<DetailListLine>& lines) {
  WinSendMsg(WinWindowFromID(Frame1().Handle(), list == kListShown ? kDetailList : kSummarizedLines), LM_DELETEALL, 0, 0);
  DetailListAppend(list, lines);
}

// The header line's key sorts before every date.
bool IsHeader(const DetailListLine& line) { return line.first.rfind("00000000\t", 0) == 0; }

// An item hidden while its lines of other months were parked: those lines belong with its
// hidden ones, or they would count again once they leave the parking list.
bool ItemHidden(ULONG handle) {
  const auto& records = Tables().cnRecords;
  const auto it = records.find(static_cast<std::int32_t>(handle));
  return it != records.end() && it->second && it->second->Shown == 0;
}

// Lines leaving the parking list: those of shown items into the shown ones, each at its
// sorted place (stable: after the equal ones already there, as a sorted insert puts it), the
// others to the end of the hidden list.
void UnparkedShow(std::vector<DetailListLine> shown, std::vector<DetailListLine> unparked) {
  std::vector<DetailListLine> hidden;
  for (DetailListLine& line : unparked) (ItemHidden(line.second) ? hidden : shown).push_back(std::move(line));
  DetailListSort(&shown);
  ListReplace(kListShown, shown);
  DetailListAppend(kListHidden, hidden);
}

// Every parked line back among the shown ones.
bool AllMonthsShow(BusyGauge* gauge) {
  GraphsState& g = Graphs();
  g.SummarizeMonth = g.SummarizeYear = 0;
  std::vector<DetailListLine> parked = DetailListLines(kListSummarized);
  const bool moved = !parked.empty();
  if (moved) {
    ListRedrawHold hold(!ItemGraphShown());
    UnparkedShow(DetailListLines(kListShown), std::move(parked));
    gauge->Done(1, 1);
    ListReplace(kListSummarized, {});
  }
  Frame1().Control(kListTitle)->SetText(PeriodText(kTextTransactions));
  return moved;
}

// Whether a line lies in the month; nullopt for a line that cannot be read (it stays put).
std::optional<bool> InMonth(const DetailListLine& line, const GraphMonth& m) {
  _GRAPHLINE l;
  if (!DetailLineParse(String(line.first), &l)) return std::nullopt;
  return l.sMonth == m.month && l.sYear == m.year;
}

// The month's lines shown under the header, in date order; every other line parked, those
// parked before first in the order they came.
void OneMonthShow(const GraphMonth& m, BusyGauge* gauge) {
  ListRedrawHold hold(!ItemGraphShown());
  std::vector<DetailListLine> shown = DetailListLines(kListShown);
  if (!shown.empty() && IsHeader(shown.front())) shown.erase(shown.begin());
  std::vector<DetailListLine> parked = DetailListLines(kListSummarized);
  const int total = static_cast<int>(shown.size() + parked.size());
  int examined = 0;
  std::vector<DetailListLine> stillParked, nowShown;
  for (DetailListLine& line : parked) {
    const std::optional<bool> in = InMonth(line, m);
    if (in) gauge->Done(++examined, total);
    (in.value_or(false) ? nowShown : stillParked).push_back(std::move(line));
  }
  std::vector<DetailListLine> keep;
  for (DetailListLine& line : shown) {
    const std::optional<bool> in = InMonth(line, m);
    if (in) gauge->Done(++examined, total);
    (in.value_or(true) ? keep : stillParked).push_back(std::move(line));
  }
  UnparkedShow(std::move(keep), std::move(nowShown));
  ListReplace(kListSummarized, stillParked);
  DetailListItem(0, nullptr, kDetailHeader, kListShown);
}

// The item graph from the lines now shown, repainted unless the Graph items dialog was
// cancelled.
void ItemGraphRebuild() {
  if (ItemGraphRebuilt()) GraphsRepaint(2);
}

void MenuCheck(short index) {
  const HWND menu = MenuBar();
  for (USHORT id = kCmdSummarizeNone; id <= kCmdSummarizeLast; ++id) MenuAttr(menu, id, MIA_CHECKED, false);
  MenuAttr(menu, static_cast<USHORT>(index < 0 ? kCmdSummarizeNone : kCmdSummarizeFirst + index), MIA_CHECKED, true);
}

HWND& Popup() {
  static HWND popup = 0;
  return popup;
}

}  // namespace

void SummarizeSelect(short index) {
  GraphsState& g = Graphs();
  // A build empties and refills the lists from its own thread: a move now would lose lines.
  if (g.GraphThread || index < -1 || index >= g.GraphMonthCount) return;
  MenuCheck(index);
  BusyGauge gauge;
  if (index < 0) {
    if (AllMonthsShow(&gauge) && ItemGraphShown()) {
      ItemGraphBuild();
      GraphsRepaint(2);
    }
    return;
  }
  const GraphMonth m = g.GraphMonths[static_cast<std::size_t>(index)];
  g.SummarizeMonth = m.month;
  g.SummarizeYear = m.year;
  Frame1().Control(kListTitle)->SetText(GraphsText(kTextTransactions) + " : " + GuiStr(m.month) + "/" + GuiStr(m.year));
  OneMonthShow(m, &gauge);
  if (ItemGraphShown()) ItemGraphRebuild();
}

void SummarizeMenuCopy(HWND popup) {
  const HWND bar = MenuBar();
  for (USHORT id = kCmdSummarizeNone; id <= kCmdSummarizeLast; ++id) {
    char text[kMenuTextMax + 1] = {};
    WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), reinterpret_cast<MPARAM>(text));
    WinSendMsg(popup, MM_SETITEMTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(text));
    const bool checked = MenuHas(bar, id, MIA_CHECKED);
    if (id == kCmdSummarizeNone || checked) MenuAttr(popup, id, MIA_CHECKED, checked);
    if (id != kCmdSummarizeNone && !MenuHas(bar, id, MIA_DISABLED)) MenuAttr(popup, id, MIA_DISABLED, false);
  }
}

void SummarizePopupDestroy() {
  if (Popup() && WinIsWindow(0, Popup())) WinDestroyWindow(Popup());
  Popup() = 0;
}

void Frame1Button2Up(LONG x) {
  SWP container{};
  WinQueryWindowPos(Graphs().hwndContainer, &container);
  if (x <= container.x + container.cx) return;
  const HWND frame = Frame1().Handle();
  // One popup at a time: the one shown before goes with the new one.
  SummarizePopupDestroy();
  Popup() = WinLoadMenu(frame, 0, kFrame1);
  if (!Popup()) return;
  SummarizeMenuCopy(Popup());
  POINTL at{};
  WinQueryPointerPos(HWND_DESKTOP, &at);
  WinPopupMenu(HWND_DESKTOP, frame, Popup(), at.x, at.y, kMenuSummarize,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
  if (Hooks().popupShown) Hooks().popupShown(Popup());
}
