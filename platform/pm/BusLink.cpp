// The window layer's use of the message bus. Built with the bus when its library is part of
// the build (QD_HAVE_BUS); without it every window is local to the program.
#include "platform/pm/BusLink.h"

#include <atomic>

#include "platform/pm/Internal.h"

#ifdef QD_HAVE_BUS
#include "platform/pm/bus/Bus.h"
#endif

namespace pm::detail::bus {
namespace {
std::atomic<bool> g_started{false};
}

bool Start(const std::string& programName) {
#ifdef QD_HAVE_BUS
  if (g_started) return true;
  g_started = pmbus::Start(programName);
  return g_started;
#else
  (void)programName;
  return false;
#endif
}

void Stop() {
#ifdef QD_HAVE_BUS
  if (g_started.exchange(false)) pmbus::Stop();
#endif
}

bool Started() { return g_started; }

void Attach() {
#ifdef QD_HAVE_BUS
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
#endif
}

HWND AllocateHandle() {
#ifdef QD_HAVE_BUS
  // Before the bus is joined it still hands out handles, from a range that a later join
  // never gives, so a program's early windows never share a handle with another's.
  return pmbus::AllocateHandle();
#else
  return 0;
#endif
}

void ReleaseHandle(HWND hwnd) {
#ifdef QD_HAVE_BUS
  pmbus::ReleaseHandle(hwnd);
#else
  (void)hwnd;
#endif
}

bool IsAlive(HWND hwnd) {
#ifdef QD_HAVE_BUS
  return g_started && pmbus::IsWindowAlive(hwnd);
#else
  (void)hwnd;
  return false;
#endif
}

MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
#ifdef QD_HAVE_BUS
  return g_started ? pmbus::Send(hwnd, msg, mp1, mp2) : 0;
#else
  (void)hwnd, (void)msg, (void)mp1, (void)mp2;
  return 0;
#endif
}

bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
#ifdef QD_HAVE_BUS
  return g_started && pmbus::Post(hwnd, msg, mp1, mp2);
#else
  (void)hwnd, (void)msg, (void)mp1, (void)mp2;
  return false;
#endif
}

bool Activate(HWND hwnd) {
#ifdef QD_HAVE_BUS
  return g_started && pmbus::Activate(hwnd);
#else
  (void)hwnd;
  return false;
#endif
}

void Drain() {
#ifdef QD_HAVE_BUS
  if (g_started) pmbus::DrainIncoming();
#endif
}

unsigned long AddSwitchEntry(const std::string& title, HWND hwnd) {
#ifdef QD_HAVE_BUS
  return g_started ? pmbus::AddSwitchEntry(title, hwnd) : 0;
#else
  (void)title, (void)hwnd;
  return 0;
#endif
}

bool RemoveSwitchEntry(unsigned long entry) {
#ifdef QD_HAVE_BUS
  return g_started && pmbus::RemoveSwitchEntry(static_cast<ULONG>(entry));
#else
  (void)entry;
  return false;
#endif
}

bool ChangeSwitchEntry(unsigned long entry, const std::string& title) {
#ifdef QD_HAVE_BUS
  return g_started && pmbus::ChangeSwitchEntry(static_cast<ULONG>(entry), title);
#else
  (void)entry, (void)title;
  return false;
#endif
}

std::vector<SWITCHENTRY> QuerySwitchList() {
  std::vector<SWITCHENTRY> out;
#ifdef QD_HAVE_BUS
  if (!g_started) return out;
  for (const auto& e : pmbus::QuerySwitchList()) out.push_back(SWITCHENTRY{e.id, e.hwnd, e.pid, e.title});
#endif
  return out;
}

}  // namespace pm::detail::bus
