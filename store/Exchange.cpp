/*
 * Every conversion here ends in ExchangeAtRate, which scales the whole-number amount by the
 * national decimals, multiplies or divides by a rate and rounds back to a whole number. RateValue
 * first turns the rate's text into a number, whatever decimal mark it was typed with. ExchangePair
 * reads its rates once and applies them to many amounts, ExchangeForeign takes the rate as text on
 * each call, and DomesticRate and ExchangeOnDragged build on these two. The national separator and
 * decimals come from StoreModule, so they must be set before amounts are converted.
 */
#include "store/Exchange.h"

#include <string>

#include "store/Accounts.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "shared/amounts/Rounding.h"

namespace {

String ReadRate(HINI hIni, short currency) {
  // The default is in place before the lookup, so settings that did not open (hIni 0) give 1.00
  // and the amount keeps its value.
  String rate[1] = {String(kDefaultRate)};
  if (hIni != 0) PrfGetString(hIni, kCurrencyRatesApp, GuiStr(currency), rate, 1);
  return rate[0];
}

// A rate as stored, as its value. Rates are kept as they were typed, under the national
// settings of that day: with the national separator, the point, or (typed under settings that
// have since followed another locale) the comma. A rate holds no grouping, so each of them can
// only be its point.
Scaled RateValue(const String& szRate) {
  const std::string& separator = StoreModule().decimalSeparator.str();
  std::string text;
  const std::string_view rateText = szRate.view();
  for (std::size_t at = 0; at < rateText.size();) {
    // The separator may be longer than one byte, so it is matched whole and replaced by one point.
    // An empty one must be skipped: it would match everywhere and never advance the position.
    if (!separator.empty() && rateText.substr(at, separator.size()) == separator) {
      text += '.';
      at += separator.size();
    } else {
      text += rateText[at] == ',' ? '.' : rateText[at];
      ++at;
    }
  }
  return GuiVal(String(text));
}

void ExchangeAtRate(Scaled* piAmount, const Scaled& rate, bool multiply) {
  // A zero rate must stop here, before the division below.
  if (piAmount == nullptr || piAmount->IsZero() || rate.IsZero()) return;
  const StoreModuleData& module = StoreModule();
  const int digits = module.decimalDigits > 0 ? module.decimalDigits : 0;
  // The stored whole number as its decimal value: 1234 with two decimals is 12.34.
  const Scaled whole = piAmount->Whole();
  // With two decimals and a rate of 1.5, 1234 becomes 12.34, then 18.51, and is stored as 1851.
  const Scaled value(whole.Mantissa(), digits);
  const Scaled converted = multiply ? value * rate : value / rate;
  // Only the first dropped digit is looked at: 0.1259 gives 0.12, 0.005 gives 0.
  *piAmount = Scaled(RoundByFirstDroppedDigit(converted, digits).Mantissa(), 0);
}

}  // namespace

ExchangePair::ExchangePair(short from, short to) : from_(from), to_(to) {
  if (Same()) return;
  const HINI settings = PrfOpen(kSettingsProfile);
  // The base currency has no rate to read; Convert makes the same test and so never uses the unset
  // one.
  if (from_ > 0) fromRate_ = RateValue(ReadRate(settings, from_));
  if (to_ > 0) toRate_ = RateValue(ReadRate(settings, to_));
  if (settings != 0) PrfClose(settings);
}

Scaled ExchangePair::Convert(const Scaled& amount) const {
  Scaled converted = amount;
  if (Same()) return converted;
  // Two foreign currencies meet in the base currency, rounded there.
  if (from_ > 0) ExchangeAtRate(&converted, fromRate_, true);
  // 1000 from a currency at 1.5 into one at 2 becomes 1500 in the base currency, then 750.
  if (to_ > 0) ExchangeAtRate(&converted, toRate_, false);
  return converted;
}

String CurrencyName(short currency) {
  if (currency < 1) return String("");
  String name[1] = {String("")};
  const HINI settings = PrfOpen(kSettingsProfile);
  if (settings != 0) {
    PrfGetString(settings, kCurrenciesApp, GuiStr(currency), name, 1);
    PrfClose(settings);
  }
  return name[0].IsNull() ? String("") : GuiStrTrim(name[0]);
}

short CurrencyNamed(const String& name) {
  const String wanted = GuiStrTrim(name);
  if (wanted.IsEmpty()) return -1;
  const HINI settings = PrfOpen(kSettingsProfile);
  if (settings == 0) return -1;
  short found = -1;
  // The first key with a matching name wins; entries that cannot be read are passed over.
  for (const String& key : PrfKeyNames(settings, kCurrenciesApp)) {
    String stored[1] = {String("")};
    if (PrfGetString(settings, kCurrenciesApp, key, stored, 1) != 0 || stored[0].IsNull()) continue;
    const long long number = GuiVal(key).ToInt64();
    // The range is tested before the cast to short, which would turn a key of 65537 into currency
    // 1.
    if (GuiStrTrim(stored[0]) == wanted && number >= 1 && number <= 32767) {
      found = static_cast<short>(number);
      break;
    }
  }
  PrfClose(settings);
  return found;
}


void ExchangeForeign(Scaled* piAmount, String szRate, short bMultiply) {
  if (piAmount == nullptr || piAmount->IsZero()) return;
  ExchangeAtRate(piAmount, RateValue(szRate), bMultiply != 0);
}

bool ExchangeRateReads(const String& rate, bool stored) {
  const std::string& national = StoreModule().decimalSeparator.str();
  const std::string_view text = rate.view();
  bool digit = false, nonZero = false, separator = false;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    // The length of the decimal mark at this position, or 0 when there is none; a comma counts by
    // itself only in a stored rate.
    const std::size_t mark = c == '.' || (stored && c == ',') ? 1
                             : !national.empty() && text.substr(at, national.size()) == national ? national.size()
                                                                                                   : 0;
    if (c >= '0' && c <= '9') {
      digit = true;
      nonZero = nonZero || c != '0';
      ++at;
    } else if (mark > 0 && !separator) {
      separator = true;
      at += mark;
    } else {
      return false;
    }
  }
  // "0.00" and a lone separator fail here, while ".5" passes. A second separator, as in "1,234.5"
  // read as stored, has already failed above.
  return digit && nonZero;
}

DomesticRate::DomesticRate(HINI settings, short currency) {
  if (currency <= 0 || settings == 0) return;
  String rate[1] = {String()};
  // Unlike ReadRate, a missing rate leaves rate_ null, so Converts can tell "no rate" from a rate
  // of 1.00.
  if (PrfGetString(settings, kCurrencyRatesApp, GuiStr(currency), rate, 1) == 0) rate_ = rate[0];
}

DomesticRate DomesticRate::Of(short currency) {
  if (currency <= 0) return DomesticRate();
  const HINI settings = PrfOpen(kSettingsProfile);
  DomesticRate rate(settings, currency);
  if (settings != 0) PrfClose(settings);
  return rate;
}

Scaled DomesticRate::operator()(const Scaled& amount) const {
  Scaled converted = amount;
  // The rate's text is parsed again on each call; 15000 at 1.5 gives 22500.
  if (Converts()) ExchangeForeign(&converted, rate_, 1);
  return converted;
}

short ExchangeOnDragged(ProfileCache* phIni, short hFolder, short hAccountFrom, short hAccountTo,
                        _REC* pRec) {
  if (phIni == nullptr || pRec == nullptr) return kStoreRefused;
  // A profile opened here stays in the caller's cache for later calls.
  if (*phIni == 0) CardProfileOpen(phIni, hFolder);
  if (*phIni == 0) return kStoreRefused;

  // The target account is read first: its failure is the one reported.
  _ACCOUNT to;
  to.hAccount = hAccountTo;
  if (AccountRead(phIni, hFolder, &to) != kStoreOk) {
    errorlog(String("ExchangeOnDragged : AccountRead (") + GuiStr(hAccountTo) + String(") != 0"));
    return kStoreRefused;
  }
  _ACCOUNT from;
  from.hAccount = hAccountFrom;
  if (AccountRead(phIni, hFolder, &from) != kStoreOk) {
    errorlog(String("ExchangeOnDragged : AccountRead (") + GuiStr(hAccountFrom) + String(") != 0"));
    return kStoreRefused;
  }
  // Equal currencies return before the amount's text is parsed, so it stays exactly as it was
  // written.
  if (from.sCurrency == to.sCurrency) return kStoreOk;
  const ExchangePair pair(from.sCurrency, to.sCurrency);
  RecSetText(pRec->szAmount, pair.Convert(GuiVal(RecText(pRec->szAmount))).Text());
  return kStoreOk;
}
