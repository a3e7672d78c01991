// The changes of one category in place: Insert under the selected node, Append from the top,
// Change (rename), Delete, and the expansion that adds the next level from the scratch
// profile. None runs while a reload holds the trees: it frees the nodes they would use.
#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextInsert = 58, kTextAppend = 448, kTextChange = 60, kTextDelete = 63,
                       kTextTransferName = 189, kTextNameTaken = 9530;

bool TransferName(const String& name) {
  return GuiStrLeft(name, 1) == String("[") || GuiStrRight(name, 1) == String("]");
}

// Names that begin with "[" or end with "]" name accounts.
bool NameAccepted(const String& name) {
  if (!TransferName(name)) return true;
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextTransferName).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  return false;
}

bool MultiLevel(const String& name) { return name.str().find(':', 1) != std::string::npos; }

void PutLong(HINI scratch, const String& app, const String& key, std::int32_t value) {
  PrfPutStruct(scratch, app, key, &value, 4, 1);
}

// Insert and Append: a new category of the side at the full path name; one node under
// parent (the top level when null), or a reload of the side for a name of several levels.
void CategoryAdd(short side, _CATNODE* parent, const String& name, const String& full, std::int32_t lineText) {
  _CATEGORY c;
  c.hCat = 0;
  c.szCat = full;
  c.sCatType = side;
  c.bTax = Frame1()[IdsOf(side).tax].GetCheck() ? 1 : 0;
  c.hParent = 0;
  {
    ProfileHandle cache;
    if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) return;
  }
  StatusLine(StrFromTable(lineText) + SideMark(side) + full);
  if (MultiLevel(name) && CatsReload(side)) return;
  ProfileHandle scratch{String(kScratchProfile)};
  std::int32_t other = 0;
  if (scratch) PrfGetStruct(scratch.get(), String(NameApp(OtherSide(side))), full, &other, 4, 1);
  NodeValues v;
  v.text = name;
  v.longname = full;
  v.handle = c.hCat;
  v.hParent = c.hParent;
  v.type = side;
  v.icon = other > 0 ? kIconBoth : kIconOne;
  if (scratch) {
    PrfPutString(scratch.get(), String("Cats.Longname"), Key(c.hCat), &full, 1);
    PrfPutString(scratch.get(), TreeApp(c.hParent), Key(c.hCat), &name, 1);
    PutLong(scratch.get(), String(NameApp(side)), full, c.hCat);
  }
  _CATNODE* n = NodeMake(side, v);
  if (!n) return;
  NodeInsert(side, n, parent, true);
  TreeSort(side);
}

void TextBack(short side, _CATNODE* node) {
  NodeSetText(node, String(node->shortname));
  TreeRedraw(side, node);
}

// The scratch entries of a renamed category; its sub-categories' full names changed with it,
// so a category with any is reloaded instead: no later Insert below one of them may re-create
// the old path. True when the side is reloaded.
bool RenameRecorded(short side, _CATNODE* node, const String& oldFull, const String& name, const String& full) {
  const auto handle = static_cast<std::int32_t>(node->handle);
  ProfileHandle scratch{String(kScratchProfile)};
  const bool children = FirstChild(side, node) != nullptr ||
                        (scratch && !PrfKeyNames(scratch.get(), TreeApp(handle)).empty());
  if (scratch) {
    _CATNODE* parent = ParentOf(side, node);
    PrfPutString(scratch.get(), String("Cats.Longname"), Key(handle), &full, 1);
    PrfPutString(scratch.get(), TreeApp(parent ? static_cast<std::int32_t>(parent->handle) : 0), Key(handle), &name, 1);
    PrfDeleteKey(scratch.get(), String(NameApp(side)), oldFull);
    PutLong(scratch.get(), String(NameApp(side)), full, handle);
  }
  scratch.Close();
  return (MultiLevel(name) || children) && CatsReload(side);
}

}  // namespace

void CatsInsert(short side) {
  if (CatsBusy()) return;
  _CATNODE* parent = Selected(side);
  if (!parent) return;
  const String name = GuiStrTrim(Frame1()[kName].GetText());
  if (!NameAccepted(name)) return;
  CategoryAdd(side, parent, name, String(parent->longname) + String(":") + name, kTextInsert);
}

void CatsAppend(short side) {
  if (CatsBusy()) return;
  const String name = GuiStrTrim(Frame1()[kName].GetText());
  if (!NameAccepted(name)) return;
  CategoryAdd(side, nullptr, name, name, kTextAppend);
}

void CatsRename(_CATNODE*, const String& given, short side) {
  _CATNODE* node = Selected(side);
  if (!node) return;
  const String old(node->shortname);
  const String name = GuiStrTrim(given);
  if (CatsBusy() || name.IsEmpty() || TransferName(name)) return TextBack(side, node);
  ProfileHandle cache;
  _CATEGORY c;
  c.hCat = static_cast<std::int32_t>(node->handle);
  c.sCatType = static_cast<short>(node->type);
  short deleted = 0;
  if (CategoryRead(cache.cache(), Cats().CatsFolder, &c, 1, &deleted) != 0) return TextBack(side, node);
  const String oldFull = c.szCat;
  _CATNODE* parent = ParentOf(side, node);
  const String full = parent ? String(parent->longname) + String(":") + name : name;
  // A path another category of the side has already would leave two of one name, one of
  // which could no longer be found by it.
  _CATEGORY same;
  same.szCat = full;
  same.sCatType = c.sCatType;
  if (CategoryGetFromName(cache.cache(), Cats().CatsFolder, &same) == 0 && same.hCat >= 1 && same.hCat != c.hCat) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(kTextNameTaken) + String(": ") + full).c_str(),
                  "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    return TextBack(side, node);
  }
  c.szCat = full;
  c.bTax = Frame1()[IdsOf(side).tax].GetCheck() ? 1 : 0;
  if (CatsOutside().categoryWrite(cache.cache(), Cats().CatsFolder, &c) != 0) return TextBack(side, node);
  cache.Close();
  StatusLine(StrFromTable(kTextChange) + SideMark(side) + old + String(" -> ") + name);
  NodeSetShort(node, name);
  NodeSetLong(node, full);
  // The tree shows the new name at once: Change gives it from the name field, where the
  // tree's own editing had put it in the node already.
  NodeSetText(node, name);
  if (!RenameRecorded(side, node, oldFull, name, full)) {
    TreeRedraw(side, node);
    TreeSort(side);
  }
}

void CatsDelete(short side) {
  if (CatsBusy() || !CatsMoveSettled()) return;
  _CATNODE* node = Selected(side);
  if (!node) return;
  const auto handle = static_cast<std::int32_t>(node->handle);
  ProfileHandle cache;
  _CATEGORY c;
  c.hCat = handle;
  short deleted = 0;
  if (CategoryRead(cache.cache(), Cats().CatsFolder, &c, 1, &deleted) != 0) return;
  const String ask = StrFromTable(kTextDelete) + String(": ") + String(node->text);
  if (WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), ask.c_str(), "Quondar", 0,
                    MB_YESNO | MB_QUERY | MB_MOVEABLE) == MBID_NO)
    return;
  // The question ran a message loop: the node is used again only when it is still there.
  if (Selected(side) != node || CatsBusy()) return;
  // The records and memorized items go to no category first; the category goes with the
  // last update of the noted move, so a stop leaves no record on a handle that is gone.
  if (CardProfileOpen(cache.cache(), Cats().CatsFolder) != kStoreOk || !PrfBeginUpdate(cache.get())) return;
  CatsMoveNote(cache.cache(), handle, 0, true);
  if (!PrfEndUpdate(cache.get(), true)) return;
  cache.Close();
  if (!CatsMoveFinish()) {
    CatsReload(side);
    return;
  }
  StatusLine(StrFromTable(kTextDelete) + SideMark(side) + c.szCat);
  NodeRemove(side, node);
  {
    ProfileHandle scratch{String(kScratchProfile)};
    if (scratch) {
      PrfDeleteKey(scratch.get(), String("Cats.Longname"), Key(handle));
      PrfDeleteKey(scratch.get(), TreeApp(c.hParent), Key(handle));
      PrfDeleteKey(scratch.get(), String(NameApp(side)), c.szCat);
    }
  }
  if (DLG_Find().Handle()) {
    _WINDOW& box = DLG_Find()[kFindCategories];
    for (LONG i = 0; i < box.ItemCount(); ++i)
      if (box.GetItemHandle(i) == handle) {
        box.DeleteItem(i);
        break;
      }
  }
}

void CatsExpand(_CATNODE* node, short side) {
  if (!node || CatsBusy()) return;
  ProfileHandle scratch{String(kScratchProfile)};
  if (!scratch) return;
  for (_CATNODE* c = FirstChild(side, node); c; c = NextSibling(side, c)) {
    if (FirstChild(side, c)) continue;
    const String app = TreeApp(static_cast<std::int32_t>(c->handle));
    for (const String& key : PrfKeyNames(scratch.get(), app)) {
      NodeValues v;
      if (!NodeValuesRead(scratch.get(), app, key, 0, &v)) continue;
      if (v.type == 0) v.type = side;
      v.hParent = 0;
      if (_CATNODE* n = NodeMake(side, v)) NodeInsert(side, n, c, false);
    }
  }
  TreeRedraw(side);
}
