#pragma once
// Currency conversion. Amounts are whole numbers of the currency's smallest unit (with two
// national decimals 12.34 is 1234). The rate of a foreign currency (qdhub.ini,
// "CurrencyRates", key the currency number) is the value of one of its units in the base
// currency, as text; a missing rate counts as "1.00".
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

inline constexpr const char* kCurrencyRatesApp = "CurrencyRates";
inline constexpr const char* kCurrenciesApp = "Currencies";
inline constexpr const char* kDefaultRate = "1.00";

// Converts *piAmount in place: multiplied by the rate (foreign to base) when bMultiply is
// non-zero, else divided by it; rounded to the national decimals by the first dropped digit
// alone (above 5 away from zero, 5 or less dropped).
// A zero amount, or a rate that reads as 0, leaves the amount as it is.
void ExchangeForeign(Scaled* piAmount, String szRate, short bMultiply);

// Whether a rate converts: digits, not all 0, with at most one decimal separator. A rate the
// user types is read under the national settings (the national separator or the point); a
// rate as stored (shown again unchanged) is read as ExchangeForeign reads it, the comma too,
// since it was typed under the national settings of its day.
bool ExchangeRateReads(const String& rate, bool stored);

// Amounts converted from one currency into another (0 the base) as a transfer's mirror gets
// its amount: through the base currency when both are foreign. The rates are read once, when
// the pair is made, for many amounts.
class ExchangePair {
 public:
  ExchangePair(short from, short to);
  bool Same() const { return from_ == to_; }
  Scaled Convert(const Scaled& amount) const;

 private:
  short from_, to_;
  Scaled fromRate_, toRate_;  // read as ExchangeForeign reads a rate
};

// The name of a currency of the list ("Currencies" in "qdhub.ini"), empty for the base
// currency or a number the list lacks; and the number of a name (trimmed, letter case kept),
// -1 when the list has none of that name.
String CurrencyName(short currency);
short CurrencyNamed(const String& name);

// An account's amounts in the domestic currency: multiplied by the rate of the account's
// currency, the worth of one of its units in the domestic currency (a Euro account at 1.5
// holding 150.00 holds 225.00). The one rule of every program that shows or totals a
// foreign account's amounts in the domestic currency (the desk and its net worth, the book,
// reports, graphs and budgets): two of them never show two figures for one account.
class DomesticRate {
 public:
  // The domestic currency: amounts as they stand.
  DomesticRate() = default;
  // The rate of the currency as settings ("qdhub.ini") keeps it; a currency without a
  // stored rate (or currency 0) converts nothing.
  DomesticRate(HINI settings, short currency);
  // The same, the settings opened and closed here.
  static DomesticRate Of(short currency);
  // Whether amounts change at all.
  bool Converts() const { return !rate_.IsNull(); }
  const String& Rate() const { return rate_; }
  Scaled operator()(const Scaled& amount) const;

 private:
  String rate_;  // null: none
};

// Converts pRec->szAmount from the currency of hAccountFrom into that of hAccountTo (through
// the base currency when both are foreign). 0 when converted or the currencies are the same;
// 1 when the card profile cannot be opened or an account cannot be read (amount unchanged).
short ExchangeOnDragged(ProfileCache* phIni, short hFolder, short hAccountFrom, short hAccountTo,
                        _REC* pRec);
