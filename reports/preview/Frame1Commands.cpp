// The preview frame's commands: the six reports with the stages each starts, the dialogs that
// set a report up, the font, printing, and the thread-ended handler that chains the stages.
#include <cstdio>

#include "common/Dates.h"
#include "common/WinPos.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "reports/RunState.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageScroll.h"
#include "reports/preview/PreviewWindows.h"
#include "reports/preview/PrintReport.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kSubtotalGroupings = 3001, kSummarizeItems = 3074, kSummarizePeriods = 3076, kSummarizeZero = 3077;
constexpr USHORT kOptionsFrom = 3009, kOptionsTo = 3012;
constexpr ULONG kPanelOneYear = 5025, kPanelOneAccount = 5026;
constexpr std::int32_t kTextOneYear = 305, kTextOneAccount = 306;

HINI ReportProfile() { return static_cast<HINI>(hIniReport); }

bool OptionRead(const char* key, String* value) {
  String v[1] = {String("")};
  if (PrfGetString(ReportProfile(), "PrintOptions", key, v, 1) != 0) return false;
  *value = v[0];
  return true;
}

// Binds a dialog of the library to its template with the frame as owner; false when its
// procedure or template is not there.
bool DialogLoad(_WINDOW& dlg, USHORT id, PFNWP proc) {
  if (!proc) return false;
  dlg.Set(nullptr, id, "Dialog", proc, ReportsModule());
  return dlg.Load(&Frame1);
}

LONG DialogRun(_WINDOW& dlg, USHORT id, PFNWP proc) {
  if (!DialogLoad(dlg, id, proc)) return -1;
  return dlg.Process();
}

// The steps the report commands share. SavedColumns holds the columns the user chose (Report
// Settings keeps it); the Summary shows its own two and leaves the choice as it was.
void ColumnsRestore() {
  short* flags[] = {&bDate, &bCode, &bInfo, &bMemo, &bCat, &bClr};
  for (int i = 0; i < 6; ++i) *flags[i] = SavedColumns[i];
}
void ColumnsForSummary() {
  bDate = bCode = 1;
  bInfo = bMemo = bCat = bClr = 0;
}
void Clear() {
  if (ReportLineCount != 0) ReportLinesFree();
  PreviewRepaint();
}
void Scroll(short last, bool enabled) {
  if (!hwndPreviewHScroll) return;
  PreviewHorzPos = 0;
  WinSendMsg(hwndPreviewHScroll, SBM_SETSCROLLBAR, 0, MPFROM2SHORT(0, static_cast<USHORT>(last)));
  WinEnableWindow(hwndPreviewHScroll, enabled ? TRUE : FALSE);
}

// Steps 1 and 2 of every report command: the type, and the options that must exist.
struct CommandStart {
  short remembered;
  bool ok = true;
  explicit CommandStart(short type) : remembered(ReportType) {
    ReportType = type;
    String from;
    if (OptionRead("szFrom", &from)) return;
    // The preview opens only after the options were stored; without them, ask for them.
    if (!DialogLoad(Main, kOptionsTemplate, ReportDialogs().options)) {
      ok = false;
      return;
    }
    const LONG r = Main.Process();
    Main.Unload();
    if (r == DID_CANCEL) ok = false;
    else ReportType = type;
  }
};

void MessageShow(std::int32_t text, ULONG panel) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", panel,
                MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

const ReportStageTable& S() { return ReportStages(); }

}  // namespace

void Frame1M_TransactionsClick() {
  CommandStart start(kReportTransactions);
  if (!start.ok) return;
  // The subtotal pass reads the items of the dialog shown last: it stays until the pass ends.
  if (!ThreadSubtotal.IsNull()) return;
  ColumnsRestore();
  Clear();
  Scroll(3, true);
  // Without a Subtotal dialog the report has no subtotals.
  short grouping = 0;
  if (DLG_Subtotal.Handle()) DLG_Subtotal.Unload();
  if (ReportDialogs().subtotal) {
    if (DialogRun(DLG_Subtotal, kSubtotalTemplate, ReportDialogs().subtotal) != 1) {
      DLG_Subtotal.Unload();
      return;
    }
    grouping = DLG_Subtotal.Control(kSubtotalGroupings)->Selection();
  }
  PreviewStatusText(kStatusReport, StrFromTable(103));
  ReportGrouping = grouping;
  ReportWorkFile = String(TransactionsWorkFileOf(ReportGrouping));
  if (!ReportRunFileExists(kTransactionsWorkFile)) StageStart(ThreadGenerate, S().tTransGenerate);
  else if (ReportGrouping < kFirstItemGrouping) BuildReadFile();
  else if (ThreadGenerate.IsNull()) StageStart(ThreadSubtotal, S().tPreSubtotal);
}

void Frame1M_BudgetsClick() {
  CommandStart start(kReportBudgets);
  if (!start.ok) return;
  String from(""), to("");
  OptionRead("szFrom", &from);
  OptionRead("szTo", &to);
  short y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  DateParse(from, &y1, &m1, &d1);
  DateParse(to, &y2, &m2, &d2);
  if (y1 != y2) {
    MessageShow(kTextOneYear, kPanelOneYear);
    return;
  }
  ColumnsRestore();
  Clear();
  Scroll(2, true);
  // Its OK starts the stages; it stays up, without a loop of its own.
  if (DialogLoad(DLG_BudOptions, kBudgetOptionsTemplate, ReportDialogs().budgetOptions)) {
    DLG_BudOptions.Activate();
    DLG_BudOptions.Show();
  }
}

// Cheque usage and fees: the transactions pass first when it has not run, else their own.
void SecondStageReport(const char* workFile, ReportStage own) {
  ReportGrouping = 0;
  ColumnsRestore();
  Clear();
  ReportWorkFile = String(workFile);
  if (!ReportRunFileExists(kTransactionsWorkFile)) {
    StageStart(ThreadGenerate, S().tTransGenerate);
    return;
  }
  ReportRunFileRemove(workFile);
  StageStart(ThreadGenerate, own);
}

void Frame1M_ChequeUsageClick() {
  CommandStart start(kReportChequeUsage);
  PreviewStatusText(kStatusReport, StrFromTable(278));
  if (!start.ok) return;
  Scroll(0, false);
  SecondStageReport(kChequeWorkFile, S().tGetChequeRecs);
}

void Frame1M_UnreconciledClick() {
  CommandStart start(kReportUnreconciled);
  if (!start.ok) return;
  PreviewStatusText(kStatusReport, StrFromTable(279));
  if (!ThreadGenerate.IsNull()) {
    ReportType = start.remembered;
    return;
  }
  ReportGrouping = 0;
  ColumnsRestore();
  Clear();
  Scroll(3, true);
  ReportWorkFile = String(kUnclearedWorkFile);
  ReportRunFileRemove(kUnclearedWorkFile);
  StageStart(ThreadGenerate, S().tUnclearedGenerate);
}

void Frame1M_FeesClick() {
  CommandStart start(kReportFees);
  if (!start.ok) return;
  const String keys = PrfGetKeys(ReportProfile(), "PrintAccounts");
  if (keys.str().find('\t') != std::string::npos) {
    MessageShow(kTextOneAccount, kPanelOneAccount);
    ReportType = start.remembered;
    Frame1M_OptionsClick();
    return;
  }
  PreviewStatusText(kStatusReport, StrFromTable(280));
  Scroll(3, true);
  SecondStageReport(kFeesWorkFile, S().tGetCodeRecs);
}

void Frame1M_SummaryClick() {
  CommandStart start(kReportSummary);
  if (!start.ok) return;
  if (DialogRun(DLG_Summarize, kSummarizeTemplate, ReportDialogs().summarize) != 1) {
    DLG_Summarize.Unload();
    ReportType = start.remembered;
    return;
  }
  PreviewStatusText(kStatusReport, StrFromTable(281));
  ReportWorkFile = String(kSummaryWorkFile);
  ColumnsForSummary();
  Clear();
  Scroll(0, false);
  SummaryItemKind = DLG_Summarize.Control(kSummarizeItems)->Selection();
  ReportGrouping = DLG_Summarize.Control(kSummarizePeriods)->Selection();
  bZeroAmounts = DLG_Summarize.Control(kSummarizeZero)->GetCheck();
  if (!ReportRunFileExists(kTransactionsWorkFile)) {
    StageStart(ThreadGenerate, S().tTransGenerate);
    return;
  }
  ReportRunFileRemove(kSummaryWorkFile);
  StageStart(ThreadSummary, S().tPreSummary);
}

void Frame1M_OptionsClick() {
  if (!DialogLoad(Main, kOptionsTemplate, ReportDialogs().options)) return;
  const HINI ini = ReportProfile();
  _WINDOW* accounts = Main.Control(3004);
  for (const String& key : PrfKeyNames(ini, "PrintAccounts")) {
    std::int16_t handle = 0;
    if (PrfGetStruct(ini, "PrintAccounts", key, &handle, 2, 1) != 0) continue;
    for (LONG i = 0; i < accounts->ItemCount(); ++i)
      if (accounts->GetItemHandle(i) == handle) accounts->Select(i);
  }
  String v;
  if (OptionRead("szFrom", &v)) Main.Control(kOptionsFrom)->SetText(v);
  if (OptionRead("szTo", &v)) Main.Control(kOptionsTo)->SetText(v);
  std::int16_t standard = 0;
  if (PrfGetStruct(ini, "PrintOptions", "bDoStandard", &standard, 2, 1) == 0) Main.Control(3016)->SetCheck(standard);
  Main.Process();
  Main.Unload();
}

void Frame1M_SettingsClick() {
  const String font = PageFont();
  if (DialogRun(DLG_Settings, kSettingsTemplate, ReportDialogs().settings) > 0) {
    ReportTitle = DLG_Settings.Control(3021)->GetText();
    ReportSubtitle = DLG_Settings.Control(3023)->GetText();
    // The Budgets and Summary reports show columns of their own: their boxes are no choice.
    if (ReportType != kReportBudgets && ReportType != kReportSummary) {
      short* flags[] = {&bPaginate, &bDate, &bCode, &bInfo, &bMemo, &bAcct, &bCat, &bClr};
      const USHORT ids[] = {3056, 3058, 3059, 3060, 3061, 3068, 3062, 3063};
      for (int i = 0; i < 8; ++i) *flags[i] = DLG_Settings.Control(ids[i])->GetCheck();
      // The choice lasts: the next report command restores these columns.
      const short chosen[] = {bDate, bCode, bInfo, bMemo, bCat, bClr};
      for (int i = 0; i < 6; ++i) SavedColumns[i] = chosen[i];
    }
  } else if (PageFont() != font) {
    // A font recalled from a saved setting lasts only with OK.
    PageFontSet(font);
  }
  DLG_Settings.Unload();
}

void Frame1M_AdjustClick() {
  if (!DialogLoad(DLG_Adjust, kAdjustTemplate, ReportDialogs().adjust)) return;
  String used("");
  DLG_Adjust.Control(3024)->SetText(TildeIt(50, &used));
  DLG_Adjust.Control(3026)->SetText(TildeIt(51, &used));
  DLG_Adjust.Control(DID_CANCEL)->SetText(TildeIt(52, &used));
  if (ReportType == kReportBudgets) {
    const std::pair<USHORT, std::int32_t> labels[] = {{3081, 110}, {3084, 287}, {3087, 288}, {3090, 289}};
    for (auto [id, text] : labels) DLG_Adjust.Control(id)->SetText(StrFromTable(text));
    for (USHORT id : {3093, 3094, 3095}) DLG_Adjust.Control(id)->Hide();
  } else if (ReportType == kReportSummary) {
    static constexpr std::int32_t kItem[] = {290, 110, 114, 291};
    if (SummaryItemKind >= 0 && SummaryItemKind <= 3) DLG_Adjust.Control(3081)->SetText(StrFromTable(kItem[SummaryItemKind]));
    for (USHORT id = 3084; id <= 3095; ++id) DLG_Adjust.Control(id)->Hide();
  }
  DLG_Adjust.Process();
  DLG_Adjust.Unload();
}

void Frame1M_FontClick() {
  String font = PageFont();
  if (FontSelect(&Frame1, &font, font, hwndHelp) != 0) return;
  PageFontSet(font);
  PrfPutString(static_cast<HINI>(ReportSharedIni()), "Settings", "MainFont", &font, 1);
}

void Frame1M_PrintClick() {
  if (!ThreadPrint.IsNull()) return;
  // The print thread prints this copy: the commands stay free to rebuild the lines meanwhile.
  PrintCopyTake();
  StageStart(ThreadPrint, S().tPrint);
}

void Frame1Command(USHORT id) {
  switch (id) {
    case kCmdOptions: Frame1M_OptionsClick(); break;
    case kCmdSettings: Frame1M_SettingsClick(); break;
    case kCmdAdjust: Frame1M_AdjustClick(); break;
    case kCmdTransactions: Frame1M_TransactionsClick(); break;
    case kCmdBudgets: Frame1M_BudgetsClick(); break;
    case kCmdChequeUsage: Frame1M_ChequeUsageClick(); break;
    case kCmdUnreconciled: Frame1M_UnreconciledClick(); break;
    case kCmdFees: Frame1M_FeesClick(); break;
    case kCmdSummary: Frame1M_SummaryClick(); break;
    case kCmdClose:
      if (Frame1Close() == 1) Frame1.Dismiss(0);
      break;
    case kCmdFont: Frame1M_FontClick(); break;
    case kCmdPrint: Frame1M_PrintClick(); break;
    case kCmdPrinterSetup: Print_SetPrinter(); break;
    default: break;
  }
}

namespace {

// After the first stage, by the report type: its own stage, or the reading of its file.
void AfterFirstStage() {
  switch (ReportType) {
    case kReportTransactions:
      if (ReportGrouping >= kFirstItemGrouping && ThreadSubtotal.IsNull()) {
        if (!DLG_Subtotal.Handle() && !DialogLoad(DLG_Subtotal, kSubtotalTemplate, ReportDialogs().subtotal)) return;
        if (DLG_Subtotal.Process() == 1) StageStart(ThreadSubtotal, S().tPreSubtotal);
        else DLG_Subtotal.Unload();
      } else if (ReportGrouping < kFirstItemGrouping) {
        BuildReadFile();
      }
      break;
    case kReportBudgets:
      if (!ReportRunFileExists(kBudgetWorkFile)) StageStart(ThreadBudget, S().tGetBudgetRecs);
      else BuildReadFile();
      break;
    case kReportChequeUsage:
      if (!ReportRunFileExists(kChequeWorkFile)) StageStart(ThreadGenerate, S().tGetChequeRecs);
      else BuildReadFile();
      break;
    case kReportUnreconciled: BuildReadFile(); break;
    case kReportFees:
      if (!ReportRunFileExists(kFeesWorkFile)) StageStart(ThreadGenerate, S().tGetCodeRecs);
      else BuildReadFile();
      break;
    case kReportSummary:
      ReportRunFileRemove(kSummaryWorkFile);
      StageStart(ThreadSummary, S().tPreSummary);
      break;
    default: break;
  }
}

}  // namespace

// A stage ended leaves the gauge as far as it got, for the reading after it to go on from;
// a report that failed, and the print run, leave it at rest.
void Frame1ThreadEnded(Thread ended, LONG exitCode) {
  PreviewGaugeColours(true);
  PreviewStatusText(kStatusProgress, String(""));
  if (!ThreadBudget.IsNull() && ended == ThreadBudget) {
    ThreadBudget = Thread();
    DLG_BudOptions.Unload();
    BuildReadFile();
  } else if (!ThreadSubtotal.IsNull() && ended == ThreadSubtotal) {
    if (DLG_Subtotal.Handle()) DLG_Subtotal.Unload();
    ThreadSubtotal = Thread();
    BuildReadFile();
  } else if (!ThreadPrint.IsNull() && ended == ThreadPrint) {
    ThreadPrint = Thread();
    PreviewGaugeSet(0);
  } else if (!ThreadSummary.IsNull() && ended == ThreadSummary) {
    ThreadSummary = Thread();
    DLG_Summarize.Unload();
    BuildReadFile();
  } else if (!ThreadGenerate.IsNull() && ended == ThreadGenerate) {
    ThreadGenerate = Thread();
    if (exitCode != 0) {
      PreviewGaugeSet(0);
      if (ReportLineCount > 0) ReportLinesFree();
      PreviewRepaint();
      return;
    }
    AfterFirstStage();
  }
}
