// The shared steps of the bulk changes of the find window.
#include "search/Bulk.h"

#include "platform/gui/core/Date.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordReadAlone.h"

namespace {

USHORT Box(std::int32_t text, ULONG style, ULONG help) {
  if (help) style |= MB_HELP;
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", help,
                       style | MB_MOVEABLE);
}

}  // namespace

bool ReplAsk(std::int32_t text, ULONG icon, ULONG help) { return Box(text, MB_YESNO | icon, help) == MBID_YES; }

void ReplError(std::int32_t text, ULONG help) { Box(text, MB_OK | MB_ERROR, help); }

WaitPointer::WaitPointer() { DLG_Repl().SetProperty(kPropPointer, SPTR_WAIT); }
WaitPointer::~WaitPointer() { DLG_Repl().SetProperty(kPropPointer, SPTR_ARROW); }

ListQuiet::ListQuiet() : list_(WinWindowFromID(ReplHandle(), kResults)) { WinEnableWindowUpdate(list_, FALSE); }
ListQuiet::~ListQuiet() { WinEnableWindowUpdate(list_, TRUE); }

void EarliestLower(double* earliest, const _REC& written) {
  const double date = GuiDateTime(written.sYear, written.sMonth, written.sDay);
  if (*earliest == 0 || date < *earliest) *earliest = date;
}

void SumFromEarliest(AccountSet& set, double earliest, const char* handler) {
  if (earliest == 0) return;
  _REC from;
  from.sYear = static_cast<short>(GuiYear(earliest));
  from.sMonth = static_cast<short>(GuiMonth(earliest));
  from.sDay = static_cast<short>(GuiDay(earliest));
  from.hAccount = Search().hAccount;
  const short rc = Outside().accountSum(set.file(), set.info(), set.profile(), Search().hFolder, &from);
  if (rc != 0) errorlog(String(handler) + String(" : AccountSum == ") + GuiStr(rc));
}

bool ListedRecord(AccountSet& set, LONG handle, _REC* rec) {
  *rec = _REC{};
  rec->lhRec = static_cast<std::int32_t>(handle);
  rec->hAccount = Search().hAccount;
  return handle != 0 && RecordReadAlone(set.file(), Search().hFolder, rec) == 0;
}
