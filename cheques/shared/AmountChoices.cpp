/*
 * Builds the selectable forms of a cheque amount by putting rows of asterisks around the text.
 */
#include "cheques/shared/AmountChoices.h"

#include <string>

namespace {

// n must not be negative: the cast would turn it into a huge length.
String Stars(int n) { return String(std::string(static_cast<std::size_t>(n), '*')); }

}  // namespace

std::vector<String> AmountFigureChoices(const String& amount) {
  std::vector<String> c;
  for (int i = 5; i >= 0; --i) c.push_back(Stars(i) + amount);
  return c;
}

std::vector<String> AmountWordChoices(const String& words) {
  std::vector<String> c;
  for (int i = 1; i <= 5; ++i) c.push_back(Stars(i) + words + Stars(i));
  for (int i = 5; i >= 0; --i) c.push_back(Stars(i) + words);
  return c;
}
