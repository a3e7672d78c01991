#pragma once
// The shared installation with its shared folder "folio.0", a clock set by the test, helpers
// to store events and shared postdated items, and the reminders window loaded in this
// process as the program loads it.
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/Installation.h"
#include "platform/gui/window/guikit.h"
#include "reminders/Reminders.h"
#include "shared/profile/Profile.h"
#include "store/FeesEvents.h"
#include "store/LanguageText.h"
#include "store/Posts.h"

namespace reminders_test {

struct Day {
  int y, m, d;
};

class RemindersFixture : public programs_testing::ProgramTest {
 protected:
  RemindersFixture() : ProgramTest("qdreminders", "Reminders") {}
  void SetUp() override {
    ProgramTest::SetUp();
    SetToday({year_, 6, 2});
    pmtest::ClearMessageBoxes();
    Faults() = RemindFaults{};
  }
  void TearDown() override {
    CloseWindow();
    Faults() = RemindFaults{};
    ProgramTest::TearDown();
  }

  // The clock stands at noon of that day: "today" is the day whatever the hour.
  void SetToday(Day d) {
    const double now = GuiDateTime(d.y, d.m, d.d, 12);
    GuiSetClock([now] { return now; });
  }
  Day Ahead(int days) const {  // a day relative to the clock's today
    const double v = Today() + days;
    return {GuiYear(v), GuiMonth(v), GuiDay(v)};
  }

  std::int32_t AddEvent(const std::string& title, Day d, std::int32_t post = 0) {
    _EVENT e;
    e.szTitle = title.c_str();
    e.dDate = GuiDateTime(d.y, d.m, d.d);
    e.hPost = post;
    ProfileHandle cache;
    EXPECT_EQ(EventWrite(cache.cache(), &e), 0) << title;
    return e.handle;
  }
  std::vector<_EVENT> Events() {
    std::vector<_EVENT> out;
    ProfileHandle cache;
    _EVENT e;
    short started = 0;
    String keys;
    while (EventsList(cache.cache(), &e, &started, &keys) == 0) out.push_back(e);
    return out;
  }
  _EVENT Stored(std::int32_t handle) {
    _EVENT e;
    e.handle = handle;
    ProfileHandle cache;
    if (EventRead(cache.cache(), &e) != 0) e.handle = 0;
    return e;
  }
  // A shared postdated item of the simple rule: every so many days or months.
  std::int32_t AddPost(const std::string& name, short days, short months) {
    _POST p;
    p.szPost = name.c_str();
    p.sOption = kPostSimple;
    p.sDays = days;
    p.sMonths = months;
    ProfileHandle cache;
    EXPECT_EQ(PostWrite(cache.cache(), kSharedPosts, &p), 0) << name;
    return p.hPost;
  }
  bool PostExists(std::int32_t handle) {
    _POST p;
    p.hPost = handle;
    short mark = 0;
    ProfileHandle cache;
    return PostRead(cache.cache(), kSharedPosts, &p, &mark) == 0;
  }

  // The window, loaded as "qdreminders <args>" loads it.
  bool OpenWindow(const std::vector<std::string>& args = {}) {
    SaveCommandLine(args);
    Remind() = RemindState{};
    RemindersRegister();
    RemindWindow().Set(nullptr, kRemindWindow, "Dialog", RemindersWindowProc);
    const bool loaded = RemindWindow().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    pmtest::ProcessEvents(20);
    return loaded;
  }
  void CloseWindow() {
    if (RemindWindow().Handle()) RemindWindow().Unload();
    EventListClear();
  }
  static HWND Dlg() { return RemindWindow().Handle(); }
  static std::string Text(USHORT id) {
    char t[256] = {};
    WinQueryDlgItemText(Dlg(), id, sizeof t, t);
    return t;
  }
  static void SetText(USHORT id, const std::string& text) { WinSetDlgItemText(Dlg(), id, text.c_str()); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)); }
  static bool Checked(USHORT id) { return WinQueryButtonCheckstate(Dlg(), id) != 0; }
  // A button pressed as with the mouse; its command arrives posted.
  static bool Press(USHORT id) {
    const bool clicked = pmtest::Click(Dlg(), id);
    pmtest::ProcessEvents(50);
    return clicked;
  }
  static bool ClickLine(int index, bool twice = false) {
    const bool clicked = pmtest::ClickItem(Dlg(), kEvents, index, twice);
    pmtest::ProcessEvents(50);
    return clicked;
  }
  static std::vector<_EVENTLINE> Lines() {
    std::vector<_EVENTLINE> out;
    const LONG n = RemindWindow().Control(kEvents)->ItemCount();
    for (LONG i = 0; i < n; ++i)
      if (const _EVENTLINE* l = LineAt(i)) out.push_back(*l);
    return out;
  }
  static std::string Date(Day d) { return DateFormat(d.y, d.m, d.d).str(); }

  const int year_ = GuiYear(GuiNow());  // the year of the run: the views are of this year
};

inline bool SameDay(const _EVENTLINE& l, Day d) { return l.sYear == d.y && l.sMonth == d.m && l.sDay == d.d; }

}  // namespace reminders_test
