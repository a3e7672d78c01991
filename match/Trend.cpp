// The uncleared-trend data and its graph window: the uncleared lines' amounts added up month
// by month in the order the months first come in the list, positive and negative apart, in
// main units; and the window that hands them to the graph control.
#include "match/Trend.h"

#include "common/AmountWording.h"
#include "common/WinPos.h"
#include "match/Reconcile.h"
#include "platform/gui/window/guikit.h"
#include "shared/amounts/National.h"
#include "store/AccountSet.h"
#include "store/RecordRead.h"

namespace {

const DLGTEMPLATE kTrendTemplate{
    kFGraphRec, nullptr, "Reconcile - Uncleared Trend", 0, 0, 320, 180, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX, "8.Helv",
    {
        {WC_STATIC, kGraphArea, "", 0, 0, 252, 180, SS_BKGNDRECT},
        {WC_STATIC, kKeyArea, "", 252, 0, 68, 180, SS_BKGNDRECT},
    }};

constexpr ULONG kLightGrey = 0xCDCDCD;

// The slot of a month: its own, or the first free one; the previous slot when all 500 hold
// other months.
SHORT MonthSlot(std::vector<String>& keys, const String& key, SHORT previous, short y, short m) {
  TrendState& t = Trend();
  for (SHORT i = 0; i < kTrendSlots; ++i) {
    if (keys[i] == key) return i;
    if (keys[i].IsEmpty()) {
      keys[i] = key;
      t.TrendLabels = t.TrendLabels + GuiStr(m) + " '" + GuiStrRight(GuiStr(y), 2) + ",";
      ++t.TrendMonths;
      return i;
    }
  }
  return previous;
}

// The record keeps whole smallest units: one division by the national decimals gives the
// main units the graph shows.
Scaled MainUnits(const Scaled& amount, std::int16_t digits) {
  if (amount.IsZero() || digits < 1 || digits > 3) return amount;
  return amount / Scaled(digits == 1 ? 10 : digits == 2 ? 100 : 1000);
}

String LineDate(SHORT index) {
  _LBBOOKITEMS item;
  ParseSubItemText(GuiStrLeft(FRec().Control(kUncleared)->GetItemText(index), kLineMax), &item);
  return item.szDate;
}

// The control keeps what it was given until the next draw: the graph is handed over after
// every layout as well as at paint, so it stands as soon as the window does.
void FGraphRecPaint() {
  TrendState& t = Trend();
  GraphDraw(t.TrendDesign, t.TrendSets, 2, t.items, kTrendSlots);
  GraphDrawKey(t.TrendDesign, t.TrendSets, 2);
}

void FGraphRecLayout() {
  _WINDOW& w = Trend().FGraphRec;
  const HWND frame = w.Handle();
  if (!frame) return;
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  SWP key{};
  WinQueryWindowPos(WinWindowFromID(frame, kKeyArea), &key);
  const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  WinSetWindowPos(WinWindowFromID(frame, kGraphArea), 0, r.xLeft, r.yBottom, cx - key.cx, cy, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(frame, kKeyArea), 0, r.xLeft + cx - key.cx, r.yBottom, key.cx, cy, SWP_MOVE | SWP_SIZE);
  WinSavePos(kTrendPosName, frame);
  FGraphRecPaint();
}

void FGraphRecCreate() {
  TrendState& t = Trend();
  const HWND frame = t.FGraphRec.Handle();
  WinRestorePos(kTrendPosName, frame, 1);
  _WINDOW* list = FRec().Control(kUncleared);
  String first(""), last("");
  if (list->ItemCount() > 0) {
    first = LineDate(0);
    last = LineDate(list->ItemCount() - 1);
  }
  t.FGraphRec.SetText(RecString(kTextTrendWindow));
  const String title = RecString(kTextTrendTitle) + " -- " + first + " - " + last;
  GraphInit(t.TrendDesign, t.FGraphRec.Control(kGraphArea), t.FGraphRec.Control(kKeyArea), title, t.TrendSets, 2,
            kTrendSlots);
  t.TrendDesign.graphType = GRAPH_BAR3D;
  t.TrendDesign.xAxis.title = String("");
  t.TrendDesign.xAxis.titleFont = "8.Helv";
  t.TrendDesign.xLabels = t.TrendLabels;
  t.TrendDesign.yAxis.title = RecString(372);
  t.TrendDesign.yAxis.titleFont = "8.Helv";
  // The positive amounts and the negative ones under the account's own names (a card's
  // positive amounts are its charges).
  const AmountWording words = AmountWordingOf(Rec().CurAccount.sType);
  const struct { std::int32_t text; ULONG colour; } sets[2] = {{words.inTotal ? words.inTotal : kTextCredits, 0x00FF00},
                                                               {words.outTotal ? words.outTotal : kTextDebits, 0xFF0000}};
  for (int i = 0; i < 2; ++i) {
    t.TrendSets[i].description = RecString(sets[i].text);
    t.TrendSets[i].font = "8.Helv";
    t.TrendSets[i].itemsInUse = t.TrendMonths;
    t.TrendSets[i].colour = sets[i].colour;
  }
  // The two areas are light grey rectangles (their fill is the colour they are given).
  for (USHORT id : {kGraphArea, kKeyArea}) t.FGraphRec.Control(id)->SetColour(PP_BACKGROUNDCOLOR, kLightGrey);
}

// Esc closes the window; help asks for the graph's panel.
BOOL FGraphRecKeys(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    RecHelpShow(1226);
    return TRUE;
  }
  if (msg != WM_CHAR) return FALSE;
  const USHORT fs = SHORT1FROMMP(mp1);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP) || SHORT2FROMMP(mp2) != VK_ESC) return FALSE;
  WinPostMsg(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

TrendState& Trend() {
  static TrendState state;
  return state;
}

void TrendTemplateRegister() { WinRegisterDlgTemplate(0, kTrendTemplate); }

bool TrendGather() {
  TrendState& t = Trend();
  for (GraphDataItem& item : t.items) item.value = 0;
  t.TrendMonths = 0;
  t.TrendLabels = String("");
  _WINDOW* list = FRec().Control(kUncleared);
  if (list->ItemCount() == 0) return false;
  AccountSet set(Rec().hFolder, Rec().hAccount);
  if (!set.IsOpen()) return false;
  std::vector<String> keys(kTrendSlots, String(""));
  std::vector<Scaled> credits(kTrendSlots), debits(kTrendSlots);
  String previousKey("");
  SHORT slot = 0;
  const std::int16_t digits = NationalSettingsFromProfile().digits;
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _REC rec;
    rec.hAccount = Rec().hAccount;
    rec.lhRec = list->GetItemHandle(i);
    if (RecordRead(set.file(), set.info(), Rec().hFolder, &rec) != 0) continue;
    const String key = GuiStr(rec.sYear) + GuiStr(rec.sMonth);
    if (key != previousKey) {
      slot = MonthSlot(keys, key, slot, rec.sYear, rec.sMonth);
      previousKey = key;
    }
    const Scaled amount = MainUnits(GuiVal(RecText(rec.szAmount)), digits);
    if (amount < Scaled()) {
      debits[slot] -= amount;
      t.TrendDebits()[slot].value = debits[slot].ToDouble();
    } else {
      credits[slot] += amount;
      t.TrendCredits()[slot].value = credits[slot].ToDouble();
    }
  }
  return true;
}

void FRecM_GraphsClick() {
  if (!TrendGather()) return;
  _WINDOW& w = Trend().FGraphRec;
  w.Set(nullptr, kFGraphRec, "FGraphRec", FGraphRecProc);
  if (!w.Load(&FRec())) return;
  WinShowWindow(w.Handle(), TRUE);
  FGraphRecLayout();
  w.Process();
  w.Unload();
}

MRESULT FGraphRecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (FGraphRecKeys(hwnd, msg, mp1, mp2)) return 0;
  TrendState& t = Trend();
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&t.FGraphRec);
  if (t.FGraphRec.Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE:
      FGraphRecCreate();
      FGraphRecLayout();
      return 0;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      FGraphRecLayout();
      break;
    case WM_MOVE: WinSavePos(kTrendPosName, hwnd); break;
    case WM_PAINT: {
      RECTL r;
      const HPS hps = WinBeginPaint(hwnd, 0, &r);
      GuiFillBackground(hwnd, hps);
      WinEndPaint(hps);
      FGraphRecPaint();
      return 0;
    }
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_COMMAND: return 0;
    case WM_CLOSE: t.FGraphRec.Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
