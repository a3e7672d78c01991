// The reminders window: its template, its procedure with the pre-dispatch (help, the date
// field's arrow keys, the owner-drawn list), its creation, and the Show, Desk and Close
// buttons.
#include "balances/Balances.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/guikit.h"
#include "platform/wps/Wps.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {

// Builds the reminders dialog from its template and routes its messages. RemindersWindowProc
// offers each message to RemindersPreDispatch first, which answers help, the date field's arrow
// keys and the list's measuring and drawing; what is left goes to creation, Command, Control or
// the default procedure. Creation checks the modules, sets texts and today's date, fills the list,
// and then applies font, position, help and field heights, in that order. Remind() and
// RemindWindow() hold the one state and the one window that the handlers share.
constexpr ULONG kMonthStyle = PBS_TWOSTATE | WS_TABSTOP;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Texts given here are replaced at creation; they are the English ones so the fit check
// sees what the user sees.
const DLGTEMPLATE kTemplate{
    kRemindWindow, nullptr, "Calendar", 0, 0, 327, 146, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kMonthGroup, "", 3, 90, 169, 53, SS_GROUPBOX},
        {GUI_PICBUTTON, 3002, "Jan", 12, 123, 25, 12, kMonthStyle | WS_GROUP},
        {GUI_PICBUTTON, 3003, "Feb", 37, 123, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3004, "Mar", 62, 123, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3005, "Apr", 87, 123, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3006, "May", 112, 123, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3007, "Jun", 137, 123, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3008, "Jul", 12, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3009, "Aug", 37, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3010, "Sep", 62, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3011, "Oct", 87, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3012, "Nov", 112, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, 3013, "Dec", 137, 111, 25, 12, kMonthStyle},
        {GUI_PICBUTTON, kShow, "Show", 13, 96, 148, 12, kMonthStyle},
        {WC_STATIC, kEntryGroup, "", 3, 21, 169, 68, SS_GROUPBOX},
        {WC_STATIC, kTitleLabel, "Title:", 13, 71, 149, 8, kLabel},
        {WC_ENTRYFIELD, kTitle, "", 14, 61, 146, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kDateLabel, "Date:", 14, 48, 48, 8, kLabel},
        {WC_ENTRYFIELD, kDate, "", 67, 48, 50, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {GUI_PICBUTTON, kDatePick, "", 124, 46, 20, 12, PBS_NOPOINTERFOCUS, nullptr, kCalendarIcon},
        {WC_BUTTON, kCreate, "Create", 9, 26, 48, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kChange, "Change", 63, 26, 48, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kDelete, "Destroy", 117, 26, 48, 14, kPush | WS_DISABLED},
        {WC_LISTBOX, kEvents, "", 176, 30, 147, 106, LS_OWNERDRAW | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kRepeat, "Repeat...", 176, 19, 128, 9, BS_CHECKBOX | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kEditRepetition, "Edit repetition...", 176, 4, 82, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kRefresh, "Refresh", 260, 4, 63, 14, kPush | WS_DISABLED},
        {WC_BUTTON, kClose, "Close", 5, 4, 48, 14, kPush},
        {WC_BUTTON, kDesk, "Desk...", 55, 4, 48, 14, kPush},
        {WC_BUTTON, kHelp, "Help", 105, 4, 48, 14, kPush | BS_HELP | BS_NOPOINTERFOCUS},
    }};

HWND Dlg() { return RemindWindow().Handle(); }

ULONG HelpPanel(USHORT focus) {
  if (focus >= kFirstMonth && focus <= kLastMonth) return 1101;
  switch (focus) {
    case kShow: return 1102;
    case kTitle: return 1321;
    case kDate: return 1313;
    case kCreate: return 1314;
    case kChange: return 1315;
    case kDelete: return 1316;
    case kDesk: return 1317;
    case kEvents: return 1318;
    case kRepeat: return 1319;
    case kEditRepetition: return 1320;
    case kRefresh: return 1322;
    // Takes each id without a case of its own, such as Close or the calendar button, and also a
    // focus outside this dialog whose id matches none above.
    default: return 1270;
  }
}

void HelpShow() {
  // The panel follows the control with the focus. The Help button has BS_NOPOINTERFOCUS, so
  // clicking it with the mouse leaves the focus on the control the user asks about.
  const USHORT focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
  if (Remind().hwndHelp)
    WinSendMsg(Remind().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(HelpPanel(focus)),
               static_cast<MPARAM>(HM_RESOURCEID));
}

// Up and down in the date field step its date; every other key goes on.
BOOL DateKeys(MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  if (WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID) != kDate) return FALSE;
  // Releases are left out, so one press does not step the date a second time when the key comes
  // up; combinations with Alt go on to the default handling.
  if ((flags & KC_ALT) || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return FALSE;
  const USHORT vk = SHORT2FROMMP(mp2);
  if (vk == VK_UP) DateScrollUp();
  else if (vk == VK_DOWN) DateScrollDown();
  else return FALSE;
  return TRUE;
}

void Labels() {
  // One string is handed to all TildeIt calls below, so the order of the labels can affect their
  // texts.
  String used("");
  auto label = [&](USHORT id, std::int32_t text, const char* after = "") {
    RemindWindow().Control(id)->SetText(TildeIt(text, &used) + String(after));
  };
  label(kClose, kTextClose);
  label(kCreate, kTextCreate);
  label(kDesk, kTextDeskButton, "...");
  label(kHelp, kTextHelp);
  label(kTitleLabel, kTextTitleLabel, ":");
  label(kDateLabel, kTextDate, ":");
  label(kRepeat, kTextRepeat, "...");
  label(kEditRepetition, kTextEditRepetition, "...");
  label(kChange, kTextChange);
  label(kDelete, kTextDelete);
  label(kShow, kTextShow);
  label(kRefresh, kTextRefresh);
  for (short m = 1; m <= 12; ++m)
    RemindWindow().Control(MonthButton(m))->SetText(GuiStrLeft(StrFromTable(kTextJanuary + m - 1), 3));
}

void HelpCreate() {
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  // HELPINIT keeps only a pointer to the text, so the title string must live until
  // WinCreateHelpInstance has returned.
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = kRemindWindow;
  Remind().hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  // When no instance could be made the handle stays 0; HelpShow and HelpInstanceRelease test for
  // that, and the program runs on without help.
  if (Remind().hwndHelp) WinAssociateHelpInstance(Remind().hwndHelp, Dlg());
}

// A font taller than the template's makes both fields taller, their top edges kept.
void EntryHeights() {
  const HWND title = WinWindowFromID(Dlg(), kTitle);
  const HPS hps = WinGetPS(title);
  if (!hps) return;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  SWP old{};
  WinQueryWindowPos(title, &old);
  const LONG height = fm.lMaxBaselineExt + 6;
  // The title field's old height stands for both fields, as the template gives them the same one.
  if (height == old.cy) return;
  for (USHORT id : {kTitle, kDate}) {
    SWP p{};
    WinQueryWindowPos(WinWindowFromID(Dlg(), id), &p);
    // Window coordinates count from the bottom, so a taller field must start lower to keep its top
    // edge. With y 100, old height 16 and new height 20, y becomes 96 and the top stays at 116.
    WinSetWindowPos(WinWindowFromID(Dlg(), id), 0, p.x, p.y + old.cy - height, p.cx, height, SWP_MOVE | SWP_SIZE);
  }
}

// The task list keeps 63 bytes of a title; a longer text 897 is cut there, never inside a
// character (WinSwitchTitle).
void SwitchEntryAdd() {
  const String title = String("QD [") + StrFromTable(kTextCalendar) + String("]");
  // The task list entry carries the "QD [...]" form, while the window's own title is the bare
  // text. DeskClick looks for the desk by a title of the same form.
  WinAddSwitchEntry(Dlg(), WinSwitchTitle(title.c_str()).c_str());
  WinSetWindowText(Dlg(), StrFromTable(kTextCalendar).c_str());
}

void FirstFill(const RemindArguments& args) {
  ProfileHandle cache;
  const double now = GuiNow();
  const short year = static_cast<short>(GuiYear(now)), month = static_cast<short>(GuiMonth(now));
  if (args.startupCheck) {
    // Set before the fill, which reads it to take the current month and to leave out events still
    // to come.
    Remind().StartupMode = 1;
    // Nothing due: the program ends as its message loop starts, no window shown.
    if (DueEventsCheck(cache.cache()) == 0) {
      cache.Close();
      Remind().exitAtStart = true;
      GuiExitApp(0);
    }
    // The end day is today, so repeats are listed up to today and not to the end of the month.
    EventListFill(static_cast<short>(GuiDay(now)), cache.cache());
  } else {
    // The button goes down before the fill, because ShownMonth reads the month from it.
    ButtonSet(MonthButton(month), true);
    EventListFill(GetMaxDay(year, month), cache.cache());
  }
}

}  // namespace

RemindState& Remind() {
  // Built on the first call and then kept for the whole run; QdremindersMain puts a fresh
  // RemindState into it before the window is loaded.
  static RemindState state;
  return state;
}
_WINDOW& RemindWindow() {
  static _WINDOW window;
  return window;
}

void RemindersRegister() {
  RemindPicturesRegister();
  // Must run before the window is loaded, as the dialog is built from the template registered
  // here.
  WinRegisterDlgTemplate(0, kTemplate);
}

void RemindersCreate() {
  // Checked before anything else: the first missing module ends creation with exit code 1, and no
  // text, list or help is set up.
  for (const char* module : {kLanguageModuleName, "du_vodu.dll"}) {
    if (ModuleMissingTold(module)) {
      Remind().exitAtStart = true;
      GuiExitApp(1);
      return;
    }
  }
  SwitchEntryAdd();
  Labels();
  // The same 30 characters at which LineOf cuts a title, so the field can hold all that a line
  // shows.
  RemindWindow().Control(kTitle)->SetLimit(kTitleShown);
  RemindWindow().Control(kDate)->SetLimit(10);
  const double now = GuiNow();
  RemindWindow().Control(kDate)->SetText(DateFormat(GuiYear(now), GuiMonth(now), GuiDay(now)));
  const RemindArguments args = RemindersArguments();
  FirstFill(args);
  if (!args.font.IsEmpty()) GuiSetFont(&RemindWindow(), args.font);
  // The name under which WM_MOVE saves the position, so the window comes back where it was left.
  WinRestorePos(kRemindPosName, Dlg(), 0);
  HelpCreate();
  // Comes after GuiSetFont, since it measures the font the title field has by then.
  EntryHeights();
}

// TRUE means the message is answered and *result is its reply; FALSE sends it on through
// RemindersWindowProc.
BOOL RemindersPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  *result = 0;
  switch (msg) {
    case UM_POSTDATE_SET:
      // The repetition dialog's answer: mp1 carries the handle of the chosen item, which is stored
      // as the event's hPost. FALSE afterwards lets the message also reach the default procedure.
      EventPostdateSet(static_cast<std::int32_t>(mp1));
      return FALSE;
    case WM_HELP: HelpShow(); return TRUE;
    case WM_CHAR: return DateKeys(mp1, mp2);
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) != kEvents) return FALSE;
      *result = EventListMeasure(WinWindowFromID(hwnd, kEvents));
      // A height of 0 counts as not measured and leaves the answer to the default procedure.
      return *result != 0;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) != kEvents) return FALSE;
      // The reply of 1 set after this tells the list box that the line has been drawn, so it does
      // not draw the item's text, the date key, itself.
      EventLineDraw(reinterpret_cast<OWNERITEM*>(mp2));
      *result = 1;
      return TRUE;
    default: return FALSE;
  }
}

namespace {

// Help has no case here, because a button with BS_HELP sends WM_HELP instead of WM_COMMAND.
void Command(USHORT id) {
  switch (id) {
    case kDatePick: DatePickClick(); break;
    case kCreate: CreateClick(); break;
    case kChange: ChangeClick(); break;
    case kDelete: DeleteClick(); break;
    case kEditRepetition: EditRepetitionClick(); break;
    case kRefresh: EventsRefresh(); break;
    case kClose: CloseClick(); break;
    case kDesk: DeskClick(); break;
    default: break;
  }
}

void Control(USHORT id, USHORT code) {
  // The id gives the month: 3004 - 3002 + 1 is 3, March.
  if (id >= kFirstMonth && id <= kLastMonth && code == PBN_CLICKED) MonthButtonClick(static_cast<short>(id - kFirstMonth + 1));
  else if (id == kShow && code == PBN_CLICKED) {
    // The Show view: the month buttons up, Show down, whichever state the click left.
    for (short m = 1; m <= 12; ++m) ButtonSet(MonthButton(m), false);
    // Must be down before ShowClick, whose fill reads this button to take in events with a later
    // date.
    ButtonSet(kShow, true);
    ShowClick();
  } else if (id == kDatePick && code == PBN_CLICKED) DatePickClick();
  else if (id == kTitle && code == EN_CHANGE) TitleChange();
  else if (id == kTitle && code == EN_SETFOCUS) TitleSetFocus();
  else if (id == kEvents && code == LN_SELECT) EventLineSelect();
  else if (id == kEvents && code == LN_ENTER) EventLineOpen();
  else if (id == kRepeat && code == BN_CLICKED) RepeatClick();
}

}  // namespace

MRESULT RemindersWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (RemindersPreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  // Until the window has its handle only GUI_CREATE is handled here, as the handlers reach their
  // controls through RemindWindow().
  if (RemindWindow().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: RemindersCreate(); return 0;
    case WM_COMMAND: Command(SHORT1FROMMP(mp1)); return 0;
    case WM_CONTROL:
      // Each notification that GuiEventLoop takes is followed by GuiEventLoop(0), so nothing may
      // return between the two calls.
      if (GuiEventLoop(static_cast<ULONG>(mp1))) {
        Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        GuiEventLoop(0);
      }
      return 0;
    case WM_MOVE:
      WinSavePos(kRemindPosName, hwnd);
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_CLOSE:
      // HelpInstanceRelease returns 1 in every case, so the dialog is dismissed whether or not
      // there was a help instance. Closing this way gives 0, the Close button gives 1.
      if (HelpInstanceRelease()) RemindWindow().Dismiss(0);
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ShowClick() {
  // Makes ShownMonth return the current month whatever the month buttons say, which matches the
  // end day passed to the fill below.
  Remind().StartupMode = 1;
  EventListClear();
  RemindWindow().Control(kTitle)->SetText(String(""));
  const double now = GuiNow();
  RemindWindow().Control(kDate)->SetText(DateFormat(GuiYear(now), GuiMonth(now), GuiDay(now)));
  ProfileHandle cache;
  EventListFill(GetMaxDay(static_cast<short>(GuiYear(now)), static_cast<short>(GuiMonth(now))), cache.cache());
}

// Tries three ways in turn: bring a running desk to the front, open its desktop object, start its
// program. A missing object or a failed open falls through to the last.
void DeskClick() {
  if (const HWND desk = GetHWND(String("QD [") + StrFromTable(kTextDesk) + String("]"))) {
    // The zeros for position and size are ignored, as neither SWP_MOVE nor SWP_SIZE is given.
    WinSetWindowPos(desk, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    return;
  }
  const HOBJECT object = WinQueryObject(String("<QDHUB322>"));
  if (object != 0 && WinSetObjectData(object, String("OPEN=DEFAULT"))) return;
  // A desk that cannot be started is left without a word, as the other launchers do.
  GuiRunProgram(String("qdhub.exe"), String(""), 2);
}

void CloseClick() {
  // Help goes first, while the dialog it is associated with still exists.
  if (HelpInstanceRelease()) RemindWindow().Dismiss(1);
}
