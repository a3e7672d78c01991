#pragma once
// The search worker and the batches of hits it hands to the window.
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"
#include "search/Search.h"
#include "shared/help/QueueHelpHook.h"

// A batch of result lines with their record handles, the widths they need and the run's hit
// count so far. Sent (never posted) to the form: the worker waits until the window has them.
struct ResultBatch {
  std::vector<String> lines;
  std::vector<ULONG> handles;
  ResultLayoutData widths;
  long long hits = 0;
};
inline constexpr ULONG UM_RESULTS_APPEND = WM_USER + 0x300;  // mp1 const ResultBatch*
inline constexpr MRESULT kResultsListFull = 2;                // its answer when the list refused them

void tSearch();
// On the window's thread; false when the list refused the batch: it is full (a list holds at
// most 65,532 lines), and the search ends there.
bool ResultsAppend(const ResultBatch& batch);
