// The class and category list sections of a QIF file: the card's missing classes are
// created, the categories written level by level.
#include <algorithm>
#include <string>
#include <vector>

#include "convert/Convert.h"
#include "convert/Import.h"
#include "convert/QifForm.h"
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

// A budget amount of the file; one that cannot be read counts 0 (and is logged).
Scaled BudgetAmount(const std::string& value) {
  std::string units;
  if (QifAmountRead(value, &units) == QifAmount::kRead) return GuiVal(String(units));
  errorlog(String("_QIFImportCat : budget amount not read: ") + String(value));
  return Scaled(0);
}

// A budget year as the suite's own line carries it ("YB" + year, frequency, weekday and twelve
// amounts); false for a line of another form, which is passed over.
bool BudgetOwnRead(const std::string& value, _BUDGET* b) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t end = std::min(value.find(' ', at), value.size());
    if (end > at) words.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() != 15) return false;
  const auto number = [](const std::string& w, long long low, long long high, long long* out) {
    if (w.empty() || w.find_first_not_of("0123456789") != std::string::npos || w.size() > 5) return false;
    *out = std::stoll(w);
    return *out >= low && *out <= high;
  };
  long long year = 0, frequency = 0, weekday = 0;
  if (!number(words[0], 0, 9999, &year) || !number(words[1], 0, 1, &frequency) || !number(words[2], 0, 6, &weekday))
    return false;
  b->sYear = static_cast<short>(year);
  b->sFrequency = static_cast<short>(frequency);
  b->sDayOfWeek = static_cast<short>(weekday);
  for (int m = 0; m < 12; ++m) {
    std::string units;
    if (QifAmountRead(words[3 + static_cast<std::size_t>(m)], &units) != QifAmount::kRead) return false;
    b->iBudget[m] = GuiVal(String(units));
  }
  return true;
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

// The budget years of the suite's own lines, each stored whole (its amounts as they stood,
// the category's frequency and weekday).
void BudgetYearsKeep(const _CATEGORY& cat, std::vector<_BUDGET>& years, ProfileCache* cache) {
  for (_BUDGET& budget : years) {
    budget.hCat = budget.hBudget = cat.hCat;
    if (BudgetWrite(cache, Convert().hFolder, &budget) != 0)
      errorlog(String("_QIFImportCat : BudgetWrite of ") + GuiStr(cat.hCat) + String(" year ") + GuiStr(budget.sYear) +
               String(" failed"));
  }
}

// The "B" lines of a category of a file without the suite's own lines (another program's):
// this year's twelve budgets. The file carries amounts only (expense ones behind a "-"), so
// the card keeps its own frequency and weekday; a record of twelve zeros is what a category
// without budget exports and overwrites nothing.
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
bool CategoryEnd(_CATEGORY& cat, std::vector<_BUDGET>& years, ProfileCache* cache) {
  if (cat.szCat[0] == '[') return false;
  ParentsWrite(cat, cache);
  cat.hCat = 0;
  const short r = CategoryWrite(cache, Convert().hFolder, &cat);
  if (r == 0 && cat.hCat > 0) {
    ProgressAdd(CreatedLine(kTextCategory, cat.szCat, cat.hCat));
    if (years.empty()) BudgetsKeep(cat, cache);
    else BudgetYearsKeep(cat, years, cache);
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
  std::vector<_BUDGET> years;  // the suite's own lines of the category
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
        years.clear();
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
      case kQifOwnLine:
        if (_BUDGET b; QifOwnTag(value) == kQifOwnBudget && BudgetOwnRead(QifOwnValue(value), &b)) years.push_back(b);
        break;
      case '^':
        if (CategoryEnd(cat, years, cache)) return kImportStop;
        years.clear();
        break;
      default: break;
    }
  }
  return kImportGoOn;
}
