// Opening the postdated item dialog from the accounts book (a transaction, the card's
// set-ups) and from the reminders calendar (an event, the shared set-ups of folder 1000).
// Both return at once; the choice arrives later as UM_POSTDATE_SET at the reply window.
#include "platform/gui/window/Window.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kName = 3046, kOneTime = 3050, kSimple = 3051, kReplyTo = 3077, kFromEntry = 3078,
                 kShared = 3079;

// Steps 1 and 2 of both: a dialog already open is only brought forward (1).
bool BroughtForward(std::int32_t helpInstance) {
  SetHelp() = static_cast<HWND>(helpInstance);
  const HWND open = PostDialogWindow();
  if (open == 0) return false;
  WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return true;
}

void Remember(short year, short month, short day, const String& name) {
  SettingsModuleData& m = Settings();
  m.sPostYear = year;
  m.sPostMonth = month;
  m.sPostDay = day;
  m.szPostName = name;
}

void Finish(HWND dlg, const String& font, std::int32_t replyTo) {
  WinSetDlgItemText(dlg, kReplyTo, GuiStr(replyTo).c_str());
  WinCheckButton(dlg, kFromEntry, 0);
  if (!font.IsNull() && !font.IsEmpty()) GuiSetFont(PostDialog(), font);
  WinSetWindowText(dlg, StrFromTable(136).c_str());
}

void ShowIt(HWND dlg) {
  WinShowWindow(dlg, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, dlg);
}

}  // namespace

int PostFromBook(short card, short year, short month, short day, const String& name, _WINDOW* owner,
                 const String& font, std::int32_t replyTo, std::int32_t helpInstance) {
  SettingsEnsureStarted();
  if (BroughtForward(helpInstance)) return 1;
  Remember(year, month, day, name);
  SetFolder() = card;
  Settings().bPostShared = 0;
  PostDialogLoad(owner);
  const HWND dlg = PostDialogWindow();
  if (!dlg) return 0;
  Finish(dlg, font, replyTo);
  WinCheckButton(dlg, kShared, 0);
  // Hidden still: the name field's change selects nothing, so a payee that names a set-up
  // is offered for a new one until the user picks it.
  WinSetDlgItemText(dlg, kName, name.c_str());
  PostDialogButtonRule();
  ShowIt(dlg);
  return 0;
}

int PostFromCalendar(short year, short month, short day, const std::int32_t* linked, const String& name,
                     _WINDOW* owner, const String& font, std::int32_t replyTo, std::int32_t helpInstance) {
  SettingsEnsureStarted();
  if (BroughtForward(helpInstance)) return 1;
  Remember(year, month, day, name);
  Settings().bPostShared = 1;
  PostDialogLoad(owner);
  const HWND dlg = PostDialogWindow();
  if (!dlg) {
    Settings().bPostShared = 0;
    return 0;
  }
  Finish(dlg, font, replyTo);
  WinCheckButton(dlg, kShared, 1);
  // A reminder always comes again: One time is not offered.
  WinEnableControl(dlg, kOneTime, FALSE);
  if (WinQueryButtonCheckstate(dlg, kOneTime)) {
    WinCheckButton(dlg, kSimple, 1);
    DLG_PostSetOptions();
  }
  WinSetDlgItemText(dlg, kName, name.c_str());
  if (linked && *linked > 0) PostDialogSelect(*linked);
  PostDialogButtonRule();
  Settings().bPostShared = 0;
  ShowIt(dlg);
  return 0;
}
