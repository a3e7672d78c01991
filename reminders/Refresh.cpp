// Refresh of the due events, the start-up check and the age of a list line. An event is due
// on its date: Refresh deletes a one-time event and moves a repeating one on to its first
// date after today, under a new handle.
#include "platform/gui/window/guikit.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/FeesEvents.h"
#include "store/Posts.h"

namespace {

// "Remind.Updates": one key per due event, its handle as decimal text, the value the same
// handle as a 4-byte little-endian integer.
void DueRecord(HINI hub, std::int32_t handle) {
  const auto u = static_cast<std::uint32_t>(handle);
  const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                  static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  PrfPutStruct(hub, String(kRemindUpdates), GuiStr(static_cast<std::int64_t>(handle)), bytes, 4, 1);
}

bool DueRead(HINI hub, const String& key, std::int32_t* handle) {
  unsigned char bytes[4] = {};
  if (PrfGetStruct(hub, String(kRemindUpdates), key, bytes, 4, 1) != 0) return false;
  *handle = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                      static_cast<std::uint32_t>(bytes[2]) << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

// The first pass writes nothing into the events: it only lists the due ones.
void DueList(HINI hub, ProfileCache* events, double today) {
  _EVENT e;
  short started = 0;
  String keys;
  while (EventsList(events, &e, &started, &keys) == 0)
    if (e.dDate <= today) DueRecord(hub, e.handle);
}

// Where a repeating event goes: its first date after today; none when its item is gone,
// repeats one time or cannot be read; stuck when the rule stops moving on.
enum class NextKind { kFound, kNone, kStuck };
struct NextDate {
  NextKind kind = NextKind::kNone;
  double date = 0;
};

bool ItemRepeats(ProfileCache* posts, std::int32_t hPost) {
  _POST item;
  item.hPost = hPost;
  short mark = 0;
  return PostRead(posts, kSharedPosts, &item, &mark) == 0 && item.sOption != kPostOneTime;
}

NextDate DateAfter(ProfileCache* posts, const _EVENT& e, double today) {
  short y = static_cast<short>(GuiYear(e.dDate)), m = static_cast<short>(GuiMonth(e.dDate)),
        d = static_cast<short>(GuiDay(e.dDate));
  for (bool first = true;; first = false) {
    const std::optional<double> next = NextOccurrence(posts, e.hPost, &y, &m, &d);
    if (!next) {
      // A rule that repeats but gives no later date keeps the event: deleting it would lose
      // a reminder the user still has.
      if (!first || ItemRepeats(posts, e.hPost)) return {NextKind::kStuck, 0};
      return {NextKind::kNone, 0};
    }
    if (*next > today) return {NextKind::kFound, *next};
  }
}

void RefreshOne(HINI hub, const String& key, ProfileCache* events, ProfileCache* posts, double today) {
  std::int32_t handle = 0;
  if (!DueRead(hub, key, &handle)) return;
  _EVENT e;
  e.handle = handle;
  if (EventRead(events, &e) != 0) return;
  if (e.hPost <= 0) {
    EventDelete(events, e.handle);
    return;
  }
  const NextDate next = DateAfter(posts, e, today);
  if (next.kind == NextKind::kStuck) return;
  if (next.kind == NextKind::kNone) {
    EventDelete(events, e.handle);
    return;
  }
  // The successor first: when it cannot be written the due event stays, so nothing is lost.
  _EVENT successor = e;
  successor.handle = 0;
  successor.dDate = next.date;
  const bool failed = Faults().successorWrite && Faults().successorWrite();
  if (!failed && EventWrite(events, &successor) == 0) EventDelete(events, e.handle);
}

void RefillView() {
  for (short m = 1; m <= 12; ++m) {
    if (ButtonDown(MonthButton(m))) {
      MonthButtonClick(m);
      return;
    }
  }
  if (ButtonDown(kShow)) {
    ShowClick();
    return;
  }
  ProfileHandle cache;
  EventListFill(static_cast<short>(GuiDay(GuiNow())), cache.cache());
}

}  // namespace

RemindFaults& Faults() {
  static RemindFaults faults;
  return faults;
}

double Today() {
  const double now = GuiNow();
  return GuiDateTime(GuiYear(now), GuiMonth(now), GuiDay(now));
}

void EventsRefresh() {
  const double today = Today();
  {
    WaitPointer wait;
    ProfileHandle hub{String(kSettingsProfile)};
    if (hub) {
      PrfDeleteApp(hub.get(), String(kRemindUpdates));
      ProfileHandle events, posts;
      DueList(hub.get(), events.cache(), today);
      for (const String& key : PrfKeyNames(hub.get(), String(kRemindUpdates)))
        RefreshOne(hub.get(), key, events.cache(), posts.cache(), today);
      posts.Close();
      events.Close();
      PrfDeleteApp(hub.get(), String(kRemindUpdates));
    }
  }
  RefillView();
}

short DueEventsCheck(ProfileCache* phIni) {
  const double today = Today();
  _EVENT e;
  short started = 0;
  String keys;
  while (EventsList(phIni, &e, &started, &keys) == 0) {
    if (e.dDate <= today) {
      if (*phIni != 0) PrfClose(static_cast<HINI>(*phIni));
      *phIni = 0;
      return 1;
    }
  }
  return 0;
}

short LineAgeDays(SHORT index, HWND list) {
  const auto key = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(index), 0));
  const _EVENTLINE* line = Remind().lines.Find(key);
  if (!line) return 0;
  const double days = Today() - GuiDateTime(line->sYear, line->sMonth, line->sDay);
  return static_cast<short>(static_cast<std::int32_t>(days));
}
