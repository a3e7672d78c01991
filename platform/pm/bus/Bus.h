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

// The bus directory is $XDG_RUNTIME_DIR/quondar, or /tmp/quondar-<uid> without a runtime
// directory: made with mode 0700, and refused when it is a link or another user's. Each
// program listens there on "<pid>-<start time>.sock"; only connections of the same user are
// taken (SO_PEERCRED).
//
// Joins the bus as a program (once per process, before the first window). programName is
// for diagnostics only. Returns false when the bus directory cannot be used; windows then
// still work inside the program, and other programs do not see them.
bool Start(const std::string& programName);
// Leaves the bus: this program's handles and task-list entries disappear for the others.
void Stop();

// Window handles: nonzero, unique among the live programs of this user. They are taken in
// blocks of 256 from a per-user counter in the bus directory (handle = block << 8 | index, 2^24
// blocks), so a handle is never given out twice while its program lives, and a released
// handle is not given out again by this program. Before Start (or when it failed) handles are
// unique within this program only.
HWND AllocateHandle();  // 0 when the bus directory cannot be written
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
// Entries of live programs only, in the order they were added. A program counts as ended when
// its process is gone or a zombie, or its pid now belongs to a process started later; its
// entries, handle blocks and socket file are cleaned away then.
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
// does not exist, returns 0 promptly. Messages from one sender keep their order. While a send
// waits, only sends (and the posts their sender queued before them) are delivered; other
// posts wait for DrainIncoming. A live program that never answers keeps its sender waiting,
// as on the window system. A send to a window of this program from another thread is carried
// to the window thread (through wake and DrainIncoming) and waited for; on the window thread
// it runs deliver at once. A post to this program's window waits for DrainIncoming.
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Asks the program that owns hwnd to bring that window to the front (activate it). The owner
// gets it through its deliver callback as the message WM_BUS_ACTIVATE (mp1 = mp2 = 0), in order
// with the other messages of this sender; the window layer restores, shows and raises the window.
bool Activate(HWND hwnd);
// Reserved: the window layer must not use this number for any other message.
constexpr ULONG WM_BUS_ACTIVATE = 0x0FF0;

// ---- Additions for programs and tests without the window layer, and for diagnostics.

// On the window thread: waits until messages wait for DrainIncoming, at most timeoutMs
// milliseconds (negative: no limit). True when messages wait.
bool WaitIncoming(int timeoutMs);
// The bus directory in use ("" before Start or when it failed).
std::string Directory();
// The process id of the program that owns hwnd (0 when none is known to live).
int ProcessOf(HWND hwnd);

}  // namespace pmbus
