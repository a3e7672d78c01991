// The import thread: the record store in importing mode for the run, the file's folder kept
// for the next choice. The section readers join it one by one.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "store/RecordWrite.h"

void tQIFImport() {
  ConvertState& s = Convert();
  AccountSetImporting(1);
  // Nothing of an earlier run may decide this one's signs or link search.
  s.IgnoreLinkSearch = 0;
  s.QIFAccountType = 0;
  LastPathKeep("Import");
}
