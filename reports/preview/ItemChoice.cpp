#include "reports/preview/ItemChoice.h"

void ItemsChooseAll(_WINDOW& items, bool on) {
  for (LONG i = items.ItemCount() - 1; i >= 0; --i) items.Select(i, on);
}
