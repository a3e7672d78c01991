#pragma once
// Opening the indexed record sets of an old tree without adding to it (the readers of
// releases 3.12 and 3.10, which bind the indexed record files, compile this in).
#include <cstdint>
#include <string>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"

namespace oldsource {

// The directory "<source>\<name>" as the record sets of one folder are opened in.
struct OldDirectory {
  int code = 0;         // non-zero: the source itself is missing (the kit file library's code)
  std::string isamDir;  // what OPENINDEXFILE is given
  std::string real;     // the directory found below the source ("" when missing)
  bool mirrored = false;
};
// Finds the directory below `source` (null or empty: none named) without regard to case.
// A directory that is there is opened through a private mirror of links to its files, so
// that whatever is missing (a file, the whole directory) is made in the mirror, never below
// the source; a plain file of that name is handed on as it is, and the open then fails on it.
OldDirectory FindDirectory(const String& source, const String& name);
// Opens one old set in the directory: its data file, primary index and the alternate
// indexes of `info`, each found without regard to case.
std::int16_t OpenOldSet(const OldDirectory& dir, const std::string& setName, std::int16_t recordLength,
                        std::int16_t keyLength, AInfo* info);

}  // namespace oldsource
