// Creates count new folders named <tag><i> and prints each number it was given, one a line.
// Started twice at once by the tests to show that two programs never get the same number.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/Folders.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int count = std::atoi(argv[1]);
  const std::string tag = argv[2];
  ProfileCache ini = 0;
  for (int i = 0; i < count; ++i) {
    _FOLDER f;
    f.szFolder = String(tag + std::to_string(i));
    f.szVersion = "3.22";
    if (FolderWrite(&ini, &f) != 0) return 1;
    std::printf("%d\n", f.hFolder);
  }
  if (ini) PrfClose(static_cast<HINI>(ini));
  return 0;
}
