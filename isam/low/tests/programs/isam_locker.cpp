// A second program for the lock tests of the indexed files: opens a data file (or an index)
// through the low layer, locks one slot, says "ready" and holds it until its stdin closes.
//
//   isam_locker data <path> <record length> <slot> [release]
//   isam_locker index <path> <key length> <slot> [release]
//   "release": lock and release at once, then end (for the audit log).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "isam/low/isamlow.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: isam_locker data|index path length slot [release]\n");
    return 2;
  }
  bool index = std::strcmp(argv[1], "index") == 0;
  auto length = static_cast<std::int16_t>(std::atoi(argv[3]));
  auto slot = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
  bool release = argc > 5 && std::strcmp(argv[5], "release") == 0;
  LowFile* file = index ? static_cast<LowFile*>(OPNIDX(argv[2], length, 0, 0))
                        : static_cast<LowFile*>(OPNDAT(argv[2], length, 0));
  if (!file) {
    std::printf("open-failed %d\n", ERRCOD());
    return 1;
  }
  // Every way out closes the file, as a program of the suite does (and frees what the open
  // holds: the sanitizer build reports what is left).
  auto close = [&](int code) {
    std::fflush(stdout);
    if (index) CLSIDX(static_cast<IndexHandle*>(file));
    else CLSDAT(static_cast<DataHandle*>(file));
    return code;
  };
  if (std::int16_t rc = SETLOK(file, slot)) {
    std::printf("lock-failed %d\n", rc);
    return close(1);
  }
  if (release) {
    std::int16_t rc = FRELOK(file, slot);
    std::printf("released %d\n", rc);
    return close(rc == 0 ? 0 : 1);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return close(0);
}
