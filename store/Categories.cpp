#include "store/Categories.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

#include "platform/pm/pmwin.h"

void CategoryRecord::encode(char (&out)[kSize]) const {
  std::memset(out, 0, kSize);
  PutShort(out + kType, type);
  GuiStrFill(out + kName, kNameWidth, name);
  PutShort(out + kFlags, flags);
  PutLong(out + kParent, parent);
  GuiStrFill(out + kParentName, kNameWidth, parentName);
}

CategoryRecord CategoryRecord::decode(const char (&in)[kSize]) {
  CategoryRecord r;
  r.type = GetShort(in + kType);
  r.name = GetField(in + kName, kNameWidth);
  r.flags = GetShort(in + kFlags);
  r.parent = GetLong(in + kParent);
  r.parentName = GetField(in + kParentName, kNameWidth);
  return r;
}

const char* CategoryIndexApp(short sCatType) {
  return sCatType == kCategoryIncome ? kCategoryIncomeIndex : kCategoryExpenseIndex;
}

namespace {

std::mutex g_questionLock;
CategoryQuestionFn g_question;

bool AskIncome(const String& text, const String& title) {
  CategoryQuestionFn hook;
  {
    std::lock_guard<std::mutex> guard(g_questionLock);
    hook = g_question;
  }
  if (hook) return hook(text, title);
  // On the desktop, owned by the window that has the focus; any answer but Yes is expense.
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), title.c_str(), 0,
                       MB_YESNO | MB_ICONQUESTION) == MBID_YES;
}

bool ReadLevel(HINI hIni, std::int32_t handle, CategoryRecord* out) {
  char raw[CategoryRecord::kSize];
  if (PrfGetStruct(hIni, kCategoryApp, HandleKey(handle), raw, CategoryRecord::kSize, 1) != 0)
    return false;
  *out = CategoryRecord::decode(raw);
  return true;
}

short WriteLevel(HINI hIni, std::int32_t handle, const CategoryRecord& level) {
  char raw[CategoryRecord::kSize];
  level.encode(raw);
  return PrfPutStruct(hIni, kCategoryApp, HandleKey(handle), raw, CategoryRecord::kSize, 1);
}

// Ends an update begun by a write or delete: commits on success, else rolls everything of it
// back. A commit that fails turns success into -1.
// Every stored level, by handle.
std::map<std::int32_t, CategoryRecord> AllLevels(HINI hIni) {
  std::map<std::int32_t, CategoryRecord> levels;
  for (const String& key : PrfKeyNames(hIni, kCategoryApp)) {
    const std::int32_t handle = GuiVal(key).ToLong();
    CategoryRecord level;
    if (handle > 0 && ReadLevel(hIni, handle, &level)) levels[handle] = level;
  }
  return levels;
}

// The path of a level as the tree option gives it: unmarked ancestors' names in front.
// A parent chain that loops back (damaged data) ends at the first repeat.
String TreePath(const std::map<std::int32_t, CategoryRecord>& levels, std::int32_t handle) {
  auto it = levels.find(handle);
  if (it == levels.end()) return String();
  String path = it->second.name;
  std::set<std::int32_t> seen{handle};
  for (std::int32_t h = it->second.parent; h != 0 && seen.insert(h).second;) {
    auto p = levels.find(h);
    if (p == levels.end()) break;
    if (!p->second.deleted()) path = p->second.name + String(":") + path;
    h = p->second.parent;
  }
  return path;
}

// Deletes every entry of indexApp that holds one of handles; false when a delete is refused.
bool DropIndexEntries(HINI hIni, const char* indexApp, const std::set<std::int32_t>& handles) {
  bool ok = true;
  for (const String& key : PrfKeyNames(hIni, indexApp)) {
    char raw[4];
    if (PrfGetStruct(hIni, indexApp, key, raw, 4, 1) == 0) {
      const std::int32_t value = GetLong(raw);
      if (handles.count(value) != 0 && PrfDeleteKey(hIni, indexApp, key) != 0) ok = false;
    }
  }
  return ok;
}

// After levels moved or were renamed, the paths of their subtrees have changed: the entries
// that hold those levels are replaced by their present paths, so that looking one up by the
// path the readers show finds it (instead of a write making a second level of that path).
// includeRoots false leaves the roots' own entries alone (a write has just entered them).
bool ReindexSubtrees(HINI hIni, const std::vector<std::int32_t>& roots, bool includeRoots) {
  const auto levels = AllLevels(hIni);
  std::multimap<std::int32_t, std::int32_t> children;
  for (const auto& [h, level] : levels) children.emplace(level.parent, h);
  std::set<std::int32_t> moved;
  std::vector<std::int32_t> todo;
  for (std::int32_t root : roots) {
    if (includeRoots && levels.count(root) != 0) moved.insert(root);
    todo.push_back(root);
  }
  std::set<std::int32_t> visited(roots.begin(), roots.end());
  while (!todo.empty()) {
    const std::int32_t h = todo.back();
    todo.pop_back();
    auto [from, to] = children.equal_range(h);
    for (auto c = from; c != to; ++c) {
      if (!visited.insert(c->second).second) continue;  // a loop in damaged data
      moved.insert(c->second);
      todo.push_back(c->second);
    }
  }
  if (moved.empty()) return true;
  const bool ok = DropIndexEntries(hIni, kCategoryIncomeIndex, moved) &&
                  DropIndexEntries(hIni, kCategoryExpenseIndex, moved);
  for (std::int32_t h : moved) {
    const String path = TreePath(levels, h);
    if (!path.IsEmpty()) NameIndexPutLong(hIni, CategoryIndexApp(levels.at(h).type), path, h);
  }
  return ok;
}

// Moves the children of a level being removed under its nearest unmarked ancestor (or to the
// top), so that none is left naming a parent that is gone. Their handles stay, and with them
// the transactions that name them.
bool ReparentChildren(HINI hIni, std::int32_t removed, std::vector<std::int32_t>* movedOut) {
  const auto levels = AllLevels(hIni);
  auto self = levels.find(removed);
  std::int32_t parent = self == levels.end() ? 0 : self->second.parent;
  std::set<std::int32_t> seen{removed};
  while (parent != 0) {
    auto p = levels.find(parent);
    if (!seen.insert(parent).second || p == levels.end()) {
      parent = 0;  // a chain that loops or breaks off: the children become top levels
      break;
    }
    if (!p->second.deleted()) break;
    parent = p->second.parent;
  }
  // In damaged data the new parent may lie below the child itself: such a child becomes a
  // top level rather than part of a loop.
  auto below = [&](std::int32_t ancestor, std::int32_t h) {
    std::set<std::int32_t> chain{removed};
    for (; h != 0 && chain.insert(h).second;) {
      if (h == ancestor) return true;
      auto it = levels.find(h);
      if (it == levels.end()) break;
      h = it->second.parent;
    }
    return false;
  };
  for (const auto& [h, level] : levels) {
    if (level.parent != removed || h == removed) continue;
    CategoryRecord child = level;
    child.parent = below(h, parent) ? 0 : parent;
    child.parentName = child.parent == 0 ? String("") : levels.at(child.parent).name;
    if (WriteLevel(hIni, h, child) != 0) return false;
    movedOut->push_back(h);
  }
  return true;
}

}  // namespace

void CategorySetQuestionHook(CategoryQuestionFn hook) {
  std::lock_guard<std::mutex> guard(g_questionLock);
  g_question = std::move(hook);
}

short CategoryRead(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                   short* pbDeleted) {
  short scratchMark = 0;
  if (pbDeleted == nullptr) pbDeleted = &scratchMark;
  if (pCat->hCat < 0 || hFolder < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  if (pCat->hCat >= kTransferCategoryBase) {
    const std::int32_t number = pCat->hCat - kTransferCategoryBase;
    _ACCOUNT account;
    // A number beyond the card's range is refused by AccountRead rather than cut to a short.
    account.hAccount = static_cast<short>(number > kMaxFolderNumber ? -1 : number);
    const short r = AccountRead(phIni, hFolder, &account);
    if (r != 0) {
      errorlog(String("CategoryRead (") + GuiStr(pCat->hCat) + String(" : AccountRead = ") + GuiStr(r));
      return r;
    }
    const String name = GuiStrTrim(account.szAccount);
    pCat->szCat = name.IsEmpty() ? String("") : String("[") + name + String("]");
    *pbDeleted = 0;
    pCat->bTax = 0;
    pCat->sCatType = kCategoryAccount;
    return kStoreOk;
  }

  CategoryRecord level;
  if (!ReadLevel(hIni, pCat->hCat, &level)) return kStoreProfileFailed;
  pCat->szCat = level.name;
  pCat->sCatType = level.type;
  pCat->hParent = level.parent;
  *pbDeleted = level.deleted() ? 1 : 0;
  pCat->bTax = level.tax() ? 1 : 0;

  if (bTree != 0) {
    String path = level.name;
    std::set<std::int32_t> seen{pCat->hCat};
    for (std::int32_t h = level.parent; h != 0;) {
      if (!seen.insert(h).second) {
        errorlog(String("CategoryRead : parent chain loops at ") + GuiStr(h));
        break;
      }
      CategoryRecord up;
      if (!ReadLevel(hIni, h, &up)) {
        errorlog("CategoryRead : PrfGetStruct (tree) != 0");
        break;
      }
      // Marked ancestors are left out of the path; their own parents still count.
      if (!up.deleted()) path = up.name + String(":") + path;
      h = up.parent;
    }
    pCat->szCat = path;
  }

  for (Scaled& amount : pCat->iBudget) amount = Scaled(0);
  _BUDGET budget;
  budget.hCat = budget.hBudget = pCat->hCat;
  budget.sYear = pCat->sBudgetYear;
  if (BudgetRead(phIni, hFolder, &budget) == kStoreOk)
    for (int m = 0; m < 12; ++m) pCat->iBudget[m] = budget.iBudget[m];
  return kStoreOk;
}

short CategoryGetFromName(ProfileCache* phIni, short hFolder, _CATEGORY* pCat) {
  const String trimmed = GuiStrTrim(pCat->szCat);
  if (trimmed.IsEmpty() || hFolder < 1) return kStoreProfileFailed;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  if (trimmed[0] == '[') {
    // The account's name: the text without its opening and its closing bracket.
    _ACCOUNT account;
    account.szAccount = GuiStrMid(trimmed, 1, trimmed.Length() - 2);
    if (AccountGetFromName(phIni, hFolder, &account) != kStoreOk) return kStoreRefused;
    pCat->hCat = kTransferCategoryBase + account.hAccount;
    pCat->sCatType = kCategoryAccount;
    return kStoreOk;
  }
  if (pCat->sCatType == kCategoryUndecided) {
    errorlog(String("CategoryGetFromName : CategoryType for '") + pCat->szCat +
             String("' not specified"));
    return kStoreProfileFailed;
  }
  if (!NameIndexGetLong(hIni, CategoryIndexApp(pCat->sCatType), trimmed, &pCat->hCat))
    return kStoreRefused;
  short mark = 0;
  return CategoryRead(phIni, hFolder, pCat, 1, &mark);
}

short CategoryWrite(ProfileCache* phIni, short hFolder, _CATEGORY* pCat) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  // Transfer categories are accounts: nothing is stored for them.
  const String& given = pCat->szCat;
  if (given[0] == '[' || (given.Length() > 0 && given[given.Length() - 1] == ']') ||
      pCat->sCatType == kCategoryAccount) {
    pCat->hCat = 0;
    return kStoreOk;
  }
  if (pCat->hCat >= kTransferCategoryBase) return kStoreOk;

  // The levels of the path: one per non-empty segment, the segments as they stand. A name
  // without any (blank, or colons only) stores nothing, and is refused before the user is
  // asked anything about it.
  std::vector<std::string> segments;
  {
    const String trimmedName = GuiStrTrim(pCat->szCat);
    const std::string& text = trimmedName.str();
    std::size_t at = 0;
    for (;;) {
      std::size_t colon = text.find(':', at);
      const bool last = colon == std::string::npos;
      if (last) colon = text.size();
      if (colon > at) segments.push_back(text.substr(at, colon - at));
      if (last) break;
      at = colon + 1;
    }
  }
  if (segments.empty()) {
    pCat->szCat = GuiStrTrim(pCat->szCat);
    errorlog("CategoryWrite : Category has no name : nothing to save.");
    return kStoreProfileFailed;
  }

  // The type: from the stored level, else from the one index that holds the name, else the
  // user's answer. Asked before the update begins: no other program waits on a question.
  if (pCat->sCatType == kCategoryUndecided && pCat->hCat > 0) {
    CategoryRecord stored;
    if (ReadLevel(hIni, pCat->hCat, &stored)) pCat->sCatType = stored.type;
  }
  if (pCat->sCatType == kCategoryUndecided) {
    _CATEGORY income, expense;
    income.szCat = expense.szCat = pCat->szCat;
    income.sCatType = kCategoryIncome;
    expense.sCatType = kCategoryExpense;
    const bool isIncome = CategoryGetFromName(phIni, hFolder, &income) == kStoreOk;
    const bool isExpense = CategoryGetFromName(phIni, hFolder, &expense) == kStoreOk;
    if (isIncome != isExpense) {
      pCat->sCatType = isIncome ? kCategoryIncome : kCategoryExpense;
      if (pCat->hCat < 1) pCat->hCat = isIncome ? income.hCat : expense.hCat;
    } else {
      const String text = pCat->szCat + String("\n") + StrFromTable(kCategoryTypeQuestionText);
      pCat->sCatType = AskIncome(text, String("Quondar")) ? kCategoryIncome : kCategoryExpense;
    }
  }
  pCat->szCat = GuiStrTrim(pCat->szCat);
  const String path = pCat->szCat;
  const short type = pCat->sCatType;
  const char* indexApp = CategoryIndexApp(type);

  // All levels of the path, and the index entries, land together or not at all.
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;

  const std::int32_t rewritten = pCat->hCat > 0 ? pCat->hCat : 0;
  bool moved = false;
  if (rewritten != 0) {
    // The category keeps its handle: its present path's entry goes (when it still names this
    // category) and the new path is entered for it in the index of the type it is written
    // with, where the walk below looks, so a rename or a change of type keeps the handle.
    _CATEGORY old;
    old.hCat = rewritten;
    short mark = 0;
    if (CategoryRead(phIni, hFolder, &old, 1, &mark) == kStoreOk) {
      const char* oldIndex = CategoryIndexApp(old.sCatType);
      std::int32_t indexed = 0;
      if ((old.szCat != path || oldIndex != indexApp) &&
          NameIndexGetLong(hIni, oldIndex, old.szCat, &indexed) && indexed == rewritten)
        PrfDeleteKey(hIni, oldIndex, GuiStrTrim(old.szCat));
      moved = old.szCat != path || old.sCatType != type;
    }
    NameIndexPutLong(hIni, indexApp, path, rewritten);
  }

  String built;
  String parentName("");
  std::int32_t parentHandle = 0;
  std::set<std::int32_t> onPath;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const String segment(segments[i]);
    const bool last = i + 1 == segments.size();
    built = built.IsEmpty() ? segment : built + String(":") + segment;
    _CATEGORY found;
    found.szCat = built;
    found.sCatType = type;
    std::int32_t handle = 0;
    std::int16_t flags = 0;
    bool created = false;
    // A level already on this path (a stale entry) or the rewritten category above its own
    // place would make the chain loop: such a find counts as none.
    if (CategoryGetFromName(phIni, hFolder, &found) == kStoreOk && onPath.count(found.hCat) == 0 &&
        (last || found.hCat != rewritten)) {
      handle = found.hCat;
      flags = found.bTax ? CategoryRecord::kTaxBit : 0;
    } else {
      if (NewLongHandle(hIni, kCategoryApp, CategoryRecord::kSize, &handle) != 0)
        return EndUpdate(hIni, kStoreRefused);
      created = true;
    }
    if (last || created) flags = pCat->bTax ? CategoryRecord::kTaxBit : 0;
    CategoryRecord level;
    level.type = type;
    level.name = segment;
    level.flags = flags;
    level.parent = parentHandle;
    level.parentName = parentName;
    if (WriteLevel(hIni, handle, level) != 0) return EndUpdate(hIni, kStoreRefused);
    NameIndexPutLong(hIni, indexApp, built, handle);
    pCat->hParent = parentHandle;
    parentName = segment;
    parentHandle = handle;
    onPath.insert(handle);
  }
  pCat->hCat = parentHandle;
  if (moved) ReindexSubtrees(hIni, {pCat->hCat}, false);
  return EndUpdate(hIni, kStoreOk);
}

short CategoryDelete(ProfileCache* phIni, short hFolder, std::int32_t hCat, short bRemove) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (hCat >= kTransferCategoryBase) return kStoreOk;

  if (bRemove == 0) {
    char raw[CategoryRecord::kSize];
    const short r = PrfGetStruct(hIni, kCategoryApp, HandleKey(hCat), raw, CategoryRecord::kSize, 1);
    if (r != 0) return r;
    const std::int16_t flags = GetShort(raw + CategoryRecord::kFlags);
    PutShort(raw + CategoryRecord::kFlags, (flags & CategoryRecord::kTaxBit) ? 3 : 1);
    return PrfPutStruct(hIni, kCategoryApp, HandleKey(hCat), raw, CategoryRecord::kSize, 1);
  }

  _CATEGORY self;
  self.hCat = hCat;
  short mark = 0;
  const short read = CategoryRead(phIni, hFolder, &self, 1, &mark);
  if (read != kStoreOk) return read;

  // The level, its children's new parent, its index entries and its budgets change as one:
  // a refused step leaves the category whole rather than half removed.
  if (!PrfBeginUpdate(hIni)) return kStoreProfileFailed;
  std::vector<std::int32_t> children;
  if (!ReparentChildren(hIni, hCat, &children)) return EndUpdate(hIni, kStoreProfileFailed);
  const short r = PrfDeleteKey(hIni, kCategoryApp, HandleKey(hCat));
  if (r != 0) {
    errorlog(String("CategoryDelete (") + self.szCat + String(") : PrfDeleteKey == ") + GuiStr(r));
    return EndUpdate(hIni, r);
  }
  // Every path that still names the level goes, the present one and any left by moves.
  if (!DropIndexEntries(hIni, kCategoryIncomeIndex, {hCat}) ||
      !DropIndexEntries(hIni, kCategoryExpenseIndex, {hCat}))
    return EndUpdate(hIni, kStoreProfileFailed);
  if (!children.empty() && !ReindexSubtrees(hIni, children, true))
    return EndUpdate(hIni, kStoreProfileFailed);
  if (PrfDeleteApp(hIni, BudgetApplication(hCat)) != 0) return EndUpdate(hIni, kStoreProfileFailed);
  return EndUpdate(hIni, kStoreOk);
}

short CategoriesList(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                     short* pbDeleted, short* psStarted, String* pszKeys) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  return ListCursorNext(static_cast<HINI>(*phIni), kCategoryApp, psStarted, pszKeys,
                        [&](const String& key) {
                          pCat->hCat = GuiVal(key).ToLong();
                          return CategoryRead(phIni, hFolder, pCat, bTree, pbDeleted) == kStoreOk;
                        });
}

short CategoriesListByType(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                           short* pbDeleted, short* psStarted, String* pszKeys) {
  if (hFolder < 1 || pCat->sCatType == kCategoryUndecided) return kStoreEndOfList;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  const short wanted = pCat->sCatType;
  return ListCursorNext(static_cast<HINI>(*phIni), kCategoryApp, psStarted, pszKeys,
                        [&](const String& key) {
                          _CATEGORY scratch;
                          scratch.hCat = GuiVal(key).ToLong();
                          if (CategoryRead(phIni, hFolder, &scratch, bTree, pbDeleted) != kStoreOk) {
                            errorlog("CategoriesListByType : CategoryRead != 0");
                            return false;
                          }
                          if (scratch.sCatType != wanted) return false;
                          pCat->hCat = scratch.hCat;
                          return CategoryRead(phIni, hFolder, pCat, bTree, pbDeleted) == kStoreOk;
                        });
}
