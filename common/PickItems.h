#pragma once
// What the pick list offers: the master records of a card, by kind, as (text, handle) items.
// The list window sorts them; the record store's order is kept here.
#include <cstdint>
#include <vector>

#include "platform/gui/core/String.h"

// Kinds of ListList.
enum PickKind : std::int16_t {
  kPickCodes = 0,
  kPickIncome = 1,
  kPickExpense = 2,
  kPickCategories = 3,      // income as "+ " name, then expense as "- " name
  kPickIncomeAccounts = 4,  // income categories, then the open accounts as "[" name "]"
  kPickExpenseAccounts = 5,
  kPickClasses = 6,
  kPickMemorized = 7,
};
inline constexpr std::int16_t kPickKinds = 8;

// Results of ListList.
inline constexpr std::int16_t kPickChosen = 0;
inline constexpr std::int16_t kPickDismissed = 1;
inline constexpr std::int16_t kPickBadKind = -1;

struct PickItem {
  String text;
  std::int32_t handle = 0;
  bool operator==(const PickItem&) const = default;
};

// The items of a kind for a card, deleted records left out; a list that cannot be read ends
// where it failed. Empty for a kind outside 0 to 7.
std::vector<PickItem> PickListItems(std::int16_t card, std::int16_t kind);

// The name the caller gets for a chosen item: for kind 3 without the "+ " or "- " that the
// list put before it; the text itself otherwise.
String PickChosenName(std::int16_t kind, const String& text);

// Lower-left corner of a list of w x h opened at the pointer (px, py) on a screen of sw x sh:
// to the right of and below the pointer, to its left near the right edge and above it near
// the bottom.
struct PickPoint {
  std::int32_t x = 0, y = 0;
};
PickPoint PickListPlace(std::int32_t px, std::int32_t py, std::int32_t w, std::int32_t h,
                        std::int32_t sw, std::int32_t sh);
