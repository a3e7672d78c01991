// Creates count new accounts of card <card> named <tag><i> and prints each number given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/Accounts.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const short card = static_cast<short>(std::atoi(argv[1]));
  const int count = std::atoi(argv[2]);
  const std::string tag = argv[3];
  ProfileCache ini = 0;
  for (int i = 0; i < count; ++i) {
    _ACCOUNT a;
    a.szAccount = String(tag + std::to_string(i));
    if (AccountWrite(&ini, card, &a) != 0) return 1;
    std::printf("%d\n", a.hAccount);
  }
  if (ini) PrfClose(static_cast<HINI>(ini));
  return 0;
}
