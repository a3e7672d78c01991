// The window layer's use of the message bus. Built with the bus when its library is part of
// the build (QD_HAVE_BUS); without it every window is local to the program.
#include "platform/pm/BusLink.h"

#include <atomic>

#include "platform/pm/Internal.h"

#include "platform/pm/bus/Bus.h"

namespace pm::detail::bus {
namespace {
std::atomic<bool> g_started{false};
}

bool Start(const std::string& programName) {
  if (g_started) return true;
  g_started = pmbus::Start(programName);
  return g_started;
}

void Stop() {
  if (g_started.exchange(false)) pmbus::Stop();
}

bool Started() { return g_started; }

void Attach() {
  // Messages from other programs run through the target window's procedure on the GUI
  // thread; the bus wakes us with a queued event so that its own thread never touches Qt.
  pmbus::SetLocalDelivery(
      [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_QUIT) {
          PostToGui(0, WM_QUIT, 0, 0);
          return 0;
        }
        if (m == pmbus::WM_BUS_ACTIVATE) {
          // Another program asked for this window at the front (it found it by title).
          if (Find(h)) WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
          return 0;
        }
        return Find(h) ? Dispatch(h, m, a, b) : 0;
      },
      [] { WakeForBus(); });
  pmbus::SetWindowThread();
}

HWND AllocateHandle() {
  // Before the bus is joined it still hands out handles, from a range that a later join
  // never gives, so a program's early windows never share a handle with another's.
  return pmbus::AllocateHandle();
}

void ReleaseHandle(HWND hwnd) {
  pmbus::ReleaseHandle(hwnd);
}

bool IsAlive(HWND hwnd) {
  return g_started && pmbus::IsWindowAlive(hwnd);
}

MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return g_started ? pmbus::Send(hwnd, msg, mp1, mp2) : 0;
}

bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return g_started && pmbus::Post(hwnd, msg, mp1, mp2);
}

bool Activate(HWND hwnd) {
  return g_started && pmbus::Activate(hwnd);
}

void Drain() {
  if (g_started) pmbus::DrainIncoming();
}

unsigned long AddSwitchEntry(const std::string& title, HWND hwnd) {
  return g_started ? pmbus::AddSwitchEntry(title, hwnd) : 0;
}

bool RemoveSwitchEntry(unsigned long entry) {
  return g_started && pmbus::RemoveSwitchEntry(static_cast<ULONG>(entry));
}

bool ChangeSwitchEntry(unsigned long entry, const std::string& title) {
  return g_started && pmbus::ChangeSwitchEntry(static_cast<ULONG>(entry), title);
}

std::vector<SWITCHENTRY> QuerySwitchList() {
  std::vector<SWITCHENTRY> out;
  if (!g_started) return out;
  for (const auto& e : pmbus::QuerySwitchList()) out.push_back(SWITCHENTRY{e.id, e.hwnd, e.pid, e.title});
  return out;
}

}  // namespace pm::detail::bus
