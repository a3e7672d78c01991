#pragma once
// The message bus between the programs of one user: window handles that are valid in every
// program, the shared task list, and sends and posts to another program's windows.
//
// The window layer (platform/pm) is the only caller. It owns every window on its GUI
// thread; the bus owns the sockets and its own reader thread, and hands incoming messages
// to the window layer through the two callbacks of SetLocalDelivery.
#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmtypes.h"

namespace pmbus {

// Joins the bus as a program (once per process, before the first window). programName is
// for diagnostics only. Returns false when the bus directory cannot be used; windows then
// still work inside the program, and other programs do not see them.
bool Start(const std::string& programName);
// Leaves the bus: this program's handles and task-list entries disappear for the others.
void Stop();

// Window handles: nonzero, unique among the live programs of this user.
HWND AllocateHandle();
void ReleaseHandle(HWND hwnd);
bool IsLocal(HWND hwnd);
// True when the handle belongs to a live window of any program (this one included).
bool IsWindowAlive(HWND hwnd);

// The task list, shared by every program of the user. Titles are cut to 63 bytes.
struct SwitchEntry {
  ULONG id = 0;       // the entry's handle
  HWND hwnd = 0;
  int pid = 0;        // process that owns the window
  std::string title;
};
ULONG AddSwitchEntry(const std::string& title, HWND hwnd);  // 0 on failure
bool ChangeSwitchEntry(ULONG id, const std::string& title);
bool RemoveSwitchEntry(ULONG id);
// Entries of live programs only, in the order they were added.
std::vector<SwitchEntry> QuerySwitchList();

// How the window layer takes messages that other programs send or post to its windows.
//  deliver: runs one message through the target window's procedure on the calling thread
//           and returns its answer (for a post the answer is dropped).
//  wake:    called on the bus's own thread when messages wait; the window layer then calls
//           DrainIncoming on its GUI thread soon (for example through a queued event).
void SetLocalDelivery(std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> deliver,
                      std::function<void()> wake);
// Marks the calling thread as the one that owns the windows (the GUI thread).
void SetWindowThread();
// On the window thread: delivers every waiting message, answering the sends.
void DrainIncoming();

// To a window of another program. Send waits for the answer; while it waits on the window
// thread it keeps delivering what arrives for this program's windows, so two programs
// sending to each other never deadlock. A send to a window whose program died, or that
// does not exist, returns 0 promptly. Messages from one sender keep their order.
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Asks the program that owns hwnd to bring that window to the front (activate it).
bool Activate(HWND hwnd);

}  // namespace pmbus
