// The Graph items dialog (template 3084): the items of the lower graph chosen from those of
// the detail lines, at most 100; its fill; and the item graph built from the detail lines.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "common/WinPos.h"

namespace {

enum GraphItemsId : USHORT {
  kItemGroup = 3085, kItemList = 3086, kGraphGroup = 3087, kGraphList = 3088, kAdd = 3089, kAll = 3090,
  kBack = 3091, kAllBack = 3092, kHelpButton = 3037, kCounts = 3093,
};
// Matches the length of the ItemGraphSets, ItemGraphItems, ItemGraphCodes and ItemGraphHandles
// arrays. ItemGraphBuild and the ">> (100)" button carry the same figure as literals, so all of
// them change together.
constexpr SHORT kMaxChosen = 100;

// "<", ">" and OK start disabled because nothing is selected or chosen yet; SelectionChanged and
// RuleR switch them on. Both lists take several selections at once, which is why the click
// handlers loop.
const DLGTEMPLATE kTemplate{
    kDlgGraphItems, nullptr, "Graph items", 0, 0, 255, 163, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kItemGroup, "Item", 8, 22, 118, 135, SS_GROUPBOX},
        {WC_LISTBOX, kItemList, "", 15, 42, 104, 105, LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL | WS_TABSTOP},
        {WC_STATIC, kGraphGroup, "Graph", 130, 22, 118, 135, SS_GROUPBOX},
        {WC_LISTBOX, kGraphList, "", 136, 42, 104, 105, LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL | WS_TABSTOP},
        {WC_BUTTON, kAdd, ">", 23, 26, 40, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kAll, ">> (100)", 71, 26, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kBack, "<", 193, 26, 40, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kAllBack, "<<", 145, 26, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 9, 4, 47, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_DISABLED | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 56, 4, 47, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 103, 4, 47, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
        {WC_STATIC, kCounts, "0 / 0", 198, 6, 50, 10, SS_TEXT | DT_CENTER | DT_VCENTER},
    }};

// The chosen items by handle, with their texts: the choice of this build, kept in the program.
std::map<std::int32_t, String>& Chosen() {
  // Ordered by handle, not by text, so GraphItemsFill has to insert these entries sorted.
  static std::map<std::int32_t, String> chosen;
  return chosen;
}

_WINDOW* Ctl(USHORT id) { return DLG_GraphItems().Control(id); }
void Enable(USHORT id, bool on) { WinEnableControl(DLG_GraphItems().Handle(), id, on ? TRUE : FALSE); }
SHORT Count(USHORT list) { return Ctl(list)->ItemCount(); }

void CountsShow() { Ctl(kCounts)->SetText(GuiStr(Count(kItemList)) + " / " + GuiStr(Count(kGraphList))); }

// Derives three buttons from the list counts alone: OK needs at least one chosen item. It knows
// nothing of the limit of 100, so a caller that may have reached it disables ">>" afterwards.
void RuleR() {
  Enable(kAll, Count(kItemList) > 0);
  Enable(kAllBack, Count(kGraphList) > 0);
  Enable(DID_OK, Count(kGraphList) > 0);
}

// Callers check the limit first. The sorted insert decides the position, so the handle is attached
// at the index it returns. The choice is recorded here too, keeping Chosen in step with the Graph
// list.
void MoveToGraph(SHORT index) {
  _WINDOW* items = Ctl(kItemList);
  const String text = items->GetItemText(index);
  const std::int32_t handle = items->GetItemHandle(index);
  const SHORT at = Ctl(kGraphList)->InsertItem(text, LIT_SORTASCENDING);
  Ctl(kGraphList)->SetItemHandle(at, handle);
  Chosen()[handle] = text;
  items->DeleteItem(index);
}

// The entry is deleted last, since its text and handle are still read from it by index until then.
// It returns to its sorted place, not to the place it had in the lines' order.
void MoveBack(SHORT index) {
  _WINDOW* graph = Ctl(kGraphList);
  const SHORT at = Ctl(kItemList)->InsertItem(graph->GetItemText(index), LIT_SORTASCENDING);
  Ctl(kItemList)->SetItemHandle(at, graph->GetItemHandle(index));
  Chosen().erase(graph->GetItemHandle(index));
  graph->DeleteItem(index);
}

void AddClick() {
  _WINDOW* items = Ctl(kItemList);
  if (items->Selection(LIT_FIRST) == LIT_NONE) return;
  // Asks for the first selection anew each time, because a move deletes the entry and shifts those
  // below it. With entries 2 and 5 selected, moving 2 puts the other at 4. With 99 items already
  // in the Graph list, one moves and the rest stay.
  for (SHORT s; (s = items->Selection(LIT_FIRST)) != LIT_NONE && Count(kGraphList) < kMaxChosen;) MoveToGraph(s);
  Enable(kAllBack, true);
  Enable(DID_OK, true);
  if (Count(kGraphList) >= kMaxChosen) Enable(kAll, false);
  CountsShow();
}

// From the selected entry (the first when none is) to the end, up to 100 in the Graph list.
void AllClick() {
  const SHORT selected = Ctl(kItemList)->Selection(LIT_FIRST);
  const SHORT start = selected == LIT_NONE ? 0 : selected;
  SHORT g = Count(kGraphList);
  if (g >= kMaxChosen) return;
  // The index stays at start while n counts down, as each deletion brings the next entry up to it.
  // With 10 entries and start 3, seven moves all take position 3. An empty list gives n = 0 and
  // moves nothing.
  for (SHORT n = static_cast<SHORT>(Count(kItemList) - start); n > 0; --n) {
    ++g;
    MoveToGraph(start);
    if (g >= kMaxChosen) break;
  }
  RuleR();
  // Must follow RuleR, which enables ">>" again whenever the Item list still has entries.
  if (Count(kGraphList) >= kMaxChosen) Enable(kAll, false);
  CountsShow();
}

void BackClick() {
  _WINDOW* graph = Ctl(kGraphList);
  if (graph->Selection(LIT_FIRST) == LIT_NONE) return;
  for (SHORT s; (s = graph->Selection(LIT_FIRST)) != LIT_NONE;) MoveBack(s);
  Enable(kAll, true);
  RuleR();
  CountsShow();
}

void AllBackClick() {
  while (Count(kGraphList) > 0) MoveBack(0);
  RuleR();
  CountsShow();
  Chosen().clear();
}

// The single-step buttons depend on the selection, the others on the counts, so RuleR leaves these
// two alone.
void SelectionChanged() {
  Enable(kAdd, Ctl(kItemList)->Selection(LIT_FIRST) != LIT_NONE);
  Enable(kBack, Ctl(kGraphList)->Selection(LIT_FIRST) != LIT_NONE);
}

void Create() {
  String used;
  Ctl(DID_OK)->SetText(TildeIt(kTextOk, &used));
  Ctl(DID_CANCEL)->SetText(TildeIt(kTextCancel, &used));
  Ctl(kHelpButton)->SetText(TildeIt(kTextHelp, &used));
  const std::string caption = Frame1().Control(kListTitle)->GetText().str();
  // Only the prefix's length is used, in bytes, to cut the period out of the list title: a 12-byte
  // text 796 plus " : " skips 15 bytes. A title no longer than that gives an empty period, which
  // also keeps substr within its range.
  const std::size_t skip = (GraphsText(kTextTransactions) + " : ").str().size();
  DLG_GraphItems().SetText(GraphsText(kTextGraph) + " - " + String(caption.size() > skip ? caption.substr(skip) : ""));
  Ctl(kItemGroup)->SetText(GraphsText(kTextItem));
  Ctl(kGraphGroup)->SetText(GraphsText(kTextGraph));
  WinCentreOn(HWND_DESKTOP, DLG_GraphItems().Handle());
}

void Control(USHORT id, USHORT code) {
  if ((id == kItemList || id == kGraphList) && code == LN_SELECT) SelectionChanged();
  if (id == kItemList && code == LN_ENTER) AddClick();
  if (id == kGraphList && code == LN_ENTER) BackClick();
}

}  // namespace

_WINDOW& DLG_GraphItems() {
  static _WINDOW w;
  return w;
}

void GraphItemsTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }
void GraphItemsChoiceForget() { Chosen().clear(); }
void GraphItemsChoiceDrop(std::int32_t handle) { Chosen().erase(handle); }

MRESULT DLG_GraphItemsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    if (Graphs().hwndHelp)
      WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(1052), static_cast<MPARAM>(HM_RESOURCEID));
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_GraphItems());
  if (msg == GUI_CREATE) {
    Create();
    return 0;
  }
  // Help, the window query and creation are answered above this test; other messages arriving
  // while the dialog has no handle get default handling.
  if (DLG_GraphItems().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kAdd: AddClick(); break;
        case kAll: AllClick(); break;
        case kBack: BackClick(); break;
        case kAllBack: AllBackClick(); break;
        // ItemGraphRebuilt builds the graph only when Process returns 1.
        case DID_OK: DLG_GraphItems().Dismiss(1); break;
        case DID_CANCEL: DLG_GraphItems().Dismiss(0); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// The Item list from the detail lines (each item once, in the lines' order, chosen ones left
// out) and the Graph list from the choice.
void GraphItemsFill() {
  Ctl(kItemList)->DeleteAll();
  Ctl(kGraphList)->DeleteAll();
  std::unordered_map<std::int32_t, bool> listed;
  // Entry 0 is the header line, so the items start at 1. The index is an int because a list can
  // hold more lines than a short can count.
  for (int i = 1, n = DetailLineCount(kListShown); i < n; ++i) {
    _GRAPHLINE l;
    if (DetailListItem(i, &l, kDetailRead, kListShown) != 0) continue;
    // try_emplace reports false for a handle already seen. Lines of items 7, 7 and 9 with 9 chosen
    // give the Item list a single 7.
    if (Chosen().count(l.hItem) || !listed.try_emplace(l.hItem, true).second) continue;
    const SHORT at = Ctl(kItemList)->InsertItem(l.szItem);
    Ctl(kItemList)->SetItemHandle(at, l.hItem);
  }
  // Filled from the choice and its stored texts, not from the lines, so a chosen item appears even
  // when no shown line belongs to it.
  for (const auto& [handle, text] : Chosen()) {
    const SHORT at = Ctl(kGraphList)->InsertItem(text, LIT_SORTASCENDING);
    Ctl(kGraphList)->SetItemHandle(at, handle);
  }
  RuleR();
  CountsShow();
}

// Every item's total over the lines the detail list holds (however many items there are);
// the first 100 items with a total other than 0, in the order of their first lines, get the
// graph's data sets, each with its item's handle.
void ItemGraphBuild() {
  GraphsState& g = Graphs();
  // Runs on the previous build's count, before that is reset below, so sets the new build does not
  // reach keep no old figures.
  for (int s = 0; s < g.ItemGraphSetCount && s < 100; ++s) {
    g.ItemGraphItems[s].value = 0;
    g.ItemGraphSets[s].description = String("");
    g.ItemGraphCodes[s] = 0;
    g.ItemGraphHandles[s] = 0;
  }
  struct Slot {
    std::int32_t handle;
    Scaled total;
    short series;
    String name;
  };
  std::vector<Slot> slots;
  // Holds positions rather than pointers, since slots may move its elements as it grows.
  std::unordered_map<std::int32_t, std::size_t> at;
  for (int i = 1, n = DetailLineCount(kListShown); i < n; ++i) {
    _GRAPHLINE l;
    if (DetailListItem(i, &l, kDetailRead, kListShown) != 0) continue;
    // slots.size() is the position a new item is about to take. Amounts 10, 4 and -10 for items 5,
    // 8 and 5 give item 5 a total of 0 and item 8 a total of 4, so only item 8 gets a set. Series
    // and name come from an item's first line.
    auto [it, fresh] = at.try_emplace(l.hItem, slots.size());
    if (fresh) slots.push_back({l.hItem, l.iAmount, l.sSeries, l.szItem});
    else slots[it->second].total += l.iAmount;
  }
  g.ItemGraphSetCount = 0;
  for (const Slot& s : slots) {
    // Tested before the limit and on the exact sum, so an item that cancels out takes none of the
    // 100 places.
    if (s.total.IsZero()) continue;
    if (g.ItemGraphSetCount >= 100) break;
    const int k = g.ItemGraphSetCount++;
    g.ItemGraphSets[k].description = GuiStrTrim(s.name);
    g.ItemGraphCodes[k] = s.series;
    g.ItemGraphHandles[k] = s.handle;
    // Becomes a double only after summing, so no rounding builds up over the lines. With 2
    // national digits a total of 12345 is graphed as 123.45.
    g.ItemGraphItems[k].value = GraphValue(s.total).ToDouble();
    g.ItemGraphSets[k].itemsInUse = 1;
  }
}

bool ItemGraphShown() { return Frame1().Control(kItemGraph)->IsVisible(); }

bool ItemGraphRebuilt() {
  _WINDOW& items = DLG_GraphItems();
  if (!items.Handle()) return false;
  // Looks at the dialog's own Graph list, so an earlier choice is used again without asking. The
  // fill comes before Process because it also sets the buttons and counts the dialog opens with.
  if (Count(kGraphList) == 0) {
    GraphItemsFill();
    if (items.Process() != 1) return false;
  }
  ItemGraphBuild();
  return true;
}
