#pragma once
// The import of one QIF file into the card: the thread the Import button starts.
#include "platform/gui/core/String.h"

void tQIFImport();
