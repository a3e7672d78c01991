// The real services behind the find window's table of outside calls.
#include "search/Outside.h"

#include "calculator/Calculator.h"
#include "posting/Posting.h"
#include "print/Print.h"
#include "store/Balances.h"
#include "store/RecordDelete.h"
#include "store/RecordWrite.h"

// Holds one process-wide table of callable services and fills it with the real functions. Its
// entries are empty until OutsideReset runs, and calling an empty one throws. A WriteRuns object
// registers itself in the table while it lives, which diverts record writes into its batch.
ReplOutside& Outside() {
  static ReplOutside outside;
  return outside;
}

void OutsideReset() {
  ReplOutside& o = Outside();
  o.transInvoke = TransInvoke;
  o.receiveEdit = RecordReceiveEdit;
  o.calculate = CalculateIt;
  o.accountSum = AccountSum;
  // The open run is looked up at each call, not when the table is filled. Only a matching file
  // handle goes to the batch; other files are written directly.
  o.recordWrite = [](short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link) {
    WriteRuns* runs = Outside().runs;
    if (runs != nullptr && runs->file() == file) return runs->batch().Write(rec, link);
    return RecordWrite(file, info, profile, card, rec, link);
  };
  o.runs = nullptr;
  o.recordDelete = RecordDelete;
  o.printer.beginJob = [] { return Print_BeginJob("Report", "QD Search Results", "COP=1", 8, 0); };
  o.printer.setFont = [](const String& font) { Print_SetFont(font); };
  o.printer.colsRows = [](short* columns, short* rows) { Print_GetColsRows(columns, rows); };
  o.printer.printColRow = [](short c, short r, const String& t, short a) { Print_PrintColRow(c, r, t, a); };
  o.printer.newPage = [] { Print_NewPage(); };
  o.printer.abortJob = [] { Print_AbortJob(); };
  o.printer.resetFont = [] { Print_ResetFont(); };
  o.printer.endJob = [] { Print_EndJob(); };
}

WriteRuns::WriteRuns(AccountSet& set, short hFolder)
    : file_(set.file()), batch_(set.file(), set.info(), set.profile(), hFolder, set.account()) {
  Outside().runs = this;
}

WriteRuns::~WriteRuns() {
  // Clears the pointer before batch_ is destroyed, and only if it is still this object's, so a
  // newer registration survives.
  if (Outside().runs == this) Outside().runs = nullptr;
}
