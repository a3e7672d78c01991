// The "Postdate / Reminder" dialog (template 3044): named postdated set-ups of a card or of
// the reminders' shared store, their repetition rule in controls that change with the kind,
// the rule checked against the opener's date, and the chosen set-up handed back on OK.
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include <cstdlib>

#include "platform/pm/pmrich.h"
#include "store/LanguageText.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "shared/help/HelpHook.h"
#include "store/ErrorLog.h"
#include "store/Posts.h"

namespace {

// Some ids are used as ranges, so their order counts: DLG_PostSetOptions hides kDaysLabel to
// kAdjust and shows kDaysLabel to kYears, and DLG_PostProc takes kOneTime to kRecurWeekday as the
// kinds. A control numbered into one of these ranges is hidden, shown or handled with it.
enum PostId : USHORT {
  kNameGroup = 3045, kName = 3046, kAdd = 3047, kChangeButton = 3040, kDelete = 3048,
  kRepetition = 3049, kOneTime = 3050, kSimple = 3051, kRecurDate = 3052, kRecurWeekday = 3053,
  kOptions = 3054, kDaysLabel = 3055, kDays = 3056, kMonthsLabel = 3057, kMonths = 3058,
  kYearsLabel = 3059, kYears = 3060, kOnThe = 3061, kDaySpin = 3062, kOfEvery = 3063,
  kMonthStep = 3064, kWeekSpin = 3065, kWeekdaySpin = 3066, kPeriod = 3067, kAdjustLabel = 3068,
  kAdjust = 3069, kInterestGroup = 3070, kNoInterest = 3071, kMonthlyInterest = 3072,
  kMinimumInterest = 3073, kReplyTo = 3077, kFromEntry = 3078, kShared = 3079,
};
constexpr ULONG kTab = WS_TABSTOP, kGroup = WS_GROUP | WS_TABSTOP;
// Read-only spins offer a fixed list, and the code works with the position in it; the numeric ones
// of kNumSpin hold the number itself.
constexpr ULONG kSpin = SPBS_READONLY | SPBS_MASTER | WS_GROUP | WS_TABSTOP;
constexpr ULONG kNumSpin = SPBS_NUMERICONLY | SPBS_MASTER | WS_GROUP | WS_TABSTOP;

// The option controls of the different kinds share the same places (kDays, kDaySpin and kWeekSpin
// all stand at 172, 139), so they start hidden and DLG_PostSetOptions shows one kind's set at a
// time. The last three controls stay hidden: they carry what the opener set, namely the window to
// answer, the call from an entry, and the shared store.
const DLGTEMPLATE kTemplate = {
    kPostTemplate, nullptr, "Postdate / Reminder", 0, 0, 272, 214, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kNameGroup, "Setup name", 4, 164, 264, 46, SS_GROUPBOX},
        {WC_COMBOBOX, kName, "", 10, 188, 252, 11, CBS_DROPDOWN | kGroup},
        {WC_BUTTON, kAdd, "~Add", 10, 168, 60, 14, BS_PUSHBUTTON | WS_DISABLED | kGroup},
        {WC_BUTTON, kChangeButton, "C~hange", 74, 168, 60, 14, BS_PUSHBUTTON | WS_DISABLED | kTab},
        {WC_BUTTON, kDelete, "~Delete", 138, 168, 60, 14, BS_PUSHBUTTON | WS_DISABLED | kTab},
        {WC_STATIC, kRepetition, "Repetition", 4, 66, 104, 96, SS_GROUPBOX},
        {WC_BUTTON, kOneTime, "One ~time", 10, 140, 94, 10, BS_AUTORADIOBUTTON | kGroup},
        {WC_BUTTON, kSimple, "~Simple", 10, 126, 94, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kRecurDate, "Re~curring date", 10, 112, 94, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kRecurWeekday, "Recurring ~weekday", 10, 98, 94, 10, BS_AUTORADIOBUTTON},
        {WC_STATIC, kOptions, "Options", 112, 66, 156, 96, SS_GROUPBOX},
        {WC_STATIC, kDaysLabel, "Days:", 118, 141, 50, 8, SS_TEXT | WS_HIDE},
        {WC_SPINBUTTON, kDays, "", 172, 139, 40, 12, kNumSpin | WS_HIDE},
        {WC_STATIC, kMonthsLabel, "Months:", 118, 125, 50, 8, SS_TEXT | WS_HIDE},
        {WC_SPINBUTTON, kMonths, "", 172, 123, 40, 12, kNumSpin | WS_HIDE},
        {WC_STATIC, kYearsLabel, "Years:", 118, 109, 50, 8, SS_TEXT | WS_HIDE},
        {WC_SPINBUTTON, kYears, "", 172, 107, 40, 12, kNumSpin | WS_HIDE},
        {WC_STATIC, kOnThe, "On the:", 118, 141, 50, 8, SS_TEXT | WS_HIDE},
        {WC_SPINBUTTON, kDaySpin, "", 172, 139, 56, 12, kSpin | WS_HIDE},
        {WC_SPINBUTTON, kWeekSpin, "", 172, 139, 40, 12, kSpin | WS_HIDE},
        {WC_SPINBUTTON, kWeekdaySpin, "", 216, 139, 46, 12, kSpin | WS_HIDE},
        {WC_STATIC, kOfEvery, "Of every:", 118, 125, 50, 8, SS_TEXT | WS_HIDE},
        {WC_SPINBUTTON, kMonthStep, "", 172, 123, 90, 12, kSpin | WS_HIDE},
        {WC_SPINBUTTON, kPeriod, "", 172, 123, 90, 12, kSpin | WS_HIDE},
        {WC_STATIC, kAdjustLabel, "Adjust (Sat / Sun):", 118, 95, 144, 8, SS_TEXT | DT_MNEMONIC | WS_HIDE},
        {WC_SPINBUTTON, kAdjust, "", 172, 79, 90, 12, kSpin | WS_HIDE},
        {WC_STATIC, kInterestGroup, "Interest rate (890)", 4, 22, 264, 42, SS_GROUPBOX},
        {WC_BUTTON, kNoInterest, "None (343)", 10, 46, 252, 10, BS_AUTORADIOBUTTON | kGroup},
        {WC_BUTTON, kMonthlyInterest, "Interest on monthly balance (894)", 10, 36, 252, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kMinimumInterest, "Interest on minimum balance (893)", 10, 26, 252, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, DID_OK, "~OK", 4, 4, 56, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_DISABLED | kGroup},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 64, 4, 56, 14, BS_PUSHBUTTON | kTab},
        {WC_BUTTON, kHelpButton, "~Help", 124, 4, 56, 14, BS_PUSHBUTTON | BS_HELP | kTab},
        {WC_ENTRYFIELD, kReplyTo, "0", 190, 4, 20, 8, WS_HIDE},
        {WC_BUTTON, kFromEntry, "", 214, 4, 10, 10, BS_AUTOCHECKBOX | WS_HIDE},
        {WC_BUTTON, kShared, "", 228, 4, 10, 10, BS_AUTOCHECKBOX | WS_HIDE},
    }};

SettingsModuleData& M() { return Settings(); }
HWND Dlg() { return M().DLG_Post.Handle(); }
_WINDOW* Ctl(USHORT id) { return M().DLG_Post.Control(id); }
bool Checked(USHORT id) { return WinQueryButtonCheckstate(Dlg(), id) != 0; }
void Check(USHORT id) { WinCheckButton(Dlg(), id, 1); }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }
void Show(USHORT id, bool on) { WinShowWindow(WinWindowFromID(Dlg(), id), on ? TRUE : FALSE); }
LONG SpinIndex(USHORT id) { return GuiSpinValue(Ctl(id)); }
void SetSpin(USHORT id, LONG v) { GuiSpinSetValue(Ctl(id), v); }
// Every read, write and listing of set-ups goes through the kShared box, so the box must stand
// right before ListSetups runs.
short Folder() { return Checked(kShared) ? kSharedPostsFolder : SetFolder(); }
bool g_selecting = false;  // the dialog's own selection of an entry changes the name field

// One time is also the answer when no kind is checked.
short Kind() {
  if (Checked(kSimple)) return kPostSimple;
  if (Checked(kRecurDate)) return kPostDate;
  if (Checked(kRecurWeekday)) return kPostWeekday;
  return kPostOneTime;
}

SHORT SelectedEntry() { return static_cast<SHORT>(WinQueryLboxSelectedItem(WinWindowFromID(Dlg(), kName))); }

// Add and Change exclude each other: a name without a selected entry can be added, a selected
// entry can be changed. OK needs a selected entry, so a newly typed name has to be added first.
void ButtonRule() {
  const bool selected = SelectedEntry() != LIT_NONE;
  const bool name = !GuiStrTrim(ItemString(Dlg(), kName)).IsEmpty();
  Enable(kAdd, !selected && name);
  Enable(kChangeButton, selected && name);
  Enable(kDelete, selected);
  Enable(DID_OK, selected);
}

// All calls of label pass the same string through TildeIt, so they share state and their order is
// part of the result.
void Relabel(HWND hwnd) {
  String used("");
  auto label = [&](USHORT id, std::int32_t n, const char* tail = "") {
    WinSetDlgItemText(hwnd, id, (TildeIt(n, &used) + String(tail)).c_str());
  };
  // Group titles and field captions go round TildeIt and leave the shared string alone.
  auto plain = [&](USHORT id, std::int32_t n, const char* tail = "") {
    WinSetDlgItemText(hwnd, id, (SText(n) + String(tail)).c_str());
  };
  WinSetWindowText(hwnd, SText(136).c_str());
  plain(kNameGroup, 162);
  label(kAdd, 62);
  label(kChangeButton, 60);
  label(kDelete, 63);
  plain(kRepetition, 159);
  label(kOneTime, 164);
  label(kSimple, 165);
  label(kRecurDate, 166);
  label(kRecurWeekday, 167);
  plain(kOptions, 319);
  plain(kDaysLabel, 169, ":");
  plain(kMonthsLabel, 170, ":");
  plain(kYearsLabel, 171, ":");
  plain(kOnThe, 173, ":");
  plain(kOfEvery, 174, ":");
  // Texts 34 to 40 are the week's days as kWeekdaySpin lists them, from Sunday on, so 40 and 34
  // give the Saturday and Sunday of this caption.
  WinSetDlgItemText(hwnd, kAdjustLabel,
                    (TildeIt(72, &used) + " (" + First3(SText(40)) + " / " + First3(SText(34)) + "):").c_str());
  plain(kInterestGroup, 890);
  label(kNoInterest, 343);
  label(kMonthlyInterest, 894);
  label(kMinimumInterest, 893);
  label(DID_OK, 50);
  label(DID_CANCEL, 52);
  label(kHelpButton, 51);
}

// The positions in these lists are what SetupFromControls stores and what RuleFitsDate calculates
// with. Reordering or inserting an item changes the meaning of set-ups already saved.
void FillSpins() {
  GuiSpinSetLimits(Ctl(kDays), 0, 31);
  GuiSpinSetLimits(Ctl(kMonths), 0, 11);
  GuiSpinSetLimits(Ctl(kYears), 0, 99);
  for (USHORT id : {kDays, kMonths, kYears}) SetSpin(id, 0);
  std::vector<String> days;
  for (int d = 1; d <= 31; ++d) days.push_back(GuiStr(d));
  // Positions 0 to 30 are the days 1 to 31; position 31 is the month's last day, whatever its
  // number.
  days.push_back(SText(132));
  GuiSpinSetItems(Ctl(kDaySpin), days);
  // Position 0 is every month, 1 to 10 are every 2 to 11 months, and 11 to 22 are the named months
  // January to December. So position 13 is March.
  std::vector<String> steps{SText(42)};
  for (int n = 2; n <= 11; ++n) steps.push_back(GuiStr(n) + " " + SText(42));
  for (int m = 22; m <= 33; ++m) steps.push_back(First3(SText(m)));
  GuiSpinSetItems(Ctl(kMonthStep), steps);
  // Position 0 is no week, 1 to 4 are the weeks by number, and 5 is the last one.
  GuiSpinSetItems(Ctl(kWeekSpin), {"----", "1", "2", "3", "4", SText(132)});
  std::vector<String> weekdays;
  for (int d = 34; d <= 40; ++d) weekdays.push_back(First3(SText(d)));
  GuiSpinSetItems(Ctl(kWeekdaySpin), weekdays);
  // Positions 0 to 3 are one to four weeks, 4 is one month, and 5 to 14 are 2 to 11 months.
  // WeekFollowsPeriod relies on the step between 3 and 4.
  std::vector<String> periods{SText(131)};
  for (int n = 2; n <= 4; ++n) periods.push_back(GuiStr(n) + " " + SText(131));
  periods.push_back(SText(42));
  for (int n = 2; n <= 11; ++n) periods.push_back(GuiStr(n) + " " + SText(42));
  GuiSpinSetItems(Ctl(kPeriod), periods);
  GuiSpinSetItems(Ctl(kAdjust), {SText(545), SText(54), SText(53)});
  for (USHORT id : {kDaySpin, kMonthStep, kWeekSpin, kWeekdaySpin, kPeriod, kAdjust}) SetSpin(id, 0);
}

void ListSetups() {
  _WINDOW* list = Ctl(kName);
  list->DeleteAll();
  ProfileHandle cache;
  _POST post;
  short deleted = 0, started = 0;
  String keys;
  // The same started and keys go into each call, so they must live outside the loop. Any result
  // but 0 ends the listing.
  while (PostsList(cache.cache(), Folder(), &post, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    const SHORT i = list->InsertItem(GuiStrTrim(post.szPost), LIT_SORTASCENDING);
    // The list sorts by name, so the handle is tied to the item itself; later code finds the
    // set-up through it and not through the position.
    if (i >= 0) list->SetItemHandle(i, post.hPost);
  }
}

// A monthly period takes a week; "----" then reads as the first.
void WeekFollowsPeriod(bool reset) {
  // Up to position 3 the period counts in weeks, where a week of the month has no meaning. The
  // spin is put back to "----" only when the user turned the period (reset), not when
  // DLG_PostSetOptions merely refreshes the controls.
  if (SpinIndex(kPeriod) <= 3) {
    Enable(kWeekSpin, false);
    if (reset) SetSpin(kWeekSpin, 0);
  } else {
    if (SpinIndex(kWeekSpin) == 0) SetSpin(kWeekSpin, 1);
    Enable(kWeekSpin, true);
  }
}

// Selecting changes the name field, and without the flag NameChanged would answer that as if the
// user had typed. Callers therefore load the set-up and refresh the buttons themselves.
void SelectEntry(SHORT i) {
  g_selecting = true;
  WinSendDlgItemMsg(Dlg(), kName, LM_SELECTITEM, static_cast<MPARAM>(i), TRUE);
  g_selecting = false;
}

// The set-up from the controls; false when a simple rule of nothing was refused.
bool SetupFromControls(std::int32_t handle, _POST* post) {
  *post = _POST{};
  // Add passes 0 for a new set-up and reads the handle from the record after PostWrite; Change
  // passes the handle of the existing one.
  post->hPost = handle;
  post->szPost = ItemString(Dlg(), kName);
  post->sInterest = Checked(kMonthlyInterest) ? 1 : Checked(kMinimumInterest) ? 2 : 0;
  switch (Kind()) {
    case kPostSimple:
      post->sOption = kPostSimple;
      post->sDays = static_cast<short>(SpinIndex(kDays));
      post->sMonths = static_cast<short>(SpinIndex(kMonths));
      post->sYears = static_cast<short>(SpinIndex(kYears));
      // All three at zero would repeat on the same date, so one of them must be set: 0 days, 1
      // month, 0 years passes.
      if (post->sDays == 0 && post->sMonths == 0 && post->sYears == 0) {
        SettingsMessage(SText(198) + "\n" + SText(169) + " = 0\n" + SText(170) + " = 0\n" + SText(171) + " = 0",
                        MB_OK | MB_ERROR, 5010);
        return false;
      }
      break;
    case kPostDate:
      post->sOption = kPostDate;
      // The record counts days from 1 and the spin from 0: position 14 is stored as 15, and the
      // last day, position 31, as 32. DLG_PostShowSetup takes the 1 off again.
      post->sDateDate = static_cast<short>(SpinIndex(kDaySpin) + 1);
      post->sDateMonth = static_cast<short>(SpinIndex(kMonthStep));
      post->sAdjust = static_cast<short>(SpinIndex(kAdjust));
      break;
    case kPostWeekday:
      post->sOption = kPostWeekday;
      post->sWeekday = static_cast<short>(SpinIndex(kWeekdaySpin));
      post->sWeekmonth = static_cast<short>(SpinIndex(kPeriod));
      // With the first period, every week, the number is stored as 0 whatever the week spin shows.
      post->sWeekdayNumber = post->sWeekmonth != 0 ? static_cast<short>(SpinIndex(kWeekSpin)) : 0;
      break;
    default: post->sOption = kPostOneTime; break;
  }
  return true;
}

void DLG_PostCreate(HWND hwnd) {
  SettingsModuleData& m = M();
  WinAddSwitchEntry(hwnd, ("QD [" + SText(136) + "]").c_str());
  hwndHelpInstance = SetHelp();
  // The flag keeps a second hook from being set while one is in place; WM_DESTROY releases the
  // hook and clears the flag for the next opening.
  if (!m.postHook) m.postHook = WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0) != 0;
  // Set before ListSetups further down, which reads this box through Folder to know which store to
  // list.
  WinCheckButton(hwnd, kShared, m.bPostShared ? 1 : 0);
  Relabel(hwnd);
  FillSpins();
  WinCheckButton(hwnd, kOneTime, 1);
  WinCheckButton(hwnd, kNoInterest, 1);
  DLG_PostSetOptions();
  // The shared store's set-ups get no choice of interest: the buttons are off, with "None" checked
  // just before.
  if (m.bPostShared)
    for (USHORT id : {kNoInterest, kMonthlyInterest, kMinimumInterest}) WinEnableControl(hwnd, id, FALSE);
  ListSetups();
  ButtonRule();
}

// Typing the full name of a listed set-up selects it and loads its stored rule, replacing what the
// controls held. Changes before the dialog is visible are left out, so an opener can fill the
// field first.
void NameChanged() {
  if (g_selecting || !WinIsWindowVisible(Dlg())) return;
  ButtonRule();
  const String name = ItemString(Dlg(), kName);
  if (name.IsEmpty()) return;
  _WINDOW* list = Ctl(kName);
  for (LONG i = 0; i < list->ItemCount(); ++i) {
    if (list->GetItemText(i).str() != name.str()) continue;  // byte for byte
    if (SelectedEntry() != i) SelectEntry(i);
    DLG_PostShowSetup();
    ButtonRule();
    return;
  }
}

void DLG_PostPB_AddClick() {
  _POST post;
  if (!SetupFromControls(0, &post)) return;
  ProfileHandle cache;
  const short r = PostWrite(cache.cache(), Folder(), &post);
  // Closed before the message, so the profile is not held open while the user reads it.
  cache.Close();
  if (r != 0) {
    errorlog("DLG_PostPB_AddClick : PostWrite = " + GuiStr(r));
    SettingsMessage(SText(198), MB_OK | MB_ERROR, 5009);
    return;
  }
  _WINDOW* list = Ctl(kName);
  const SHORT i = list->InsertItem(GuiStrTrim(post.szPost), LIT_SORTASCENDING);
  if (i < 0) return;
  list->SetItemHandle(i, post.hPost);
  SelectEntry(i);
  // Reads the new set-up back from the store, so the controls show what was really saved.
  DLG_PostShowSetup();
  ButtonRule();
}

bool DLG_PostPB_ChangeClick() {
  const SHORT i = SelectedEntry();
  if (i == LIT_NONE) return false;
  _WINDOW* list = Ctl(kName);
  _POST post;
  // The handle comes from the list item and the name from the field, so a changed name renames the
  // same set-up instead of making another.
  if (!SetupFromControls(list->GetItemHandle(i), &post)) return false;
  ProfileHandle cache;
  const short r = PostWrite(cache.cache(), Folder(), &post);
  cache.Close();
  if (r != 0) {
    errorlog("DLG_PostPB_ChangeClick : PostWrite = " + GuiStr(r));
    SettingsMessage(SText(198), MB_OK | MB_ERROR, 5009);
    return false;
  }
  // The new item text may reach the name field, so the flag holds NameChanged off here as in
  // SelectEntry.
  g_selecting = true;
  list->SetItemText(i, GuiStrTrim(post.szPost));
  g_selecting = false;
  SelectEntry(i);
  DLG_PostShowSetup();
  ButtonRule();
  return true;
}

void DLG_PostPB_DeleteClick() {
  const SHORT i = SelectedEntry();
  if (i == LIT_NONE) return;
  if (SettingsMessage(SText(199), MB_YESNO | MB_WARNING, 5019) != MBID_YES) return;
  _WINDOW* list = Ctl(kName);
  const std::int32_t handle = list->GetItemHandle(i);
  ProfileHandle cache;
  short r = 0;
  if (Checked(kShared)) {
    r = PostDelete(cache.cache(), kSharedPostsFolder, handle, 1);
  } else {
    r = PostDelete(cache.cache(), SetFolder(), handle, 0);
    // The profile is closed before ItemUpdateRecords goes to the card's records, a step the shared
    // store's set-ups do not take.
    cache.Close();
    if (r == 0) r = ItemUpdateRecords(handle, 3, 0);
  }
  cache.Close();
  if (r != 0) return;
  list->DeleteItem(i);
  WinSetDlgItemText(Dlg(), kName, "");
  ButtonRule();
}

// The rule against the date; false (after its message) when they do not fit.
bool RuleFitsDate(short year, short month, short day) {
  // One-time and simple rules fit any date; only the two recurring kinds are compared with it.
  const double date = GuiDateTime(year, month, day);
  auto refuse = [](const String& text) {
    SettingsMessage(text, MB_OK | MB_ERROR, 5010);
    return false;
  };
  const String nl("\n");
  if (Checked(kRecurDate)) {
    const LONG d = SpinIndex(kDaySpin), step = SpinIndex(kMonthStep);
    // The last-day rule compares with the month's real length: in February 2023 the 28th passes
    // and the 27th is refused.
    if (d == 31) {
      if (GetMaxDay(year, month) != day) return refuse(SText(158) + " - " + SText(41) + ": " + GuiStr(day));
    } else if (d + 1 != day) {
      return refuse(SText(161) + nl + SText(159) + ": " + GuiStr(d + 1) + nl + SText(160) + ": " + GuiStr(day));
    }
    // Only the named months tie the rule to one month: position 13 less 10 is 3, so a date in
    // April is refused, with texts 24 and 25 naming March and April. Positions below 11 fit any
    // month.
    if (step >= 11 && step - 10 != month)
      return refuse(SText(161) + nl + SText(159) + ": " + SText(step + 11) + nl + SText(160) + ": " + SText(month + 21));
  } else if (Checked(kRecurWeekday)) {
    const LONG wd = SpinIndex(kWeekdaySpin), weekday = GuiWeekday(date);
    if (wd != weekday)
      return refuse(SText(161) + nl + SText(159) + ": " + SText(34 + wd) + nl + SText(160) + ": " + SText(34 + weekday));
    // Days 1 to 7 are week 1, 8 to 14 week 2, and so on: the 15th gives 14 / 7 + 1 = 3.
    const LONG week = SpinIndex(kWeekSpin), ofMonth = (day - 1) / 7 + 1;
    // Only weeks 1 to 3 are compared; "----", the fourth and the last week pass, as does any week
    // when the period is every week.
    if (SpinIndex(kPeriod) > 0 && week >= 1 && week <= 3 && week != ofMonth)
      return refuse(SText(161) + nl + SText(159) + ": " + GuiStr(week) + nl + SText(160) + ": " + GuiStr(ofMonth));
  }
  return true;
}

void DLG_PostOKClick() {
  SettingsModuleData& m = M();
  // From an entry, the date to check is that of the editor's selected line; otherwise it is the
  // one the opener left in the module data.
  const bool entry = !Checked(kShared) && Checked(kFromEntry);
  short y = m.sPostYear, mo = m.sPostMonth, d = m.sPostDay;
  if (entry && !EditorSelectedLine(&y, &mo, &d)) return;
  const SHORT i = SelectedEntry();
  if (i == LIT_NONE) return;
  // A refusal returns with the dialog still open, before anything is saved or reported.
  if (!RuleFitsDate(y, mo, d)) return;
  DLG_PostPB_ChangeClick();  // whatever it gives, the set-up chosen is reported
  // Saving selects the entry anew, so the selection is asked again; if there is none, the entry
  // chosen before the save still gives the handle.
  const SHORT now = SelectedEntry();
  const std::int32_t handle = Ctl(kName)->GetItemHandle(now == LIT_NONE ? i : now);
  if (entry) EditorSetLinePost(handle);
  // The opener's window handle travels as decimal text in the hidden field. The template's "0"
  // means that no window waits for an answer.
  const HWND reply = static_cast<HWND>(std::atol(ItemString(Dlg(), kReplyTo).c_str()));
  if (reply != 0) {
    // Sent, not posted: the opener has linked and written its record before we go.
    WinSendMsg(reply, UM_POSTDATE_SET, static_cast<MPARAM>(handle), 0);
  } else if (Checked(kFromEntry)) {
    EditorPostdateSet();
  }
  M().DLG_Post.Unload();  // the binding forgets the handle too
}

void DLG_PostCancelClick() {
  const HWND reply = static_cast<HWND>(std::atol(ItemString(Dlg(), kReplyTo).c_str()));
  // The same test as in OK: the editor is told only when no reply window was given and the call
  // came from an entry.
  if (reply == 0 && Checked(kFromEntry)) EditorPostdateButtonFollowsBox();
  M().DLG_Post.Unload();  // the binding forgets the handle too
}

// Controls that make up one rule share a panel; every other id, and 0 for no focus, gets the
// dialog's general panel 1069.
ULONG HelpPanelOf(USHORT id) {
  switch (id) {
    case kName: return 1070;
    case kAdd: return 1071;
    case kChangeButton: return 1072;
    case kDelete: return 1073;
    case kOneTime: return 1074;
    case kSimple: return 1075;
    case kDays: case kMonths: case kYears: return 1076;
    case kRecurDate: return 1077;
    case kDaySpin: case kMonthStep: return 1078;
    case kRecurWeekday: return 1079;
    case kWeekSpin: case kWeekdaySpin: case kPeriod: return 1080;
    case kAdjust: return 1351;
    case kNoInterest: case kMonthlyInterest: case kMinimumInterest: return 1272;
    default: return 1069;
  }
}

// The focus may be in a part of a control, such as the combo box's entry field, so the walk goes
// up to the window whose parent is the dialog. It gives 0 when the focus is outside the dialog.
USHORT FocusId(HWND dlg) {
  for (HWND f = WinQueryFocus(HWND_DESKTOP); f != 0 && f != dlg; f = WinQueryWindow(f, QW_PARENT))
    if (WinQueryWindow(f, QW_PARENT) == dlg) return WinQueryWindowUShort(f, QWS_ID);
  return 0;
}

MRESULT DLG_PostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_PostCreate(hwnd); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kName && code == CBN_EFCHANGE) NameChanged();
      else if (id == kName && code == CBN_SHOWLIST) DLG_PostShowSetup();
      else if (id >= kOneTime && id <= kRecurWeekday && code == BN_CLICKED) DLG_PostSetOptions();
      else if (id == kPeriod && code == SPBN_CHANGE && Kind() == kPostWeekday) WeekFollowsPeriod(true);
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kAdd: DLG_PostPB_AddClick(); break;
        case kChangeButton: DLG_PostPB_ChangeClick(); break;
        case kDelete: DLG_PostPB_DeleteClick(); break;
        case DID_OK: DLG_PostOKClick(); break;
        case DID_CANCEL: DLG_PostCancelClick(); break;
        default: break;
      }
      return 0;
    // A help request without a control's id falls back on the control with the focus.
    case WM_HELP: SettingsHelp(HelpPanelOf(SHORT1FROMMP(mp1) != 0 ? SHORT1FROMMP(mp1) : FocusId(hwnd))); return 0;
    case WM_CLOSE: return 0;  // only OK and Cancel end the dialog
    case WM_DESTROY:
      if (M().postHook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
      M().postHook = false;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void SettingsRegisterPost(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

_WINDOW* PostDialog() { return &M().DLG_Post; }
HWND PostDialogWindow() { return Dlg(); }

// Binds and loads the dialog (its creation runs inside), centred on the owner; the caller
// sets the hidden controls and shows it.
bool PostDialogLoad(_WINDOW* owner) {
  // The binding comes first, because the creation code already reaches the controls through Dlg().
  M().DLG_Post.Set(nullptr, kPostTemplate, "Dialog", DLG_PostProc, SettingsModuleHandle());
  if (!M().DLG_Post.Load(owner)) return false;
  WinCentreOn(owner ? owner->Handle() : 0, Dlg());
  return true;
}

void DLG_PostSetOptions() {
  // Without a loaded dialog there are no controls to set.
  if (!Dlg()) return;
  // Everything is hidden first, since the kinds' controls lie on top of each other and the
  // previous kind's would otherwise stay in view.
  for (USHORT id = kDaysLabel; id <= kAdjust; ++id) Show(id, false);
  // kAdjust is not in this list: it is only hidden and shown, never disabled.
  for (USHORT id : {kDays, kMonths, kYears, kDaySpin, kMonthStep, kWeekSpin, kWeekdaySpin, kPeriod}) Enable(id, false);
  switch (Kind()) {
    case kPostSimple:
      for (USHORT id = kDaysLabel; id <= kYears; ++id) Show(id, true);
      for (USHORT id : {kDays, kMonths, kYears}) Enable(id, true);
      break;
    case kPostDate:
      for (USHORT id : {kOnThe, kDaySpin, kOfEvery, kMonthStep, kAdjustLabel, kAdjust}) Show(id, true);
      Enable(kDaySpin, true);
      Enable(kMonthStep, true);
      break;
    case kPostWeekday:
      for (USHORT id : {kOnThe, kOfEvery, kWeekSpin, kWeekdaySpin, kPeriod}) Show(id, true);
      Enable(kWeekdaySpin, true);
      Enable(kPeriod, true);
      // False keeps the week number just loaded from a set-up.
      WeekFollowsPeriod(false);
      break;
    default: break;
  }
}

void DLG_PostShowSetup() {
  if (!Dlg()) return;
  const SHORT i = SelectedEntry();
  if (i == LIT_NONE) return;
  _POST post;
  post.hPost = Ctl(kName)->GetItemHandle(i);
  ProfileHandle cache;
  short deleted = 0;
  const short r = PostRead(cache.cache(), Folder(), &post, &deleted);
  cache.Close();
  // When the set-up cannot be read, the controls keep their values and are only fitted to the kind
  // now checked.
  if (r != 0) {
    DLG_PostSetOptions();
    return;
  }
  Check(post.sInterest == 0 ? kNoInterest : post.sInterest == 1 ? kMonthlyInterest : kMinimumInterest);
  switch (post.sOption) {
    case kPostOneTime: Check(kOneTime); break;
    case kPostSimple:
      SetSpin(kDays, post.sDays);
      SetSpin(kMonths, post.sMonths);
      SetSpin(kYears, post.sYears);
      Check(kSimple);
      break;
    case kPostDate:
      SetSpin(kDaySpin, post.sDateDate - 1);
      SetSpin(kMonthStep, post.sDateMonth);
      SetSpin(kAdjust, post.sAdjust);
      Check(kRecurDate);
      break;
    case kPostWeekday:
      SetSpin(kWeekdaySpin, post.sWeekday);
      // The period goes before the week: if its change notice arrives while the weekday kind is
      // checked, WeekFollowsPeriod may put the week spin to 0 or 1, and the stored week must have
      // the last word.
      SetSpin(kPeriod, post.sWeekmonth);
      SetSpin(kWeekSpin, post.sWeekdayNumber);
      Check(kRecurWeekday);
      break;
    // An unknown kind leaves the kind and its options as they were; the interest button has
    // already been set by then.
    default: return;
  }
  // Runs after the spins are filled, because the week spin is enabled or disabled by the period
  // they now show.
  DLG_PostSetOptions();
}

// For the openers: the button states of an entry selected before the dialog is shown.
void PostDialogButtonRule() { ButtonRule(); }
// For a loaded dialog whose list is filled. A handle that is not listed changes nothing.
void PostDialogSelect(std::int32_t handle) {
  _WINDOW* list = Ctl(kName);
  for (LONG i = 0; i < list->ItemCount(); ++i)
    if (list->GetItemHandle(i) == handle) {
      SelectEntry(i);
      DLG_PostShowSetup();
      return;
    }
}
