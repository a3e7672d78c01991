// Saves one transaction into an account as the accounts book does: RecordWrite, then
// AccountSum, which tells the desk (found by its title) that the account's balances changed.
// Arguments: card, account, amount in smallest units (1250 for 12.50), year, month, day.
// Prints the two results.
#include <cstdio>
#include <cstdlib>

#include "platform/gui/window/Window.h"
#include "store/Balances.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  GuiInitApp("hub_save_record", "Save record");
  GuiInitWindows();
  ProfileCache ini = 0;
  short file = 0;
  AInfo info{};
  if (RecordOpenFile(&file, &info, &ini, card, account) != 0) return 1;
  _REC r;
  r.hAccount = account;
  r.sYear = static_cast<short>(std::atoi(argv[4]));
  r.sMonth = static_cast<short>(std::atoi(argv[5]));
  r.sDay = static_cast<short>(std::atoi(argv[6]));
  RecSetText(r.szAmount, argv[3]);
  RecSetText(r.szPayee, "Payee");
  const short written = RecordWrite(file, &info, ini, card, &r, 0);
  const short summed = AccountSum(file, &info, ini, card, &r);
  std::printf("%d %d\n", written, summed);
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(ini));
  GuiExitWindows();
  return 0;
}
