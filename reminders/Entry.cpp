// The entry box: selecting and opening a line, creating, changing and deleting an event,
// and the title field's two handlers.
#include "platform/gui/window/guikit.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/FeesEvents.h"
#include "store/LanguageText.h"

namespace {

HWND Dlg() { return RemindWindow().Handle(); }
_WINDOW& List() { return *RemindWindow().Control(kEvents); }
void Enable(USHORT id, bool on) { WinEnableControl(Dlg(), id, on ? TRUE : FALSE); }

ULONG Say(std::int32_t text, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", 0,
                       style | MB_MOVEABLE);
}

// A date that does not read is refused as typed: storing it would make up a date.
bool EntryDate(short* year, short* month, short* day) {
  if (FieldDate(year, month, day)) return true;
  Say(kTextBadDate, MB_OK | MB_ERROR);
  // After the message is dismissed, so that the user is back in the field to be corrected.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kDate));
  return false;
}

// After a write: the Show view, the fields emptied, the event's line selected when listed.
void ShowWritten(std::int32_t handle) {
  for (short m = 1; m <= 12; ++m) ButtonSet(MonthButton(m), false);
  ButtonSet(kShow, true);
  ShowClick();
  RemindWindow().Control(kTitle)->SetText(String(""));
  Enable(kChange, false);
  // Last, since the line is looked for in the list as ShowClick has filled it. An event outside
  // that view is not found, and no line is selected for it.
  SelectEventLine(handle);
}

void DateFieldSet(double date) {
  RemindWindow().Control(kDate)->SetText(DateFormat(GuiYear(date), GuiMonth(date), GuiDay(date)));
}

}  // namespace

void SelectEventLine(std::int32_t handle) {
  for (LONG i = 0; i < List().ItemCount(); ++i) {
    const _EVENTLINE* line = LineAt(i);
    if (line && line->handle == handle) {
      List().Select(i);
      return;
    }
  }
}

// An empty field means today. Otherwise the text must both read as a date and be a valid one;
// callers use the three values only when the result is true.
bool FieldDate(short* year, short* month, short* day) {
  const String text = RemindWindow().Control(kDate)->GetText();
  if (GuiStrTrim(text).IsEmpty()) {
    const double now = GuiNow();
    *year = static_cast<short>(GuiYear(now)), *month = static_cast<short>(GuiMonth(now)),
    *day = static_cast<short>(GuiDay(now));
    return true;
  }
  return DateParse(text, year, month, day) == kDateRead && GuiDateValid(*year, *month, *day);
}

void EventLineSelect() {
  const _EVENTLINE* line = SelectedLine();
  if (!line) return;
  RemindWindow().Control(kDate)->SetText(DateFormat(line->sYear, line->sMonth, line->sDay));
  // A handle above zero is a stored event's own line. Other lines stand for a repetition and name
  // their event in hOriginal, so the buttons that act on a stored event are switched off for them.
  if (line->handle > 0) {
    Enable(kDelete, true);
    _EVENT e;
    e.handle = line->handle;
    ProfileHandle cache;
    if (EventRead(cache.cache(), &e) == 0) {
      Enable(kRepeat, true);
      // hPost above zero marks an event that repeats: the box is checked and its repetition can be
      // edited.
      WinCheckButton(Dlg(), kRepeat, e.hPost > 0 ? 1 : 0);
      Enable(kEditRepetition, e.hPost > 0);
    }
  } else {
    for (USHORT id : {kDelete, kRepeat, kEditRepetition}) Enable(id, false);
  }
  // Selecting is not opening: Change is enabled by EventLineOpen, once the event's title is in the
  // field.
  Enable(kChange, false);
}

void EventLineOpen() {
  const _EVENTLINE* line = SelectedLine();
  if (!line) return;
  // Copied out of the line, because filling the list again below may replace the line it came
  // from.
  std::int32_t handle = line->handle;
  const bool jump = handle <= 0;
  if (jump) {
    if (Say(kTextOpenRepeated, MB_YESNO | MB_QUERY) != MBID_YES) return;
    handle = line->hOriginal;
  }
  _EVENT e;
  e.handle = handle;
  ProfileHandle cache;
  if (EventRead(cache.cache(), &e) != 0) {
    cache.Close();
    Say(kTextEventNotStored, MB_OK | MB_ERROR);
    return;
  }
  if (jump) {
    // Goes from the repetition to the event itself: its date into the field, the list filled anew
    // for its month, then its own line selected.
    DateFieldSet(e.dDate);
    EventListFill(GetMaxDay(static_cast<short>(GuiYear(e.dDate)), static_cast<short>(GuiMonth(e.dDate))),
                  cache.cache());
    SelectEventLine(e.handle);
  }
  cache.Close();
  RemindWindow().Control(kTitle)->SetText(e.szTitle);
  // Has to follow SelectEventLine, since selecting a line runs EventLineSelect, which switches
  // Change off.
  Enable(kChange, true);
}

void CreateClick() {
  short year = 0, month = 0, day = 0;
  if (!EntryDate(&year, &month, &day)) return;
  _EVENT e;
  e.szTitle = RemindWindow().Control(kTitle)->GetText();
  e.dDate = GuiDateTime(year, month, day);
  short written = 0;
  {
    // The block ends the profile's use before a message is shown or ShowWritten fills the list. A
    // result other than 0 means not stored; on success e.handle names the new event for
    // ShowWritten.
    ProfileHandle cache;
    written = EventWrite(cache.cache(), &e);
  }
  if (written != 0) {
    Say(kTextEventNotStored, MB_OK | MB_ERROR);
    return;
  }
  ShowWritten(e.handle);
}

void ChangeClick() {
  const _EVENTLINE* line = SelectedLine();
  if (!line || line->handle <= 0) return;
  _EVENT e;
  e.handle = line->handle;
  ProfileHandle cache;
  // Read before it is written, so that what the box does not change, such as hPost, goes back as
  // it was stored.
  if (EventRead(cache.cache(), &e) != 0) return;
  short year = 0, month = 0, day = 0;
  if (!EntryDate(&year, &month, &day)) return;
  e.szTitle = RemindWindow().Control(kTitle)->GetText();
  // Checked here because TitleChange switches off just Create for an empty title; Change stays
  // enabled.
  if (e.szTitle.IsEmpty()) {
    cache.Close();
    Say(kTextEmptyTitle, MB_OK | MB_ERROR);
    return;
  }
  e.dDate = GuiDateTime(year, month, day);
  const short written = EventWrite(cache.cache(), &e);
  cache.Close();
  if (written != 0) {
    Say(kTextEventNotStored, MB_OK | MB_ERROR);
    return;
  }
  ShowWritten(e.handle);
}

void DeleteClick() {
  SHORT selected = LIT_NONE;
  const _EVENTLINE* line = SelectedLine(&selected);
  if (!line) return;
  std::int32_t handle = line->handle;
  // Deleting a repetition deletes the event it comes from, and with it all its lines, hence the
  // question first.
  if (line->hOriginal != 0) {
    if (Say(kTextDeleteRepeated, MB_YESNO | MB_WARNING) != MBID_YES) return;
    handle = line->hOriginal;
  }
  if (handle == 0) return;
  {
    ProfileHandle cache;
    if (EventDelete(cache.cache(), handle) != 0) return;
  }
  // From the end backwards, since deleting an item moves the later ones up and a forward loop
  // would skip some. Both the event's own line and its repetitions go.
  for (LONG i = List().ItemCount() - 1; i >= 0; --i) {
    const _EVENTLINE* l = LineAt(i);
    if (!l || (l->handle != handle && l->hOriginal != handle)) continue;
    // Read while the item still exists: after DeleteItem the index belongs to another line, and
    // the wrong block would be released.
    const LONG key = List().GetItemHandle(i);
    List().DeleteItem(i);
    Remind().lines.Release(key);
  }
  Enable(kChange, false);
  if (List().ItemCount() == 0) {
    for (USHORT id : {kDelete, kRepeat, kEditRepetition, kRefresh}) Enable(id, false);
    return;
  }
  // The line above the deleted one, or the first. If repetitions above went too, this can lie past
  // the end: 6 with 5 lines left is cut to 4 below.
  const SHORT next = selected > 0 ? static_cast<SHORT>(selected - 1) : 0;
  // The list may have moved its selection onto a line while lines went: cleared first, the
  // selection below is a change and runs EventLineSelect.
  List().DeselectAll();
  List().Select(std::min<SHORT>(next, List().ItemCount() - 1));
}

void TitleChange() { Enable(kCreate, !RemindWindow().Control(kTitle)->GetText().IsEmpty()); }

void TitleSetFocus() {
  _WINDOW& title = *RemindWindow().Control(kTitle);
  title.SetSelection(0, static_cast<SHORT>(title.GetText().Length()));
  // With Change disabled no event is open for changing, so the title being typed belongs to a new
  // one and must not show the selected line's repetition.
  if (!WinIsWindowEnabled(WinWindowFromID(Dlg(), kChange))) WinCheckButton(Dlg(), kRepeat, 0);
}
