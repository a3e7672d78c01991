#include "posting/settings/QifFormat.h"

#include <cstdio>

namespace {

struct TypeWord {
  const char* written;
  const char* read;
};
constexpr TypeWord kTypeWords[] = {
    {"Bank", "BANK"}, {"CCard", "CCARD"}, {"Cash", "CASH"}, {"Oth A", "OTH A"}, {"Oth L", "OTH L"}, {"Invst", "INVST"},
};
constexpr short kTypeCount = static_cast<short>(std::size(kTypeWords));

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

String QifTypeWord(short accountType) {
  if (accountType < 0 || accountType >= kTypeCount) return String();
  return String(kTypeWords[accountType].written);
}

short QifTypeOfWord(const std::string& word) {
  std::string upper = word;
  for (char& c : upper) c = Upper(c);
  for (short t = 0; t < kTypeCount; ++t)
    if (upper == kTypeWords[t].read) return t;
  return -1;
}

bool QifStartsWith(const std::string& line, const char* head) {
  std::size_t i = 0;
  for (; head[i] != 0; ++i)
    if (i >= line.size() || Upper(line[i]) != head[i]) return false;
  return true;
}

bool QifRegisterWord(const std::string& line, std::string* word) {
  if (QifStartsWith(line, "!TYPE:")) *word = line.substr(6);
  else if (QifStartsWith(line, "TYPE:")) *word = line.substr(5);
  else return false;
  return true;
}

String QifDateText(short year, short month, short day) {
  char text[24];
  std::snprintf(text, sizeof text, "%d/%2d/%02d", month, day, ((year % 100) + 100) % 100);
  return String(text);
}

String QifBudgetLine(const String& amount) {
  constexpr int kWidth = 32;
  const int pad = kWidth - amount.Length();
  return String("B") + String(std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ')) + amount;
}
