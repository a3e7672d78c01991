// Writes <count> new cleared top records of amount 1 dated 2024 into account <account> of
// card <card> through RecordWrite, and prints how many were written (a write can meet the
// other program's lock or handle and fail at once; those are not counted).
#include <cstdio>
#include <cstdlib>

#include "store/RecordFile.h"
#include "store/RecordWrite.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  const int count = std::atoi(argv[3]);
  ProfileCache ini = 0;
  short file = 0;
  AInfo info{};
  if (RecordOpenFile(&file, &info, &ini, card, account) != 0) return 1;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    _REC r;
    r.hAccount = account;
    r.sYear = 2024;
    r.sMonth = 1 + i % 12;
    r.sDay = 1 + i % 28;
    r.bCleared = 1;
    RecSetText(r.szAmount, "1");
    if (RecordWrite(file, &info, ini, card, &r, 0) == 0) ++written;
  }
  std::printf("%d\n", written);
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(ini));
  return 0;
}
