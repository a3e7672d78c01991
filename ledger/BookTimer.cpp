// The book's one-second tick: the clock and date in the status bar; when the book is idle,
// the change journal handed to the journal pass, and every five seconds the line count and
// the selection status of the page on show.
#include <cstdio>
#include <optional>
#include <vector>

#include "common/Dates.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "store/RecordSupport.h"

namespace {

HWND StatusField(USHORT id) { return WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), id); }


}  // namespace

void FrameTimerTick() {
  const double now = GuiNow();
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", GuiHour(now), GuiMinute(now), GuiSecond(now));
  WinSetWindowText(StatusField(kStatusTime), clock);
  WinSetWindowText(StatusField(kStatusDate),
                   DateFormat(static_cast<short>(GuiYear(now)), static_cast<short>(GuiMonth(now)),
                              static_cast<short>(GuiDay(now))).c_str());
  if (ThreadRecsLoad || ThreadUpdates || ThreadIt) return;
  // Due postdated transactions first; what they write reaches the page on a later tick.
  if (PostsDue()) {
    UpdatePosts();
    BalanceDraw();
    return;
  }
  ProfileHandle ini{kSettingsProfile};
  const String journal = JournalApplication(hFolder, hAccount);
  const std::vector<String> keys = PrfKeyNames(ini.get(), journal);
  if (!keys.empty()) {
    Frame.Control(kTimer)->Disable();
    short last = 0;
    for (const String& key : keys) {
      const std::optional<JournalEntry> entry = JournalRead(ini.get(), journal, key);
      if (!entry) {
        PrfDeleteKey(ini.get(), journal, key);
        continue;
      }
      const short year = entry->year;
      if (year == last) continue;
      HWND list = 0;
      short sort = 0;
      if (LedgerItemFromRecord(&list, 0, year, &sort) != 0 || list == 0) LedgerPageCreate(year);
      last = year;
    }
    ini.Close();
    ThreadUpdates = GuiCreateThread(tUpdates, 0, &Frame);
    return;
  }
  ini.Close();
  int s = GuiSecond(now);
  if (s == 0) s = 5;
  if (s % 10 != 0 && s % 10 != 5) return;
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  if (s % 10 == 0) {
    PageCountShow(p.id, list);
    WinSetWindowText(StatusField(kStatusMessage), "Quondar");
  } else {
    const LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
    LedgerSelectionStatus(static_cast<short>(i < 0 ? -1 : i));
  }
}
