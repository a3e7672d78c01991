/*
 * Builds count phrases from the language module's texts; CountText puts the number before the
 * words that CountWords picks.
 */
#include "common/Counts.h"

#include "store/LanguageText.h"

String CountWords(long long count, std::int32_t oneText, std::int32_t manyText) {
  return StrFromTable(count == 1 ? oneText : manyText);
}

String CountText(long long count, std::int32_t oneText, std::int32_t manyText) {
  return GuiStr(count) + String(" ") + CountWords(count, oneText, manyText);
}
