// The master-data profile exports of this release over the shared profile code.
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release311/Reader311.h"

// None of these four calls passes a folder path or a release description. The shared code takes
// the directory from oldprofile::Source, which returns this module's source, so SetSource311 has
// to run before the first of them.
HINI PrfOpenGenINI311(short hFolder) { return oldprofile::OpenGenIni(hFolder); }

short MainQueryList311(short hFolder, short* phItem, String* psRemaining, short* psStarted) {
  return oldprofile::MainQueryList(hFolder, phItem, psRemaining, psStarted);
}

short ItemQueryList311(short hFolder, const String& app, short* phItem, String* psRemaining,
                       short* psStarted) {
  return oldprofile::ItemQueryList(hFolder, app, phItem, psRemaining, psStarted);
}

short MemQuerySplitList311(short hFolder, short hMem, short* phSplit, String* psRemaining,
                           short* psStarted) {
  return oldprofile::MemQuerySplitList(hFolder, hMem, phSplit, psRemaining, psStarted);
}
