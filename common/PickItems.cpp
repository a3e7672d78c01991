/*
 * Builds the pick list's items by running the record store's listers for a card, one or two of
 * them depending on the kind. It also turns a chosen text back into a name and places the window
 * at the pointer. The "+ " and "- " put on here must match what PickChosenName strips.
 */
#include "common/PickItems.h"

#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/CodesClasses.h"
#include "store/Frame.h"

namespace {

using NamedLister = short (*)(ProfileCache*, short, std::int32_t*, String*, short*, short*, String*);

// started and keys carry the position from one call to the next, so they live outside the loop;
// any result but 0 ends it, keeping the items already added.
void AddNamed(std::vector<PickItem>& items, ProfileCache* cache, short card, NamedLister list) {
  short started = 0;
  String keys;
  std::int32_t handle = 0;
  String name;
  short deleted = 0;
  while (list(cache, card, &handle, &name, &deleted, &started, &keys) == 0) {
    if (!deleted) items.push_back({name, handle});
  }
}

// The brackets set accounts apart from the categories listed before them, and PickChosenName
// leaves them on.
void AddAccounts(std::vector<PickItem>& items, ProfileCache* cache, short card) {
  short started = 0;
  String keys;
  _ACCOUNT account;
  while (AccountsList(cache, card, &account, &started, &keys, 0) == 0)
    items.push_back({String("[") + GuiStrTrim(account.szAccount) + String("]"), account.hAccount});
}

}  // namespace

// Categories and memorized transactions join the lists with the record store's listers.
void PickAddCategories(std::vector<PickItem>& items, ProfileCache* cache, short card, short type,
                       const char* prefix);
void PickAddMemorized(std::vector<PickItem>& items, ProfileCache* cache, short card);

std::vector<PickItem> PickListItems(std::int16_t card, std::int16_t kind) {
  std::vector<PickItem> items;
  ProfileHandle cache;
  switch (kind) {
    case kPickCodes: AddNamed(items, cache.cache(), card, CodesList); break;
    case kPickIncome: PickAddCategories(items, cache.cache(), card, 1, ""); break;
    case kPickExpense: PickAddCategories(items, cache.cache(), card, 2, ""); break;
    case kPickCategories:
      PickAddCategories(items, cache.cache(), card, 1, "+ ");
      PickAddCategories(items, cache.cache(), card, 2, "- ");
      break;
    case kPickIncomeAccounts:
      PickAddCategories(items, cache.cache(), card, 1, "");
      AddAccounts(items, cache.cache(), card);
      break;
    case kPickExpenseAccounts:
      PickAddCategories(items, cache.cache(), card, 2, "");
      AddAccounts(items, cache.cache(), card);
      break;
    case kPickClasses: AddNamed(items, cache.cache(), card, ClassesList); break;
    case kPickMemorized: PickAddMemorized(items, cache.cache(), card); break;
    default: break;
  }
  return items;
}

// For kind 3, "- -Misc" loses its first character and the blank after it, giving "-Misc".
String PickChosenName(std::int16_t kind, const String& text) {
  if (kind != kPickCategories) return text;
  // Only the sign the list put there goes: a category whose own name begins with "-" keeps it.
  if (text[0] == '+' || text[0] == '-') return GuiStrTrimLeft(GuiStrMid(text, 1));
  return text;
}

PickPoint PickListPlace(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h,
                        std::int32_t sw, std::int32_t sh) {
  PickPoint p;
  // A list that just touches the right edge still fits: with sw 1024 and w 200, px 824 stays,
  // while 900 gives 700.
  p.x = (px + w > sw) ? px - w : px;
  // y is the lower edge, so py - h hangs the list below the pointer; py 100 with h 150 would give
  // -50, so y stays 100 and the list rises from there.
  p.y = (py - h >= 0 && py - h < sh) ? py - h : py;
  return p;
}
