// The shared sort and subtree walk of the suite's item containers.
#include "common/ContainerItems.h"

#include <cstring>

#include "platform/gui/window/Window.h"

namespace {

RECORDCORE* Query(_WINDOW* container, RECORDCORE* base, USHORT how) {
  const MRESULT r = container->Send(CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(how, 0));
  // A query can answer 0 or -1 instead of a record; both become null, so the walk has one value to
  // test.
  if (r == 0 || r == static_cast<MRESULT>(-1)) return nullptr;
  return reinterpret_cast<RECORDCORE*>(r);
}

}  // namespace

SHORT ContainerSortCompare(RECORDCORE* a, RECORDCORE* b, void* order) {
  const char* x = reinterpret_cast<const ContainerItemHead*>(a)->text;
  const char* y = reinterpret_cast<const ContainerItemHead*>(b)->text;
  int c = 0;
  // With x null and y not, 0 - 1 gives -1; two nulls give 0.
  if (x == nullptr || y == nullptr) c = (x != nullptr) - (y != nullptr);  // the null text first
  else c = std::strcmp(x, y);  // strcmp compares as unsigned bytes
  const SHORT sign = static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0);
  const bool ascending = order == nullptr || *static_cast<const short*>(order) != 0;
  return ascending ? sign : static_cast<SHORT>(-sign);
}

short ContainerRecordNext(_WINDOW* container, RECORDCORE* root, RECORDCORE** cursor) {
  if (RECORDCORE* child = Query(container, *cursor, CMA_FIRSTCHILD)) {
    *cursor = child;
    return 0;
  }
  // A root without children ends here; going on would step to root's own sibling, outside the
  // subtree.
  if (*cursor == root) return 1;
  if (RECORDCORE* next = Query(container, *cursor, CMA_NEXT)) {
    *cursor = next;
    return 0;
  }
  // Climbs until an ancestor has a next sibling. With root R holding A (child A1) and B, the
  // cursor goes R, A, A1, B; from A1 the parent A leads to B.
  for (RECORDCORE* a = Query(container, *cursor, CMA_PARENT); a != nullptr && a != root;
       a = Query(container, a, CMA_PARENT)) {
    if (RECORDCORE* next = Query(container, a, CMA_NEXT)) {
      *cursor = next;
      return 0;
    }
  }
  return 1;
}
