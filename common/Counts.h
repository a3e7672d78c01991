#pragma once
// A count and the thing counted, as windows show it ("1 account loaded.", "12 accounts
// loaded."). The language module holds the words for one thing and for several; this is the
// one place that says which a count takes.
#include <cstdint>

#include "platform/gui/core/String.h"

// Text oneText of the language module when count is 1, else text manyText (0, -1 and 2 take
// the words for several, as "0 accounts" does).
String CountWords(long long count, std::int32_t oneText, std::int32_t manyText);
// The count, a blank and its words: "1 account loaded.", "3 transactions".
String CountText(long long count, std::int32_t oneText, std::int32_t manyText);
