// A second program for the record store's tests: it enters one window in the task list under
// the title given as its first argument (the desk's or an account book's) and appends every
// message it receives to the file named by its second argument, one line each:
// "<message> <mp1> <mp2> <journal>", where <journal> is 1 when the change journal
// application named by the optional third argument already held the key of mp2 (a record
// handle) as the message arrived, else 0. It writes "<file>.ready" once its window is
// listed, and ends on kQuitMessage or after a minute.
#include <chrono>
#include <cstdio>
#include <string>

#include "store/Frame.h"
#include "store/ProfileRecords.h"
#include "platform/pm/bus/Bus.h"
#include "store/tests/programs/BusAccess.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string title = argv[1];
  const std::string record = argv[2];
  const std::string journalApp = argc > 3 ? argv[3] : "";
  if (!pmbus::Start("store_window")) return 3;
  pmbus::SetWindowThread();
  const HWND window = pmbus::AllocateHandle();
  bool quit = false;
  pmbus::SetLocalDelivery(
      [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (hwnd != window) return 0;
        if (msg == store_testing::kQuitMessage) {
          quit = true;
          return 1;
        }
        int journaled = 0;
        if (!journalApp.empty()) {
          const HINI h = PrfOpen(kSettingsProfile);
          journaled = ProfileValuePresent(h, String(journalApp),
                                          HandleKey(static_cast<std::int32_t>(mp2)), 6) ? 1 : 0;
          PrfClose(h);
        }
        if (FILE* f = std::fopen(record.c_str(), "a")) {
          std::fprintf(f, "%u %lu %lu %d\n", static_cast<unsigned>(msg),
                       static_cast<unsigned long>(mp1), static_cast<unsigned long>(mp2), journaled);
          std::fclose(f);
        }
        return 1;
      },
      [] {});
  if (!pmbus::AddSwitchEntry(title, window)) return 4;
  if (FILE* f = std::fopen((record + ".ready").c_str(), "w")) std::fclose(f);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!quit && std::chrono::steady_clock::now() < deadline)
    if (pmbus::WaitIncoming(200)) pmbus::DrainIncoming();
  pmbus::Stop();
  return 0;
}
