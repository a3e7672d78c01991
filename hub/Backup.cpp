// The backup reminder: the schedule switch of the command line decides whether the desk
// starts the backup program at its close, asks, or does nothing.
#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"

namespace {

constexpr const char* kApp = "LastBackup";
constexpr std::int32_t kTextBackupQuestion = 636;
// The states of the due value besides 0, which BackupAtClose takes as undecided and answers with a
// question. The two due values start the backup without asking; the other two let the desk close
// silently.
constexpr short kDueByDate = 99, kDueByCount = 100, kNotDue = -1, kGivenToday = 1;

// The first n from 1 to last for which arg equals letter followed by n (as decimal text).
int Matching(const String& arg, const char* letter, int last) {
  // The whole text is compared, so M1 does not match M12. 0 means no match, and the callers then
  // leave the due value as it was.
  for (int n = 1; n <= last; ++n)
    if (arg == String(letter) + GuiStr(n)) return n;
  return 0;
}

}  // namespace

void BackupSwitchApply(const String& arg, double today, HINI hIni, short* due) {
  if (arg.IsEmpty()) return;
  const char first = arg[0];
  if (first == 'W') {
    // W1 to W7 stand for the weekdays that GuiWeekday numbers 0 to 6.
    if (const int n = Matching(arg, "W", 7)) *due = GuiWeekday(today) == n - 1 ? kDueByDate : kNotDue;
  }
  if (first == 'M') {
    if (arg == String("ML")) {
      *due = GuiDay(today) == GetMaxDay(static_cast<short>(GuiYear(today)), static_cast<short>(GuiMonth(today)))
                 ? kDueByDate : kNotDue;
    } else if (const int n = Matching(arg, "M", 31)) {
      *due = GuiDay(today) == n ? kDueByDate : kNotDue;
    }
  }
  // Counts the runs. With I3 and nothing stored, count is 1, then 2, then 3, which is due and
  // stores 0; a stored 0 is read as 1, so every third run is due.
  if (first == 'I') {
    short count = 0;
    if (PrfGetStruct(hIni, kApp, "sInvocation", &count, sizeof count, 1) != 0 || count == 0) count = 1;
    if (arg == String("I") + GuiStr(count)) {
      count = -1;
      *due = kDueByCount;
    } else {
      *due = kNotDue;
    }
    count = count >= 9 ? 0 : static_cast<short>(count + 1);
    PrfPutStruct(hIni, kApp, "sInvocation", &count, sizeof count, 1);
  }
  if (first == 'G') {
    double last = 0;
    if (PrfGetStruct(hIni, kApp, "rLastActualBackup", &last, sizeof last, 1) != 0) {
      *due = kDueByDate;
    } else {
      const auto days = static_cast<short>(today - last);
      // More than n days must have passed: with G7 the eighth day is the first one due.
      if (const int n = Matching(arg, "G", 31)) *due = days > n ? kDueByDate : kNotDue;
    }
  }
  if (arg == String("NBP")) *due = kNotDue;
}

// Turns a backup due by date into kGivenToday if the switch was already handled today. Today's
// date is stored afterwards, since storing it first would make the comparison true at once.
void BackupSwitchFinish(double today, HINI hIni, short* due) {
  if (*due == kDueByDate) {
    double last = 0;
    if (PrfGetStruct(hIni, kApp, "rLast", &last, sizeof last, 1) == 0 && last == today) *due = kGivenToday;
  }
  PrfPutStruct(hIni, kApp, "rLast", &today, sizeof today, 1);
}

// Returns 1 if the desk may close and 0 if the user cancelled the question.
short BackupAtClose() {
  const short due = Desk().sBackupDue;
  if (due == kDueByDate || due == kDueByCount) {
    DeskBackupStart();
    return 1;
  }
  if (due != 0) return 1;
  const String text = Text(kTextBackupQuestion);
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 1007,
                                     MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP | MB_MOVEABLE);
  if (answer == MBID_CANCEL) return 0;
  if (answer == MBID_YES) DeskBackupStart();
  return 1;
}
