// The reconcile window's services as the program runs them.
#include "match/Services.h"

#include "calculator/Calculator.h"
#include "common/CommonWindows.h"
#include "posting/Posting.h"
#include "reports/Reports.h"
#include "store/Balances.h"
#include "store/RecordDelete.h"
#include "store/RecordWrite.h"

// Each call builds a fresh table of the suite's functions, while Services() builds one table on
// its first call and then hands out that same one by reference.
RecServices RecServicesReal() {
  RecServices s;
  s.transInvoke = TransInvoke;
  s.receiveEdit = RecordReceiveEdit;
  s.calculate = CalculateIt;
  s.report = [](short card, short account, short type, const String& font, std::int32_t help) {
    Report(card, account, type, font, help);
  };
  s.pickDate = [](_WINDOW* owner, short* y, short* m, short* d, std::int32_t help) {
    CalendarPickDate(owner, y, m, d, help);
  };
  s.recordDelete = RecordDelete;
  s.recordWrite = RecordWrite;
  s.accountSum = AccountSum;
  return s;
}

// Because this is a reference, an entry assigned through it stays in force for later callers.
RecServices& Services() {
  static RecServices services = RecServicesReal();
  return services;
}
