#pragma once
// The names of an account's two amount columns and of their totals, by the account's type:
// what comes in (its positive amounts) and what goes out (its negative ones). A credit card's
// positive amounts are its charges, a liability's its increases. The one wording of the
// editor's amount fields, the book's column heads, the report's totals and the reconcile
// trend, so that a figure stands under the same name wherever it is shown.
#include <cstdint>

struct AmountWording {
  std::int32_t in = 0, out = 0;            // a column or field: "Deposit", "Charge", ...; 0: none
  std::int32_t inTotal = 0, outTotal = 0;  // a total: "Deposits", "Charges", ...; 0: no label
};

// Texts of the language module by type (bank, credit card, cash, asset, liability,
// investment); any other type names nothing.
AmountWording AmountWordingOf(short accountType);
