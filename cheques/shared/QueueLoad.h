#pragma once
#include <cstdint>
#include <vector>

#include "platform/gui/window/Window.h"

// The queue loader of both cheque printers: the accounts book leaves the cheques to print in
// "qdhub.ini", application "PrnCheques" (key: the record handle in decimal, value: the handle
// as a 4-byte long). The loader reads that queue, reads each transaction and fills the
// queued-cheques list in ascending order of cheque number; an entry whose transaction cannot
// be read is listed last as unreadable. An entry leaves the stored queue only when its cheque
// was printed by a job that ended well, or when the user removes its line: closing a printer
// loses nothing, and the other printer sees what this one did not print.
inline constexpr const char* kChequeQueueApp = "PrnCheques";
inline constexpr const char* kSharedProfile = "qdhub.ini";

// The thread body, started once at the main window's creation and kept in ThreadLoad.
void tLoadCheques();
// Starts it with the main window as owner.
void ChequeLoadStart();

// The stored entry of a listed line (its item handle) leaves the queue.
void QueueEntryForget(std::int32_t handle);
// The lines of a finished job: each marked printed, and its stored entry gone.
void QueueLinesPrinted(const std::vector<SHORT>& lines);
// Whether the list's line at is an entry whose transaction could not be read (no run prints it).
bool QueueLineUnreadableAt(_WINDOW& list, SHORT at);
