#pragma once
// The queue loader of both cheque printers: the accounts book leaves the cheques to print in
// "qdhub.ini", application "PrnCheques" (key: the record handle in decimal, value: the handle
// as a 4-byte long). The loader reads and empties that queue, reads each transaction and fills
// the queued-cheques list in ascending order of cheque number.
inline constexpr const char* kChequeQueueApp = "PrnCheques";
inline constexpr const char* kSharedProfile = "qdhub.ini";

// The thread body, started once at the main window's creation and kept in ThreadLoad.
void tLoadCheques();
// Starts it with the main window as owner.
void ChequeLoadStart();
