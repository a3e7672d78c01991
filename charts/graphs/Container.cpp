// The item container's columns and records.
#include "charts/graphs/Container.h"

#include <cstddef>
#include <vector>

#include "charts/graphs/Graphs.h"
#include "common/Amounts.h"

namespace {

constexpr ULONG kHidden = CFA_INVISIBLE;
// Offsets come from offsetof, so fields of GRAPHRECORD may move, but a column's type must fit its
// field: CFA_STRING reads a char pointer, CFA_ULONG a number. The count is repeated in
// ContainerColumnsMake.
const ContainerColumn kColumns[7] = {
    {CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR, "", offsetof(GRAPHRECORD, handle)},
    {CFA_STRING | CFA_LEFT | CFA_SEPARATOR, "", offsetof(GRAPHRECORD, Title)},
    {CFA_STRING | CFA_RIGHT, "", offsetof(GRAPHRECORD, Amount)},
    {CFA_ULONG | kHidden, "", offsetof(GRAPHRECORD, Shown)},
    {CFA_ULONG | kHidden, "", offsetof(GRAPHRECORD, Kind)},
    {CFA_ULONG | kHidden, "", offsetof(GRAPHRECORD, Zoomed)},
    {CFA_STRING | kHidden, "", offsetof(GRAPHRECORD, FullName)},
};

// The records' texts: owned here, freed with the records.
std::vector<std::unique_ptr<ItemTexts>>& Owned() {
  // One list for the whole program, not one per container: ContainerEmpty clears it whichever
  // container it is given.
  static std::vector<std::unique_ptr<ItemTexts>> owned;
  return owned;
}
std::vector<GRAPHRECORD*>& Made() {
  // Plain pointers to records the container allocated and frees; they are valid only until
  // ContainerEmpty.
  static std::vector<GRAPHRECORD*> made;
  return made;
}

}  // namespace

bool ContainerColumnsInsert(HWND container, const ContainerColumn* columns, ULONG count) {
  auto* first = reinterpret_cast<FIELDINFO*>(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, count, 0));
  if (!first) return false;
  FIELDINFO* f = first;
  // The container hands back the descriptors as a linked list, so they are filled by following
  // pNextFieldInfo.
  for (ULONG i = 0; i < count && f; ++i, f = f->pNextFieldInfo) {
    f->flData = columns[i].data;
    f->flTitle = CFA_CENTER | CFA_FITITLEREADONLY;
    f->pTitleData = columns[i].title;
    f->offStruct = columns[i].offset;
  }
  FIELDINFOINSERT ins;
  // The CMA_FIRST code travels in the pointer field, in place of a column to insert after.
  ins.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(static_cast<std::uintptr_t>(CMA_FIRST));
  ins.cFieldInfoInsert = count;
  WinSendMsg(container, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&ins));
  return true;
}

void ContainerColumnsMake(HWND container) {
  if (!ContainerColumnsInsert(container, kColumns, 7)) return;
  CNRINFO info;
  info.flWindowAttr = CV_TREE | CV_ICON | CA_TREELINE | CA_OWNERDRAW;
  info.slBitmapOrIcon = SIZEL{16, 16};
  // Only the members named by these flags are taken from info; the others need no value.
  WinSendMsg(container, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
}

void ContainerEmpty(HWND container) {
  // A count of 0 removes all records. They go before the texts are cleared, because their fields
  // point into those texts.
  WinSendMsg(container, CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  Made().clear();
  Owned().clear();
}

GRAPHRECORD* ContainerRecordAdd(HWND container, GRAPHRECORD* parent, std::int32_t handle, short kind,
                                const String& title, const String& fullName, const Scaled& amount) {
  // The message wants the bytes beyond RECORDCORE, not the size of the whole record.
  auto* r = reinterpret_cast<GRAPHRECORD*>(
      WinSendMsg(container, CM_ALLOCRECORD, sizeof(GRAPHRECORD) - sizeof(RECORDCORE), 1));
  if (!r) return nullptr;
  auto texts = std::make_unique<ItemTexts>();
  texts->title = title.str();
  texts->fullName = fullName.str();
  texts->sum = amount;
  texts->amount = ScaledToDollar(amount, 1).str();
  r->handle = static_cast<ULONG>(handle);
  // These pointers stay good when the unique_ptr is moved into Owned below: the ItemTexts object
  // itself does not move. The strings must already have their final contents here, as a later
  // assignment may move the buffer.
  r->Title = texts->title.data();
  r->Amount = texts->amount.data();
  r->FullName = texts->fullName.data();
  r->Shown = 1;
  r->Kind = static_cast<ULONG>(kind);
  r->Zoomed = 0;
  r->texts = texts.get();
  r->core.pszIcon = r->core.pszTree = r->core.pszText = r->core.pszName = r->Title;
  r->core.hptrIcon = r->core.hptrMiniIcon = ItemIcon(kIconShown);
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
  ri.pRecordParent = parent ? &parent->core : nullptr;
  // No redraw for each insertion; ContainerTextsRefresh invalidates the records together.
  ri.fInvalidateRecord = FALSE;
  WinSendMsg(container, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
  Owned().push_back(std::move(texts));
  Made().push_back(r);
  return r;
}

// Only the sum changes, so the record must come from ContainerRecordAdd, which sets texts.
void ContainerAmountAdd(GRAPHRECORD* record, const Scaled& amount) { record->texts->sum += amount; }

void ContainerTextsRefresh(HWND container) {
  for (GRAPHRECORD* r : Made()) {
    r->texts->amount = ScaledToDollar(r->texts->sum, 1).str();
    // The assignment above may have moved the string's buffer, so the record's pointer is taken
    // afresh.
    r->Amount = r->texts->amount.data();
  }
  WinSendMsg(container, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
}

SHORT ItemSortCompare(RECORDCORE* a, RECORDCORE* b, void* ascending) {
  const String x(reinterpret_cast<GRAPHRECORD*>(a)->Title);
  // The cast holds because core is the first member of GRAPHRECORD.
  const String y(reinterpret_cast<GRAPHRECORD*>(b)->Title);
  const SHORT order = x < y ? -1 : (y < x ? 1 : 0);
  // A null pointer sorts ascending too. "Auto" against "Food" gives -1, or 1 when *ascending is 0;
  // equal names give 0 either way.
  return ascending && *static_cast<short*>(ascending) == 0 ? static_cast<SHORT>(-order) : order;
}
