#pragma once
// The reports options dialog (template 3002, window object Main): the accounts of the card,
// the period, the kind of report, title, subtitle and four options. Its OK stores the
// choices in "PrintAccounts" and "PrintOptions" of the report profile, builds the main work
// file and starts the chosen report in the preview.
#include "platform/pm/pmwin.h"

inline constexpr USHORT kOptAccountsLabel = 3003, kOptAccounts = 3004, kOptAll = 3005, kOptNone = 3006,
                        kOptGroup = 3007, kOptFromLabel = 3008, kOptFrom = 3009, kOptFromCalendar = 3010,
                        kOptToLabel = 3011, kOptTo = 3012, kOptToCalendar = 3013, kOptTypeLabel = 3014,
                        kOptType = 3015, kOptStandard = 3016, kOptAdjust = 3017, kOptFillLastPage = 3018,
                        kOptTaxReport = 3019, kOptTitleLabel = 3020, kOptTitle = 3021, kOptSubtitleLabel = 3022,
                        kOptSubtitle = 3023, kOptHelp = 3026, kOptRule1 = 3027, kOptRule2 = 3028,
                        kOptAccountTypes = 3029;
// Dismissal codes of Main.
inline constexpr LONG kOptionsOK = -1, kOptionsCancel = 1, kOptionsClosed = 0;

MRESULT MainWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Registers template 3002 under the library's module and enters MainWndProc as the options
// dialog of the run.
void OptionsDialogRegister();
