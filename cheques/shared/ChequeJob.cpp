// The end of a cheque printer's job, told when it fails: the cheques would otherwise look
// printed though no page came out.
#include "cheques/shared/ChequeJob.h"

#include "platform/gui/window/guikit.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {
constexpr std::int32_t kTextNothingPrinted = 9726;
}  // namespace

bool ChequeJob::Finish() {
  if (End()) return true;
  errorlog("ChequeJob : the spooler did not take the job");
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextNothingPrinted).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  return false;
}
