// The second cheque printer with the window system's test mode on. Once its main window runs,
// it waits for the queue loader to end, prints "loaded <lines>" and presses Close. Before it
// ends it prints "exit <code>".
#include <cstdio>

#include "platform/pm/pmtest.h"
#include "vouchers/Vouchers.h"

int main(int argc, char** argv) {
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([](HWND dialog) {
    pmtest::WaitFor([] { return ChequeState().ThreadLoad.IsNull(); }, 20000);
    std::printf("loaded %d\n", VouchersWindow()[kQueued].ItemCount());
    std::fflush(stdout);
    pmtest::Click(dialog, DID_CANCEL);
  });
  const int code = QdvouchersMain(argc, argv);
  pmtest::DropQueuedAnswers();
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
