#include "common/AmountWording.h"

#include <iterator>

namespace {

constexpr std::int32_t kDeposit = 118, kPayment = 119, kCharge = 120, kCardPayment = 121, kCashIn = 122,
                       kIncrease = 123, kDecrease = 124, kCredit = 108, kDebit = 109;
constexpr std::int32_t kDeposits = 394, kPayments = 395, kIncreases = 396, kDecreases = 397, kCharges = 399;

// An investment account's totals carry no label.
constexpr AmountWording kByType[] = {
    {kDeposit, kPayment, kDeposits, kPayments},      // bank
    {kCharge, kCardPayment, kCharges, kPayments},    // credit card: its charges are positive
    {kCashIn, kPayment, kCashIn, kPayments},         // cash
    {kIncrease, kDecrease, kIncreases, kDecreases},  // asset
    {kIncrease, kDecrease, kIncreases, kDecreases},  // liability: what is owed grows positive
    {kCredit, kDebit, 0, 0},                         // investment
};

}  // namespace

AmountWording AmountWordingOf(short accountType) {
  if (accountType < 0 || accountType >= static_cast<short>(std::size(kByType))) return {};
  return kByType[accountType];
}
