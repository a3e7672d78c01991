// The master-data profile exports of this release over the shared profile code.
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release310/Reader310.h"

HINI PrfOpenGenINI310(short hFolder) { return oldprofile::OpenGenIni(hFolder); }

short MainQueryList310(short hFolder, short* phItem, String* psRemaining, short* psStarted) {
  return oldprofile::MainQueryList(hFolder, phItem, psRemaining, psStarted);
}

short ItemQueryList310(short hFolder, const String& app, short* phItem, String* psRemaining,
                       short* psStarted) {
  return oldprofile::ItemQueryList(hFolder, app, phItem, psRemaining, psStarted);
}
