/*
 * Three stateless helpers that normalize a source path, trim a fixed-width field and open a
 * profile; a null path yields handle 0 before any file lookup.
 */
#include "upgrade/common/OldSource.h"

#include "platform/gui/core/Files.h"

namespace oldsource {

String SourceDirectory(const String& given) {
  const int n = given.Length();
  return (n > 0 && given[n - 1] == '\\') ? GuiStrLeft(given, n - 1) : given;
}

String FieldText(const char* field, int width) { return GuiStrTrim(GuiStrFromField(field, width)); }

HINI OpenOldProfile(const String& path) {
  if (path.IsNull()) return 0;
  return PrfOpenProfileNoCreate(FileSystemPath(path).c_str());
}

}  // namespace oldsource
