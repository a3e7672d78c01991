// A second program for the rewrite tests of the record sets, on the transaction-shaped set
// "12" in the current directory (waiting for locks, as the record store opens its sets):
//   isam_rewriter hold <handle> <memo>: reads the record locked, says "locked <slot>", and once
//     the file "go" exists rewrites it with that memo (UPDATECURRENTINDEXRECORD). (A file, not
//     the end of stdin: a program the test starts later holds stdin's other end too.)
//   isam_rewriter update <handle> <memo>: rewrites it with that memo by its key
//     (UPDATEINDEXRECORD).
//   isam_rewriter delete <handle> -: removes it by its key (DELETEINDEXRECORD).
// Each ends by saying "ended <code>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "isam/testing/TransactionSet.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const bool hold = std::strcmp(argv[1], "hold") == 0;
  AInfo info = isam_testing::TransactionKeys();
  const std::int16_t set = OPENINDEXFILE("12", "", isam_testing::kTxLength, 0, 11, &info);
  if (set < 0) {
    std::printf("open-failed %d\n", set);
    return 1;
  }
  SSETMOD(set, 0, 1);
  std::string r = isam_testing::MakeTx(isam_testing::Tx{.handle = std::atol(argv[2])});
  if (hold) {
    if (const std::int16_t rc = GETINDEXRECORD(set, r.data(), 11)) {
      std::printf("read-failed %d\n", rc);
      return 1;
    }
    std::printf("locked %d\n", static_cast<int>(SGETRRN(set)));
    std::fflush(stdout);
    while (!std::filesystem::exists("go")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  isam_testing::PutText(r, 141, 25, argv[3]);
  std::int16_t rc = 0;
  if (hold) rc = UPDATECURRENTINDEXRECORD(set, r.data());
  else if (std::strcmp(argv[1], "update") == 0) rc = UPDATEINDEXRECORD(set, r.data(), 11);
  else rc = DELETEINDEXRECORD(set, r.data(), 11);
  std::printf("ended %d\n", rc);
  CLOSEINDEXFILE(set);
  return rc == 0 ? 0 : 1;
}
