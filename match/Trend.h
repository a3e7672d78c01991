#pragma once
// The uncleared-trend graph: the month totals of the uncleared list (credits and debits
// apart) and the window (template 3029, class "FGraphRec") that draws them as two series of
// bars with a key.
#include "platform/gui/graph/Graph.h"
#include "platform/gui/window/Window.h"

enum TrendId : USHORT { kFGraphRec = 3029, kGraphArea = 3030, kKeyArea = 3031 };
enum TrendText : std::int32_t {
  kTextCredits = 328, kTextDebits = 330, kTextTrendWindow = 477, kTextTrendTitle = 862,
};
inline constexpr SHORT kTrendSlots = 500;
inline constexpr const char* kTrendPosName = "ReconcileGraph";

struct TrendState {
  _WINDOW FGraphRec;
  GraphDesign TrendDesign;
  GraphDataSet TrendSets[2];
  // TrendCredits (set 0) and then TrendDebits (set 1): one array, as the control reads them.
  GraphDataItem items[2 * kTrendSlots];
  String TrendLabels;
  short TrendMonths = 0;
  GraphDataItem* TrendCredits() { return items; }
  GraphDataItem* TrendDebits() { return items + kTrendSlots; }
};
TrendState& Trend();

// The month totals of the uncleared list; false when there is no graph to show (an empty
// list, or the account's records not opened).
bool TrendGather();
void TrendTemplateRegister();
MRESULT FGraphRecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
