// The balance forecast dialog (template 3006) and its worker tForecast. The worker reads
// the dialog's controls, computes the forecast (ForecastCompute) and hands the lines to
// the detail list window in one batch.
#include "balances/Windows.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/National.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "store/Accounts.h"

namespace {

constexpr USHORT kGroup = 3007, kFromLabel = 3008, kFrom = 3009, kFromCal = 3010, kToLabel = 3011, kTo = 3012,
                 kToCal = 3013, kRate1Label = 3014, kSep1 = 3015, kRate1 = 3016, kFrame = 3017,
                 kRate2Label = 3018, kRate2 = 3019, kMinLabel = 3020, kMinimum = 3021, kMinMonthly = 3022,
                 kCompoundFrame = 3023, kCompound = 3024, kCarriedLabel = 3025, kCarried = 3026, kSep2 = 3030;
constexpr std::int32_t kTextTitle = 481, kTextGroup = 450, kTextFrom = 320, kTextTo = 321, kTextRate = 890,
                       kTextMinimum = 315, kTextMinMonthly = 314, kTextCompound = 892, kTextCarried = 132,
                       kTextOk = 50, kTextCancel = 52, kTextHelp = 51;

// The minimum, the carried interest and both check boxes start disabled; RateRules and the
// Compound box enable them once they have a use.
const DLGTEMPLATE kTemplate = {
    kForecastTemplate, nullptr, "Balance Forecast", 0, 0, 236, 152, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    nullptr,
    {
        {WC_STATIC, kGroup, "Balance Forecast", 4, 24, 228, 124, SS_GROUPBOX},
        {WC_STATIC, kFromLabel, "From:", 10, 124, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kFrom, "", 54, 124, 56, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {GUI_PICBUTTON, kFromCal, "", 114, 122, 14, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kToLabel, "To:", 10, 108, 40, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kTo, "", 54, 108, 56, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {GUI_PICBUTTON, kToCal, "", 114, 106, 14, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kFrame, "", 8, 62, 220, 40, SS_GROUPBOX},
        {WC_STATIC, kRate1Label, "Interest rate 1:", 12, 88, 80, 8, SS_TEXT | DT_MNEMONIC},
        {WC_STATIC, kSep1, "", 94, 88, 6, 8, SS_TEXT},
        {WC_ENTRYFIELD, kRate1, "", 102, 88, 40, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kRate2Label, "Interest rate 2:", 12, 76, 80, 8, SS_TEXT | DT_MNEMONIC},
        {WC_STATIC, kSep2, "", 94, 76, 6, 8, SS_TEXT},
        {WC_ENTRYFIELD, kRate2, "", 102, 76, 40, 8, ES_LEFT | ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kMinLabel, "Minimum balance:", 12, 64, 89, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kMinimum, "", 102, 64, 60, 8, ES_RIGHT | ES_MARGIN | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kMinMonthly, "Minimum monthly balance", 12, 50, 150, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kCompoundFrame, "", 8, 26, 220, 24, SS_GROUPBOX},
        {WC_BUTTON, kCompound, "Compound interest", 12, 36, 94, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kCarriedLabel, "Interest:", 108, 36, 52, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kCarried, "", 160, 36, 60, 8, ES_RIGHT | ES_MARGIN | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 60, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 114, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
        {WC_ENTRYFIELD, kFieldCard, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldAccount, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldMode, "2", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldCaller, "0", 0, 0, 10, 8, WS_HIDE},
    }};

_WINDOW& Dialog() { return BalancesWin().forecast; }
HWND Dlg() { return Dialog().Handle(); }
// Set once DLG_ForecastCreate has hooked the help, so that WM_DESTROY releases only a hook that
// was made. It stays false when the account could not be read.
bool g_hooked = false;

// A blank field and a field of zeros ("00") both count as no rate.
bool RateAbsent(const String& text) { return GuiStrTrim(text).IsEmpty() || ForecastRateRead(text).IsZero(); }

// Either rate is enough for the two interest options. The minimum balance only chooses between the
// rates, so it follows rate 2 alone and is touched only when that field may have changed.
void RateRules(HWND hwnd, bool rate2Changed) {
  const bool none = RateAbsent(ItemText(hwnd, kRate1)) && RateAbsent(ItemText(hwnd, kRate2));
  WinEnableControl(hwnd, kMinMonthly, !none);
  WinEnableControl(hwnd, kCompound, !none);
  if (rate2Changed) WinEnableControl(hwnd, kMinimum, !RateAbsent(ItemText(hwnd, kRate2)));
}

void DLG_ForecastCreate(HWND hwnd) {
  // The template's icons, shown whether or not the account can be read.
  CalendarButtonImage(hwnd, kFromCal);
  CalendarButtonImage(hwnd, kToCal);
  const BalancesModuleData& m = BalancesModule();
  _ACCOUNT acct;
  acct.hAccount = m.account;
  ProfileHandle cache;
  const short r = AccountRead(cache.cache(), m.card, &acct);
  cache.Close();
  // Without the account the dialog keeps the template's texts, has empty dates and hooks no help.
  if (r != 0) return;
  BalancesHookHelp();
  g_hooked = true;
  WinCentreOn(BalancesWin().fontWindow, &Dialog());
  const double now = GuiNow();
  const auto year = static_cast<short>(GuiYear(now));
  SetItemText(hwnd, kFrom, DateFormat(year, static_cast<short>(GuiMonth(now)), 1));
  // The range offered runs from the first of the current month to the end of the current year.
  SetItemText(hwnd, kTo, DateFormat(year, 12, 31));
  WinSetWindowText(hwnd, Text(kTextTitle).c_str());
  SetItemText(hwnd, kGroup, Text(kTextGroup));
  String used("");
  SetItemText(hwnd, kFromLabel, TildeIt(kTextFrom, &used) + String(":"));
  SetItemText(hwnd, kToLabel, TildeIt(kTextTo, &used) + String(":"));
  SetItemText(hwnd, DID_OK, TildeIt(kTextOk, &used));
  SetItemText(hwnd, DID_CANCEL, TildeIt(kTextCancel, &used));
  SetItemText(hwnd, kHelpButton, TildeIt(kTextHelp, &used));
  SetItemText(hwnd, kRate1Label, TildeIt(kTextRate, &used) + String(" 1:"));
  SetItemText(hwnd, kRate2Label, TildeIt(kTextRate, &used) + String(" 2:"));
  SetItemText(hwnd, kMinLabel, TildeIt(kTextMinimum, &used) + String(":"));
  SetItemText(hwnd, kMinMonthly, TildeIt(kTextMinMonthly, &used));
  SetItemText(hwnd, kCompound, TildeIt(kTextCompound, &used));
  SetItemText(hwnd, kCarriedLabel, TildeIt(kTextCarried, &used) + String(":"));
  SetItemText(hwnd, kRate1, GuiStrTrim(acct.szInterest1));
  SetItemText(hwnd, kRate2, GuiStrTrim(acct.szInterest2));
  SetItemText(hwnd, kMinimum, ScaledToDollar(acct.iMinBalance, kAmountMagnitude));
  // Both rate fields must be filled by now, as they are read back here; passing true settles the
  // minimum field too.
  RateRules(hwnd, true);
  // The separator the rates are read with: the suite's one reading of the settings, so a
  // missing "sDecimal" shows the point every library assumes.
  SetItemText(hwnd, kSep1, CommonNational().decimal);
  SetItemText(hwnd, kSep2, CommonNational().decimal);
  if (acct.sType == kAccountBank) WinCheckButton(hwnd, kMinMonthly, 1);
}

// Moves a typed date to the edge of its month: 15 February 2024 becomes 1 February in From and 29
// February in To.
void DateField(HWND hwnd, USHORT id, bool lastDay) {
  short y = 0, mo = 0, d = 0;
  DateParse(ItemText(hwnd, id), &y, &mo, &d);
  SetItemText(hwnd, id, DateFormat(y, mo, lastDay ? GetMaxDay(y, mo) : 1));
}

// The picked day is written as it is; DateField brings it to the edge of the month when the field
// later loses the focus.
void DLG_ForecastCalendar(HWND hwnd, USHORT field) {
  short y = 0, mo = 0, d = 0;
  DateParse(ItemText(hwnd, field), &y, &mo, &d);
  CalendarPickDate(&Dialog(), &y, &mo, &d, BalancesModule().help);
  SetItemText(hwnd, field, DateFormat(y, mo, d));
}

void DLG_ForecastControl(HWND hwnd, USHORT id, USHORT code) {
  switch (id) {
    case kFrom: if (code == EN_KILLFOCUS) DateField(hwnd, kFrom, false); break;
    case kTo: if (code == EN_KILLFOCUS) DateField(hwnd, kTo, true); break;
    case kRate1:
    case kRate2:
      if (code == EN_SETFOCUS) {
        WinSendDlgItemMsg(hwnd, id, EM_SETSEL, MPFROM2SHORT(0, static_cast<USHORT>(ItemText(hwnd, id).Length())), 0);
      } else if (code == EN_KILLFOCUS) {
        // "4.5%" turns into "045", which still reads as 0.045 with the point shown in front of the
        // field. The text is set only when it differs, which spares a needless change of the field
        // and another run of RateRules.
        const String digits = ForecastRateDigits(ItemText(hwnd, id));
        if (digits != ItemText(hwnd, id)) SetItemText(hwnd, id, digits);
      } else if (code == EN_CHANGE) {
        RateRules(hwnd, id == kRate2);
      }
      break;
    case kMinimum:
    case kCarried:
      // Leaving the field rewrites an amount in the standard form. One that does not read stays as
      // typed, and DLG_ForecastOk asks for it again.
      if (code == EN_SETFOCUS) WinSendDlgItemMsg(hwnd, id, EM_SETSEL, MPFROM2SHORT(0, 21), 0);
      else if (code == EN_KILLFOCUS && AmountTypedReads(ItemText(hwnd, id)))
        SetItemText(hwnd, id, ScaledToDollar(DollarToScaled(ItemText(hwnd, id)), kAmountMagnitude));
      break;
    case kCompound:
      // The carried interest has a use only with compound interest; tForecast does not read the
      // field otherwise.
      if (code == BN_CLICKED || code == BN_DBLCLICKED)
        WinEnableControl(hwnd, kCarried, WinQueryButtonCheckstate(hwnd, kCompound) == 1);
      break;
    default: break;
  }
}

// A thread that is not null means that a forecast is still running, so a second OK does nothing.
void DLG_ForecastOk() {
  BalancesWindows& w = BalancesWin();
  if (!w.forecastThread.IsNull()) return;
  // The worker takes the amounts as they read: one the national settings do not read is
  // asked for again first.
  const HWND dlg = Dialog().Handle();
  for (USHORT id : {kMinimum, kCarried})
    if (!AmountTypedAccepted(dlg, WinWindowFromID(dlg, id), ItemText(dlg, id))) return;
  if (!ZoomLoadFor(&Dialog())) return;
  // Cleared before the thread starts: a request left over from an earlier Cancel would end the new
  // run at its first check.
  BalancesModule().stop = 0;
  w.forecastThread = GuiCreateThread(tForecast, 0, &Dialog());
}

// Cancel works in two steps. While a worker runs, it only asks the worker to stop and the dialog
// stays open; with no worker it closes the dialog.
void DLG_ForecastCancel(HWND hwnd) {
  BalancesWindows& w = BalancesWin();
  if (!w.forecastThread.IsNull()) {
    BalancesModule().stop = 1;
    // OK looks ready again at once, yet DLG_ForecastOk ignores it until GUI_THREAD_ENDED has
    // cleared the thread.
    WinEnableControl(hwnd, DID_OK, TRUE);
  } else {
    Dialog().Dismiss(0);
  }
}

ULONG HelpPanelFor(USHORT id) {
  switch (id) {
    case kFrom: case kTo: return 1176;
    case kRate1: return 1177;
    case kRate2: return 1340;
    case kMinimum: return 1341;
    case kMinMonthly: return 1178;
    case kCompound: return 1179;
    case kCarried: return 1338;
    default: return 1175;
  }
}

}  // namespace

MRESULT DLG_ForecastProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    // When the message carries no control id, the control with the focus picks the panel.
    case WM_HELP: BalancesShowHelp(HelpPanelFor(SHORT1FROMMP(mp1) ? SHORT1FROMMP(mp1) : FocusId())); return 0;
    case WM_CHAR:
      if (DateFieldKey(kFrom, kTo, mp1, mp2)) return 1;
      break;
    case GUI_CREATE: DLG_ForecastCreate(hwnd); return 0;
    case WM_CONTROL:
      if ((SHORT1FROMMP(mp1) == kFromCal || SHORT1FROMMP(mp1) == kToCal) && SHORT2FROMMP(mp1) == PBN_CLICKED) {
        // The calendar runs modally: after the click has ended, as a push button's command.
        WinPostMsg(hwnd, WM_COMMAND, SHORT1FROMMP(mp1), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
      }
      // A notification that GuiEventLoop lets in is matched by GuiEventLoop(0) once it is handled,
      // so a new return between the two would break the pairing. One that it turns away goes to
      // the default procedure.
      if (GuiEventLoop(msg)) {
        DLG_ForecastControl(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        GuiEventLoop(0);
        return 0;
      }
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_ForecastOk(); return 0;
        case DID_CANCEL: DLG_ForecastCancel(hwnd); return 0;
        case kFromCal: DLG_ForecastCalendar(hwnd, kFrom); return 0;
        case kToCal: DLG_ForecastCalendar(hwnd, kTo); return 0;
        default: return 0;
      }
    // The null thread is what lets the next OK start a run and Cancel close the dialog. Enabling
    // OK here covers the ends of the worker that leave it disabled, such as a completed run or
    // kForecastNoFile.
    case GUI_THREAD_ENDED:
      WinEnableControl(hwnd, DID_OK, TRUE);
      BalancesWin().forecastThread = Thread();
      return 0;
    case WM_DESTROY:
      if (g_hooked) BalancesReleaseHelp();
      g_hooked = false;
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ForecastRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

void BalanceForecast(short card, short account, _WINDOW* owner, std::int32_t callerWindow, std::int32_t help,
                     short domestic) {
  BalancesRunDialog(Dialog(), kForecastTemplate, DLG_ForecastProc, card, account, owner, callerWindow, help,
                    domestic);
}

// Runs on the thread that DLG_ForecastOk starts and takes no arguments: the inputs come from the
// dialog's controls, the card and account from the module data. The lines are computed first and
// handed to the list window afterwards.
void tForecast() {
  BalancesModuleData& m = BalancesModule();
  const HWND dlg = Dlg();
  // Each way out of this function releases the hook first. Thread::Exit ends the worker on the
  // spot, so a new early exit needs its own BalancesReleaseHelp before it.
  BalancesHookHelp();
  ForecastInputs in;
  in.minimumMonthly = WinQueryButtonCheckstate(dlg, kMinMonthly) == 1;
  in.compound = WinQueryButtonCheckstate(dlg, kCompound) == 1;
  in.rate1 = ForecastRateRead(ItemText(dlg, kRate1));
  in.rate2 = ForecastRateRead(ItemText(dlg, kRate2));
  // Without a second rate the minimum stays zero, whatever the disabled field shows, and
  // ForecastRateForBase then takes rate 1.
  if (!GuiVal(GuiStrTrim(ItemText(dlg, kRate2))).IsZero()) in.minimumRequired = DollarToScaled(ItemText(dlg, kMinimum));
  const String fromText = ItemText(dlg, kFrom), toText = ItemText(dlg, kTo);
  // The dates are checked before OK is disabled and the list window is prepared, so a date that
  // does not read ends the run ahead of both steps.
  if (DateParse(fromText, &in.fromYear, &in.fromMonth, &in.fromDay) != kDateRead ||
      DateParse(toText, &in.toYear, &in.toMonth, &in.toDay) != kDateRead) {
    BalancesReleaseHelp();
    Thread::Exit(0);
  }
  if (in.compound) in.carried = DollarToScaled(ItemText(dlg, kCarried));
  m.helpMode = kHelpModeForecast;
  WinEnableControl(dlg, DID_OK, FALSE);
  ZoomPrepareOk();
  WinSetWindowText(BalancesZoomWindow(), (Text(450) + String(" - ") + fromText + String(" ") + Text(321) +
                                          String(" ") + toText).c_str());
  std::vector<DetailLine> lines;
  const short r = ForecastCompute(m.card, m.account, in, &lines, &m.widths);
  // With no record set there is nothing to list, so the worker leaves without ZoomShow; the end of
  // the thread turns OK back on.
  if (r == kForecastNoFile) {
    BalancesReleaseHelp();
    Thread::Exit(1);
  }
  // A stopped run still shows the lines it got to.
  ZoomAppendLines(lines);
  if (r == kForecastStopped) WinEnableControl(dlg, DID_OK, TRUE);
  ZoomShow();
  BalancesReleaseHelp();
}
