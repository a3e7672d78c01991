// The Summary dialog (template 3074): the income, the expense and their difference over the
// whole graphed window, each with its share of the money moved, and the two shares as
// vertical bars. Modal over the graphs window, loaded for one run.
#include "charts/graphs/Graphs.h"
#include "charts/graphs/Shares.h"
#include "common/Amounts.h"
#include "common/WinPos.h"

namespace {

// Control ids of this dialog only; several names also occur in the statistics dialog with other
// numbers, which the unnamed namespaces keep apart.
enum SummaryId : USHORT {
  kDlgSummary = 3074, kIncomeSlider = 3075, kExpenseSlider = 3076, kExpenseGroup = 3077, kIncomeGroup = 3078,
  kIncome = 3079, kExpense = 3080, kDifferenceGroup = 3082, kDifference = 3083, kHelpButton = 3037,
};
enum SummaryText : std::int32_t { kTextIncome = 146, kTextExpense = 147, kTextDifference = 289 };
constexpr ULONG kHelpPanel = 1355;
constexpr LONG kIncomeColour = 0x00FF00, kExpenseColour = 0xFF0000;

constexpr ULONG kFigure = SS_TEXT | DT_CENTER | DT_VCENTER;
// Same read-only, owner-drawn slider as in the statistics, but upright, so that the two shares
// stand side by side as bars.
constexpr ULONG kSlider = SLS_VERTICAL | kShareSliderStyle;

// The figures are placeholders in the layout that Figure produces, amount above share; SummaryFill
// overwrites them before the dialog runs.
const DLGTEMPLATE kTemplate{
    kDlgSummary, nullptr, "Summary", 0, 0, 164, 124, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_SLIDER, kIncomeSlider, "", 8, 24, 18, 94, kSlider, nullptr, kShareSliderData},
        {WC_SLIDER, kExpenseSlider, "", 30, 24, 18, 94, kSlider, nullptr, kShareSliderData},
        {WC_STATIC, kIncomeGroup, "Income", 54, 89, 106, 31, SS_GROUPBOX},
        {WC_STATIC, kIncome, "0.00\n(0%)", 58, 92, 98, 18, kFigure},
        {WC_STATIC, kExpenseGroup, "Expense", 54, 56, 106, 31, SS_GROUPBOX},
        {WC_STATIC, kExpense, "0.00\n(0%)", 58, 59, 98, 18, kFigure},
        {WC_STATIC, kDifferenceGroup, "Difference", 54, 23, 106, 31, SS_GROUPBOX},
        {WC_STATIC, kDifference, "+0.00\n(0%)", 58, 26, 98, 18, kFigure},
        {WC_BUTTON, DID_CANCEL, "Close", 4, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 54, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

_WINDOW& DLG_Summary() {
  static _WINDOW w;
  return w;
}
_WINDOW* Ctl(USHORT id) { return DLG_Summary().Control(id); }

// Sets the title, headings and buttons when the window is created; the amounts wait for
// SummaryFill.
void SummaryCreate() {
  WinCentreOn(Frame1().Handle(), DLG_Summary().Handle());
  DLG_Summary().SetText(GraphsText(kTextSummary));
  Ctl(kIncomeGroup)->SetText(GraphsText(kTextIncome));
  Ctl(kExpenseGroup)->SetText(GraphsText(kTextExpense));
  Ctl(kDifferenceGroup)->SetText(GraphsText(kTextDifference));
  String used;
  Ctl(DID_CANCEL)->SetText(TildeIt(kTextClose, &used));
  Ctl(kHelpButton)->SetText(TildeIt(kTextHelp, &used));
}

// Amount and share on two lines of one control: "300.00" with 75 becomes "300.00" above "(75%)".
String Figure(const String& amount, double share) { return amount + "\n(" + ShareText(share) + ")"; }

// Income I and expense E as the lines carry them (money spent is negative); the money moved
// is I - E.
void SummaryFill() {
  const GraphsState& g = Graphs();
  const HWND dlg = DLG_Summary().Handle();
  const Scaled& income = g.ActualAmounts[0][0];
  const Scaled& expense = g.ActualAmounts[1][0];
  // Expense is negative, so turning it round adds the two sizes: income 300 and expense -100 make
  // 400 moved, and the shares below become 75 and 25. With nothing moved, ShareOf returns 0 for
  // both.
  const Scaled moved = income + -expense;
  const double pI = ShareOf(income, moved);
  const double pE = ShareOf(-expense, moved);
  SliderArmSet(dlg, kIncomeSlider, pI);
  SliderArmSet(dlg, kExpenseSlider, pE);
  Ctl(kIncome)->SetText(Figure(ScaledToDollar(income.Abs(), kAmountMagnitude), pI));
  Ctl(kExpense)->SetText(Figure(ScaledToDollar(expense.Abs(), kAmountMagnitude), pE));
  const Scaled difference = !income.IsZero() && !expense.IsZero() ? income - -expense : Scaled(0);
  // The gap between the two shares, made positive because the sign is carried by the amount: 75
  // and 25 give 50, and so do 25 and 75.
  const double pD = pI - pE < 0 ? pE - pI : pI - pE;
  // The plus sign is put on by hand, as the magnitude format has none, while a negative difference
  // gets its sign from the signed format. Income 300 and expense -100 show 200 with a plus; 100
  // and -300 show 200 as negative.
  const String shown = difference.Sign() < 0 ? ScaledToDollar(difference, kAmountSigned)
                                             : String("+") + ScaledToDollar(difference, kAmountMagnitude);
  Ctl(kDifference)->SetText(Figure(shown, pD));
}

// Other ids get FALSE, which leaves the drawing to the control.
MRESULT RibbonDraw(USHORT id, const OWNERITEM* item) {
  if (id == kIncomeSlider) return SliderRibbonDraw(item, kIncomeColour);
  if (id == kExpenseSlider) return SliderRibbonDraw(item, kExpenseColour);
  return FALSE;
}

}  // namespace

// Has to run before SummaryCommand first loads the template by its id.
void SummaryTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT DLG_SummaryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    if (Graphs().hwndHelp)
      WinSendMsg(Graphs().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(kHelpPanel), static_cast<MPARAM>(HM_RESOURCEID));
    return 0;
  }
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_Summary());
  if (msg == GUI_CREATE) {
    SummaryCreate();
    return 0;
  }
  // Without a handle there are no controls to serve, so such messages take the default path.
  if (DLG_Summary().Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      // Ends the modal run started by Process in SummaryCommand. Other commands are swallowed by
      // the return below.
      if (SHORT1FROMMP(mp1) == DID_CANCEL) DLG_Summary().Dismiss(1);
      return 0;
    case WM_DRAWITEM: return RibbonDraw(SHORT1FROMMP(mp1), reinterpret_cast<const OWNERITEM*>(mp2));
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void SummaryCommand() {
  // The totals are the build's: while one runs they are being written.
  if (Graphs().GraphThread) return;
  _WINDOW& dlg = DLG_Summary();
  dlg.Set(nullptr, kDlgSummary, "Dialog", DLG_SummaryProc);
  if (!dlg.Load(&Frame1())) return;
  // Between load and run: the controls must exist to be filled, and Process does not return until
  // the dialog is dismissed.
  SummaryFill();
  dlg.Process();
  // Each run ends with the window destroyed, so the next one is created anew and reads the totals
  // of the latest build.
  dlg.Unload();
}
