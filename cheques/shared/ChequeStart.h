#pragma once
// What both cheque printers' main windows do alike: at their creation (the remembered design,
// the national settings, the help instance, the accounts book told the printer is up), the
// owner drawing of the queued-cheques list, and the marks of a print run cleared before the
// next one.
#include <cstdint>

#include "cheques/shared/ChequePrinter.h"
#include "platform/pm/pmwin.h"

// The design selected last, for all cards: "qdhub.ini", "Designs.0." / "hLastDesign".
inline constexpr const char* kLastDesignApp = "Designs.0.";
inline constexpr const char* kLastDesignKey = "hLastDesign";
// Its handle, 0 when the key is missing.
std::int32_t LastDesignRead();
// The selected design list item's handle becomes the remembered design.
void LastDesignWrite(std::int32_t handle);

// The national separators and decimals into the shared state.
void ChequeNationalRead();
// The help instance ("DURO.HLP", text 49 as title) associated with main, its help table
// helpTable, and the suite's help hook on the window thread's queue; none when refused.
void ChequeHelpCreate(HWND main, USHORT helpTable);
// The accounts book of the state's card and account, when it is open, gets UM_CHILD_READY
// (kind 2, up).
void ChequeBookTell();

// Owner drawing of the queued-cheques list: the line height, and one line.
MRESULT QueueListMeasure(HWND list);
MRESULT QueueListDraw(OWNERITEM* item);
// The main window's measuring and drawing of its queued-cheques list (id queue): TRUE with
// *result when msg was one of them for that list.
BOOL QueueListOwnerDraw(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, USHORT queue, MRESULT* result);
// Every line of the queued-cheques list marked "1" goes back to "0".
void QueueMarksClear();
