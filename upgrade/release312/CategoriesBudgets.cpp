// Categories of release 3.12, one record per tree level, with the twelve monthly budget
// amounts of the year asked for; a handle from 1300000000 up stands for an account of the
// folder used as a category.
#include <cstring>
#include <limits>
#include <set>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

using namespace reader312;

namespace {

constexpr std::int32_t kAccountCategory = 1300000000;

struct BlankCategory {
  char rec[OldCategory::kSize];
  explicit BlankCategory(std::int32_t handle) {
    std::memset(rec, ' ', sizeof rec);
    PutKey(At(rec, OldCategory::kHandle), OldCategory::kHandle.width, handle);
  }
};

// The names of the levels above, from the top down, joined by ":" before the level's own.
// A level that cannot be read, or a chain that comes back to a level already met, ends the
// path where it stands with one line.
String TreePath(const _CATEGORY& cat, const char* exportName) {
  const std::int16_t file = Module().slot[kCategorySlot].file;
  String path = cat.szCat;
  std::set<std::int32_t> visited{cat.hCat};
  for (std::int32_t parent = cat.hParent; parent > 0;) {
    if (!visited.insert(parent).second) {
      Log(String(exportName) + String(" : parent chain comes back (tree) == ") + GuiStr(parent));
      break;
    }
    BlankCategory b(parent);
    const std::int16_t r = Guarded(file, OldCategory::kSize, [&] {
      return GETINDEXRECORDUNLOCKED(file, b.rec, OldCategory::kKeyLength);
    });
    if (r != 0) {
      Log(String(exportName) + String(" : GetIndexRecordUnlocked (tree) == ") + GuiStr(r));
      break;
    }
    path = FieldText(At(b.rec, OldCategory::kName), OldCategory::kName.width) + String(":") + path;
    parent = FieldLong(At(b.rec, OldCategory::kParent), OldCategory::kParent.width);
  }
  return path;
}

// The year field's text: the year when it is one, else "0".
void PutYear(char* rec, short year) {
  PutKey(At(rec, OldBudget::kYear), OldBudget::kYear.width, year >= 1 && year <= 9999 ? year : 0);
}

// Looks up a budget record by category and year; 1 when the budget set cannot be opened,
// else the lookup's code.
std::int16_t FindBudget(short hFolder, std::int32_t budgetHandle, std::int32_t hCat, short year,
                        char (&rec)[OldBudget::kSize]) {
  if (OpenFor(kBudgetSlot, hFolder) != 0) return 1;
  const std::int16_t byCategory = Module().slot[kBudgetSlot].info.key[0].sFile;
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldBudget::kHandle), OldBudget::kHandle.width, budgetHandle);
  PutKey(At(rec, OldBudget::kCategory), OldBudget::kCategory.width, hCat);
  PutYear(rec, year);
  return Guarded(byCategory, OldBudget::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(byCategory, rec, OldBudget::kCategoryYearLength);
  });
}

// The amounts of the category's budget for its year; a year without one leaves them as they
// are. 1 when the budget set cannot be opened, else 0.
short BudgetAmounts(short hFolder, _CATEGORY& cat) {
  char rec[OldBudget::kSize];
  const std::int16_t r = FindBudget(hFolder, 0, cat.hCat, cat.sBudgetYear, rec);
  if (r == 1) return 1;
  if (r == 0) OldBudget::amounts(rec, cat.iBudget);
  return 0;
}

void ClearBudget(_CATEGORY& cat) {
  for (Scaled& amount : cat.iBudget) amount = Scaled();
}

}  // namespace

short CategoryRead312(short hFolder, _CATEGORY* pCat, short bTree, short* pbDeleted) {
  if (pCat->hCat < 0) return 0;
  if (hFolder < 1) {
    Log(String("CategoryRead : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (pCat->hCat >= kAccountCategory) {
    // An account handle that no short can hold names no account; it must not wrap to one.
    const std::int32_t account = pCat->hCat - kAccountCategory;
    _ACCOUNT a;
    a.hAccount = static_cast<short>(
        account > std::numeric_limits<short>::max() ? std::numeric_limits<short>::max() : account);
    const short r = AccountRead312(hFolder, &a);
    if (r != 0) {
      Log(String("CategoryRead : AccountRead = ") + GuiStr(r));
      return r;
    }
    const String name = GuiStrTrim(a.szAccount);
    pCat->szCat = name.IsEmpty() ? String("") : String("[") + name + String("]");
    *pbDeleted = 0;
    pCat->sCatType = 3;
    return 0;
  }
  if (OpenFor(kCategorySlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kCategorySlot].file;
  const std::int32_t hCat = pCat->hCat;
  BlankCategory b(hCat);
  const std::int16_t r = Guarded(file, OldCategory::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, b.rec, OldCategory::kKeyLength);
  });
  if (r != 0) {
    Log(String("CategoryRead (") + GuiStr(hCat) + String(") : GetIndexRecordUnlocked = ") + GuiStr(r));
    return r;
  }
  OldCategory::decode(b.rec, *pCat, pbDeleted);
  if (bTree) pCat->szCat = TreePath(*pCat, "CategoryRead");
  ClearBudget(*pCat);
  return BudgetAmounts(hFolder, *pCat);
}

short CategoriesList312(short hFolder, _CATEGORY* pCat, short bTree, short* pbDeleted,
                        short* psStarted) {
  if (hFolder < 1) {
    Log(String("CategoriesList : hFolder == ") + GuiStr(hFolder));
    return 1;
  }
  if (OpenFor(kCategorySlot, hFolder) != 0) return 1;
  const std::int16_t file = Module().slot[kCategorySlot].file;
  char rec[OldCategory::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    Guarded(file, OldCategory::kSize, [&] { return SETINDEXPOINTERBEFORE(file, rec, 0); });
  } else if (bTree && pCat->hCat > 0) {
    // The previous call's tree walk moved the set: back behind the category returned last.
    PutKey(At(rec, OldCategory::kHandle), OldCategory::kHandle.width, pCat->hCat);
    Guarded(file, OldCategory::kSize, [&] {
      return SETINDEXPOINTERAFTER(file, rec, OldCategory::kKeyLength);
    });
  }
  const std::int16_t r =
      Guarded(file, OldCategory::kSize, [&] { return READINDEXFWD(file, rec); });
  if (r != 0) {
    *psStarted = 0;
    return r;
  }
  *psStarted = 1;
  OldCategory::decode(rec, *pCat, pbDeleted);
  if (bTree) pCat->szCat = TreePath(*pCat, "CategoriesList");
  // A category without a budget for the year must not carry the amounts of the one before.
  ClearBudget(*pCat);
  return BudgetAmounts(hFolder, *pCat);
}

short BudgetRead312(short hFolder, _BUDGET* pBudget) {
  if (hFolder < 1 || pBudget->hCat < 1) return -1;
  char rec[OldBudget::kSize];
  const std::int16_t r = FindBudget(hFolder, pBudget->hBudget, pBudget->hCat, pBudget->sYear, rec);
  if (r == 1) return 1;
  if (r != 0) {
    pBudget->hBudget = 0;
    return r;
  }
  pBudget->hBudget = FieldLong(At(rec, OldBudget::kHandle), OldBudget::kHandle.width);
  pBudget->hCat = FieldLong(At(rec, OldBudget::kCategory), OldBudget::kCategory.width);
  pBudget->sYear = OldBudget::year(FieldLong(At(rec, OldBudget::kYear), OldBudget::kYear.width));
  OldBudget::amounts(rec, pBudget->iBudget);
  return 0;
}
