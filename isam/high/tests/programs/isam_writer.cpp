// A second program for the tests of the record sets: adds records to the transaction-shaped
// set "12" in the current directory while the test reads it, then says "done".
//
//   isam_writer <first handle> <count>
// (Records are only added: a reader without locks may always meet a record that another
// program removes between the reader's index step and its read.)
#include <cstdio>
#include <cstdlib>

#include "isam/testing/TransactionSet.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  long first = std::atol(argv[1]);
  long count = std::atol(argv[2]);
  AInfo info = isam_testing::TransactionKeys();
  std::int16_t set = OPENINDEXFILE("12", "", 213, 0, 11, &info);
  if (set < 0) {
    std::printf("open-failed %d\n", set);
    return 1;
  }
  SSETMOD(set, 0, 1);  // wait for header locks that the reading test holds for a moment
  std::printf("ready\n");
  std::fflush(stdout);
  for (long i = 0; i < count; ++i) {
    isam_testing::Tx t{.handle = first + i, .day = static_cast<int>(1 + i % 28), .cheque = i};
    std::string r = isam_testing::MakeTx(t);
    // An index step of the reader at the same moment refuses the add at once (only the
    // primary waits); the add is then withdrawn whole and tried again.
    std::int16_t rc;
    int tries = 0;
    while ((rc = WRITEINDEXRECORD(set, r.data())) == isamhigh::kLockedElsewhere ||
           (rc == isamhigh::kNotAdded && tries < 10000))
      ++tries;
    if (rc) {
      std::printf("write-failed %d\n", rc);
      return 1;
    }
  }
  CLOSEINDEXFILE(set);
  std::printf("done\n");
  return 0;
}
