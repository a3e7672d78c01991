#pragma once
// Budgets of a category: twelve monthly amounts per year (or for no particular year, year 0)
// in the card profile's application "budgets_" + category handle, one key per year, beside
// the keys "sFrequency" and "sDayOfWeek" that hold for every year of the category. Budgets
// have no handle and no name index: category and year are their key. Nothing is logged.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

struct _BUDGET {
  std::int32_t hBudget = 0;  // copy of hCat; BudgetRead makes the two equal
  std::int32_t hCat = 0;
  short sYear = 0;           // 1 to 9999; any other value selects the budget without a year
  Scaled iBudget[12];        // January first
  short sFrequency = 0;      // 0 monthly, 1 weekly
  short sDayOfWeek = 0;      // weekday of a weekly budget, 0 Sunday to 6 Saturday
};

// Stored year: year (2) | twelve amounts, Scaled text blank-padded (22 each)
struct BudgetRecord {
  static constexpr std::int16_t kSize = 266;
  static constexpr int kYear = 0, kAmounts = 2, kAmountWidth = 22, kMonths = 12;
  std::int16_t year = 0;
  Scaled amounts[kMonths];
  void encode(char (&out)[kSize]) const;  // amounts cut to 22 characters
  static BudgetRecord decode(const char (&in)[kSize]);
};

inline constexpr const char* kBudgetAppPrefix = "budgets_";
inline constexpr const char* kBudgetFrequencyKey = "sFrequency";
inline constexpr const char* kBudgetDayOfWeekKey = "sDayOfWeek";

// "budgets_" + the decimal category handle.
String BudgetApplication(std::int32_t hCat);
// The key year of a budget: the year itself from 1 to 9999, else 0.
short BudgetYearKey(short year);

// Writes the year's record, then the category's frequency and weekday (their results do not
// count). 0; 1 (card below 1, profile, category below 1); -1 (the year's record not written).
short BudgetWrite(ProfileCache* phIni, short hFolder, _BUDGET* pBudget);
// In: hCat (or hBudget), sYear. 0 with amounts, frequency and weekday; 1 (card, profile);
// -1 (category below 1, no record for the year: the amounts stay as they were).
short BudgetRead(ProfileCache* phIni, short hFolder, _BUDGET* pBudget);
// Removes the key of the year as passed. 0 (also when nothing was stored); 1 (card or
// category below 1, profile); -1 when the profile refuses the delete.
short BudgetDelete(ProfileCache* phIni, short hFolder, std::int32_t hCat, short sYear);
// List cursor over the category's years; the frequency and weekday keys are passed over.
// 0 with one year (sYear the stored year), 1 at the end.
short BudgetsList(ProfileCache* phIni, short hFolder, std::int32_t hCat, _BUDGET* pBudget,
                  short* psStarted, String* pszKeys);
