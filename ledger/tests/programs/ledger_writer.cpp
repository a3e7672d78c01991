// A second program that writes one record of an account through the record store, as the
// transaction editor of another book or any other program of the suite does:
//   ledger_writer <card> <account> <year> <month> <day> <amount> <payee> [<handle>]
// With a handle the stored record is read and rewritten with the new date, amount and payee;
// the account is then totalled from the record on.
// Prints "written <handle>" (or "failed <code>") and ends.
#include <cstdio>
#include <cstdlib>

#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/RecordFile.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

int main(int argc, char** argv) {
  if (argc < 8) return 2;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  if (short r = RecordOpenFile(&file, &info, &cache, card, account); r != 0) {
    std::printf("failed %d\n", r);
    return 1;
  }
  _REC rec;
  rec.hAccount = account;
  if (argc > 8) {
    rec.lhRec = std::atoi(argv[8]);
    if (short r = RecordRead(file, &info, card, &rec); r != 0) {
      std::printf("failed %d\n", r);
      return 1;
    }
  }
  rec.sYear = static_cast<short>(std::atoi(argv[3]));
  rec.sMonth = static_cast<short>(std::atoi(argv[4]));
  rec.sDay = static_cast<short>(std::atoi(argv[5]));
  RecSetText(rec.szAmount, argv[6]);
  RecSetText(rec.szPayee, argv[7]);
  short r = RecordWrite(file, &info, cache, card, &rec, 0);
  if (r == 0) {
    // Totals from the record on, as the editor's save does; the store journals what it rebalances.
    _REC from = rec;
    r = AccountSum(file, &info, cache, card, &from);
  }
  CLOSEINDEXFILE(file);
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  if (r != 0) {
    std::printf("failed %d\n", r);
    return 1;
  }
  std::printf("written %d\n", rec.lhRec);
  std::fflush(stdout);
  return 0;
}
