// A program saving into account <account> of card <card> of the installation it runs in, as
// a book's editor saves: it opens the account's set, prints "ready", and for each line
// "write N" writes N new records of amount 1 (dated 2024, in order) through RecordWrite,
// printing "started" after the first tenth and "wrote K" at the end. It keeps the set open
// until its standard input ends. With a third argument, the records carry that category
// handle, as a book that read the category when it started writes it (beside another
// program's move of the category).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "store/RecordFile.h"
#include "store/RecordWrite.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const short account = static_cast<short>(std::atoi(argv[2]));
  const std::int32_t category = argc == 4 ? std::atoi(argv[3]) : 0;
  ProfileCache ini = 0;
  short file = 0;
  AInfo info{};
  if (RecordOpenFile(&file, &info, &ini, card, account) != 0) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  int day = 0;
  while (std::getline(std::cin, line)) {
    if (line.rfind("write ", 0) != 0) continue;
    const int count = std::atoi(line.c_str() + 6);
    int written = 0;
    for (int i = 0; i < count; ++i) {
      _REC r;
      r.hAccount = account;
      r.sYear = 2024;
      r.sMonth = 1 + (day / 28) % 12;
      r.sDay = 1 + day % 28;
      ++day;
      RecSetText(r.szAmount, "1");
      r.hCat = category;
      if (RecordWrite(file, &info, ini, card, &r, 0) == 0) ++written;
      if (i + 1 == count / 10) {
        std::printf("started\n");
        std::fflush(stdout);
      }
    }
    std::printf("wrote %d\n", written);
    std::fflush(stdout);
  }
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(ini));
  return 0;
}
