// What follows a category when it moves: its records in every account of the card, its
// memorized items and split lines (the store's noted move, store/CategoryMoves.h, which any
// program's open finishes after a stop), and its budget years (every year, its frequency and
// weekday kept as stored), which the move's own update carries.
#include <vector>

#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/Budgets.h"
#include "store/CategoryMoves.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

namespace {

constexpr std::int32_t kTextRefresh = 76, kTextCopy = 66, kTextBudget = 287;

void Field(const String& text) { Frame1()[kStatusField].SetText(text); }

const CategoryMoveProgress& Progress() {
  static const CategoryMoveProgress progress{
      [](const String& account) { Field(String("Updating account: ") + account + String("...")); },
      [](const String& account) { StatusLine(String("   ") + StrFromTable(kTextRefresh) + String(" : ") + account); },
  };
  return progress;
}

}  // namespace

long CatsRecordsCount(std::int32_t handle) { return CategoryRecordsCount(Cats().CatsFolder, handle); }

bool CatsRecordsMove(std::int32_t oldHandle, std::int32_t newHandle) {
  ProfileHandle cache;
  if (CardProfileOpen(cache.cache(), Cats().CatsFolder) != kStoreOk || !PrfBeginUpdate(cache.get())) return false;
  CategoryMoveNote(cache.get(), oldHandle, newHandle, false);
  if (!PrfEndUpdate(cache.get(), true)) return false;
  cache.Close();
  return CatsMoveFinish();
}

CatsBudgets CatsBudgetsTake(ProfileCache* cache, std::int32_t handle) {
  CatsBudgets out;
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return out;
  const HINI ini = static_cast<HINI>(*cache);
  const String app = BudgetApplication(handle);
  for (const String& key : PrfKeyNames(ini, app)) {
    const ULONG size = PrfGetSize(ini, app, key);
    std::string bytes(size, '\0');
    if (size > 0 && size < 0x7FFF && PrfGetStruct(ini, app, key, bytes.data(), static_cast<std::int16_t>(size), 1) == 0)
      out.push_back({key, bytes});
  }
  return out;
}

short CatsBudgetsPut(ProfileCache* cache, std::int32_t handle, const CatsBudgets& budgets) {
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return kStoreRefused;
  const HINI ini = static_cast<HINI>(*cache);
  const String app = BudgetApplication(handle);
  for (const auto& [key, bytes] : budgets) {
    if (const short r = PrfPutStruct(ini, app, key, bytes.data(), static_cast<std::int16_t>(bytes.size()), 1); r != 0)
      return r;
    char raw[BudgetRecord::kSize];
    if (bytes.size() == sizeof raw) {
      std::copy(bytes.begin(), bytes.end(), raw);
      StatusLine(String("   ") + StrFromTable(kTextCopy) + String(" : ") + StrFromTable(kTextBudget) + String(" (") +
                 GuiStr(BudgetRecord::decode(raw).year) + String(")"));
    }
  }
  return kStoreOk;
}

void CatsMoveNote(ProfileCache* cache, std::int32_t from, std::int32_t to, bool dropFrom) {
  if (CardProfileOpen(cache, Cats().CatsFolder) != kStoreOk) return;
  CategoryMoveNote(static_cast<HINI>(*cache), from, to, dropFrom);
}

bool CatsMoveFinish() {
  const short rc = CategoryMoveFinish(Cats().CatsFolder, 0, 0, nullptr, &Progress());
  Field(rc == 0 ? String("") : String("RecordWrite == ") + GuiStr(rc));
  return rc == 0;
}

bool CatsMovePending() { return CategoryMovePending(Cats().CatsFolder); }

bool CatsMoveSettled() {
  if (!CatsMovePending()) return true;
  CatsMoveFinish();
  CatsReload(kSideBoth);
  return false;
}
