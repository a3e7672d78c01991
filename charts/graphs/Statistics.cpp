// The Category Statistics dialog (template 3039): how much money and how many records one
// item (or all income, or all expense) accounts for in one period, against the period's and
// the whole window's income and expense, and as a share of its own usage; in the categories
// grouping also for a category with all its sub-categories (Family). Modeless, owned by the
// graphs window; it reads the figures of the last build and writes nothing.
#include <array>

#include "charts/graphs/Accumulate.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/Graphs.h"
#include "charts/graphs/Shares.h"
#include "common/Amounts.h"
#include "common/WinPos.h"

namespace {

// Dialog and control ids: kTemplate creates the controls under these numbers and Ctl, Enable and
// the message handlers find them again by them. The kYear ids carry figures of the whole graphed
// window, which can span two calendar years.
enum StatsId : USHORT {
  kDlgStats = 3039, kItemLabel = 3040, kItemName = 3041, kPeriodLabel = 3042, kPeriod = 3043,
  kAmountLabel = 3044, kAmount = 3045, kPeriodFrame = 3046, kIncomeLabel = 3047, kIncome = 3048,
  kIncomeSlider = 3049, kIncomeShare = 3050, kWindowFrame = 3051, kYearIncomeLabel = 3052, kYearIncome = 3053,
  kYearIncomeSlider = 3054, kYearIncomeShare = 3055, kUsageFrame = 3056, kUsageLabel = 3057, kUsage = 3058,
  kTotalUsageLabel = 3059, kTotalUsage = 3060, kUsageSlider = 3061, kUsageShare = 3062, kFamilyFrame = 3063,
  kFamily = 3064, kSingle = 3065, kExpenseLabel = 3066, kExpense = 3067, kExpenseSlider = 3068,
  kExpenseShare = 3069, kYearExpenseLabel = 3070, kYearExpense = 3071, kYearExpenseSlider = 3072,
  kYearExpenseShare = 3073, kHelpButton = 3037,
};
// Message numbers handed to GraphsText and TildeIt, which supply the texts that replace the
// English ones in the template.
enum StatsText : std::int32_t {
  kTextCategory = 110, kTextClass = 114, kTextIncome = 146, kTextExpense = 147, kTextFamily = 346,
  kTextSingle = 347, kTextYearExpense = 684, kTextYearIncome = 685, kTextAllIncome = 686, kTextAllExpense = 688,
  kTextStatistics = 693, kTextPeriod = 706, kTextUsage = 707, kTextTotalUsage = 708,
};
// Key of the stored window position; StatsCreate restores under it what Close saved, so both must
// go on using the same one.
constexpr const char* kStatsPos = "GraphStats";
constexpr ULONG kHelpPanel = 1349;
// Stands where a figure does not apply, which keeps an income item's expense rows apart from rows
// that really come to 0.
constexpr const char* kNone = "---";

constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kFigure = SS_TEXT | DT_RIGHT | DT_VCENTER;
// The shared style makes the slider read-only and owner-drawn: it is an indicator that
// SliderArmSet moves, and its ribbon is coloured through WM_DRAWITEM.
constexpr ULONG kSlider = SLS_HORIZONTAL | kShareSliderStyle;
// Each figure row: label, amount, slider, share.
constexpr SHORT kLabelX = 10, kLabelW = 120, kFigureX = 132, kFigureW = 54, kSliderX = 190, kSliderW = 56,
                kShareX = 250, kShareW = 42;

// Coordinates count from the bottom left corner, so the item's name at y 176 is the top line and
// the buttons at y 4 the bottom one. The captions are placeholders that StatsCreate and each load
// overwrite. Family and Single start disabled, and FamilyChoiceSet decides when they can be used.
const DLGTEMPLATE kTemplate{
    kDlgStats, nullptr, "Graphs - Category Statistics", 0, 0, 300, 191, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "8.Helv",
    {
        {WC_STATIC, kItemLabel, "Category", 6, 176, 70, 9, kLabel},
        {WC_STATIC, kItemName, "", 80, 176, 214, 9, kLabel},
        {WC_STATIC, kPeriodLabel, "Period", 6, 166, 70, 9, kLabel},
        {WC_STATIC, kPeriod, "", 80, 166, 214, 9, kLabel},
        {WC_STATIC, kAmountLabel, "Amount", 6, 156, 70, 9, kLabel},
        {WC_STATIC, kAmount, "", 80, 156, 90, 9, kLabel},
        {WC_STATIC, kPeriodFrame, "", 4, 121, 292, 32, SS_GROUPBOX},
        {WC_STATIC, kIncomeLabel, "All income", kLabelX, 138, kLabelW, 9, kLabel},
        {WC_STATIC, kIncome, "", kFigureX, 138, kFigureW, 9, kFigure},
        {WC_SLIDER, kIncomeSlider, "", kSliderX, 138, kSliderW, 9, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kIncomeShare, "", kShareX, 138, kShareW, 9, kFigure},
        {WC_STATIC, kExpenseLabel, "All expense", kLabelX, 126, kLabelW, 9, kLabel},
        {WC_STATIC, kExpense, "", kFigureX, 126, kFigureW, 9, kFigure},
        {WC_SLIDER, kExpenseSlider, "", kSliderX, 126, kSliderW, 9, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kExpenseShare, "", kShareX, 126, kShareW, 9, kFigure},
        {WC_STATIC, kWindowFrame, "", 4, 86, 292, 32, SS_GROUPBOX},
        {WC_STATIC, kYearIncomeLabel, "Income", kLabelX, 103, kLabelW, 9, kLabel},
        {WC_STATIC, kYearIncome, "", kFigureX, 103, kFigureW, 9, kFigure},
        {WC_SLIDER, kYearIncomeSlider, "", kSliderX, 103, kSliderW, 9, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kYearIncomeShare, "", kShareX, 103, kShareW, 9, kFigure},
        {WC_STATIC, kYearExpenseLabel, "Expense", kLabelX, 91, kLabelW, 9, kLabel},
        {WC_STATIC, kYearExpense, "", kFigureX, 91, kFigureW, 9, kFigure},
        {WC_SLIDER, kYearExpenseSlider, "", kSliderX, 91, kSliderW, 9, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kYearExpenseShare, "", kShareX, 91, kShareW, 9, kFigure},
        {WC_STATIC, kUsageFrame, "", 4, 51, 292, 32, SS_GROUPBOX},
        {WC_STATIC, kUsageLabel, "Usage", kLabelX, 68, kLabelW, 9, kLabel},
        {WC_STATIC, kUsage, "", kFigureX, 68, kFigureW, 9, kFigure},
        {WC_STATIC, kTotalUsageLabel, "Total usage", kLabelX, 56, kLabelW, 9, kLabel},
        {WC_STATIC, kTotalUsage, "", kFigureX, 56, kFigureW, 9, kFigure},
        {WC_SLIDER, kUsageSlider, "", kSliderX, 56, kSliderW, 9, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kUsageShare, "", kShareX, 56, kShareW, 9, kFigure},
        {WC_STATIC, kFamilyFrame, "", 4, 22, 292, 26, SS_GROUPBOX},
        {WC_BUTTON, kFamily, "Family", 12, 29, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kSingle, "Single", 100, 29, 80, 10, BS_AUTORADIOBUTTON | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Close", 4, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 54, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

struct Ribbon {
  USHORT id;
  LONG rgb;
};
// Pure green and red mark the shares of the period's income and expense, the darker pair the same
// shares of the whole window, and blue the usage. A new share slider needs an entry here, or
// RibbonDraw leaves its strip to the control.
constexpr Ribbon kRibbons[] = {{kIncomeSlider, 0x00FF00}, {kExpenseSlider, 0xFF0000}, {kYearIncomeSlider, 0x008000},
                               {kYearExpenseSlider, 0x800000}, {kUsageSlider, 0x0000FF}};

_WINDOW* Ctl(USHORT id) { return DLG_Stats().Control(id); }
HWND Dlg() { return DLG_Stats().Handle(); }
void Text(USHORT id, const String& text) { Ctl(id)->SetText(text); }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }
// Amounts appear without their sign: an item at -250 is shown as 250. Whether it is income or
// expense is told by the item's name and by which rows are enabled.
String Amount(const Scaled& amount) { return ScaledToDollar(amount.Abs(), kAmountMagnitude); }

// One share row: the slider's arm and the share's text, the share made positive.
void ShareShow(USHORT slider, USHORT text, const Scaled& value, const Scaled& base) {
  // ShareOf keeps the sign, and an expense measured against income comes out negative. An item of
  // -50 against an income of 200 gives -25, which is turned to 25 before it reaches the slider;
  // unturned, the clamp in SliderArmSet would hold the arm at 0.
  double p = ShareOf(value, base);
  if (p < 0) p = -p;
  SliderArmSet(Dlg(), slider, p);
  Text(text, ShareText(p));
}
// Puts the arm back to 0 as well as the text to dashes, because the window is reused and would
// otherwise keep the arm of the item shown before.
void ShareNone(USHORT slider, USHORT text) {
  SliderArmSet(Dlg(), slider, 0);
  Text(text, kNone);
}

// A grouping outside the four known ones yields 0, which ItemLabelSet turns into an empty label
// without asking for a message 0.
std::int32_t ItemLabelText(short grouping) {
  switch (grouping) {
    case kGroupCodes: return kTextCode;
    case kGroupDescription: return kTextDescription;
    case kGroupCategories: return kTextCategory;
    case kGroupClasses: return kTextClass;
    default: return 0;
  }
}

// Runs at creation and again on every load, since a window kept from an earlier load may carry the
// label of another grouping.
void ItemLabelSet() {
  const std::int32_t text = ItemLabelText(Graphs().LastOption);
  Text(kItemLabel, text ? GraphsText(text) : String(""));
}

// Answers GUI_CREATE and sets what stays the same from item to item. Texts that depend on the item
// or the period are left to CategoryStatsLoad, which runs on after the window is loaded.
void StatsCreate() {
  const HWND dlg = Dlg();
  WinRestorePos(kStatsPos, dlg, 0);
  DLG_Stats().SetText(GraphsText(kTextGraph) + " - " + GraphsText(kTextStatistics));
  Text(kPeriodLabel, GraphsText(kTextPeriod));
  Text(kAmountLabel, GraphsText(kTextAmount));
  Text(kUsageLabel, GraphsText(kTextUsage));
  Text(kTotalUsageLabel, GraphsText(kTextTotalUsage));
  String used;
  Text(kFamily, TildeIt(kTextFamily, &used));
  Text(kSingle, TildeIt(kTextSingle, &used));
  Text(DID_CANCEL, TildeIt(kTextClose, &used));
  Text(kHelpButton, TildeIt(kTextHelp, &used));
  // Single is the starting choice because a load shows the item alone; the sum with its
  // sub-categories comes only from a click on Family.
  Ctl(kSingle)->SetCheck(1);
  ItemLabelSet();
}

// What one load shows: the period's position and the item's 14 amounts and counts.
struct Figures {
  // Indexes both arrays below and the build's totals alike: 0 is the whole graphed window, 1 the
  // first graphed month, 2 the second and so on.
  int pos = 0;
  std::array<Scaled, 14> amount{};
  std::array<std::int32_t, 14> count{};
};

// Turns a month into its slot in the amount arrays, one above its index in GraphMonths because
// slot 0 holds the window's total. With 11/2023, 12/2023 and 1/2024 graphed, 1/2024 is found at
// index 2 and gives 3. A month of 0 or less asks for the whole window.
int PeriodPosition(short month, short year) {
  const GraphsState& g = Graphs();
  if (month <= 0) return 0;
  for (int i = 0; i < g.GraphMonthCount; ++i)
    if (g.GraphMonths[i].month == month && g.GraphMonths[i].year == year) return i + 1;
  return 0;
}

// A handle other than 0 names one item, looked up together with its kind. Handle 0 stands for all
// income (kind 1) or all expense (kind 2), taken from the build's totals at index kind - 1. Where
// neither finds anything the figures stay at zero, and the shares then come out as 0%.
Figures FiguresOf(std::int32_t handle, short kind, short month, short year) {
  const GraphsState& g = Graphs();
  Figures f;
  f.pos = PeriodPosition(month, year);
  if (handle != 0) {
    if (const GraphAmountsRecord* r = GraphAmountsOf(kind, handle)) {
      f.amount = r->amounts;
      f.count = r->counts;
    }
  } else if (kind == 1 || kind == 2) {
    f.amount = g.ActualAmounts[kind - 1];
    f.count = g.ActualCounts[kind - 1];
  }
  return f;
}

const GraphMonth& FirstMonth() { return Graphs().GraphMonths[0]; }
// With no graphed month the index is held at 0; count - 1 would be -1.
const GraphMonth& LastMonth() { return Graphs().GraphMonths[std::max(0, Graphs().GraphMonthCount - 1)]; }
// Compares just the two ends, which relies on the graphed months standing in date order.
bool OneYear() { return FirstMonth().year == LastMonth().year; }

// "2024", or "11/2023 - 2/2024" when the graphed months run over two years.
String YearOrRange() {
  if (OneYear()) return GuiStr(FirstMonth().year);
  return GuiStr(FirstMonth().month) + "/" + GuiStr(FirstMonth().year) + " - " + GuiStr(LastMonth().month) + "/" +
         GuiStr(LastMonth().year);
}

String ItemName(const String& name, short kind) {
  if (kind == 1) return name + " (" + GraphsText(kTextIncome) + ")";
  if (kind == 2) return name + " (" + GraphsText(kTextExpense) + ")";
  return name;
}

// Family and Single: only for an item opened from the item list, in the categories grouping
// only for a category that has sub-categories.
void FamilyChoiceSet(short fromList) {
  // A load that does not come from the item list has no selected record to sum under, so both
  // choices are switched off.
  if (fromList == 0) {
    Enable(kFamily, false);
    Enable(kSingle, false);
    return;
  }
  if (Graphs().LastOption != kGroupCategories) return;
  auto* selected = reinterpret_cast<RECORDCORE*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORDEMPHASIS,
                                                            static_cast<MPARAM>(CMA_FIRST),
                                                            static_cast<MPARAM>(CRA_SELECTED)));
  bool children = false;
  // The container answers null when no record is selected and -1 when the query fails; neither may
  // be passed on as a record. The same pair is tested for the child below.
  if (selected && selected != reinterpret_cast<RECORDCORE*>(-1)) {
    // One query for the first child is enough to tell whether there is a family to sum; the
    // children themselves are walked only on the click.
    auto* child = reinterpret_cast<RECORDCORE*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORD,
                                                           reinterpret_cast<MPARAM>(selected),
                                                           MPFROM2SHORT(CMA_FIRSTCHILD, 0)));
    children = child && child != reinterpret_cast<RECORDCORE*>(-1);
  }
  Enable(kFamily, children);
  Enable(kSingle, children);
  // The load has just filled in the single item's figures, so the button must agree even if Family
  // was the last choice.
  Ctl(kSingle)->SetCheck(1);
}

// Must run after CategoryStatsLoad has written the period's expense, because for an income item it
// replaces that amount with dashes. The window's expense and both expense shares get theirs in
// SharesShow. Enabling works both ways, so an expense item loaded after an income item gets its
// rows back.
void ExpenseRowsSet(bool expense, const String& yearOrRange) {
  for (USHORT id : {kExpenseLabel, kExpense, kExpenseShare, kYearExpenseLabel, kYearExpense, kYearExpenseShare})
    Enable(id, expense);
  if (expense) {
    Text(kYearExpenseLabel, GraphsText(kTextYearExpense) + " " + yearOrRange);
    return;
  }
  Text(kExpense, kNone);
  Text(kYearExpenseLabel, GraphsText(kTextYearExpense) + " " + kNone);
}

void PeriodTextsSet(short month, short year) {
  String period;
  if (month > 0) {
    // Month names are consecutive messages: month 1 gives kTextMonthFirst itself, month 12 the one
    // eleven further on.
    period = GraphsText(month + kTextMonthFirst - 1) + " " + GuiStr(year);
  } else {
    // The whole window is named by its years alone, "2024" or "2023/2024"; YearOrRange gives the
    // longer form with months for the other labels.
    period = OneYear() ? GuiStr(FirstMonth().year) : GuiStr(FirstMonth().year) + "/" + GuiStr(LastMonth().year);
  }
  Text(kPeriod, period);
  Text(kUsageLabel, GraphsText(kTextUsage) + ": " + period);
}

void SharesShow(const Figures& f, bool expense) {
  const GraphsState& g = Graphs();
  // The item's amount in the chosen period is the numerator in all the rows, also in those against
  // the whole window. An item of 50 in a month with 200 of income, in a window with 1000, shows
  // 25% in the upper row and 5% in the lower.
  const Scaled& value = f.amount[f.pos];
  ShareShow(kIncomeSlider, kIncomeShare, value, g.ActualAmounts[0][f.pos]);
  if (expense) ShareShow(kExpenseSlider, kExpenseShare, value, g.ActualAmounts[1][f.pos]);
  else ShareNone(kExpenseSlider, kExpenseShare);
  Text(kYearIncome, Amount(g.ActualAmounts[0][0]));
  ShareShow(kYearIncomeSlider, kYearIncomeShare, value, g.ActualAmounts[0][0]);
  if (expense) {
    Text(kYearExpense, Amount(g.ActualAmounts[1][0]));
    ShareShow(kYearExpenseSlider, kYearExpenseShare, value, g.ActualAmounts[1][0]);
  } else {
    Text(kYearExpense, kNone);
    ShareNone(kYearExpenseSlider, kYearExpenseShare);
  }
}

void UsageShow(std::int32_t inPeriod, std::int32_t inWindow) {
  Text(kUsage, GuiStr(inPeriod));
  Text(kTotalUsage, GuiStr(inWindow));
  // Whole percent, cut off and not rounded: 2 of 3 records give 200 / 3 = 66. The product is
  // formed in 64 bits, since a count above 21474836 times 100 would not fit in 32. A zero on
  // either side gives 0 and keeps the division from running on 0.
  const long long share = inPeriod != 0 && inWindow != 0 ? static_cast<long long>(inPeriod) * 100 / inWindow : 0;
  SliderArmSet(Dlg(), kUsageSlider, static_cast<double>(share));
  Text(kUsageShare, GuiStr(share) + "%");
}

// Reuses the window while it has a handle, so a further item replaces the contents of the one
// dialog. After the Close button has destroyed it, the next call loads it afresh.
bool StatsLoaded() {
  _WINDOW& dlg = DLG_Stats();
  if (dlg.Handle()) return true;
  dlg.Set(nullptr, kDlgStats, "Dialog", DLG_StatsProc);
  return dlg.Load(&Frame1());
}

// Folds the container's error answer of -1 into null, so the two click handlers need only one
// test.
RECORDCORE* FirstSelected() {
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(Graphs().hwndContainer, CM_QUERYRECORDEMPHASIS,
                                                     static_cast<MPARAM>(CMA_FIRST), static_cast<MPARAM>(CRA_SELECTED)));
  return r == reinterpret_cast<RECORDCORE*>(-1) ? nullptr : r;
}

void Close(bool destroy) {
  // Saved first, while there is still a window to take the position from.
  WinSavePos(kStatsPos, Dlg());
  if (destroy) DLG_Stats().Unload();
  else DLG_Stats().Dismiss(0);
}

void Command(USHORT id, USHORT source) {
  // The Close button destroys the dialog; Esc, like the title bar's close, only puts it away.
  if (id == DID_CANCEL) Close(source == CMDSRC_PUSHBUTTON);
}

// The buttons are automatic radio buttons and move their check mark themselves; only the figures
// have to follow.
void Control(USHORT id, USHORT code) {
  if (code != BN_CLICKED) return;
  if (id == kFamily) DLG_StatsFamilyClick();
  if (id == kSingle) DLG_StatsSingleClick();
}

MRESULT RibbonDraw(USHORT id, const OWNERITEM* item) {
  for (const Ribbon& r : kRibbons)
    if (r.id == id) return SliderRibbonDraw(item, r.rgb);
  // FALSE tells the control that nothing was drawn and that it should draw the part itself.
  return FALSE;
}

}  // namespace

// One window object for the whole program, made on first use; its handle tells whether the dialog
// currently exists.
_WINDOW& DLG_Stats() {
  static _WINDOW w;
  return w;
}

// Makes the template known under the id that StatsLoaded loads it by, so it has to run before the
// first load.
void StatsTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT DLG_StatsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    if (Graphs().hwndHelp)
      WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(kHelpPanel), static_cast<MPARAM>(HM_RESOURCEID));
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_Stats());
  if (msg == GUI_CREATE) {
    StatsCreate();
    return 0;
  }
  // The handlers below work through the dialog's handle; while there is none, messages go straight
  // to the default procedure.
  if (DLG_Stats().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CLOSE: Close(false); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)); return 0;
    case WM_CONTROL:
      // A click is handled between GuiEventLoop(msg) and GuiEventLoop(0); if the first returns
      // zero, the notification goes to the default procedure instead.
      if (!GuiEventLoop(msg)) break;
      Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_DRAWITEM: return RibbonDraw(SHORT1FROMMP(mp1), reinterpret_cast<const OWNERITEM*>(mp2));
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// Entry for every item: a month of 0 asks for the whole window, and fromList tells whether the
// item was opened from the item list. The hook is told first, even when the call then shows
// nothing.
void CategoryStatsLoad(const String& name, std::int32_t handle, short kind, short month, short year, short fromList) {
  if (Hooks().statsAsked) Hooks().statsAsked(handle, kind);
  const GraphsState& g = Graphs();
  // The figures are the build's: while one runs they are being written, so nothing is shown.
  if (g.GraphThread || !StatsLoaded()) return;
  // Takes the kind as it was passed, before the sign decides it below, so an item of no fixed side
  // gets no income or expense suffix.
  Text(kItemName, ItemName(name, kind));
  const Figures f = FiguresOf(handle, kind, month, year);
  Text(kIncome, Amount(g.ActualAmounts[0][f.pos]));
  Text(kExpense, Amount(g.ActualAmounts[1][f.pos]));
  Text(kAmount, Amount(f.amount[f.pos]));
  // An item of no fixed side (every item but a category's) goes by its sign in the period.
  if (kind != 1 && kind != 2) kind = f.amount[f.pos].Sign() < 0 ? 2 : 1;
  const bool expense = kind == 2;
  FamilyChoiceSet(fromList);
  ItemLabelSet();
  const String range = YearOrRange();
  Text(kIncomeLabel, GraphsText(kTextAllIncome));
  Text(kExpenseLabel, GraphsText(kTextAllExpense));
  Text(kYearIncomeLabel, GraphsText(kTextYearIncome) + " " + range);
  Text(kTotalUsageLabel, GraphsText(kTextTotalUsage) + ": " + range);
  ExpenseRowsSet(expense, range);
  PeriodTextsSet(month, year);
  SharesShow(f, expense);
  UsageShow(f.count[f.pos], f.count[0]);
  // The window may be new or one that was put away earlier, so it is shown and activated once all
  // the texts are in place.
  WinShowWindow(Dlg(), TRUE);
  DLG_Stats().Activate();
}

// Sums the selected category and everything below it over the whole window, then overwrites the
// figures in place without a new load. It stops before touching anything when no record is
// selected or a build is running.
void DLG_StatsFamilyClick() {
  const GraphsState& g = Graphs();
  RECORDCORE* root = FirstSelected();
  if (!root || g.GraphThread) return;
  _WINDOW* container = Frame1().Control(kContainer);
  Scaled total(0);
  std::int32_t usage = 0;
  short familyKind = 0;
  RECORDCORE* cursor = root;
  do {
    WinSendMsg(g.hwndContainer, CM_EXPANDTREE, reinterpret_cast<MPARAM>(cursor), 0);
    const auto* r = reinterpret_cast<const GRAPHRECORD*>(cursor);
    // The first kind other than 0 met on the walk, starting with the selected record, speaks for
    // the family and decides whether the expense rows are filled.
    if (familyKind == 0) familyKind = static_cast<short>(r->Kind);
    // A record without figures adds nothing, and the walk goes on to the records under it.
    if (const GraphAmountsRecord* a = GraphAmountsOf(static_cast<short>(r->Kind), static_cast<std::int32_t>(r->handle))) {
      total += a->amounts[0];
      usage += a->counts[0];
    }
  } while (ContainerRecordNext(container, root, &cursor) == 0);
  // Against the whole window, whatever period the dialog showed.
  const Scaled& income = g.ActualAmounts[0][0];
  const Scaled& expense = g.ActualAmounts[1][0];
  Text(kIncome, Amount(income));
  ShareShow(kIncomeSlider, kIncomeShare, total, income);
  if (familyKind == 2) {
    Text(kExpense, Amount(expense));
    ShareShow(kExpenseSlider, kExpenseShare, total, expense);
  }
  Text(kAmount, Amount(total));
  Text(kYearIncome, Amount(income));
  ShareShow(kYearIncomeSlider, kYearIncomeShare, total, income);
  if (familyKind == 2) {
    Text(kYearExpense, Amount(expense));
    ShareShow(kYearExpenseSlider, kYearExpenseShare, total, expense);
  }
  // Period and window are the same here, so the share is 100%, or 0% for a family without records.
  UsageShow(usage, usage);
}

// Returns to the selected item alone by an ordinary load over the whole window (month and year 0).
// It passes fromList as 1, so that Family stays available for a category with sub-categories.
void DLG_StatsSingleClick() {
  auto* r = reinterpret_cast<GRAPHRECORD*>(FirstSelected());
  if (!r) return;
  CategoryStatsLoad(String(r->FullName), static_cast<std::int32_t>(r->handle), static_cast<short>(r->Kind), 0, 0, 1);
}
