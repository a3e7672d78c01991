#pragma once
// Helpers every release reader compiles into itself (each keeps them hidden): the source
// directory as the driver names it, text fields of old records, and old profiles opened
// without adding anything to the tree they lie in.
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace oldsource {

// The source directory as given, without one trailing backslash.
String SourceDirectory(const String& given);
// A text field up to its width or a NUL, without leading and trailing blanks.
String FieldText(const char* field, int width);
// Opens an old profile where it lies, found without regard to case; a missing one opens
// empty, in memory, and is not created. 0 when the file is there but is no profile.
HINI OpenOldProfile(const String& path);

}  // namespace oldsource
