// The module state, the source and target directories and the log.
#include "store/ErrorLog.h"
#include "upgrade/common/OldSource.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release310/Module310.h"
#include "upgrade/release310/Reader310.h"

namespace reader310 {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

// errorlog is the record store's log compiled into this library, hidden: the call binds here.
void Log(const String& text) { errorlog(text); }

String SourcePath(const String& relative) { return Module().source + String("\\") + relative; }

String FolderDir(std::int16_t folder) { return String("folio.") + GuiStr(folder); }

HINI Folios() { return oldprofile::OpenFolios(); }

}  // namespace reader310

// The shared master-data profile code reads this reader's source and logs through it.
namespace oldprofile {
const String& Source() { return reader310::Module().source; }
void Log(const String& text) { reader310::Log(text); }
}  // namespace oldprofile

using namespace reader310;

void SetSource(const String& source) { Module().source = oldsource::SourceDirectory(source); }

void SetTarget(const String& target) { Module().target = oldsource::SourceDirectory(target); }
