// The event list: its lines and their blocks, the fill of a view (own lines and the repeats
// of linked events up to the end day), the month buttons, the calendar button and the end
// of the help instance.
#include <cstdio>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/FeesEvents.h"
#include "store/LanguageText.h"
#include "store/Posts.h"

// Fills the list box of one view and keeps a block behind each of its lines. A fill empties the
// list, works out the shown month and the end date, then walks the stored events and adds each
// one's own line and its repeats up to that date. The list box holds a key as item handle, and the
// block is found through that key in Remind().lines, so both must be emptied together. StartupMode
// and the states of the month and Show buttons choose the view, so they must be set before
// EventListFill is called.
WaitPointer::WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
WaitPointer::~WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

LONG EventLines::Add(const _EVENTLINE& line) {
  // Keys count up and are not used again after Release or Clear, so an old key finds nothing
  // instead of another line's block.
  const LONG key = next_++;
  lines_[key] = line;
  return key;
}
void EventLines::Release(LONG key) { lines_.erase(key); }
// The pointer holds until its line is released or the map cleared. A refill clears it, so take
// what is needed from the block first.
const _EVENTLINE* EventLines::Find(LONG key) const {
  const auto it = lines_.find(key);
  return it == lines_.end() ? nullptr : &it->second;
}

namespace {

_WINDOW& List() { return *RemindWindow().Control(kEvents); }

// This month while StartupMode is set; else the set month button, a later one winning.
short ShownMonth() {
  short month = static_cast<short>(GuiMonth(GuiNow()));
  if (Remind().StartupMode) return month;
  for (short m = 1; m <= 12; ++m)
    if (ButtonDown(MonthButton(m))) month = m;
  return month;
}

// The view's month and year above the month buttons.
void ShowViewTitle(short month) {
  const String title = StrFromTable(kTextJanuary + month - 1) + String(" ") + GuiStr(ShownYear(month));
  RemindWindow().Control(kMonthGroup)->SetText(title);
}

void LineAdd(const _EVENTLINE& line) {
  char key[24];
  // Zero padding makes text order equal date order: 7 March 2024 gives "20240307". The item's text
  // is this key; the title stays in the block.
  std::snprintf(key, sizeof key, "%04d%02d%02d", line.sYear, line.sMonth, line.sDay);
  const SHORT index = List().InsertItem(String(key), LIT_SORTASCENDING);
  // A line the list box refuses gets no block, so the map holds no entry without a line.
  if (index < 0) return;
  List().SetItemHandle(index, Remind().lines.Add(line));
}

_EVENTLINE LineOf(const _EVENT& e, std::int32_t handle, std::int32_t original, short y, short m, short d) {
  _EVENTLINE line;
  line.szTitle = GuiStrLeft(e.szTitle, kTitleShown);
  line.handle = handle;
  line.hOriginal = original;
  line.sYear = y, line.sMonth = m, line.sDay = d;
  return line;
}

struct View {
  double today = 0, end = 0;
  bool showSet = false;
};

void EventList(const _EVENT& e, const View& v, ProfileCache* posts) {
  const bool startup = Remind().StartupMode != 0;
  // At start-up without Show, an event still to come is left out together with its repeats.
  if (startup && !v.showSet && e.dDate > v.today) return;
  short y = static_cast<short>(GuiYear(e.dDate)), m = static_cast<short>(GuiMonth(e.dDate)),
        d = static_cast<short>(GuiDay(e.dDate));
  // With Show, an event's own line appears even when it lies past the end date; its repeats still
  // stop there.
  if (e.dDate <= v.end || (startup && v.showSet)) LineAdd(LineOf(e, e.handle, 0, y, m, d));
  if (e.hPost <= 0) return;
  // Each call moves y, m, d on to the date it found. A rule stepping one month from 10 January,
  // with the end at 31 March, adds 10 February and 10 March and stops at 10 April.
  for (;;) {
    const std::optional<double> next = NextOccurrence(posts, e.hPost, &y, &m, &d);
    if (!next || *next > v.end) return;
    LineAdd(LineOf(e, 0, e.handle, y, m, d));
  }
}

}  // namespace

std::optional<double> NextOccurrence(ProfileCache* posts, std::int32_t hPost, short* year, short* month,
                                     short* day) {
  _REC scratch;
  scratch.hPost = hPost;
  // The step is made on a scratch record, so the caller's date stays unchanged when no later date
  // is found.
  scratch.sYear = *year, scratch.sMonth = *month, scratch.sDay = *day;
  if (PostIncDate(posts, kSharedPosts, &scratch) != 0) return std::nullopt;
  const double before = GuiDateTime(*year, *month, *day);
  const double next = GuiDateTime(scratch.sYear, scratch.sMonth, scratch.sDay);
  // A rule that does not move on would make the walk endless: it ends here.
  if (!(next > before)) return std::nullopt;
  *year = scratch.sYear, *month = scratch.sMonth, *day = scratch.sDay;
  return next;
}

void EventListClear() {
  if (RemindWindow().Handle() == 0) {
    Remind().lines.Clear();
    return;
  }
  List().DeleteAll();
  Remind().lines.Clear();
}

void EventListFill(short endDay, ProfileCache* phIni) {
  EventListClear();
  const short month = ShownMonth();
  WaitPointer wait;
  View v;
  v.today = Today();
  v.end = GuiDateTime(ShownYear(month), month, endDay);
  ShowViewTitle(month);
  v.showSet = ButtonDown(kShow);
  const HWND list = WinWindowFromID(RemindWindow().Handle(), kEvents);
  WinEnableWindowUpdate(list, FALSE);
  {
    ProfileHandle posts;
    _EVENT e;
    short started = 0;
    String keys;
    while (EventsList(phIni, &e, &started, &keys) == 0) EventList(e, v, posts.cache());
  }
  WinEnableControl(RemindWindow().Handle(), kRefresh, List().ItemCount() > 0);
  WinEnableWindowUpdate(list, TRUE);
  for (USHORT id : {kCreate, kRepeat, kEditRepetition, kChange, kDelete}) WinEnableControl(RemindWindow().Handle(), id, FALSE);
  RemindWindow().Control(kTitle)->SetText(String(""));
}

void MonthButtonClick(short month) {
  // Must be cleared before the fill, as ShownMonth ignores the month buttons while it is set.
  Remind().StartupMode = 0;
  // One month shows at a time: the pressed button stays down, the others and Show go up.
  for (short m = 1; m <= 12; ++m) ButtonSet(MonthButton(m), m == month);
  ButtonSet(kShow, false);
  ProfileHandle cache;
  EventListFill(GetMaxDay(ShownYear(month), month), cache.cache());
}

short ShownYear(short month) {
  const double now = GuiNow();
  const short year = static_cast<short>(GuiYear(now));
  // In October 2024, months 10 to 12 give 2024 and months 1 to 9 give 2025.
  return month < GuiMonth(now) ? static_cast<short>(year + 1) : year;
}

void DatePickClick() {
  std::int16_t year = 0, month = 0, day = 0;
  const String text = RemindWindow().Control(kDate)->GetText();
  if (!GuiStrTrim(text).IsEmpty()) DateParse(text, &year, &month, &day);
  CalendarPickDate(&RemindWindow(), &year, &month, &day, static_cast<std::int32_t>(Remind().hwndHelp));
  RemindWindow().Control(kDate)->SetText(DateFormat(year, month, day));
}

short HelpInstanceRelease() {
  if (Remind().hwndHelp) WinDestroyHelpInstance(Remind().hwndHelp);
  Remind().hwndHelp = 0;
  return 1;
}

const _EVENTLINE* LineAt(SHORT index) {
  if (index < 0) return nullptr;
  return Remind().lines.Find(List().GetItemHandle(index));
}

const _EVENTLINE* SelectedLine(SHORT* index) {
  const SHORT i = List().Selection();
  // The index is written even when nothing is selected; the caller then gets LIT_NONE.
  if (index) *index = i;
  return i == LIT_NONE ? nullptr : LineAt(i);
}

// Month 1 gives 3002 and month 12 gives 3013. The range is not checked, and 13 would name the Show
// button.
USHORT MonthButton(short month) { return static_cast<USHORT>(kFirstMonth + month - 1); }

bool ButtonDown(USHORT id) {
  return WinSendMsg(WinWindowFromID(RemindWindow().Handle(), id), BM_QUERYCHECK, 0, 0) != 0;
}

void ButtonSet(USHORT id, bool down) {
  WinSendMsg(WinWindowFromID(RemindWindow().Handle(), id), BM_SETCHECK, static_cast<MPARAM>(down ? 1 : 0), 0);
}
