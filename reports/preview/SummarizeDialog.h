#pragma once
// The Summarize dialog (template 3072, window object DLG_Summarize): what the summary report
// summarizes (payees, categories, classes or codes), its period kind, whether zero amounts
// show, and which items. It stays loaded, hidden, while the summary thread reads its items.
#include "platform/pm/pmwin.h"

inline constexpr USHORT kSumKindBox = 3073, kSumKinds = 3074, kSumPeriodBox = 3075, kSumPeriods = 3076,
                        kSumZero = 3077, kSumItemBox = 3078, kSumItems = 3001, kSumAll = 3005, kSumNone = 3006,
                        kSumHelp = 3026;

MRESULT DLG_SummarizeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Registers template 3072 and enters the dialog and the summary thread in the run's tables.
void SummarizeDialogRegister();
