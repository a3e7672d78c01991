#pragma once
// Income and expense categories of a card: two trees whose levels are records of their own
// in the card profile ("categories", key the level's handle), with a path index per type
// ("categories_idx_i" income, "categories_idx_e" expense) that maps every level's path (the
// level names from the top joined by ":") to its handle. A transaction names the handle of
// its deepest level. Accounts serve as transfer categories: 1300000000 + the account number,
// type 3, shown as "[" account name "]"; nothing is stored for them.
#include <cstdint>
#include <functional>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

enum CategoryType : short {
  kCategoryUndecided = 0,  // a write finds the type, or asks the user
  kCategoryIncome = 1,
  kCategoryExpense = 2,
  kCategoryAccount = 3,    // transfer category
};

// Transfer categories: kTransferCategoryBase + account number.
inline constexpr std::int32_t kTransferCategoryBase = kMaxRecordHandle;

struct _CATEGORY {
  std::int32_t hCat = 0;     // deepest level; 0 or less for a new category
  String szCat;              // level name, full path (tree option) or "[" account "]"
  short sCatType = 0;        // CategoryType
  short sBudgetYear = 0;     // readers: the year whose budget goes into iBudget
  Scaled iBudget[12];        // January first
  short bTax = 0;
  std::int32_t hParent = 0;  // parent level, 0 for a top level
};

// Stored level: type (2) | name (33) | 0 (1) | flags (2) | 0 (2) | parent (4) |
//               parent name (33) | 0 (3)
struct CategoryRecord {
  static constexpr std::int16_t kSize = 80;
  static constexpr int kType = 0, kName = 2, kNameWidth = 33, kFlags = 36, kParent = 40,
                       kParentName = 44;
  static constexpr std::int16_t kDeletedBit = 1, kTaxBit = 2;
  std::int16_t type = 0;
  String name;        // one segment of the path; read back trimmed
  std::int16_t flags = 0;
  std::int32_t parent = 0;
  String parentName;  // blanks for a top level
  bool deleted() const { return (flags & kDeletedBit) != 0; }
  bool tax() const { return (flags & kTaxBit) != 0; }
  void encode(char (&out)[kSize]) const;
  static CategoryRecord decode(const char (&in)[kSize]);
};

inline constexpr const char* kCategoryApp = "categories";
inline constexpr const char* kCategoryIncomeIndex = "categories_idx_i";
inline constexpr const char* kCategoryExpenseIndex = "categories_idx_e";
// The path index of a type: income for 1, expense for every other type.
const char* CategoryIndexApp(short sCatType);

// Text of the language module asked after the category's name when its type is unknown.
inline constexpr std::int32_t kCategoryTypeQuestionText = 536;

// The one question the record store asks itself: "is this new category income?" (Yes/No,
// title "Quondar", question icon, owned by the focus window). true for Yes. By default it
// is the window system's message box (without one: No, expense); tests and programs without
// windows put their own answer here, and an empty function restores the default.
using CategoryQuestionFn = std::function<bool(const String& text, const String& title)>;
void CategorySetQuestionHook(CategoryQuestionFn hook);

// Writes szCat (a name or a path), creating missing levels and reusing existing ones.
// In: hCat (below 1 new, else the category to rewrite), szCat, sCatType (0: found or asked),
// bTax. Out: hCat and hParent of the deepest level, sCatType, szCat trimmed. 0 written (and
// 0 with nothing written for transfer categories); -1 empty name; 1 card, profile, no handle,
// a level not written (nothing of the write is then kept).
short CategoryWrite(ProfileCache* phIni, short hFolder, _CATEGORY* pCat);
// In: hCat, sBudgetYear. bTree non-zero: szCat becomes the path without marked ancestors.
// 0; 1 (hCat negative, card, profile); -1 (no level); transfer: AccountRead's failure.
short CategoryRead(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                   short* pbDeleted);
// In: szCat (path or "[" account "]"), sCatType. Out: the level read with its path.
// 0; -1 (empty name, card, type 0 without bracket); 1 (profile, not indexed, no account).
short CategoryGetFromName(ProfileCache* phIni, short hFolder, _CATEGORY* pCat);
// bRemove 0 marks the level; non-zero removes it with its index entries and budgets, its
// children moving up under its nearest unmarked ancestor (handles kept). 0 (also for
// transfer handles, left alone); 1 (card, profile); -1 (no level, or the profile refused a
// change: nothing of the removal is then kept).
short CategoryDelete(ProfileCache* phIni, short hFolder, std::int32_t hCat, short bRemove);
// List cursor over every level of both trees, marked or not.
short CategoriesList(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                     short* pbDeleted, short* psStarted, String* pszKeys);
// As CategoriesList, only levels of pCat->sCatType; 1 at once for card below 1 or type 0.
short CategoriesListByType(ProfileCache* phIni, short hFolder, _CATEGORY* pCat, short bTree,
                           short* pbDeleted, short* psStarted, String* pszKeys);
