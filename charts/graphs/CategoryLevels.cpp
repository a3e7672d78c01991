#include "charts/graphs/CategoryLevels.h"

#include <set>

#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"

void CategoryLevels::Clear() {
  loaded_ = false;
  levels_.clear();
  keys_.clear();
}

void CategoryLevels::Load(ProfileCache* cache, short hFolder) {
  Clear();
  if (hFolder < 1 || CardProfileOpen(cache, hFolder) != kStoreOk) return;
  const HINI hIni = static_cast<HINI>(*cache);
  keys_ = PrfKeyNames(hIni, kCategoryApp);
  // A level is read under its handle's own key, as CategoryRead reads it: a handle is here
  // exactly when that read succeeds.
  for (const String& key : keys_) {
    const std::int32_t handle = GuiVal(key).ToLong();
    char raw[CategoryRecord::kSize];
    if (levels_.count(handle) ||
        PrfGetStruct(hIni, kCategoryApp, HandleKey(handle), raw, CategoryRecord::kSize, 1) != 0)
      continue;
    levels_[handle].record = CategoryRecord::decode(raw);
  }
  for (auto& [handle, level] : levels_) level.path = PathOf(handle, level.record);
  loaded_ = true;
}

// Unmarked ancestors' names in front; the walk ends at the top, at a level that cannot be
// read and at a handle met before (logged as CategoryRead logs them, once a load).
String CategoryLevels::PathOf(std::int32_t handle, const CategoryRecord& level) const {
  String path = level.name;
  std::set<std::int32_t> seen{handle};
  for (std::int32_t h = level.parent; h != 0;) {
    if (!seen.insert(h).second) {
      errorlog(String("CategoryRead : parent chain loops at ") + GuiStr(h));
      break;
    }
    auto up = levels_.find(h);
    if (up == levels_.end()) {
      errorlog("CategoryRead : PrfGetStruct (tree) != 0");
      break;
    }
    if (!up->second.record.deleted()) path = up->second.record.name + String(":") + path;
    h = up->second.record.parent;
  }
  return path;
}

short CategoryLevels::Read(ProfileCache* cache, short hFolder, _CATEGORY* c, short bTree, short* deleted) const {
  auto it = loaded_ && c->hCat >= 0 && c->hCat < kTransferCategoryBase && hFolder >= 1 ? levels_.find(c->hCat)
                                                                                        : levels_.end();
  if (it == levels_.end()) return CategoryRead(cache, hFolder, c, bTree, deleted);
  const CategoryRecord& level = it->second.record;
  c->szCat = bTree != 0 ? it->second.path : level.name;
  c->sCatType = level.type;
  c->hParent = level.parent;
  c->bTax = level.tax() ? 1 : 0;
  if (deleted) *deleted = level.deleted() ? 1 : 0;
  return kStoreOk;
}
