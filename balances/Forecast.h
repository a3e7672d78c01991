#pragma once
// The balance forecast of one account, computed apart from its windows: the account's
// transactions from the first day of the From month to the To date, the future occurrences
// of its postdated transactions, a month-end interest line at each month end when a rate is
// given, and then the running balance, the month-end interest and the amounts of postdated
// interest payments, line by line in date order. The lines come back in list order as
// detail lines; the forecast worker hands them to the detail list window in one batch.
#include <vector>

#include "balances/ListLines.h"
#include "balances/Module.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"

// Kinds of the lines of a forecast or range balance. A month-end line is known by its kind,
// never by its text, so a payee that happens to read like the placeholder stays a payee.
enum DetailLineKind : short {
  kLineTransaction = 0,
  kLineOccurrence = 1,
  kLineMonthEnd = 2,
};

struct DetailLine {
  String text;  // the detail line (nine TAB-separated fields)
  DetailLineKind kind = kLineTransaction;
};

// Payee of a month-end line until the balance pass names it.
inline constexpr const char* kMonthEndPlaceholder = "!interest!";
// Texts of the language module that name the month-end lines after the balance pass.
inline constexpr std::int32_t kTextInterestMinimum = 893, kTextInterest = 894;

struct ForecastInputs {
  short fromYear = 0, fromMonth = 0, fromDay = 0;  // as parsed; the listing starts at the month
  short toYear = 0, toMonth = 0, toDay = 0;
  bool minimumMonthly = false;  // interest on the month's minimum balance
  bool compound = false;        // month-end interest carries into the next month end
  Scaled rate1, rate2;          // rates as fractions (0.05 for 5 percent)
  Scaled minimumRequired;       // smallest units; chooses between the two rates
  Scaled carried;               // interest carried into the first month end (compound only)
};

enum ForecastResult : short {
  kForecastDone = 0,
  kForecastStopped = 1,  // the stop request was seen: the lines as far as they went
  kForecastNoFile = 2,   // the record set could not be opened: no lines
};

// Runs the listing and the balance pass for the library's card and account, watching the
// module's stop request. lines: the result in list order; widths: raised for every line.
short ForecastCompute(short card, short account, const ForecastInputs& in,
                      std::vector<DetailLine>* lines, DetailWidths* widths);

// The rate of a rate field. The field holds the digits that follow the decimal point shown
// in front of it ("05" is 0.05); a rate the user wrote as a percentage, with a "%" or a
// decimal separator ("4.5%", "4,5"), is that many percent (0.045), as written.
Scaled ForecastRateRead(const String& fieldText);
// What a rate field holds after it loses the focus: only digits, those after the decimal
// point of the rate that ForecastRateRead reads from the text ("4.5%" becomes "045").
String ForecastRateDigits(const String& fieldText);

// Brings a computed amount (in smallest units, with a fraction) back to whole smallest
// units as the forecast does: divided by 100 and read back as a decimal text of two
// decimals, rounded for credit card and liability accounts, truncated for the others.
Scaled ForecastRound(const Scaled& value, short accountType);

// The rate the minimum balance rule picks for a base: rate 1 below the minimum required,
// rate 2 at or above it; without a minimum, rate 1 when it is given, else rate 2.
Scaled ForecastRateForBase(const ForecastInputs& in, const Scaled& base);
