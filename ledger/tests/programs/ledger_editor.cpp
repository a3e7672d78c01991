// A second book's transaction editor: opens the editor for a card's account in this process
// (as a book does with Create), types one line into it, appends it and saves, which writes
// the record through the record store and pauses the account's book around the writes.
//   ledger_editor <card> <account> <date as typed> <payee> <debit>
// Prints "saved" after the save, and ends when its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "posting/Posting.h"
#include "posting/entry/Entry.h"

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  GuiInitApp("ledger_editor", "Editor");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  PostingStart();
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  TransInvoke(card, account, kTransNew, "", nullptr, 0, 0);
  const HWND editor = EntryDlg();
  if (editor == 0) {
    std::printf("no editor\n");
    return 1;
  }
  WinSetDlgItemText(editor, kDate, argv[3]);
  WinSetDlgItemText(editor, kPayee, argv[4]);
  WinSetDlgItemText(editor, kDebit, argv[5]);
  WinSendMsg(editor, WM_COMMAND, kMenuAppend, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  WinSendMsg(editor, WM_COMMAND, kMenuSave, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  std::printf("saved\n");
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  GuiExitWindows();
  return 0;
}
