// tCatsFill, the reload: the scratch profile "qdheadings.ini" made anew from the record store
// (every category of the card, whichever tree is filled) and one or both trees filled with
// their first two levels, drawn once and sorted once.
//
// The scratch profile, by application ("Cats." and):
//   Longname [handle] = full path name     Types [handle] = type (2 bytes)
//   I / E [full path name] = handle (4)    Added [full path name] = handle (4), both types hold it
//   Tree.<parent> [handle] = own name      hParents [handle] = its parent (4), it has children
//   Budget.<handle> [year] = saved budget year (266 bytes)
#include "headings/Headings.h"
#include "shared/profile/Profile.h"

namespace {

bool HasKey(HINI scratch, const char* app, const String& key) { return PrfGetSize(scratch, String(app), key) > 0; }

void PutLong(HINI scratch, const String& app, const String& key, std::int32_t value) {
  PrfPutStruct(scratch, app, key, &value, 4, 1);
}

void ClearScratch(HINI scratch) {
  for (const String& app : PrfKeyNames(scratch, String()))
    if (GuiStrLeft(app, 5) == String("Cats.")) PrfDeleteApp(scratch, app);
}

// The ancestors of a category: each unmarked one entered under its own parent.
void AncestorsRegister(HINI scratch, ProfileCache* cache, std::int32_t parent) {
  for (std::int32_t a = parent; a > 0;) {
    _CATEGORY up;
    up.hCat = a;
    short deleted = 0;
    if (CategoryRead(cache, Cats().CatsFolder, &up, 0, &deleted) != 0) return;
    if (!deleted) {
      const String own = up.szCat;
      PrfPutString(scratch, TreeApp(up.hParent), Key(a), &own, 1);
      PutLong(scratch, String("Cats.hParents"), Key(a), up.hParent);
      _CATEGORY path;
      path.hCat = a;
      short mark = 0;
      if (CategoryRead(cache, Cats().CatsFolder, &path, 1, &mark) == 0)
        PrfPutString(scratch, String("Cats.Longname"), Key(a), &path.szCat, 1);
    }
    a = up.hParent;
  }
}

void CategoryRegister(HINI scratch, ProfileCache* cache, const _CATEGORY& c) {
  const String key = Key(c.hCat);
  _CATEGORY tree;
  tree.hCat = c.hCat;
  short mark = 0;
  const String full = CategoryRead(cache, Cats().CatsFolder, &tree, 1, &mark) == 0 ? tree.szCat : c.szCat;
  PrfPutString(scratch, String("Cats.Longname"), key, &full, 1);
  PrfPutStruct(scratch, String("Cats.Types"), key, &c.sCatType, 2, 1);
  if (c.sCatType == kCategoryIncome || c.sCatType == kCategoryExpense) {
    PutLong(scratch, String(NameApp(c.sCatType)), full, c.hCat);
    if (HasKey(scratch, NameApp(OtherSide(c.sCatType)), full)) PutLong(scratch, String("Cats.Added"), full, c.hCat);
  }
  const String own = c.szCat;
  PrfPutString(scratch, TreeApp(c.hParent), key, &own, 1);
  if (c.hParent != 0) AncestorsRegister(scratch, cache, c.hParent);
}

bool Filling(short side) { return Cats().CatsFillSide == kSideBoth || Cats().CatsFillSide == side; }

}  // namespace

// The values of the node of a key of a "Cats.Tree." application; false: no own name.
bool NodeValuesRead(HINI scratch, const String& app, const String& key, std::int32_t parent, NodeValues* v) {
  String own;
  if (PrfGetString(scratch, app, key, &own, 1) != 0 || own.IsNull()) return false;
  v->text = own;
  v->handle = GuiVal(key).ToLong();
  String full = own;
  PrfGetString(scratch, String("Cats.Longname"), key, &full, 1);
  v->longname = full;
  short type = 0;
  PrfGetStruct(scratch, String("Cats.Types"), key, &type, 2, 1);
  v->type = type;
  std::int32_t up = parent;
  PrfGetStruct(scratch, String("Cats.hParents"), key, &up, 4, 1);
  v->hParent = up;
  v->icon = HasKey(scratch, "Cats.Added", full) ? kIconBoth : kIconOne;
  return true;
}

void tCatsFill() {
  HeadingsState& s = Cats();
  ProfileHandle scratch{String(kScratchProfile)};
  // Without its own profile the reload writes nowhere: a handle of 0 would be the system's.
  if (!scratch) return;
  for (short side : {kSideIncome, kSideExpense}) Frame1()[IdsOf(side).refresh].Disable();
  ClearScratch(scratch.get());
  for (short side : {kSideIncome, kSideExpense})
    if (Filling(side)) TreeClear(side);
  ProfileHandle cache;
  _CATEGORY c;
  short deleted = 0, started = 0;
  String keys;
  while (CategoriesList(cache.cache(), s.CatsFolder, &c, 0, &deleted, &started, &keys) == 0)
    CategoryRegister(scratch.get(), cache.cache(), c);
  for (const String& key : PrfKeyNames(scratch.get(), TreeApp(0))) {
    NodeValues v;
    if (!NodeValuesRead(scratch.get(), TreeApp(0), key, 0, &v)) continue;
    if ((v.type == kSideIncome || v.type == kSideExpense) && Filling(v.type))
      if (_CATNODE* n = NodeMake(v.type, v)) NodeInsert(v.type, n, nullptr, false);
  }
  for (short side : {kSideIncome, kSideExpense}) {
    if (!Filling(side)) continue;
    for (_CATNODE* top = FirstTop(side); top; top = NextSibling(side, top)) {
      const String app = TreeApp(static_cast<std::int32_t>(top->handle));
      for (const String& key : PrfKeyNames(scratch.get(), app)) {
        NodeValues v;
        if (!NodeValuesRead(scratch.get(), app, key, static_cast<std::int32_t>(top->handle), &v)) continue;
        if (_CATNODE* n = NodeMake(side, v)) NodeInsert(side, n, top, false);
      }
    }
  }
  cache.Close();
  scratch.Close();
  for (short side : {kSideIncome, kSideExpense}) {
    if (!Filling(side)) continue;
    TreeRedraw(side);
    TreeSort(side);
  }
}
