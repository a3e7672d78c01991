// A stand-in accounts book for the desk's tests, started by the desk as "qdledger" with the
// book's command line: the desk's line identifier, the card number and the account number.
// It appends its arguments to "book.log" in its current directory (the installation
// directory), enters itself in the task list as "QD [card] [account]", announces itself to
// the desk as the book does and logs the desk's answer, then runs until WM_QUIT reaches its
// window (or a minute passes), and posts its end to the desk. Like the book it keeps the
// account's record set open while it runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/LanguageText.h"
#include "store/Messages.h"

namespace {
void Log(const std::string& line) {
  if (FILE* f = std::fopen("book.log", "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

MRESULT BookProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(h, msg, mp1, mp2); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  const long id = std::atol(argv[1]);
  const short card = static_cast<short>(std::atoi(argv[2]));
  const short account = static_cast<short>(std::atoi(argv[3]));
  Log(std::string("args ") + argv[1] + " " + argv[2] + " " + argv[3]);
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
  WinRegisterClass(hab, "StandInBook", BookProc, 0, 0);
  const HWND window = WinCreateWindow(HWND_DESKTOP, "StandInBook", "book", 0, 0, 0, 10, 10, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
  const String title = String("QD [") + GuiStrTrim(folder.szFolder) + String("] [") + GuiStrTrim(acct.szAccount) +
                       String("]");
  WinAddSwitchEntry(window, title.c_str());
  const HWND desk = GetHWND(String("QD [") + StrFromTable(19) + String("]"));
  const MRESULT reply = id != 0 ? WinSendMsg(desk, UM_BOOK_STATE, static_cast<MPARAM>(id), MPFROM2SHORT(1, card))
                                : WinSendMsg(desk, UM_BOOK_STATE_ID, static_cast<MPARAM>(account), MPFROM2SHORT(1, card));
  short file = 0;
  AInfo keys{};
  ProfileCache records = 0;
  const bool held = RecordOpenFile(&file, &keys, &records, card, account) == 0;
  Log("reply " + std::to_string(static_cast<long>(reply)) + (held ? " holding" : ""));
  WinStartTimer(hab, window, 1, 60000);  // ends a book that nobody closes
  WinRunMessageLoop();
  if (held) CLOSEINDEXFILE(file);
  if (records) PrfClose(static_cast<HINI>(records));
  if (id != 0) WinPostMsg(desk, UM_BOOK_STATE, static_cast<MPARAM>(id), MPFROM2SHORT(0, card));
  else WinPostMsg(desk, UM_BOOK_STATE_ID, static_cast<MPARAM>(account), MPFROM2SHORT(0, card));
  Log("ended");
  GuiExitWindows();
  return 0;
}
