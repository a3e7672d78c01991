#include "store/Budgets.h"

#include <cstring>

#include "store/ProfileRecords.h"

void BudgetRecord::encode(char (&out)[kSize]) const {
  std::memset(out, ' ', kSize);
  PutShort(out + kYear, year);
  for (int m = 0; m < kMonths; ++m)
    GuiStrFill(out + kAmounts + m * kAmountWidth, kAmountWidth, GuiStr(amounts[m]));
}

BudgetRecord BudgetRecord::decode(const char (&in)[kSize]) {
  BudgetRecord r;
  r.year = GetShort(in + kYear);
  // The reading stops at the padding blanks, so an all-blank amount is 0.
  for (int m = 0; m < kMonths; ++m)
    r.amounts[m] = GuiVal(String(in + kAmounts + m * kAmountWidth, kAmountWidth));
  return r;
}

String BudgetApplication(std::int32_t hCat) { return String(kBudgetAppPrefix) + HandleKey(hCat); }

short BudgetYearKey(short year) { return (year >= 1 && year <= 9999) ? year : 0; }

namespace {

// A missing or odd-sized key leaves the field as the caller had it.
void ReadFrequency(HINI hIni, const String& app, _BUDGET* pBudget) {
  char raw[2];
  if (PrfGetStruct(hIni, app, kBudgetFrequencyKey, raw, 2, 1) == 0) pBudget->sFrequency = GetShort(raw);
  if (PrfGetStruct(hIni, app, kBudgetDayOfWeekKey, raw, 2, 1) == 0) pBudget->sDayOfWeek = GetShort(raw);
}

}  // namespace

short BudgetWrite(ProfileCache* phIni, short hFolder, _BUDGET* pBudget) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  // A budget under no category could never be read back: refused rather than reported done.
  if (pBudget->hCat < 1) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  BudgetRecord record;
  record.year = BudgetYearKey(pBudget->sYear);
  for (int m = 0; m < BudgetRecord::kMonths; ++m) record.amounts[m] = pBudget->iBudget[m];
  char raw[BudgetRecord::kSize];
  record.encode(raw);
  const String app = BudgetApplication(pBudget->hCat);
  const short r = PrfPutStruct(hIni, app, HandleKey(record.year), raw, BudgetRecord::kSize, 1);
  if (r != 0) return r;
  char pair[2];
  PutShort(pair, pBudget->sFrequency);
  PrfPutStruct(hIni, app, kBudgetFrequencyKey, pair, 2, 1);
  PutShort(pair, pBudget->sDayOfWeek);
  PrfPutStruct(hIni, app, kBudgetDayOfWeekKey, pair, 2, 1);
  return kStoreOk;
}

short BudgetRead(ProfileCache* phIni, short hFolder, _BUDGET* pBudget) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (pBudget->hBudget != pBudget->hCat) {
    if (pBudget->hBudget == 0) pBudget->hBudget = pBudget->hCat;
    else if (pBudget->hCat == 0) pBudget->hCat = pBudget->hBudget;
  }
  if (pBudget->hCat < 1) return kStoreProfileFailed;
  const String app = BudgetApplication(pBudget->hCat);
  char raw[BudgetRecord::kSize];
  const short r = PrfGetStruct(hIni, app, HandleKey(BudgetYearKey(pBudget->sYear)), raw,
                               BudgetRecord::kSize, 1);
  if (r != 0) return r;
  ReadFrequency(hIni, app, pBudget);
  pBudget->hBudget = pBudget->hCat;
  const BudgetRecord record = BudgetRecord::decode(raw);
  for (int m = 0; m < BudgetRecord::kMonths; ++m) pBudget->iBudget[m] = record.amounts[m];
  return kStoreOk;
}

short BudgetDelete(ProfileCache* phIni, short hFolder, std::int32_t hCat, short sYear) {
  if (hFolder < 1 || hCat < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  // Deleting a key that is not there succeeds; a refused delete must not pass for done, or
  // the budget editor would show a year as gone that the reports still count.
  return PrfDeleteKey(static_cast<HINI>(*phIni), BudgetApplication(hCat), HandleKey(sYear)) == 0
             ? kStoreOk
             : kStoreProfileFailed;
}

short BudgetsList(ProfileCache* phIni, short hFolder, std::int32_t hCat, _BUDGET* pBudget,
                  short* psStarted, String* pszKeys) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  const HINI hIni = static_cast<HINI>(*phIni);
  const String app = BudgetApplication(hCat);
  return ListCursorNext(hIni, app, psStarted, pszKeys, [&](const String& key) {
    // The key text itself: "sFrequency" and "sDayOfWeek" hold 2 bytes and so fail here.
    char raw[BudgetRecord::kSize];
    if (PrfGetStruct(hIni, app, key, raw, BudgetRecord::kSize, 1) != 0) return false;
    const BudgetRecord record = BudgetRecord::decode(raw);
    pBudget->hCat = pBudget->hBudget = hCat;
    pBudget->sYear = record.year;
    for (int m = 0; m < BudgetRecord::kMonths; ++m) pBudget->iBudget[m] = record.amounts[m];
    ReadFrequency(hIni, app, pBudget);
    return true;
  });
}
