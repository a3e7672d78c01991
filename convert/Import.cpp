// The import thread: the record store in importing mode for the run, the file's folder kept
// for the next choice. The section readers join it one by one.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/core/Files.h"
#include "store/RecordWrite.h"

namespace {

void KeepLastPath() {
  ConvertState& s = Convert();
  const String folder = FilePathDirectory(s.QIFFilePath);
  s.LastQIFPath = (folder.IsEmpty() ? String("") : folder + String("\\")) + String("*.QIF");
  ProfileHandle hub(String("qdhub.ini"));
  const String value[1] = {s.LastQIFPath};
  PrfPutString(hub.get(), kQifLastPathApp, "Import", value, 1);
}

}  // namespace

void tQIFImport() {
  ConvertState& s = Convert();
  AccountSetImporting(1);
  // Nothing of an earlier run may decide this one's signs or link search.
  s.IgnoreLinkSearch = 0;
  s.QIFAccountType = 0;
  KeepLastPath();
}
