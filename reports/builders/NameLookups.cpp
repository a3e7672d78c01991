// Codes, classes and categories, each read once per pass.
#include "reports/builders/NameLookups.h"

#include "reports/builders/Utilities.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"

namespace {

using ItemRead = short (*)(ProfileCache*, short, std::int32_t, String*, short*);

// The entry is made before the read, so a failed or deleted item is remembered as not found and is
// not read again. The reference returned stays good as the map grows, since std::map does not move
// its nodes.
const NameLookups::Item& Lookup(std::map<std::int32_t, NameLookups::Item>& seen, ItemRead read, ProfileCache* card,
                                       short folder, std::int32_t handle) {
  auto [it, fresh] = seen.try_emplace(handle);
  if (fresh) {
    short deleted = 0;
    String name("");
    it->second.found = read(card, folder, handle, &name, &deleted) == 0 && deleted == 0;
    it->second.name = name;
  }
  return it->second;
}

}  // namespace

const NameLookups::Item& NameLookups::Code(std::int32_t handle) { return Lookup(codes_, CodeRead, card_, folder_, handle); }

const NameLookups::Item& NameLookups::Class(std::int32_t handle) { return Lookup(classes_, ClassRead, card_, folder_, handle); }

// Handle and tree together are the key, so a category's own name and its full path are read and
// kept apart.
const NameLookups::Category& NameLookups::CategoryOf(std::int32_t handle, short tree) {
  auto [it, fresh] = categories_.try_emplace({handle, tree});
  if (!fresh) return it->second;
  _CATEGORY cat;
  cat.hCat = handle;
  short deleted = 0;
  Category& c = it->second;
  // Name and type are filled in even when found is false, so callers must test found first.
  c.found = CategoryRead(card_, folder_, &cat, tree, &deleted) == 0 && deleted == 0;
  c.name = cat.szCat;
  c.type = cat.sCatType;
  // Handles from the base up stand for accounts: base + 5 takes its type from account 5, replacing
  // the one read.
  if (handle >= kTransferCategoryBase)
    c.type = prnTypeFromAccount(folder_, static_cast<short>(handle - kTransferCategoryBase), card_);
  return c;
}

std::string NameLookups::CategoryColumn(std::int32_t hCat, std::int32_t hClass) {
  std::string column = "---";
  if (hCat > 0)
    if (const Category& cat = CategoryOf(hCat, 1); cat.found) column = GuiStrTrim(cat.name).str();
  // A class without a usable category gives "---/Class"; with one, "Category/Class".
  if (hClass > 0)
    if (const Item& cls = Class(hClass); cls.found) column += "/" + cls.name.str();
  return column == "---" ? std::string() : column;
}
