// The desk's Reports command: the report library runs in the desk's process, modally over the
// desk, for the selected card.
#include "hub/Desk.h"
#include "reports/Reports.h"
#include "store/Folders.h"

namespace {
constexpr std::int32_t kTextReports = 268;
}  // namespace

void DeskReportsShow() {
  if (const HWND found = GetHWND(String("QD [") + Text(kTextReports) + String("]"))) {
    Activate(found);
    return;
  }
  _CARDITEM* card = SelectedCard();
  _FOLDER folder;
  if (!card || CardAllowAccess(card, &folder) != 0) return;
  Report(static_cast<short>(card->hFolder), 0, 0, DeskFont(), static_cast<std::int32_t>(Desk().hwndHelp));
}
