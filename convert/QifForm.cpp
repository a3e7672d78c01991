// The one form of the suite's QIF amounts, written and read whatever the national settings.
#include "convert/QifForm.h"

#include "common/National.h"
#include "posting/settings/Imports.h"

NationalSettings QifAmountForm() {
  NationalSettings form;
  form.thousands = String("");
  form.decimal = String(".");
  // Only the number of decimals follows the national settings, and it is asked for anew at each
  // call.
  form.digits = CommonNational().digits;
  return form;
}

QifAmount QifAmountRead(const std::string& text, std::string* units) {
  NationalSettings form = QifAmountForm();
  // The comma goes into this local copy alone: amounts are written without groups, but another
  // program's file may hold "1,234.50".
  form.thousands = String(",");
  // The units land here first, so a refused amount leaves the caller's text as it was.
  std::string read;
  switch (ImportAmount(text, form, false, &read)) {
    case AmountRead::kNotAnAmount: return QifAmount::kNotAnAmount;
    case AmountRead::kTooLarge: return QifAmount::kTooLarge;
    case AmountRead::kTooManyDecimals: return QifAmount::kTooManyDecimals;
    case AmountRead::kRead: break;
  }
  *units = read;
  return QifAmount::kRead;
}
