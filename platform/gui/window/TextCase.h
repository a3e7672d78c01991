#pragma once
// Letter case of user texts by their characters: a UTF-8 text is decoded, each character
// takes its upper-case form and the text is encoded again, so no multi-byte character is cut
// or turned into another one (GuiStrUpper changes ASCII letters only).
#include "platform/gui/core/String.h"

// The null String stays null; bytes that are no UTF-8 come back as they were.
String GuiStrUpperText(const String& s);
