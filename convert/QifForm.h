#pragma once
// What the suite's QIF files hold beyond the format: the one form of their amounts, and the
// lines of the suite's own.
//
// Amounts are written in one form whatever the national settings, so that a file written
// under any settings reads back under any other and other programs read it: an optional "-",
// the digits without groups, "." and the national number of decimals ("-1234.50"). The
// reader takes that form and the usual others ("1,234.50", "1.234,50", "-84,20": the later
// of two separators, or a lone one before other than three digits, is the decimal point),
// and refuses an amount with more decimals than the national number rather than round it.
//
// The lines of the suite's own that its QIF files carry beside the format's, for what QIF has
// no field for: one letter ("Y") that other programs pass over as unknown, then a tag letter
// and the value. The suite's reader takes them where they stand; a file without them (another
// program's, an older export) reads as before.
//
//   account record    "YC" + the currency's name (a foreign-currency account)
//   category record   "YB" + year (0: no particular year), frequency, weekday and the twelve
//                     budgets, blank-separated, amounts in the file's one form; one line a year
//   register record   "YN" + the code, when "N" holds the cheque number
//   split line        "YP" + its payee, "YT" its tax mark
#include <string>

#include "shared/amounts/National.h"

// The settings the file's amounts are written under: no groups, ".", the national decimals.
NationalSettings QifAmountForm();

enum class QifAmount {
  kRead,
  kNotAnAmount,
  kTooManyDecimals,  // more decimals than the national number: never rounded
  kTooLarge,
};
// An amount of the file as whole smallest units in the Scaled text form ("-1234").
QifAmount QifAmountRead(const std::string& text, std::string* units);

inline constexpr char kQifOwnLine = 'Y';
enum QifOwnTagLetter : char {
  kQifOwnCurrency = 'C', kQifOwnBudget = 'B', kQifOwnCode = 'N', kQifOwnPayee = 'P', kQifOwnTax = 'T',
};

// The tag of an own line's value (the text behind "Y"), in capitals; 0 for none.
inline char QifOwnTag(const std::string& value) {
  if (value.empty()) return 0;
  const char c = value[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// The letters an own line of that tag begins with ("YB").
inline std::string QifOwnPrefix(char tag) { return std::string{kQifOwnLine, tag}; }
// The value behind the tag.
inline std::string QifOwnValue(const std::string& value) { return value.size() > 1 ? value.substr(1) : std::string(); }
