#pragma once
// Profiles of an older release taken over by ours. An OS/2 binary profile is read in place
// and never written: a value a program stores through it lasts only in that program's
// memory, and the program is told it was stored. Before a profile is written, its values go
// into a profile of ours that takes its place in one rename, listing the same applications,
// keys and values in the same order; the old file is kept beside it under the same name with
// the extension ".os2" ("qdrec.ini" -> "qdrec.os2"). A handle opened on the old file before
// goes on with ours from its next call (one inside an update begun before is refused).
#include <string>

namespace prf {

// The name the old file is kept under: path with its extension replaced by ".os2".
std::string HandedOverName(const std::string& path);

// Hands the profile at path (a system path) over to one of ours when it is an old binary
// profile; what this process has written into it in memory goes along. True when the profile
// is ours now, or was, or is not there. Each file is on disk before the rename, and the
// rename's folder after it, so a stop or a failed write leaves the old file or ours, each
// reading alike, and the next hand-over finishes the work. Programs that hand over one file
// at once take turns; the later finds it ours and leaves it.
bool HandOverProfile(const std::string& path);

}  // namespace prf
