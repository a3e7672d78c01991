// The old tree below the source: its paths, and its directories and settings profile found
// without regard to case and never added to (upgrade/common/OldSets).
#include "platform/prf/Prf.h"
#include "upgrade/common/OldSets.h"
#include "upgrade/common/OldSource.h"
#include "upgrade/release312/Module.h"

namespace reader312 {

namespace {

bool SourceNamed() { return !Module().source.IsNull() && !Module().source.IsEmpty(); }

}  // namespace

String SourcePath(const String& relative) {
  if (!SourceNamed()) return String();
  return Module().source + String("\\") + relative;
}

String SourceText(const String& relative) {
  return Module().source + String("\\") + relative;
}

OldDirectory FindDirectory(const String& name) { return oldsource::FindDirectory(Module().source, name); }

std::uint32_t OpenOldSettings() {
  return oldsource::OpenOldProfile(SourcePath("qdhub.ini"));
}

}  // namespace reader312
