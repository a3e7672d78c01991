// The start-up checks of the find window.
#include "search/StartChecks.h"

#include <limits>

#include "balances/Balances.h"
#include "platform/gui/window/Window.h"
#include "store/RecordSupport.h"

// Turns command-line texts into range-checked values and settles which book window the account
// belongs to. The check comes before the narrowing cast, so 40000 gives 0, not a negative short.
short NumberArgument(int index) {
  const long long n = GuiVal(GuiCmdLineArg(index)).ToInt64();
  if (n < 1 || n > std::numeric_limits<short>::max()) return 0;
  return static_cast<short>(n);
}

HWND HandleArgument(int index) {
  const long long n = GuiVal(GuiCmdLineArg(index)).ToInt64();
  if (n < 1 || n > std::numeric_limits<HWND>::max()) return 0;
  return static_cast<HWND>(n);
}

HWND BookOfAccount(HWND given, const String& cardName, const String& accountName) {
  if (given != 0) {
    // A handle may outlive its window, so it must still be listed under this account's title.
    const std::string title = WinSwitchTitle(BookTitle(cardName, accountName).c_str());
    for (const SWITCHENTRY& e : WinQuerySwitchList())
      if (e.hwnd == given && e.title == title) return given;
  }
  return BookWindow(cardName, accountName);
}

// With a book present, FolderAllowAccess is not called at all.
bool CardAccessAllowed(short card, HWND book, _WINDOW* owner) {
  return book != 0 || FolderAllowAccess(card, owner) == 0;
}
