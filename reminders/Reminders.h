#pragma once
// The reminders calendar qdreminders: one dialog window (template 3000) that lists the
// reminder events up to the end of a month, enters, changes and deletes them, links them to
// shared postdated items so that they repeat, and refreshes the events that have fallen due.
// The program runs on its window's thread only; its state is program-wide.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/Frame.h"

// ---- Window and control ids (template 3000) --------------------------------------------
enum RemindId : USHORT {
  kRemindWindow = 3000,
  kMonthGroup = 3001, kFirstMonth = 3002, kLastMonth = 3013, kShow = 3014,
  kEntryGroup = 3015, kTitleLabel = 3016, kTitle = 3017, kDateLabel = 3018, kDate = 3019,
  kDatePick = 3020, kCreate = 3021, kChange = 3022, kDelete = 3023, kEvents = 3024,
  kRepeat = 3025, kEditRepetition = 3026, kRefresh = 3027, kClose = 2, kDesk = 3029, kHelp = 3030,
};

// Pictures of the program's own module: the age faces drawn beside each line, and the
// calendar button's icon.
enum RemindPicture : ULONG {
  kFaceBlue = 1000, kFaceBlack = 1001, kFaceRed = 1002, kFaceGreen = 1003, kCalendarIcon = 1005,
};

// Texts of the language module by number.
enum RemindText : std::int32_t {
  kTextDesk = 19, kTextJanuary = 22, kTextHelpTitle = 49, kTextHelp = 51, kTextChange = 60,
  kTextDelete = 63, kTextClose = 70, kTextRefresh = 76, kTextDate = 138, kTextCreate = 448,
  kTextEventNotStored = 601, kTextOpenRepeated = 602, kTextEmptyTitle = 603, kTextDeleteRepeated = 604,
  kTextDeskButton = 605, kTextTitleLabel = 606, kTextRepeat = 607, kTextEditRepetition = 608,
  kTextShow = 609, kTextBadDate = 614, kTextCalendar = 897,
};

inline constexpr const char* kRemindPosName = "Remind";
inline constexpr const char* kRemindUpdates = "Remind.Updates";
inline constexpr short kSharedPosts = 1000;  // the folder number of the shared postdated items
inline constexpr int kTitleShown = 30;       // characters of a title a line and the field hold

// One line of the event list: the event's own line (handle set) or one of its repeats
// (hOriginal set).
struct _EVENTLINE {
  String szTitle;                // the first 30 characters of the event's title
  std::int32_t handle = 0;       // the stored event on its own line; 0 on a repeat line
  std::int32_t hOriginal = 0;    // the event a repeat line repeats; 0 on its own line
  short sYear = 0, sMonth = 0, sDay = 0;
};

// The blocks of the list's lines. The list box keeps only a key per line as its item handle;
// the block lives here until the line goes, so no line's block is ever left behind.
class EventLines {
 public:
  LONG Add(const _EVENTLINE& line);
  void Release(LONG key);
  void Clear() { lines_.clear(); }
  const _EVENTLINE* Find(LONG key) const;

 private:
  std::map<LONG, _EVENTLINE> lines_;
  LONG next_ = 1;
};

struct RemindState {
  short StartupMode = 0;
  HWND hwndHelp = 0;
  LONG lAveCharWidth = 0;  // the list font's, from its measuring
  bool exitAtStart = false;  // creation ended the program: a module missing, nothing due
  EventLines lines;
};
RemindState& Remind();
// What the tests make fail (nothing in the program): true from successorWrite stands for a
// moved event's write that fails.
struct RemindFaults {
  std::function<bool()> successorWrite;
};
RemindFaults& Faults();
_WINDOW& RemindWindow();

// ---- Program and window (Program.cpp, Window.cpp) ----------------------------------------
int QdremindersMain(int argc, char** argv);
void RemindersRegister();  // the template and the pictures
MRESULT RemindersWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL RemindersPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result);
void RemindersCreate();
void ShowClick();
void DeskClick();
void CloseClick();
// The command line: argument 1 "/S", "-S" or "S" in any case selects the start-up check;
// the other arguments, joined by blanks and trimmed, are the font.
struct RemindArguments {
  bool startupCheck = false;
  String font;
};
RemindArguments RemindersArguments();

// The wait pointer while a fill or a refresh runs.
struct WaitPointer {
  WaitPointer();
  ~WaitPointer();
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

// ---- Event list (EventList.cpp) ----------------------------------------------------------
void EventListFill(short endDay, ProfileCache* phIni);
void EventListClear();
void MonthButtonClick(short month);
// The year a month button stands for: the buttons reach twelve months ahead, from this month
// to the one before it next year (a view of a month gone by would show a part of this one's).
short ShownYear(short month);
void DatePickClick();
short HelpInstanceRelease();
// The selected line's block, and its index; nullptr / LIT_NONE when none is selected.
const _EVENTLINE* SelectedLine(SHORT* index = nullptr);
const _EVENTLINE* LineAt(SHORT index);
// The button that shows month 1..12, and whether a picture button is down.
USHORT MonthButton(short month);
bool ButtonDown(USHORT id);
void ButtonSet(USHORT id, bool down);
// The next date by the event's postdated item after (year, month, day), always later than
// it; nullopt when the item gives none (missing, one time, or a rule that does not move on).
std::optional<double> NextOccurrence(ProfileCache* posts, std::int32_t hPost, short* year, short* month,
                                     short* day);

// ---- Drawing (Draw.cpp) ------------------------------------------------------------------
MRESULT EventListMeasure(HWND list);
void EventLineDraw(OWNERITEM* item);
// The face of a line that many days old: 1001 within a week either way, 1000 up to three
// weeks ago, 1002 older, 1003 further ahead.
ULONG AgeBitmap(short days);
void RemindPicturesRegister();

// ---- Entry (Entry.cpp) -------------------------------------------------------------------
void EventLineSelect();
void EventLineOpen();
void CreateClick();
void ChangeClick();
void DeleteClick();
void TitleChange();
void TitleSetFocus();
void SelectEventLine(std::int32_t handle);  // the first line of that event, when listed

// ---- Refresh and the start-up check (Refresh.cpp) ----------------------------------------
void EventsRefresh();
short DueEventsCheck(ProfileCache* phIni);
short LineAgeDays(SHORT index, HWND list);
double Today();  // today at 0:00

// ---- Repetition (Repeat.cpp) -------------------------------------------------------------
void RepeatClick();
void EditRepetitionClick();
void EventPostdateSet(std::int32_t chosen);
// The date field's date: blanks give today; false when the text does not read as a real day.
bool FieldDate(short* year, short* month, short* day);
