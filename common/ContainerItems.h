#pragma once
// The item containers of the suite's trees (the graph items, the category editor's trees):
// every record begins with the container's own part, then a handle column and a text column,
// in that order; further columns are each program's own. The sort and the subtree walk that
// those programs share rest on that beginning alone.
#include <cstdint>

#include "platform/pm/pmrich.h"

class _WINDOW;

struct ContainerItemHead {
  RECORDCORE core;
  ULONG handle;  // first column
  char* text;    // second column: the sort key
};

// Sort callback (CM_SORTRECORD): the second columns byte-wise, the null text first; -1, 0 or
// 1, negated when *order (a short) is 0.
SHORT ContainerSortCompare(RECORDCORE* a, RECORDCORE* b, void* order);

// One step of a pre-order walk of root's subtree: the cursor becomes its first child, else
// its next sibling, else the next sibling of its nearest ancestor below root. 0 after the
// step; 1 when the walk is done (the cursor is left as it was). The walk never leaves the
// subtree: callers visit root, then the cursor after each 0.
short ContainerRecordNext(_WINDOW* container, RECORDCORE* root, RECORDCORE** cursor);
