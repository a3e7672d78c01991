#include "cheques/shared/AmountInWords.h"

#include <string>
#include <vector>

#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextBeforeOne = 833;  // 834 is one, 853 twenty
constexpr std::int32_t kTextThirty = 854;     // to 860, ninety
constexpr std::int32_t kTextHundred = 728;    // 729 to 734: thousand, million, ...
constexpr std::int32_t kTextAnd = 725;
constexpr int kGroups = 8;
constexpr int kScaledPositions = 6;

using Group = std::vector<int>;  // digit values, most significant first

int GroupValue(const Group& g) {
  int v = 0;
  for (int d : g) v = v * 10 + d;
  return v;
}

bool StartsAt(const std::string& text, std::size_t at, const String& what) {
  return !what.IsEmpty() && text.compare(at, what.str().size(), what.str()) == 0;
}

// The integer part's groups. Input that does not follow the format - no thousands
// separator, or a group of more than three digits - is grouped by threes from the right, so
// each group keeps to three digits; of more than eight groups the last eight are kept, the
// ones whose scale words exist.
std::vector<Group> IntegerGroups(const String& amount, const ChequeNational& national) {
  const std::string& text = amount.str();
  std::vector<Group> groups(1);
  for (std::size_t at = 0; at < text.size();) {
    if (StartsAt(text, at, national.thousands)) {
      groups.emplace_back();
      at += national.thousands.str().size();
      continue;
    }
    if (StartsAt(text, at, national.decimal)) break;
    const char c = text[at++];
    groups.back().push_back(c >= '0' && c <= '9' ? c - '0' : 0);
  }
  bool regroup = national.thousands.IsEmpty();
  for (const Group& g : groups) regroup = regroup || g.size() > 3;
  if (regroup) {
    Group all;
    for (const Group& g : groups) all.insert(all.end(), g.begin(), g.end());
    groups.clear();
    std::size_t at = 0;
    for (std::size_t size = all.size() % 3 == 0 ? 3 : all.size() % 3; at < all.size(); at += size, size = 3)
      groups.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                          all.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  if (groups.size() > kGroups) groups.erase(groups.begin(), groups.end() - kGroups);
  return groups;
}

}  // namespace

String NumberWord(short n) {
  if (n >= 1 && n <= 20) return StrFromTable(kTextBeforeOne + n);
  if (n >= 30 && n <= 90 && n % 10 == 0) return StrFromTable(kTextThirty + (n - 30) / 10);
  return String("");
}

String GroupInWords(short n) {
  if (n <= 19) return NumberWord(n);
  if (n <= 99) {
    const short tens = static_cast<short>(n / 10 * 10), units = static_cast<short>(n % 10);
    return units == 0 ? NumberWord(n) : NumberWord(tens) + "-" + NumberWord(units);
  }
  if (n > 999) return String("");
  const String hundreds = NumberWord(static_cast<short>(n / 100)) + " " + StrFromTable(kTextHundred);
  const short rest = static_cast<short>(n % 100);
  return rest == 0 ? hundreds : hundreds + " " + GroupInWords(rest);
}

String AmountInWords(const String& amount, const ChequeNational& national) {
  const std::vector<Group> groups = IntegerGroups(amount, national);
  String words("");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const int value = GroupValue(groups[i]);
    // A group of zeros adds nothing, its scale word included: 1,000,000 is one million.
    if (value == 0) continue;
    String w = GroupInWords(static_cast<short>(value));
    const int position = static_cast<int>(groups.size() - 1 - i);
    if (position >= 1 && position <= kScaledPositions) w = w + " " + StrFromTable(kTextHundred + position);
    words = words + " " + w;
  }
  words = GuiStrTrim(words);
  if (national.digits > 0) {
    words = words + " " + StrFromTable(kTextAnd) + " " + GuiStrRight(amount, national.digits) + "/1" +
            String(std::string(static_cast<std::size_t>(national.digits), '0'));
  }
  return words;
}

String AmountInWords(const String& amount) { return AmountInWords(amount, ChequeState().national); }
