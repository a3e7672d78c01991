// The comparison container's columns and rows.
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "charts/budgets/Budgets.h"
#include "charts/graphs/Container.h"

namespace {

// Titles in English as the template's; the create puts the numbered texts.
const ContainerColumn kColumns[6] = {
    {CFA_BITMAPORICON | CFA_CENTER, "", offsetof(BUDROWRECORD, marker)},
    {CFA_STRING | CFA_LEFT | CFA_SEPARATOR, "Month", offsetof(BUDROWRECORD, month)},
    {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, "Actual", offsetof(BUDROWRECORD, first)},
    {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, "Budget", offsetof(BUDROWRECORD, second)},
    {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, "Difference", offsetof(BUDROWRECORD, difference)},
    {CFA_BITMAPORICON | CFA_CENTER, "", offsetof(BUDROWRECORD, verdict)},
};

// Each record holds raw pointers into a block kept here. The unique_ptr matters: when the vector
// grows it moves the pointers, never the blocks, so the addresses in the records stay good.
std::vector<std::unique_ptr<BudgetRowTexts>>& Owned() {
  static std::vector<std::unique_ptr<BudgetRowTexts>> owned;
  return owned;
}

// One picture per icon for the whole run: every load would make a new one.
HPOINTER Icon(ULONG id) {
  if (id == 0) return 0;
  static std::map<ULONG, HPOINTER> loaded;
  auto it = loaded.find(id);
  // The id is looked up first and loaded on a miss. Whatever WinLoadPointer returns is kept, so a
  // load that gave 0 is not tried again.
  if (it == loaded.end()) it = loaded.emplace(id, WinLoadPointer(HWND_DESKTOP, 0, id)).first;
  return it->second;
}

}  // namespace

void BudgetRowsColumnsMake(HWND container) {
  if (!ContainerColumnsInsert(container, kColumns, 6)) return;
  CNRINFO info;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  info.slBitmapOrIcon = SIZEL{16, 16};  // the icons at a text line's height
  WinSendMsg(container, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
}

void BudgetRowsEmpty(HWND container) {
  // A count of 0 removes all records and CMA_FREE frees them. This has to come before the clear,
  // as the records still point into the texts in Owned().
  WinSendMsg(container, CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  Owned().clear();
}

BUDROWRECORD* BudgetRowAdd(HWND container, const BudgetRowTexts& texts, ULONG marker, ULONG verdict) {
  // CM_ALLOCRECORD takes the bytes wanted beyond RECORDCORE, hence the subtraction, and a count of
  // one record.
  auto* r = reinterpret_cast<BUDROWRECORD*>(
      WinSendMsg(container, CM_ALLOCRECORD, sizeof(BUDROWRECORD) - sizeof(RECORDCORE), 1));
  if (!r) return nullptr;
  // The caller's texts are copied first and the column pointers taken from the copy, so the caller
  // may drop its own at once. The strings must not be changed afterwards, or data() could move.
  auto owned = std::make_unique<BudgetRowTexts>(texts);
  r->texts = owned.get();
  r->month = owned->month.data();
  r->first = owned->first.data();
  r->second = owned->second.data();
  r->difference = owned->difference.data();
  r->markerId = marker;
  r->verdictId = verdict;
  r->marker = Icon(marker);
  r->verdict = Icon(verdict);
  r->core.pszIcon = r->core.pszTree = r->core.pszText = r->core.pszName = r->month;
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
  ri.pRecordParent = nullptr;
  // Inserting does not repaint, so a caller can add many rows and invalidate the container once.
  ri.fInvalidateRecord = FALSE;
  WinSendMsg(container, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
  Owned().push_back(std::move(owned));
  return r;
}
