// The Adjust dialog (template 3079): the widths of the report's variable columns set by hand,
// kept in "qdhub.ini", application "Report", apart for the budget report, the summary report
// and all others; Reset of a row brings back the width measured for the last report built.
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"
#include "reports/RunState.h"
#include "reports/builders/ReportLines.h"
#include "reports/preview/SettingsDialogs.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kGroup = 3080, kOK = 3024, kHelpButton = 3026;
constexpr std::int32_t kTextTitle = 72, kTextGroup = 541;
// Upper end of each spin button's range; the lower end is 0, so a column can be set from 0 to 100.
constexpr LONG kWidest = 100;
// With SPBS_READONLY the value changes only through the arrows, so no typed text has to be checked
// when OK reads it.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_READONLY | SPBS_JUSTCENTER | SPBS_MASTER | WS_TABSTOP | WS_GROUP;

// A row: label, spin button, Reset button, the width it shows, the measured width's key and
// the keys its chosen width is kept under for all reports, budgets and summaries (nullptr:
// the family keeps no such width).
struct Row {
  USHORT label, spin, reset;
  std::int32_t text;
  // Points at the run's shared width itself, not at a copy: a write through it by Reset or OK is
  // the new column width.
  short* width;
  const char* max;
  const char* all;
  const char* bud;
  const char* sum;
};
// A nullptr key means the row's width is not stored for that family: budgets keep no account
// width, and summaries keep only the code width.
const Row kRows[] = {
    {3081, 3082, 3083, 291, &WidthCode, "MaxCode", "AllCodeAdjust", "BudCodeAdjust", "SumCodeAdjust"},
    {3084, 3085, 3086, 292, &WidthPayee, "MaxPayee", "AllPayeeAdjust", "BudPayeeAdjust", nullptr},
    {3087, 3088, 3089, 293, &WidthMemo, "MaxMemo", "AllMemoAdjust", "BudMemoAdjust", nullptr},
    {3090, 3091, 3092, 110, &WidthCat, "MaxCat", "AllCatAdjust", "BudCatAdjust", nullptr},
    {3093, 3094, 3095, 191, &WidthAcct, "MaxAccount", "AllAcctAdjust", nullptr, nullptr},
};

// One row of the template. Dialog units count upwards from the bottom edge, so the rows run from y
// 106 at the top to y 34, 18 units apart; the label stands 2 units higher to line up with the text
// in the spin button.
#define QD_ROW(y, label, spin, reset, text)                                              \
  {WC_STATIC, label, text, 14, y + 2, 72, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},           \
      {WC_SPINBUTTON, spin, "", 90, y, 40, 12, kSpin},                                   \
      {WC_BUTTON, reset, "Reset", 136, y, 40, 12, BS_PUSHBUTTON | WS_TABSTOP}

const DLGTEMPLATE kTemplate = {
    kAdjustTemplate, nullptr, "Adjust", 0, 0, 192, 138, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kGroup, "Field", 8, 28, 176, 104, SS_GROUPBOX},
        QD_ROW(106, 3081, 3082, 3083, "~Code"),
        QD_ROW(88, 3084, 3085, 3086, "~Description"),
        QD_ROW(70, 3087, 3088, 3089, "~Memo"),
        QD_ROW(52, 3090, 3091, 3092, "C~ategory"),
        QD_ROW(34, 3093, 3094, 3095, "Acc~ount"),
        {WC_BUTTON, kOK, "~OK", 8, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 62, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "~Help", 116, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};
#undef QD_ROW

HWND Item(USHORT id) { return WinWindowFromID(DLG_Adjust.Handle(), id); }

void SpinSet(const Row& r) { WinSendMsg(Item(r.spin), SPBM_SETCURRENTVALUE, static_cast<MPARAM>(*r.width), 0); }

// Fills the texts first, then gives each spin button its range and the width now in use.
void DLG_AdjustCreate() {
  WinCentreOn(GuiDesktopWindow(), &DLG_Adjust);
  WinSetWindowText(DLG_Adjust.Handle(), StrFromTable(kTextTitle).c_str());
  DLG_Adjust.Control(kGroup)->SetText(StrFromTable(kTextGroup));
  String used("");
  const std::pair<USHORT, std::int32_t> marked[] = {{kOK, 50},   {kHelpButton, 51}, {DID_CANCEL, 52}, {3081, 291},
                                                    {3084, 292}, {3090, 110},       {3087, 293},      {3093, 191}};
  for (const auto& [id, text] : marked) DLG_Adjust.Control(id)->SetText(TildeIt(text, &used));
  for (const Row& r : kRows) {
    // The range comes before the value, because a spin button takes a value only within its
    // limits.
    WinSendMsg(Item(r.spin), SPBM_SETLIMITS, static_cast<MPARAM>(kWidest), 0);
    SpinSet(r);
  }
}

// Writes the measured width to the shared width and then shows it, so the spin button and the
// variable agree before OK is pressed.
void DLG_AdjustPB_ResetClick(const Row& r) {
  ProfileHandle ini{String(kSettingsProfile)};
  std::int16_t measured = 0;
  // A result of 0 means the entry was read; otherwise the width stays, and the spin button goes
  // back to it. The size 2 must match the 16-bit variable.
  if (PrfGetStruct(ini.get(), kWidthsApp, r.max, &measured, 2, 1) == 0) *r.width = measured;
  SpinSet(r);
}

// The key a row's chosen width is kept under for the report shown.
const char* AdjustKey(const Row& r) {
  // The result may be nullptr, which the caller must test before it writes to the profile.
  if (ReportType == kReportBudgets) return r.bud;
  if (ReportType == kReportSummary) return r.sum;
  return r.all;
}

// Works in two passes: the spin buttons are read into the shared widths, then the widths are
// stored under the keys of the current report type.
void DLG_AdjustPB_OKClick() {
  for (const Row& r : kRows) {
    // A row that is not visible keeps its width, whatever its spin button holds.
    if (!DLG_Adjust.Control(r.spin)->IsVisible()) continue;
    LONG value = 0;
    // A buffer size of 0 makes the spin button return a number in value instead of text;
    // SPBQ_DONOTUPDATE leaves its own field as it is.
    WinSendMsg(Item(r.spin), SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    *r.width = static_cast<short>(value);
  }
  {
    // The inner block ends the profile handle's life before the dialog is dismissed and the
    // preview repainted.
    ProfileHandle ini{String(kSettingsProfile)};
    // Rows skipped above are stored too, with their unchanged width, as long as the family has a
    // key for them.
    for (const Row& r : kRows)
      if (const char* key = AdjustKey(r)) PrfPutStruct(ini.get(), kWidthsApp, key, r.width, 2, 1);
  }
  DLG_Adjust.Dismiss(2);
  // The preview may have no window; when it has one, its whole area is invalidated, since one
  // changed width moves the columns after it.
  if (Frame2.Handle()) {
    RECTL all{0, 0, PreviewCx, PreviewCy};
    WinInvalidateRect(Frame2.Handle(), &all, TRUE);
  }
}

void Command(USHORT id) {
  // A Reset id belongs to a single row, so the command ends with the first match.
  for (const Row& r : kRows)
    if (id == r.reset) return DLG_AdjustPB_ResetClick(r);
  if (id == kOK) DLG_AdjustPB_OKClick();
  if (id == DID_CANCEL) DLG_Adjust.Dismiss(0);
}

}  // namespace

MRESULT DLG_AdjustWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Help is answered before the handle test below, as it needs no control of the dialog.
  if (msg == WM_HELP) {
    if (hwndHelp) WinSendMsg(static_cast<HWND>(hwndHelp), HM_DISPLAY_HELP, 1153, HM_RESOURCEID);
    return 0;
  }
  // The handlers reach their controls through DLG_Adjust, so messages that come while it has no
  // handle get the default handling.
  if (!DLG_Adjust.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DLG_AdjustCreate(); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE: DLG_Adjust.Dismiss(0); return 0;
    default: return LookDialogDefault(hwnd, msg, mp1, mp2);
  }
}

void AdjustTemplateRegister() { WinRegisterDlgTemplate(ReportsModule(), kTemplate); }
