// The class and category list sections of a QIF file: the card's missing classes are
// created, the categories written level by level.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

enum ImportListText : std::int32_t {
  kTextCategory = 110, kTextClass = 114, kTextCreated = 765, kTextClassesStopped = 764,
  kTextCategoriesStopped = 766, kTextClassQuestion = 801, kTextCategoryQuestion = 808,
};
constexpr ULONG kHelpListFailed = 5006;

// The question after a failed write: true when the user stops the import (its line added).
bool StopAsked(std::int32_t question, std::int32_t stopped) {
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(question).c_str(),
                                     "Quondar", kHelpListFailed, MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE);
  if (answer != MBID_YES) return false;
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(stopped));
  return true;
}

String CreatedLine(std::int32_t what, const String& name, std::int32_t handle) {
  return StrFromTable(what) + String(": ") + StrFromTable(kTextCreated) + String(" ") + name + String(" (") +
         GuiStr(handle) + String(")");
}

// Of a budget line only "-" and the digits count.
Scaled BudgetAmount(const std::string& value) {
  std::string kept;
  for (char c : value)
    if (c == '-' || (c >= '0' && c <= '9')) kept += c;
  return GuiVal(String(kept));
}

// The levels above a new category are written first, without its tax mark: the record
// store gives a path's new levels the mark of the category written, and a file marks only
// the category it names. Levels the card has keep their marks.
void ParentsWrite(const _CATEGORY& cat, ProfileCache* cache) {
  const std::string& path = cat.szCat.str();
  const auto colon = path.rfind(':');
  if (colon == std::string::npos || colon == 0) return;
  _CATEGORY parent;
  parent.szCat = String(path.substr(0, colon));
  parent.sCatType = cat.sCatType;
  // A category of no stated type is left to the store, which asks the user once.
  if (parent.sCatType == kCategoryUndecided || CategoryGetFromName(cache, Convert().hFolder, &parent) == 0) return;
  parent.hCat = 0;
  parent.szCat = String(path.substr(0, colon));
  parent.bTax = 0;
  CategoryWrite(cache, Convert().hFolder, &parent);
}

// The "B" lines of a category: the year's twelve budgets. The file carries amounts only
// (expense ones behind a "-"), so the card keeps its own frequency and weekday; a record of
// twelve zeros is what a category without budget exports and overwrites nothing.
void BudgetsKeep(const _CATEGORY& cat, ProfileCache* cache) {
  bool any = false;
  for (const Scaled& amount : cat.iBudget) any = any || amount.Sign() != 0;
  if (!any) return;
  _BUDGET budget;
  budget.hCat = budget.hBudget = cat.hCat;
  budget.sYear = cat.sBudgetYear;
  BudgetRead(cache, Convert().hFolder, &budget);
  for (int m = 0; m < 12; ++m) budget.iBudget[m] = cat.iBudget[m].Sign() < 0 ? -cat.iBudget[m] : cat.iBudget[m];
  if (BudgetWrite(cache, Convert().hFolder, &budget) != 0)
    errorlog(String("_QIFImportCat : BudgetWrite of ") + GuiStr(cat.hCat) + String(" failed"));
}

// "^": the category is written; a name in brackets is an account among the categories.
bool CategoryEnd(_CATEGORY& cat, ProfileCache* cache) {
  if (cat.szCat[0] == '[') return false;
  ParentsWrite(cat, cache);
  cat.hCat = 0;
  const short r = CategoryWrite(cache, Convert().hFolder, &cat);
  if (r == 0 && cat.hCat > 0) {
    ProgressAdd(CreatedLine(kTextCategory, cat.szCat, cat.hCat));
    BudgetsKeep(cat, cache);
    return false;
  }
  if (r != 0) errorlog(String("_QIFImportCat : CategoryWrite = ") + GuiStr(r));
  else errorlog(String("_QIFImportCat : pCat.hCat = ") + GuiStr(cat.hCat));
  if (StopAsked(kTextCategoryQuestion, kTextCategoriesStopped)) return true;
  cat.hCat = 0;
  return false;
}

}  // namespace

short _QIFImportClass(QifFile& file, ProfileCache* cache) {
  char letter = 0;
  std::string value;
  while (QifSectionLine(file, &letter, &value)) {
    if (letter != '^' && QifTrim(value).empty()) continue;
    if (letter != 'N') continue;
    std::int32_t handle = 0;
    short deleted = 0;
    // A class the card has stays as it is, also one marked deleted.
    if (ClassGetFromName(cache, Convert().hFolder, &handle, String(value), &deleted) == 0) continue;
    handle = 0;
    if (ClassWrite(cache, Convert().hFolder, &handle, String(value)) == 0) {
      ProgressAdd(CreatedLine(kTextClass, String(value), handle));
      continue;
    }
    if (StopAsked(kTextClassQuestion, kTextClassesStopped)) return kImportStop;
  }
  return kImportGoOn;
}

short _QIFImportCat(QifFile& file, ProfileCache* cache) {
  _CATEGORY cat;
  std::size_t slot = 0;
  const short year = static_cast<short>(GuiYear(GuiNow()));
  char letter = 0;
  std::string value;
  while (QifSectionLine(file, &letter, &value)) {
    switch (letter) {
      case 'N':
        cat = _CATEGORY();
        cat.szCat = String(value);
        cat.sBudgetYear = year;
        slot = 0;
        break;
      case 'B':
        // Stored through the budgets once the category is written; a thirteenth line of a
        // record is passed over.
        cat.sBudgetYear = year;
        if (slot < 12) cat.iBudget[slot++] = BudgetAmount(QifTrim(value));
        break;
      case 'I': cat.sCatType = kCategoryIncome; break;
      case 'E': cat.sCatType = kCategoryExpense; break;
      case 'T': cat.bTax = 1; break;
      case '^':
        if (CategoryEnd(cat, cache)) return kImportStop;
        break;
      default: break;
    }
  }
  return kImportGoOn;
}
