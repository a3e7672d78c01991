// The moves: Promote, Demote and Drop under re-create a category under a new parent, Swap
// type gives it to the other tree, Merge gives its records to another category. Each carries
// the budget years over, reloads the tree and then moves the records. None runs while a
// reload holds the trees.
#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextChange = 60, kTextIncome = 146, kTextExpense = 147, kTextMerge = 819;

bool ReadTree(ProfileCache* cache, std::int32_t handle, _CATEGORY* c) {
  c->hCat = handle;
  short deleted = 0;
  return CategoryRead(cache, Cats().CatsFolder, c, 1, &deleted) == 0;
}

// A write at the new place refused: the category goes back where it was, with its tax flag
// and budget years, and its records follow it only when it came back under another handle.
void PutBack(ProfileCache* cache, const _CATEGORY& was, std::int32_t oldHandle) {
  _CATEGORY back = was;
  back.hCat = oldHandle;
  if (CatsOutside().categoryWrite(cache, Cats().CatsFolder, &back) != 0) return;
  CatsBudgetsRestore(oldHandle, back.hCat);
  if (back.hCat != oldHandle) CatsRecordsMove(oldHandle, back.hCat);
}

// The category of source re-created as the last level below newParent (the top without one).
void Recreate(short side, _CATNODE* source, _CATNODE* newParent) {
  const String own = GuiStrTrim(String(source->text));
  const String oldFull = GuiStrTrim(String(source->longname));
  const auto oldHandle = static_cast<std::int32_t>(source->handle);
  ProfileHandle cache;
  _CATEGORY c;
  if (!ReadTree(cache.cache(), oldHandle, &c)) return;
  const _CATEGORY was = c;
  CatsBudgetsSave(oldHandle);
  if (CategoryDelete(cache.cache(), Cats().CatsFolder, oldHandle, 1) != 0) return;
  const String full = newParent ? String(newParent->longname) + String(":") + own : own;
  c.szCat = full;
  c.hCat = oldHandle;
  if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) {
    PutBack(cache.cache(), was, oldHandle);
    cache.Close();
    CatsReload(side);
    return;
  }
  StatusLine(StrFromTable(kTextChange) + SideMark(side) + oldFull + String(" -> ") + full);
  CatsBudgetsRestore(oldHandle, c.hCat);
  cache.Close();
  CatsReload(side);
  CatsRecordsMove(oldHandle, c.hCat);
}

// Drop under and Merge: the pick-up ends with them; the picked node and a selection that is
// not it are what they act on, null when there is nothing to do.
_CATNODE* PickedFor(short side) {
  _CATNODE* picked = Cats().CatsPicked;
  _CATNODE* target = Selected(side);
  PickUpEnd();
  return target && picked && target != picked ? picked : nullptr;
}

}  // namespace

void CatsPromote(short side) {
  if (CatsBusy()) return;
  _CATNODE* node = Selected(side);
  _CATNODE* parent = node ? ParentOf(side, node) : nullptr;
  if (!parent) return;
  Recreate(side, node, ParentOf(side, parent));
}

void CatsDemote(short side) {
  if (CatsBusy()) return;
  _CATNODE* node = Selected(side);
  _CATNODE* before = node ? PrevSibling(side, node) : nullptr;
  if (!before) return;
  Recreate(side, node, before);
}

void CatsDropUnder(short side) {
  if (CatsBusy()) return;
  _CATNODE* target = Selected(side);
  if (_CATNODE* picked = PickedFor(side)) Recreate(side, picked, target);
}

void CatsSwapType(short from, short to) {
  if (CatsBusy()) return;
  _CATNODE* node = Selected(from);
  if (!node) return;
  const auto oldHandle = static_cast<std::int32_t>(node->handle);
  const String full(node->longname);
  ProfileHandle cache;
  _CATEGORY c;
  if (!ReadTree(cache.cache(), oldHandle, &c)) return;
  std::int32_t target = 0;
  {
    ProfileHandle scratch{String(kScratchProfile)};
    if (scratch) PrfGetStruct(scratch.get(), String(NameApp(to)), full, &target, 4, 1);
  }
  std::int32_t newHandle = target;
  CatsBudgetsSave(oldHandle);
  if (target > 0) {
    CatsBudgetsRestore(oldHandle, target);
    if (CategoryDelete(cache.cache(), Cats().CatsFolder, oldHandle, 1) != 0) return;
  } else {
    const _CATEGORY was = c;
    if (CategoryDelete(cache.cache(), Cats().CatsFolder, oldHandle, 1) != 0) return;
    c.sCatType = to;
    c.hCat = 0;
    if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) {
      PutBack(cache.cache(), was, oldHandle);
      cache.Close();
      CatsReload(kSideBoth);
      return;
    }
    newHandle = c.hCat;
    CatsBudgetsRestore(oldHandle, newHandle);
  }
  cache.Close();
  const String names = from == kSideIncome ? StrFromTable(kTextIncome) + String(" -> ") + StrFromTable(kTextExpense)
                                           : StrFromTable(kTextExpense) + String(" -> ") + StrFromTable(kTextIncome);
  StatusLine(names + String(" : ") + full);
  CatsReload(kSideBoth);
  CatsRecordsMove(oldHandle, newHandle);
}

void CatsMerge(short side) {
  if (CatsBusy()) return;
  _CATNODE* target = Selected(side);
  _CATNODE* picked = PickedFor(side);
  if (!picked) return;
  const auto from = static_cast<std::int32_t>(picked->handle), into = static_cast<std::int32_t>(target->handle);
  ProfileHandle cache;
  _CATEGORY t, p;
  if (!ReadTree(cache.cache(), into, &t) || !ReadTree(cache.cache(), from, &p)) return;
  if (CategoryDelete(cache.cache(), Cats().CatsFolder, from, 1) != 0) return;
  StatusLine(StrFromTable(kTextMerge) + SideMark(side) + p.szCat + String(" -> ") + t.szCat);
  cache.Close();
  CatsReload(side);
  CatsRecordsMove(from, into);
}
