// The one form of the suite's QIF amounts, written and read whatever the national settings.
#include "convert/QifForm.h"

#include <gmpxx.h>

#include "common/National.h"
#include "posting/settings/Imports.h"

NationalSettings QifAmountForm() {
  NationalSettings form;
  form.thousands = String("");
  form.decimal = String(".");
  form.digits = CommonNational().digits;
  return form;
}

namespace {

// Room for more decimals than any amount carries: the same text read with them shows whether
// the national number dropped any digit that is not 0.
constexpr int kMoreDecimals = 12;

}  // namespace

QifAmount QifAmountRead(const std::string& text, std::string* units) {
  NationalSettings form = QifAmountForm();
  form.thousands = String(",");
  std::string read;
  switch (ImportAmount(text, form, false, &read)) {
    case AmountRead::kNotAnAmount: return QifAmount::kNotAnAmount;
    case AmountRead::kTooLarge: return QifAmount::kTooLarge;
    case AmountRead::kRead: break;
  }
  NationalSettings finer = form;
  finer.digits = static_cast<std::int16_t>(form.digits + kMoreDecimals);
  std::string fine;
  if (ImportAmount(text, finer, false, &fine) != AmountRead::kRead) return QifAmount::kNotAnAmount;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, kMoreDecimals);
  if (mpz_class(fine, 10) != mpz_class(read, 10) * scale) return QifAmount::kTooManyDecimals;
  *units = read;
  return QifAmount::kRead;
}
