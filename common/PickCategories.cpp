// The category and memorized-transaction lists of the pick list.
#include <vector>

#include "common/PickItems.h"
#include "store/Categories.h"
#include "store/Memorized.h"

void PickAddCategories(std::vector<PickItem>& items, ProfileCache* cache, short card, short type,
                       const char* prefix) {
  _CATEGORY category;
  category.sCatType = type;
  short started = 0, deleted = 0;
  String keys;
  // The full name: every level from the top, joined by ":".
  while (CategoriesListByType(cache, card, &category, 1, &deleted, &started, &keys) == 0) {
    if (!deleted) items.push_back({String(prefix) + GuiStrTrim(category.szCat), category.hCat});
  }
}

void PickAddMemorized(std::vector<PickItem>& items, ProfileCache* cache, short card) {
  _MEMORIZED memorized;
  short started = 0;
  String keys;
  while (MemsList(cache, card, &memorized, &started, &keys) == 0) {
    if (!memorized.bDeleted) items.push_back({memorized.szMem, memorized.handle});
  }
}
