#pragma once
// A profile kept open from one use to the next: opening one costs more than a page's reading
// of it. It is opened again when its file is no longer the one opened (another card, another
// working directory, the file replaced or gone). Profiles keep no values of their own, so a
// held one reads what others wrote since. A held profile belongs to one thread at a time.
#include <sys/types.h>

#include <string>

#include "platform/prf/Prf.h"
#include "platform/gui/core/String.h"

struct HeldProfile {
  std::string path;  // absolute
  dev_t device = 0;
  ino_t inode = 0;
  HINI ini = 0;
};

// The profile of the given name, held open; 0 when it cannot be opened.
HINI HeldOpen(HeldProfile& held, const String& name);
