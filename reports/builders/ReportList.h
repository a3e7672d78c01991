#pragma once
// The report list profile "qdrepini.ini" of a run: the transactions pass files every record it
// writes under each item it belongs to (category, class, payee, code, cheque number and some
// pairs) and keeps a few running totals; the dialogs and the later stages read these lists in
// place of the account files. A record list is a text of "account,handle" entries joined by
// TABs, in the order the pass met the records.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace report_list {
inline constexpr const char* kCategories = "_Categories";
inline constexpr const char* kCategoriesList = "_Categories_list";
inline constexpr const char* kSingleCats = "_SingleCatsSubtotal";
inline constexpr const char* kSingleCatsList = "_SingleCatsSubtotal_list";
inline constexpr const char* kNoTreeCategories = "_NoTreeCategories";
inline constexpr const char* kNoTreeCategoriesList = "_NoTreeCategories_list";
inline constexpr const char* kClasses = "_Classes";
inline constexpr const char* kClassesList = "_Classes_list";
inline constexpr const char* kCatClassList = "_CatClass_list";
inline constexpr const char* kPayees = "_Payees";
inline constexpr const char* kPayeesList = "_Payees_list";
inline constexpr const char* kCodes = "_Codes";
inline constexpr const char* kCodesList = "_Codes_list";
inline constexpr const char* kChequesList = "_Cheques_list";
inline constexpr const char* kNumCatList = "_NumCat_list";
inline constexpr const char* kNumClassList = "_NumClass_list";
inline constexpr const char* kMinBalance = "MinBalance";
inline constexpr const char* kChequesKey = "Cheques";  // every cheque-numbered record of a bank account
}  // namespace report_list

// Appends the entry "account,handle" to the record list under app and key.
short ReportListAppend(HINI hIni, const String& app, const String& key, short account, std::int32_t handle);
// The entries of a record list: (account, record handle) pairs, empty when the key is missing.
std::vector<std::pair<short, std::int32_t>> ReportListRead(HINI hIni, const String& app, const String& key);
// One entry "account,handle" of a record list: the account, and the handle (0 without one).
// Read as the amount reader reads a number, without making an amount of every plain one.
struct ReportListEntry {
  short account = 0;
  std::int32_t handle = 0;
  static ReportListEntry Of(std::string_view entry);
};
// Item handles: a 4-byte long; ReportItemHandleRead gives false when none of that size is stored.
short ReportItemHandleWrite(HINI hIni, const String& app, const String& key, std::int32_t handle);
bool ReportItemHandleRead(HINI hIni, const String& app, const String& key, std::int32_t* handle);
