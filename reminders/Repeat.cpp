// The link of an event to a shared postdated item: the Repeat box that makes or removes it,
// Edit repetition, and the dialog's answer UM_POSTDATE_SET.
#include "platform/gui/window/guikit.h"
#include "posting/Settings.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/FeesEvents.h"

namespace {

HWND Dlg() { return RemindWindow().Handle(); }

// The date field's date for the rule's start and the refill; a text that does not read
// stands for today here, as nothing is stored from it.
void RuleDate(short* year, short* month, short* day) {
  if (FieldDate(year, month, day)) return;
  const double now = GuiNow();
  *year = static_cast<short>(GuiYear(now)), *month = static_cast<short>(GuiMonth(now)),
  *day = static_cast<short>(GuiDay(now));
}

void Ask(short year, short month, short day, const std::int32_t* linked, const String& title) {
  PostFromCalendar(year, month, day, linked, title, &RemindWindow(), GuiGetFont(&RemindWindow()),
                   static_cast<std::int32_t>(Dlg()), static_cast<std::int32_t>(Remind().hwndHelp));
}

}  // namespace

void RepeatClick() {
  const _EVENTLINE* line = SelectedLine();
  if (!line) return;
  short year = 0, month = 0, day = 0;
  RuleDate(&year, &month, &day);
  if (!WinQueryButtonCheckstate(Dlg(), kRepeat)) {
    // The link comes with the dialog's answer (EventPostdateSet).
    Ask(year, month, day, nullptr, GuiStrLeft(line->szTitle, kTitleShown));
    return;
  }
  _EVENT e;
  e.handle = line->handle;
  ProfileHandle cache;
  if (EventRead(cache.cache(), &e) != 0) return;
  e.hPost = 0;
  if (EventWrite(cache.cache(), &e) != 0) return;
  EventListFill(GetMaxDay(year, month), cache.cache());
  WinCheckButton(Dlg(), kRepeat, 0);
}

void EditRepetitionClick() {
  const _EVENTLINE* line = SelectedLine();
  if (!line) return;
  _EVENT e;
  e.handle = line->handle;
  {
    ProfileHandle cache;
    if (EventRead(cache.cache(), &e) != 0) return;
  }
  Ask(static_cast<short>(GuiYear(e.dDate)), static_cast<short>(GuiMonth(e.dDate)), static_cast<short>(GuiDay(e.dDate)),
      &e.hPost, GuiStrTrim(e.szTitle));
}

void EventPostdateSet(std::int32_t chosen) {
  const _EVENTLINE* line = SelectedLine();
  if (!line) return;
  std::int32_t previous = 0;
  {
    _EVENT e;
    e.handle = line->handle;
    ProfileHandle cache;
    if (EventRead(cache.cache(), &e) == 0) {
      previous = e.hPost;
      e.hPost = chosen;
      if (EventWrite(cache.cache(), &e) != 0) chosen = 0;
    } else {
      chosen = 0;
    }
  }
  if (chosen > 0) WinCheckButton(Dlg(), kRepeat, 1);
  else if (previous < 1) WinCheckButton(Dlg(), kRepeat, 0);
  short year = 0, month = 0, day = 0;
  RuleDate(&year, &month, &day);
  ProfileHandle cache;
  EventListFill(GetMaxDay(year, month), cache.cache());
}
