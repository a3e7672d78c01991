#pragma once
// The reader's module state and the helpers its files share; not exported.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace reader310 {

struct ModuleState {
  String source;        // null until SetSource
  String target;        // kept as named; nothing reads it
  String folderNames;   // the folder walk's names still to visit
  String accountNames;  // the account walk's
};
ModuleState& Module();

// Through the reader's own copy of the record store's log (written only with its "Debug"
// switch on), so that no other reader's errorlog can stand in for it.
void Log(const String& text);

// "<source>\<relative>".
String SourcePath(const String& relative);
// "folio.<folder>", the card's directory below the source.
String FolderDir(std::int16_t folder);

// The folder list profile "folio.0\folios.ini", held open by the shared profile code until
// CloseFile310 releases it; a missing one reads as empty. Callers do not close it.
HINI Folios();

}  // namespace reader310
