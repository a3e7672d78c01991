// The export's amount and date texts, put together in the line being written: a whole
// number of smallest units that fits 64 bits without GMP's text, a date without printf.
// Amounts in the file's one form (QifAmountForm), whatever the national settings.
#include <climits>

#include "common/Amounts.h"
#include "common/National.h"
#include "convert/Convert.h"
#include "convert/Export.h"
#include "convert/QifForm.h"
#include "posting/settings/QifFormat.h"
#include "store/Accounts.h"
#include "store/RecordSupport.h"

namespace {

void SignedAppend(std::string& out, long long units, const NationalSettings& nat) {
  UnitsToDollarAppend(out, units, kAmountSigned, nat);
}

// The stored text as GuiVal reads it when it is a sign and up to 18 digits alone (every
// amount the store writes): false for anything else.
bool StoredUnits(std::string_view text, long long* units) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *units = negative ? -v : v;
  return true;
}

void TwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

bool QifAmountTurned(short accountType) {
  return QifAmountsTurned(accountType, OptionChecked(kOptReverse));
}

void QifAmountAppend(std::string& out, const Scaled& amount, bool turned, const NationalSettings& nat) {
  const mpz_srcptr m = amount.Mantissa().get_mpz_t();
  if (amount.Scale() == 0 && mpz_fits_slong_p(m)) {
    const long units = mpz_get_si(m);
    if (!turned) return SignedAppend(out, units, nat);
    if (units != LONG_MIN) return SignedAppend(out, -units, nat);
  }
  // Beyond 64 bits: the whole number's own digits (a fraction of a smallest unit is not shown).
  const Scaled whole = (turned ? -amount : amount).Whole();
  const std::string digits = whole.Mantissa().get_str();
  const bool negative = !digits.empty() && digits[0] == '-';
  DollarDigitsAppend(out, negative, std::string_view(digits).substr(negative ? 1 : 0), kAmountSigned, nat);
}

String QifAmountText(const Scaled& amount, std::int16_t signMode) {
  std::string text;
  const bool negative = amount.Sign() < 0;
  QifAmountAppend(text, amount, false, QifAmountForm());
  if (negative && signMode != kAmountSigned) text.erase(0, 1);
  return String(std::move(text));
}

void QifRecordAmountAppend(std::string& out, const _REC& r, bool turned, const NationalSettings& nat) {
  long long units = 0;
  if (StoredUnits(RecTrimmed(r.szAmount), &units)) return SignedAppend(out, turned ? -units : units, nat);
  QifAmountAppend(out, RecAmount(r), turned, nat);
}

void QifDateAppend(std::string& out, short year, short month, short day) {
  if (month < 0 || month > 99 || day < 0 || day > 99 || year < 0 || year > 9999) {
    out += QifDateText(year, month, day).view();
    return;
  }
  // Month as it is, day right-aligned in two places, the year in two digits from 1970 to 2069
  // (they read back so) and in four otherwise.
  if (month >= 10) out += static_cast<char>('0' + month / 10);
  out += static_cast<char>('0' + month % 10);
  out += '/';
  out += day >= 10 ? static_cast<char>('0' + day / 10) : ' ';
  out += static_cast<char>('0' + day % 10);
  out += '/';
  if (year >= 1970 && year <= 2069) {
    TwoDigits(out, year % 100);
  } else {
    TwoDigits(out, year / 100);
    TwoDigits(out, year % 100);
  }
}

String QifAmountOf(const Scaled& stored, short accountType) {
  std::string text;
  QifAmountAppend(text, stored, QifAmountTurned(accountType), QifAmountForm());
  return String(std::move(text));
}
