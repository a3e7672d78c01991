// A stand-in accounts book for the settings notebook's tests: started with a card and an
// account number, it enters itself in the task list as the book of that account
// ("QD [card] [account]"), says "ready", and writes "reload" for every UM_LEDGER_RELOAD its
// window is sent, until WM_QUIT or half a minute has passed.
#include <cstdio>
#include <cstdlib>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Messages.h"

namespace {
MRESULT BookProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_LEDGER_RELOAD) {
    std::printf("reload\n");
    std::fflush(stdout);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  GuiInitApp("qdledger", "Accounts book");
  const HAB hab = GuiInitWindows();
  ProfileCache cache = 0;
  _FOLDER folder;
  folder.hFolder = card;
  FolderRead(&cache, &folder);
  if (cache) PrfClose(static_cast<HINI>(cache));
  cache = 0;
  _ACCOUNT acct;
  acct.hAccount = account;
  AccountRead(&cache, card, &acct);
  if (cache) PrfClose(static_cast<HINI>(cache));
  WinRegisterClass(hab, "SettingsBook", BookProc, 0, 0);
  const HWND window = WinCreateWindow(HWND_DESKTOP, "SettingsBook", "book", 0, 0, 0, 10, 10, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
  const String title = String("QD [") + GuiStrTrim(folder.szFolder) + String("] [") + GuiStrTrim(acct.szAccount) +
                       String("]");
  WinAddSwitchEntry(window, title.c_str());
  std::printf("ready\n");
  std::fflush(stdout);
  WinStartTimer(hab, window, 1, 30000);  // ends a book that nobody closes
  WinRunMessageLoop();
  GuiExitWindows();
  return 0;
}
