// The range balance dialog (template 3037) and its worker tRangeBalance, which computes the
// range (RangeCompute) and hands its lines to the detail list window in one batch.
#include "balances/Range.h"
#include "balances/Windows.h"
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"

namespace {

constexpr USHORT kGroup = 3038, kStartLabel = 3008, kStart = 3009, kEndCal = 3010, kEndLabel = 3011, kEnd = 3012,
                 kStartCal = 3013, kInclusive = 3039, kIncludePosted = 3040, kExpand = 3041;
constexpr std::int32_t kTextTitle = 491, kTextFrom = 320, kTextTo = 321, kTextInclusive = 492,
                       kTextIncludePosted = 493, kTextExpand = 494, kTextEndBeforeStart = 495,
                       kTextInclusiveShort = 497, kTextResult = 451, kTextOk = 50, kTextCancel = 52, kTextHelp = 51;

// Window coordinates run upwards from the bottom edge, so the start date at y 86 stands above the
// end date at y 70. The expand box starts disabled because it depends on the box above it. The
// hidden mode field holds "3", which ZoomLoadFor copies into the detail list window; DZoomChoose
// acts on "1" alone, so the OK of a range list just closes it.
const DLGTEMPLATE kTemplate = {
    kRangeTemplate, nullptr, "Range Balance", 0, 0, 200, 110, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kGroup, "", 4, 24, 192, 82, SS_GROUPBOX},
        {WC_STATIC, kStartLabel, "From:", 10, 86, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kStart, "", 54, 86, 56, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {GUI_PICBUTTON, kStartCal, "", 114, 84, 14, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kEndLabel, "To:", 10, 70, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kEnd, "", 54, 70, 56, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {GUI_PICBUTTON, kEndCal, "", 114, 68, 14, 12, PBS_NOPOINTERFOCUS},
        {WC_BUTTON, kInclusive, "Include end date", 10, 54, 180, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kIncludePosted, "Include postdated", 10, 42, 180, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kExpand, "Expand postdated", 20, 30, 170, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 60, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 114, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
        {WC_ENTRYFIELD, kFieldCard, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldAccount, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldMode, "3", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldCaller, "0", 0, 0, 10, 8, WS_HIDE},
    }};

_WINDOW& Dialog() { return BalancesWin().range; }
HWND Dlg() { return Dialog().Handle(); }

// Proposes the current month as a whole, from day 1 to the day GetMaxDay gives: opened in February
// 2024, the fields show the 1st and the 29th. The help hook set here is released at WM_DESTROY.
void DLG_RangeCreate(HWND hwnd) {
  BalancesHookHelp();
  _WINDOW* font = BalancesWin().fontWindow ? BalancesWin().fontWindow : GuiDesktopWindow();
  WinCentreOn(font, &Dialog());
  if (font != GuiDesktopWindow() && font->Handle()) GuiSetFont(&Dialog(), GuiGetFont(font));
  const double now = GuiNow();
  const auto y = static_cast<short>(GuiYear(now)), mo = static_cast<short>(GuiMonth(now));
  SetItemText(hwnd, kStart, DateFormat(y, mo, 1));
  SetItemText(hwnd, kEnd, DateFormat(y, mo, GetMaxDay(y, mo)));
  WinCheckButton(hwnd, kInclusive, 1);
  CalendarButtonImage(hwnd, kStartCal);
  CalendarButtonImage(hwnd, kEndCal);
  WinSetWindowText(hwnd, Text(kTextTitle).c_str());
  String used("");
  SetItemText(hwnd, kStartLabel, TildeIt(kTextFrom, &used) + String(":"));
  SetItemText(hwnd, kEndLabel, TildeIt(kTextTo, &used) + String(":"));
  SetItemText(hwnd, kInclusive, TildeIt(kTextInclusive, &used));
  SetItemText(hwnd, kIncludePosted, TildeIt(kTextIncludePosted, &used));
  SetItemText(hwnd, kExpand, TildeIt(kTextExpand, &used));
  SetItemText(hwnd, DID_OK, TildeIt(kTextOk, &used));
  SetItemText(hwnd, DID_CANCEL, TildeIt(kTextCancel, &used));
  SetItemText(hwnd, kHelpButton, TildeIt(kTextHelp, &used));
}

// The field is rewritten on each return from the picker, so a date typed in another form comes
// back in DateFormat's form.
void DLG_RangeCalendar(HWND hwnd, USHORT field) {
  short y = 0, mo = 0, d = 0;
  DateParse(ItemText(hwnd, field), &y, &mo, &d);
  CalendarPickDate(&Dialog(), &y, &mo, &d, BalancesModule().help);
  SetItemText(hwnd, field, DateFormat(y, mo, d));
}

ULONG HelpPanelFor(USHORT id) {
  switch (id) {
    case kStart: case kEnd: return 1222;
    case kInclusive: return 1223;
    case kIncludePosted: return 1224;
    case kExpand: return 1225;
    default: return 1221;
  }
}

}  // namespace

MRESULT DLG_RangeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    // An id of 0 in the message names no control, so the panel is then chosen by the control that
    // has the focus.
    case WM_HELP: BalancesShowHelp(HelpPanelFor(SHORT1FROMMP(mp1) ? SHORT1FROMMP(mp1) : FocusId())); return 0;
    case WM_CHAR:
      if (DateFieldKey(kStart, kEnd, mp1, mp2)) return 1;
      break;
    case GUI_CREATE: DLG_RangeCreate(hwnd); return 0;
    case WM_CONTROL:
      if ((SHORT1FROMMP(mp1) == kStartCal || SHORT1FROMMP(mp1) == kEndCal) && SHORT2FROMMP(mp1) == PBN_CLICKED) {
        // The calendar runs modally: after the click has ended, as a push button's command.
        WinPostMsg(hwnd, WM_COMMAND, SHORT1FROMMP(mp1), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
      }
      // A quick second click arrives as BN_DBLCLICKED. Without that case the expand box could stay
      // out of step with this one.
      if (SHORT1FROMMP(mp1) == kIncludePosted && (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
        const bool on = WinQueryButtonCheckstate(hwnd, kIncludePosted) == 1;
        // The worker reads the expand box's check mark without asking whether the box is enabled,
        // so a mark left on a disabled box would still expand the repetitions.
        if (!on) WinCheckButton(hwnd, kExpand, 0);
        WinEnableControl(hwnd, kExpand, on);
        return 0;
      }
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          // The thread test must come first: ZoomLoadFor unloads a detail list window that is
          // still open, which would take it away from a running worker. The stop flag is cleared
          // before the thread starts, or a stop left from an earlier Cancel would end the new run.
          if (BalancesWin().rangeThread.IsNull() && ZoomLoadFor(&Dialog())) {
            BalancesModule().stop = 0;
            BalancesWin().rangeThread = GuiCreateThread(tRangeBalance, 0, &Dialog());
          }
          return 0;
        case DID_CANCEL:
          // While the worker runs, Cancel only asks it to stop and the dialog stays open; a Cancel
          // after the thread has ended closes it. OK is enabled at once, but pressing it does
          // nothing until GUI_THREAD_ENDED has emptied rangeThread.
          if (!BalancesWin().rangeThread.IsNull()) {
            BalancesModule().stop = 1;
            WinEnableControl(hwnd, DID_OK, TRUE);
          } else {
            Dialog().Dismiss(0);
          }
          return 0;
        case kStartCal: DLG_RangeCalendar(hwnd, kStart); return 0;
        case kEndCal: DLG_RangeCalendar(hwnd, kEnd); return 0;
        default: return 0;
      }
    case GUI_THREAD_ENDED:
      // Covers the worker's exits that leave OK disabled, such as a record set that could not be
      // opened. The empty Thread is what lets the next OK start a run.
      WinEnableControl(hwnd, DID_OK, TRUE);
      BalancesWin().rangeThread = Thread();
      return 0;
    case WM_DESTROY: BalancesReleaseHelp(); break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void RangeRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

void BalanceRange(short card, short account, _WINDOW* owner, std::int32_t hwndLedger, std::int32_t hwndHelp,
                  short domestic) {
  BalancesRunDialog(Dialog(), kRangeTemplate, DLG_RangeProc, card, account, owner, hwndLedger, hwndHelp,
                    domestic);
}

// Runs on its own thread and takes its inputs straight from the dialog's controls. The help hook
// belongs to a thread's queue, so the worker sets one for itself, and each way out has to release
// it before the thread ends.
void tRangeBalance() {
  BalancesModuleData& m = BalancesModule();
  const HWND dlg = Dlg();
  RangeInputs in;
  in.includePostdated = WinQueryButtonCheckstate(dlg, kIncludePosted) == 1;
  in.inclusive = WinQueryButtonCheckstate(dlg, kInclusive) == 1;
  in.expandPostdated = WinQueryButtonCheckstate(dlg, kExpand) == 1;
  BalancesHookHelp();
  const String startText = ItemText(dlg, kStart), endText = ItemText(dlg, kEnd);
  if (DateParse(startText, &in.startYear, &in.startMonth, &in.startDay) != kDateRead ||
      DateParse(endText, &in.endYear, &in.endMonth, &in.endDay) != kDateRead) {
    BalancesReleaseHelp();
    Thread::Exit(0);
  }
  double to = GuiDateTime(in.endYear, in.endMonth, in.endDay);
  // Dates count in days here, so 1.0 less is the day before. From 1 March to 1 March is a range of
  // one day when the end is included; otherwise it would end on the last of February, before its
  // start, and the message appears. This value serves the check only: RangeCompute gets the dates
  // as entered, with the flag.
  if (!in.inclusive) to -= 1.0;
  if (to < GuiDateTime(in.startYear, in.startMonth, in.startDay)) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), Text(kTextEndBeforeStart).c_str(), "Quondar", 5031,
                  MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
    BalancesReleaseHelp();
    Thread::Exit(0);
  }
  m.helpMode = kHelpModeRange;
  WinEnableControl(dlg, DID_OK, FALSE);
  // Empties the list and switches off its updating, which ZoomShow switches on again once the
  // lines are in.
  ZoomPrepareOk();
  String title = Text(kTextResult) + String(" -- ") + startText + String(" - ") + endText;
  if (in.inclusive) title += String(" (") + Text(kTextInclusiveShort) + String(")");
  WinSetWindowText(BalancesZoomWindow(), title.c_str());
  std::vector<DetailLine> lines;
  // The widths go straight into the module data, where DZoomDrawItem reads them to place the
  // columns, so they must be complete before the window is shown.
  const short r = RangeCompute(m.card, m.account, in, &lines, &m.widths);
  if (r == kRangeNoFile) {
    BalancesReleaseHelp();
    Thread::Exit(1);
  }
  // The lines gathered so far are dropped and the detail list window stays hidden. The next run's
  // ZoomLoadFor, or the end of the dialog, unloads it.
  if (r == kRangeStopped) {
    WinEnableControl(dlg, DID_OK, TRUE);
    BalancesReleaseHelp();
    Thread::Exit(0);
  }
  ZoomAppendLines(lines);
  ZoomShow();
  BalancesReleaseHelp();
}
