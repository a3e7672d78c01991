// The moves: Promote, Demote and Drop under re-create a category under a new parent, Swap
// type gives it to the other tree, Merge gives its records to another category. The
// category's own change is one update of the card profile; records that must follow it to
// another handle move through a noted move (RecordsMove.cpp), so that a stop leaves no
// record on a category that is gone. Each then reloads its tree. None runs while a reload
// holds the trees.
#include "common/Counts.h"
#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextChange = 60, kTextIncome = 146, kTextExpense = 147, kTextMerge = 819,
                       kTextMergeAsk = 9538, kTextInto = 9539, kTextRecordMoves = 9540, kTextRecordsMove = 9541,
                       kTextMergeRest = 9542;

bool ReadTree(ProfileCache* cache, std::int32_t handle, _CATEGORY* c) {
  c->hCat = handle;
  short deleted = 0;
  return CategoryRead(cache, Cats().CatsFolder, c, 1, &deleted) == 0;
}

// The category's side of a move as one update of the card profile (and, when records must
// follow it to another handle, the note of their move in the same update): refused anywhere,
// nothing of it stands.
template <class Change>
bool InOneUpdate(ProfileCache* cache, Change change) {
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return false;
  const HINI ini = static_cast<HINI>(*cache);
  if (!PrfBeginUpdate(ini)) return false;
  const bool ok = change();
  return PrfEndUpdate(ini, ok) && ok;
}

// The category of source re-created as the last level below newParent (the top without one),
// under its own handle with its tax flag and budget years: removed and written again in one
// update, so a stop or a refused write leaves it where it was.
void Recreate(short side, _CATNODE* source, _CATNODE* newParent) {
  const String own = GuiStrTrim(String(source->text));
  const String oldFull = GuiStrTrim(String(source->longname));
  const auto oldHandle = static_cast<std::int32_t>(source->handle);
  ProfileHandle cache;
  _CATEGORY c;
  if (!ReadTree(cache.cache(), oldHandle, &c)) return;
  const CatsBudgets budgets = CatsBudgetsTake(cache.cache(), oldHandle);
  const String full = newParent ? String(newParent->longname) + String(":") + own : own;
  const bool moved = InOneUpdate(cache.cache(), [&] {
    if (CategoryDelete(cache.cache(), Cats().CatsFolder, oldHandle, 1) != 0) return false;
    c.szCat = full;
    c.hCat = oldHandle;
    if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) return false;
    if (CatsBudgetsPut(cache.cache(), c.hCat, budgets) != 0) return false;
    if (c.hCat != oldHandle) CatsMoveNote(cache.cache(), oldHandle, c.hCat, false);
    return true;
  });
  cache.Close();
  if (moved) {
    StatusLine(StrFromTable(kTextChange) + SideMark(side) + oldFull + String(" -> ") + full);
    CatsMoveFinish();
  }
  CatsReload(side);
}

// Drop under and Merge: the pick-up ends with them; the picked node and a selection that is
// not it are what they act on, null when there is nothing to do.
_CATNODE* PickedFor(short side) {
  _CATNODE* picked = Cats().CatsPicked;
  _CATNODE* target = Selected(side);
  PickUpEnd();
  return target && picked && target != picked ? picked : nullptr;
}

// Merge asks first: it cannot be taken back, and the records it moves are the user's. The
// question names the picked category, the one it goes into and how many records move.
bool MergeAgreed(const String& picked, const String& into, long records) {
  const String quoted = String("\"") + into + String("\"");
  const String ask = StrFromTable(kTextMergeAsk) + String(" \"") + picked + String("\" ") + StrFromTable(kTextInto) +
                     String(" ") + quoted + String("?\n\n") + CountText(records, kTextRecordMoves, kTextRecordsMove) +
                     String(" ") + quoted + String(", ") + StrFromTable(kTextMergeRest);
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), ask.c_str(), "Quondar", 0,
                       MB_YESNO | MB_QUERY | MB_DEFBUTTON2 | MB_MOVEABLE) == MBID_YES;
}

}  // namespace

void CatsPromote(short side) {
  if (CatsBusy() || !CatsMoveSettled()) return;
  _CATNODE* node = Selected(side);
  _CATNODE* parent = node ? ParentOf(side, node) : nullptr;
  if (!parent) return;
  Recreate(side, node, ParentOf(side, parent));
}

void CatsDemote(short side) {
  if (CatsBusy() || !CatsMoveSettled()) return;
  _CATNODE* node = Selected(side);
  _CATNODE* before = node ? PrevSibling(side, node) : nullptr;
  if (!before) return;
  Recreate(side, node, before);
}

void CatsDropUnder(short side) {
  if (CatsBusy() || !CatsMoveSettled()) return;
  _CATNODE* target = Selected(side);
  if (_CATNODE* picked = PickedFor(side)) Recreate(side, picked, target);
}

void CatsSwapType(short from, short to) {
  if (CatsBusy() || !CatsMoveSettled()) return;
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
  // The other type's category of the path (made when there is none) takes the budget years;
  // the records, memorized items and the old category follow through the noted move.
  const CatsBudgets budgets = CatsBudgetsTake(cache.cache(), oldHandle);
  const bool swapped = InOneUpdate(cache.cache(), [&] {
    if (target <= 0) {
      c.sCatType = to;
      c.hCat = 0;
      if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) return false;
      target = c.hCat;
    }
    if (CatsBudgetsPut(cache.cache(), target, budgets) != 0) return false;
    CatsMoveNote(cache.cache(), oldHandle, target, true);
    return true;
  });
  cache.Close();
  if (swapped) {
    const String names = from == kSideIncome ? StrFromTable(kTextIncome) + String(" -> ") + StrFromTable(kTextExpense)
                                             : StrFromTable(kTextExpense) + String(" -> ") + StrFromTable(kTextIncome);
    StatusLine(names + String(" : ") + full);
    CatsMoveFinish();
  }
  CatsReload(kSideBoth);
}

void CatsMerge(short side) {
  if (CatsBusy() || !CatsMoveSettled()) return;
  _CATNODE* target = Selected(side);
  _CATNODE* picked = PickedFor(side);
  if (!picked) return;
  const auto from = static_cast<std::int32_t>(picked->handle), into = static_cast<std::int32_t>(target->handle);
  ProfileHandle cache;
  _CATEGORY t, p;
  if (!ReadTree(cache.cache(), into, &t) || !ReadTree(cache.cache(), from, &p)) return;
  cache.Close();
  if (!MergeAgreed(p.szCat, t.szCat, CatsRecordsCount(from))) return;
  // The question ran a message loop: the nodes are used again only when they are still there.
  if (CatsBusy() || Selected(side) != target) return;
  // The picked category goes only after its records and memorized items have moved: until
  // then it stays listed, so a merge cut short can be chosen again.
  if (!InOneUpdate(cache.cache(), [&] {
        CatsMoveNote(cache.cache(), from, into, true);
        return true;
      }))
    return;
  cache.Close();
  StatusLine(StrFromTable(kTextMerge) + SideMark(side) + p.szCat + String(" -> ") + t.szCat);
  CatsMoveFinish();
  CatsReload(side);
}
