// A second program for the lock tests: opens a file through the raw file layer, takes one
// byte-range lock, says "ready" on stdout and holds both until its stdin closes or the given
// time has passed.
//
//   lock_holder <path> <offset> <length> [exclusive] [hold-ms]
//   length 0 takes no range lock; "exclusive" opens the file for this program alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "platform/dos/File.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: lock_holder path offset length [exclusive] [hold-ms]\n");
    return 2;
  }
  bool exclusive = argc > 4 && std::strcmp(argv[4], "exclusive") == 0;
  int holdMs = argc > 5 ? std::atoi(argv[5]) : -1;
  std::unique_ptr<dos::File> file;
  if (int rc = dos::File::Open(argv[1], exclusive ? dos::Share::kExclusive : dos::Share::kShared,
                               &file)) {
    std::printf("open-failed %d\n", rc);
    return 1;
  }
  std::uint64_t offset = std::strtoull(argv[2], nullptr, 10);
  std::uint64_t length = std::strtoull(argv[3], nullptr, 10);
  if (length > 0) {
    if (int rc = file->lock(offset, length)) {
      std::printf("lock-failed %d\n", rc);
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  struct pollfd pfd {0, POLLIN, 0};
  for (;;) {
    int n = ::poll(&pfd, 1, holdMs);
    if (n == 0) break;  // held long enough
    if (n < 0) continue;
    char c;
    if (::read(0, &c, 1) <= 0) break;  // the test closed our stdin
  }
  return 0;
}
