// A second program on the bus for the tests: it shows one window titled by its first
// argument and answers the test messages below. Its second argument is the title prefix of
// the test program's window, which it looks up in the task list when asked to call back.
#include <signal.h>

#include <cstdio>
#include <string>

#include "platform/pm/bus/Bus.h"
#include "platform/pm/bus/tests/programs/PeerMessages.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string title = argv[1];
  const std::string callerPrefix = argc > 2 ? argv[2] : "";
  if (!pmbus::Start("bus_peer")) return 3;
  pmbus::SetWindowThread();
  const HWND main = pmbus::AllocateHandle();
  const HWND released = pmbus::AllocateHandle();
  pmbus::ReleaseHandle(released);

  bool quit = false;
  ULONG expected = 0, firstBad = 0, activations = 0;
  bool bad = false;
  MRESULT echoSum = 0;
  pmbus::SetLocalDelivery(
      [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        using namespace peer;
        if (hwnd != main) return 0;
        switch (msg) {
          case kPing:
            return mp1 + 1;
          case kCallBack: {
            // While the caller waits for this answer, ask it something in turn.
            for (const auto& e : pmbus::QuerySwitchList())
              if (!callerPrefix.empty() && e.title.rfind(callerPrefix, 0) == 0)
                return 1000 + pmbus::Send(e.hwnd, kEcho, mp1, 0);
            return 0;
          }
          case kPostedCallBack:
            for (const auto& e : pmbus::QuerySwitchList())
              if (!callerPrefix.empty() && e.title.rfind(callerPrefix, 0) == 0)
                echoSum += pmbus::Send(e.hwnd, kEcho, mp1, 0);
            return 0;
          case kPostsAroundSend:
            for (const auto& e : pmbus::QuerySwitchList())
              if (!callerPrefix.empty() && e.title.rfind(callerPrefix, 0) == 0) {
                pmbus::Post(e.hwnd, kEcho, 1, 0);
                pmbus::Post(e.hwnd, kEcho, 2, 0);
                pmbus::Send(e.hwnd, kEcho, 3, 0);
                pmbus::Post(e.hwnd, kEcho, 4, 0);
                return 1;
              }
            return 0;
          case kEchoSum:
            return echoSum;
          case kOrder:
            if (!bad && mp1 != expected) {
              bad = true;
              firstBad = expected;
            }
            ++expected;
            return 0;
          case kOrderReport:
            return bad ? (0x80000000u | firstBad) : expected;
          case kDie:
            raise(SIGKILL);
            return 0;
          case kReleasedHandle:
            return released;
          case kActivations:
            return activations;
          case pmbus::WM_BUS_ACTIVATE:
            ++activations;
            return 0;
          case kQuit:
            quit = true;
            return 1;
        }
        (void)mp2;
        return 0;
      },
      [] {});
  if (!pmbus::AddSwitchEntry(title, main)) return 4;
  while (!quit)
    if (pmbus::WaitIncoming(-1)) pmbus::DrainIncoming();
  pmbus::Stop();
  return 0;
}
