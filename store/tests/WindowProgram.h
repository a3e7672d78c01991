#pragma once
// A second program that shows a window under a title (the desk's, or an account book's) and
// records what it receives: the far end of the record store's window messages.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Process.h"
#include "platform/testing/TempHome.h"
#include "platform/pm/pmwin.h"
#include "store/tests/programs/BusAccess.h"

namespace store_testing {

struct Received {
  unsigned long msg, mp1, mp2;
  int journaled;  // the journal held the record's key when the message arrived
};

// This test process on the bus, as a program joins it through its window system, so that
// its title look-ups and sends reach the other program's window. The bus lives in the test's
// own runtime directory: joined while a second program runs, left with the last of them.
inline int& ProgramsRunning() {
  static int running = 0;
  return running;
}
inline bool JoinBus() { return WinStartBus("qdstore_tests") != 0; }

class WindowProgram {
 public:
  // workingDirectory: the installation the program runs in ("" for the test's own).
  WindowProgram(const std::string& title, const std::filesystem::path& record,
                const std::string& journalApp = "", const std::string& workingDirectory = "")
      : record_(record) {
    ++ProgramsRunning();
    JoinBus();
    std::vector<std::string> args{title, record.string()};
    if (!journalApp.empty()) args.push_back(journalApp);
    pid_ = dos::StartProgram(testing_support::TestProgram("store_window"), args, {false, workingDirectory});
    const auto ready = std::filesystem::path(record.string() + ".ready");
    for (int i = 0; i < 500 && pid_ > 0 && !std::filesystem::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ready_ = JoinBus() && std::filesystem::exists(ready);
  }
  ~WindowProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      dos::WaitProgram(pid_, 5000);
    }
    if (--ProgramsRunning() == 0) WinStopBus();
  }
  bool ready() const { return ready_; }
  int pid() const { return pid_; }
  std::vector<Received> received() const {
    std::vector<Received> out;
    std::ifstream in(record_);
    for (Received r; in >> r.msg >> r.mp1 >> r.mp2 >> r.journaled;) out.push_back(r);
    return out;
  }

 private:
  std::filesystem::path record_;
  int pid_ = -1;
  bool ready_ = false;
};

}  // namespace store_testing
