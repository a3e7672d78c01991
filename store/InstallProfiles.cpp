/*
 * Runs the hand-over on each name in kAll and folds the outcomes into one result.
 */
#include "store/InstallProfiles.h"

#include <string>

#include "platform/prf/HandOver.h"
#include "store/ErrorLog.h"

namespace installprofile {

bool HandOverAll(const std::filesystem::path& install) {
  bool all = true;
  for (const char* name : kAll) {
    if (prf::HandOverProfile((install / name).string())) continue;
    // No return here: the names after a failed one are still tried.
    all = false;
    errorlog(String("StoreStart : ") + name + " of an older release cannot be handed over");
  }
  return all;
}

}  // namespace installprofile
