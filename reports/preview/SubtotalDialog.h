#pragma once
// The Subtotal dialog (template 3069, window object DLG_Subtotal): how the Transactions
// report is grouped (none, a date period, or a non-date field) and, for a non-date field,
// the items to subtotal. Its caller reads its two lists after it has been dismissed; it stays
// loaded, hidden, while the subtotal pass reads the chosen items from its thread.
#include "platform/pm/pmwin.h"

inline constexpr USHORT kSubGroupings = 3001, kSubItems = 3070, kSubAll = 3005, kSubNone = 3006, kSubCheques = 3071;

MRESULT DLG_SubtotalProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Registers template 3069 and enters the dialog and the subtotal pass in the run's tables.
void SubtotalDialogRegister();
