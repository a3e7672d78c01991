#pragma once
// Holds a lower limit on file size for one test: writes beyond it fail as on a full disk,
// so a test can see what a layer reports and keeps when a write is refused.
#include <csignal>
#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed test
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit rl = old_;
    rl.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &rl);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
};

}  // namespace testing_support
