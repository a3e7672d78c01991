#pragma once
// The window layer's one door to the message bus between programs (platform/pm/bus). When
// the bus is not started (tests of one program, or a bus directory that cannot be used),
// handles are local and messages to unknown handles come to nothing.
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"

#include "platform/pm/pmtypes.h"

namespace pm::detail::bus {

bool Start(const std::string& programName);  // joins the bus; false when it cannot
void Stop();
bool Started();
void Attach();  // on the GUI thread: hands the bus our delivery and wake callbacks
HWND AllocateHandle();
void ReleaseHandle(HWND hwnd);
bool IsAlive(HWND hwnd);
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool Activate(HWND hwnd);
void Drain();
unsigned long AddSwitchEntry(const std::string& title, HWND hwnd);
bool RemoveSwitchEntry(unsigned long entry);
bool ChangeSwitchEntry(unsigned long entry, const std::string& title);
std::vector<SWITCHENTRY> QuerySwitchList();  // on the GUI thread: deliver what other programs sent

}  // namespace pm::detail::bus
