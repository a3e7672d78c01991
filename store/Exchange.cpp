#include "store/Exchange.h"

#include <string>

#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "shared/amounts/Rounding.h"

namespace {

String ReadRate(HINI hIni, short currency) {
  String rate[1] = {String(kDefaultRate)};
  if (hIni != 0) PrfGetString(hIni, kCurrencyRatesApp, GuiStr(currency), rate, 1);
  return rate[0];
}

void ConvertRecordAmount(_REC* pRec, const String& rate, short bMultiply) {
  Scaled amount = GuiVal(RecText(pRec->szAmount));
  ExchangeForeign(&amount, rate, bMultiply);
  RecSetText(pRec->szAmount, amount.Text());
}

}  // namespace

void ExchangeForeign(Scaled* piAmount, String szRate, short bMultiply) {
  if (piAmount == nullptr || piAmount->IsZero()) return;
  const StoreModuleData& module = StoreModule();
  const int digits = module.decimalDigits > 0 ? module.decimalDigits : 0;

  // The stored whole number as its decimal value: 1234 with two decimals is 12.34.
  const Scaled whole = piAmount->Whole();
  const Scaled value(whole.Mantissa(), digits);

  // Rates are kept as they were typed, under the national settings of that day: with the
  // national separator, the point, or (typed under settings that have since followed another
  // locale) the comma. A rate holds no grouping, so each of them can only be its point.
  const std::string& separator = module.decimalSeparator.str();
  std::string text;
  const std::string_view rateText = szRate.view();
  for (std::size_t at = 0; at < rateText.size();) {
    if (!separator.empty() && rateText.substr(at, separator.size()) == separator) {
      text += '.';
      at += separator.size();
    } else {
      text += rateText[at] == ',' ? '.' : rateText[at];
      ++at;
    }
  }
  const Scaled rate = GuiVal(String(text));
  if (rate.IsZero()) return;

  const Scaled converted = bMultiply != 0 ? value * rate : value / rate;
  // Only the first dropped digit is looked at: 0.1259 gives 0.12, 0.005 gives 0.
  *piAmount = Scaled(RoundByFirstDroppedDigit(converted, digits).Mantissa(), 0);
}

DomesticRate::DomesticRate(HINI settings, short currency) {
  if (currency <= 0 || settings == 0) return;
  String rate[1] = {String()};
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
  if (Converts()) ExchangeForeign(&converted, rate_, 1);
  return converted;
}

short ExchangeOnDragged(ProfileCache* phIni, short hFolder, short hAccountFrom, short hAccountTo,
                        _REC* pRec) {
  if (phIni == nullptr || pRec == nullptr) return kStoreRefused;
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
  if (from.sCurrency == to.sCurrency) return kStoreOk;

  const HINI settings = PrfOpen(kSettingsProfile);
  const short f = from.sCurrency, t = to.sCurrency;
  if (f > 0 && t == 0) {
    ConvertRecordAmount(pRec, ReadRate(settings, f), 1);
  } else if (f == 0 && t > 0) {
    ConvertRecordAmount(pRec, ReadRate(settings, t), 0);
  } else {
    // Two foreign currencies meet in the base currency, rounded there.
    ConvertRecordAmount(pRec, ReadRate(settings, f), 1);
    ConvertRecordAmount(pRec, ReadRate(settings, t), 0);
  }
  if (settings != 0) PrfClose(settings);
  return kStoreOk;
}
