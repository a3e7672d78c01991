#pragma once
// The Transaction fees report of one account: for every code and cheque number of the report
// its records month by month, and for each month the fee its fee definition gives by the
// number of items and the month's lowest balance; a per-item charge of the general definition
// (1000); the total of the period.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/WorkFileOut.h"
#include "store/FeesEvents.h"

// The fee block of one month; with bFees the month's fee is added to *pTotal.
void CodeSummarize(WorkFileOut& out, HINI hIniList, std::int32_t lCount, short bFees, const _FEES& fees, short year,
                   short month, Scaled* pTotal);
// The records of one code in hOnlyAccount, counted by month (year and month); 1 when the
// record files cannot be opened or the run was stopped inside, else 0.
short SubtotalCode(HINI hIniList, WorkFileOut& out, short hOnlyAccount, const String& szList, const String& szItem,
                   Scaled* pTotal, short bFees, const _FEES& fees, std::int32_t* pCount, const String& szCodeName,
                   SubtotalRun& run);

// The thread function: 0 when the work file is complete, 1 when there is nothing to report or
// a step failed (the work file is then removed).
int tGetCodeRecs();
