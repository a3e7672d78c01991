/*
 * Gives one spelling and one parsing of each QIF element, so that what is written can be read
 * back. A register header goes through QifRegisterWord to get its type word and then through
 * QifTypeOfWord to get the account type; QifTypeWord goes the other way through the same table.
 * The functions keep no state and report bad input by their result, never by a message.
 */
#include "posting/settings/QifFormat.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "store/Accounts.h"

namespace {

// The position in kTypeWords is the account type, so the order of the entries must not change. The
// read form must be upper case, since only the file's word is converted before comparing.
struct TypeWord {
  const char* written;
  const char* read;
};
constexpr TypeWord kTypeWords[] = {
    {"Bank", "BANK"}, {"CCard", "CCARD"}, {"Cash", "CASH"}, {"Oth A", "OTH A"}, {"Oth L", "OTH L"}, {"Invst", "INVST"},
};
constexpr short kTypeCount = static_cast<short>(std::size(kTypeWords));

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters pass through
// untouched.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

String QifTypeWord(short accountType) {
  if (accountType < 0 || accountType >= kTypeCount) return String();
  return String(kTypeWords[accountType].written);
}

// The whole word must match: "Bank " with a trailing blank gives -1.
short QifTypeOfWord(const std::string& word) {
  std::string upper = word;
  for (char& c : upper) c = Upper(c);
  for (short t = 0; t < kTypeCount; ++t)
    if (upper == kTypeWords[t].read) return t;
  return -1;
}

bool QifAmountsTurned(short accountType, bool reverse) { return AccountKeepsOwed(accountType) && !reverse; }

bool QifStartsWith(const std::string& line, const char* head) {
  std::size_t i = 0;
  for (; head[i] != 0; ++i)
    if (i >= line.size() || Upper(line[i]) != head[i]) return false;
  return true;
}

bool QifRegisterWord(const std::string& line, std::string* word) {
  // The rest of the line is handed over untrimmed.
  if (QifStartsWith(line, "!TYPE:")) *word = line.substr(6);
  else if (QifStartsWith(line, "TYPE:")) *word = line.substr(5);
  else return false;
  return true;
}

String QifDateText(short year, short month, short day) {
  char text[24];
  // Two digits read back as 1970 to 2069; any other year is written whole.
  if (year >= 1970 && year <= 2069) std::snprintf(text, sizeof text, "%d/%2d/%02d", month, day, year % 100);
  else std::snprintf(text, sizeof text, "%d/%2d/%04d", month, day, year);
  return String(text);
}

QifNumber QifNumberRead(const std::string& text, std::int32_t* cheque) {
  *cheque = 0;
  const auto b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return QifNumber::kCode;
  const std::string t = text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (std::all_of(t.begin(), t.end(), digit)) {
    const auto first = t.find_first_not_of('0');
    // "0" is no cheque number: the code of that name.
    if (first == std::string::npos) return QifNumber::kCode;
    // Checked before std::stoll, which throws on a number beyond its range. Leading zeros do not
    // count: "0002147483648" has ten digits left, passes here and is refused by the INT32_MAX
    // test.
    if (t.size() - first > 10) return QifNumber::kTooLarge;
    const long long v = std::stoll(t.substr(first));
    if (v > INT32_MAX) return QifNumber::kTooLarge;
    *cheque = static_cast<std::int32_t>(v);
    return QifNumber::kCheque;
  }
  // A signed or broken number ("-5", "1.5", "1,000") would be stored as another one.
  std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  bool digits = false;
  for (; i < t.size(); ++i) {
    if (digit(t[i])) digits = true;
    else if (t[i] != '.' && t[i] != ',' && t[i] != ' ') break;
  }
  // "-5" gets to the end with a digit seen; "1.5A" stops at the A and "-" has no digit, so both
  // are codes.
  if (digits && i == t.size()) return QifNumber::kNotANumber;
  return QifNumber::kCode;
}

String QifBudgetLine(const String& amount) {
  constexpr int kWidth = 32;
  // "12.50" gets 27 blanks; a longer amount makes pad negative, which counts as none.
  const int pad = kWidth - amount.Length();
  return String("B") + String(std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ')) + amount;
}
