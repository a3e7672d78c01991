// The budget zoom window: its template, procedure, layout and its fill from the graphs
// window's shown detail lines, the stored budgets of the budget year and the series' budget
// totals.
#include "charts/budgets/ZoomWindow.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/CategoriesList.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "common/Amounts.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"

namespace {

const DLGTEMPLATE kTemplate{
    kDlgBudZoom, nullptr, "Category - ", 0, 0, 280, 150, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX, "8.Helv",
    {
        {WC_STATIC, kZoomGroup, "", 3, 30, 274, 116, SS_GROUPBOX},
        {GUI_CONTAINER, kZoomRows, "", 8, 34, 264, 100, CCS_SINGLESEL | CCS_READONLY | WS_TABSTOP},
        {WC_BUTTON, kZoomClose, "Close", 4, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kZoomHelp, "Help", 56, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
        {WC_ENTRYFIELD, kZoomSeries, "", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kZoomIndex, "", 0, 0, 10, 8, WS_HIDE},
    }};

// The texts of the rows shown: owned here, freed with the rows.
struct RowTexts {
  std::string name, actual, budget, difference;
};
std::vector<std::unique_ptr<RowTexts>>& Owned() {
  static std::vector<std::unique_ptr<RowTexts>> owned;
  return owned;
}
// The column titles, kept while the window's columns point at them.
std::string& Title(int column) {
  static std::string titles[5];
  return titles[column];
}

_WINDOW* Ctl(USHORT id) { return DLG_BudZoom().Control(id); }
HWND Rows() { return WinWindowFromID(DLG_BudZoom().Handle(), kZoomRows); }

String Text(std::int32_t n) { return StrFromTable(n); }

// Titles in English as the fit check measures them; the first show puts the numbered texts.
const ContainerColumn kColumns[5] = {
    {CFA_ULONG | CFA_INVISIBLE, "", offsetof(ZOOMRECORD, hCat)},
    {CFA_STRING | CFA_LEFT | CFA_SEPARATOR, "Category", offsetof(ZOOMRECORD, Name)},
    {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, "Actual", offsetof(ZOOMRECORD, Actual)},
    {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, "Budget", offsetof(ZOOMRECORD, Budget)},
    {CFA_STRING | CFA_RIGHT, "Actual - Budget", offsetof(ZOOMRECORD, Difference)},
};

void ColumnsMake() {
  if (!ContainerColumnsInsert(Rows(), kColumns, 5)) return;
  CNRINFO info;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  WinSendMsg(Rows(), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
}

void ColumnTitlesSet() {
  const String actual = Text(kBudTextActual), budget = Text(kBudTextBudget);
  Title(1) = Text(kZoomTextName).str();
  Title(2) = actual.str();
  Title(3) = budget.str();
  Title(4) = (actual + " - " + budget).str();
  auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(Rows(), CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
  for (int i = 0; i < 5 && f; ++i) {
    f->pTitleData = Title(i).c_str();
    f = reinterpret_cast<FIELDINFO*>(WinSendMsg(Rows(), CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), CMA_NEXT));
  }
  WinSendMsg(Rows(), CM_INVALIDATEDETAILFIELDINFO, 0, 0);
}

void RowsEmpty() {
  WinSendMsg(Rows(), CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  Owned().clear();
}

// Appends a row: actual and budget without sign, the difference with it.
void RowAdd(std::int32_t hCat, const String& name, const Scaled& actual, const Scaled& budget,
            const Scaled& difference, std::int16_t differenceSign = kAmountSigned) {
  auto* r = reinterpret_cast<ZOOMRECORD*>(WinSendMsg(Rows(), CM_ALLOCRECORD, sizeof(ZOOMRECORD) - sizeof(RECORDCORE), 1));
  if (!r) return;
  auto texts = std::make_unique<RowTexts>();
  texts->name = name.str();
  texts->actual = ScaledToDollar(actual, kAmountMagnitude).str();
  texts->budget = ScaledToDollar(budget, kAmountMagnitude).str();
  texts->difference = ScaledToDollar(difference, differenceSign).str();
  r->hCat = hCat;
  r->Name = texts->name.data();
  r->Actual = texts->actual.data();
  r->Budget = texts->budget.data();
  r->Difference = texts->difference.data();
  r->core.pszIcon = r->core.pszText = r->core.pszName = r->core.pszTree = r->Name;
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
  ri.fInvalidateRecord = FALSE;
  WinSendMsg(Rows(), CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
  Owned().push_back(std::move(texts));
}

// A category that had transactions of the series in the month: what they add up to.
struct CategoryActual {
  std::int32_t hCat;
  String name;
  Scaled actual;
};

// The shown detail lines of the series in the month, one entry per category in the order of
// its first line; money spent counts positive. The lines the graphs window keeps in its other
// lists (hidden items among them) do not count here.
std::vector<CategoryActual> MonthActuals(short series, const GraphMonth& month) {
  std::vector<CategoryActual> out;
  std::unordered_map<std::int32_t, std::size_t> at;
  for (int i = 1, n = DetailLineCount(kListShown); i < n; ++i) {
    _GRAPHLINE l;
    if (DetailListItem(i, &l, kDetailRead, kListShown) != 0) continue;
    if (l.sYear != month.year || l.sMonth != month.month || l.hItem == 0 || l.sSeries != series + 1) continue;
    const Scaled r = series == kSeriesExpense ? -l.iAmount : l.iAmount;
    auto [it, fresh] = at.try_emplace(l.hItem, out.size());
    if (fresh) out.push_back({l.hItem, GuiStrTrim(l.szItem), r});
    else out[it->second].actual += r;
  }
  return out;
}

// The category's budget of the month for the budget year; 0 without one.
Scaled MonthBudget(ProfileCache* card, std::int32_t hCat, const GraphMonth& month) {
  if (hCat < 1 || month.month < 1 || month.month > 12) return Scaled(0);
  _BUDGET b;
  b.hCat = hCat;
  b.sYear = Graphs().BudgetYear;
  if (BudgetRead(card, Graphs().hFolder, &b) != 0) return Scaled(0);
  return BudgetMonthAmount(b.iBudget[month.month - 1], b.sFrequency, b.sDayOfWeek, month.month, month.year);
}

void RowsFill(short series, short index, const GraphMonth& month) {
  Scaled actuals, budgets;
  {
    ProfileHandle card;
    for (const CategoryActual& c : MonthActuals(series, month)) {
      const Scaled budget = MonthBudget(card.cache(), c.hCat, month);
      RowAdd(c.hCat, c.name, c.actual, budget, c.actual - budget);
      actuals += c.actual;
      budgets += budget;
    }
  }
  // The series' budget of the month less what the rows above hold: the budget of the
  // categories without transactions this month, so that the total is the series' budget.
  const Scaled rest = Graphs().BudgetAmounts[series][index + 1] - budgets;
  if (!rest.IsZero()) {
    RowAdd(0, String("(") + Text(kBudTextOther) + ")", Scaled(0), rest, rest, kAmountMagnitude);
    budgets += rest;
  }
  RowAdd(0, Text(kBudTextTotal), actuals, budgets, actuals - budgets);
}

void Control(USHORT id, USHORT code, MPARAM mp2) {
  if (id != kZoomRows) return;
  if (code == CN_ENTER) {
    const auto* enter = reinterpret_cast<const NOTIFYRECORDENTER*>(mp2);
    DLG_BudZoomCN_Enter(enter ? reinterpret_cast<const ZOOMRECORD*>(enter->pRecord) : nullptr);
  }
  if (code == CN_HELP) DLG_BudHelpShow(kHelpBudgetZoom);
}

void Paint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (WinIsWindowVisible(hwnd)) GuiFillBackground(hwnd, hps);
  WinEndPaint(hps);
}

}  // namespace

_WINDOW& DLG_BudZoom() {
  static _WINDOW w;
  return w;
}

void BudZoomTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT BudZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    DLG_BudHelpShow(kHelpBudgetZoom);
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_BudZoom());
  if (msg == GUI_CREATE) {
    DLG_BudZoomCreate();
    return 0;
  }
  if (DLG_BudZoom().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      DLG_BudZoomSize();
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kZoomClose) DLG_BudZoomClose();
      return 0;
    case WM_CLOSE: DLG_BudZoomClose(); return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      GuiEventLoop(0);
      return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      // Escape is Close, as in a dialog: the window is a frame, which has no Cancel of its own.
      if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
        DLG_BudZoomClose();
        return 1;
      }
      break;
    // The budget window's end takes its owned window along: the rows' texts and the binding go.
    case WM_DESTROY:
      Owned().clear();
      DLG_BudZoom().Destroyed(hwnd);
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void DLG_BudZoomCreate() {
  WinRestorePos(kZoomPosName, DLG_BudZoom().Handle(), 1);
  String used("");
  Ctl(kZoomClose)->SetText(TildeIt(kBudTextClose, &used));
  Ctl(kZoomHelp)->SetText(TildeIt(kBudTextHelp, &used));
  ColumnsMake();
  DLG_BudZoomSize();
}

void DLG_BudZoomSize() {
  RECTL client = DLG_BudZoom().GetClientRect();
  const LONG w = client.xRight - client.xLeft, h = client.yTop - client.yBottom;
  const HWND frame = DLG_BudZoom().Handle();
  WinSetWindowPos(WinWindowFromID(frame, kZoomGroup), 0, 6, 55, w - 8, h - 64, SWP_MOVE | SWP_SIZE);
  // The rows stand 4 pixels inside the box's lines on every side, so no line runs over them.
  WinSetWindowPos(WinWindowFromID(frame, kZoomRows), 0, 10, 59, w - 16, h - 72, SWP_MOVE | SWP_SIZE);
}

void DLG_BudZoomClose() {
  WinSavePos(kZoomPosName, DLG_BudZoom().Handle());
  DLG_BudZoom().Unload();
}

void DLG_BudZoomCN_Enter(const ZOOMRECORD* row) {
  if (!row) return;
  const LONG record = BudCategoryMapRead(row->hCat);
  if (record != 0) DLG_BudItemOpen(record);
}

void BudgetZoomShow(short series, short index) {
  // The budget totals hold 13 months of two series: anything else names no bar.
  if (series != kSeriesIncome && series != kSeriesExpense) return;
  if (index < 0 || index >= BudgetGraph::kItems) return;
  _WINDOW& zoom = DLG_BudZoom();
  const bool fresh = zoom.Handle() == 0;
  if (fresh) {
    zoom.Set(nullptr, kDlgBudZoom, "DLG_BudZoom", BudZoomProc);
    if (!zoom.Load(&DLG_Bud())) return;
  }
  Ctl(kZoomSeries)->SetText(GuiStr(series));
  Ctl(kZoomIndex)->SetText(GuiStr(index));
  RowsEmpty();
  const int last = std::max(0, Graphs().GraphMonthCount - 1);
  const GraphMonth month = BudgetMonthAt(BudgetInitDate(), std::min<int>(index, last));
  zoom.SetText(Text(kBudTextActual) + " - " + Text(kBudTextBudget) + " (" + Text(kBudTextMonthNames + month.month) +
               " " + GuiStr(month.year) + ")");
  if (fresh) ColumnTitlesSet();
  RowsFill(series, index, month);
  WinShowWindow(zoom.Handle(), TRUE);
  zoom.Activate();
  WinSendMsg(Rows(), CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_REPOSITION));
}
