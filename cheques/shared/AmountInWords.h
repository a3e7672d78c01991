#pragma once
// The amount of a cheque in words, in the wording of the language module: the whole units
// group by group of three digits with their scale words, then the joining word and the
// decimals over their power of ten ("56/100"). Only blanks, the hyphen between tens and units
// and the fraction are added here; nothing is capitalised or padded. Safe on any thread.
#include "platform/gui/core/String.h"
#include "cheques/shared/ChequePrinter.h"

// The word of 1 to 20 and of the tens 30 to 90; the empty text for any other number.
String NumberWord(short n);
// The words of one group, 0 to 999 (0 gives the empty text).
String GroupInWords(short n);
// The amount text as the amount formatter writes it without sign (integer digits grouped by
// the thousands separator, the decimal separator and the decimals), under the national
// settings given, or the program's own.
String AmountInWords(const String& amount, const ChequeNational& national);
String AmountInWords(const String& amount);
