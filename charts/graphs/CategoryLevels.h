#pragma once
// The card's category levels, read once a build: every stored level in one read each, where
// CategoryRead reads a level, every ancestor and a budget each time. What a level gives here
// is what CategoryRead gives for it (name, path under the tree option, type, parent, mark);
// a handle that is no stored level (a transfer category, a level that cannot be read) is
// read by CategoryRead itself.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gui/core/String.h"
#include "store/Categories.h"
#include "store/Frame.h"

class CategoryLevels {
 public:
  // Reads every level of the card as it stands now, forgetting what was read before.
  void Load(ProfileCache* cache, short hFolder);
  // Forgets the levels: every read goes to CategoryRead again.
  void Clear();
  bool Loaded() const { return loaded_; }
  // As CategoryRead(hCat, bTree): its result, with szCat, sCatType, hParent, bTax and the
  // mark; the budget is left as it is. bTree non-zero gives the path.
  short Read(ProfileCache* cache, short hFolder, _CATEGORY* c, short bTree, short* deleted) const;
  // The profile's keys of the levels in their stored order, as CategoriesList walks them.
  const std::vector<String>& Keys() const { return keys_; }

 private:
  struct Level {
    CategoryRecord record;
    String path;
  };
  String PathOf(std::int32_t handle, const CategoryRecord& level) const;
  bool loaded_ = false;
  std::unordered_map<std::int32_t, Level> levels_;
  std::vector<String> keys_;
};
