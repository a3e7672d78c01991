#pragma once
// How one stub item's text becomes lines: broken at a blank near the line length w, a word
// that does not fit cut at w and its rest dropped, no more than c breaks, and filled with
// blank lines up to c. w 0 leaves the text whole; c 0 takes as many lines as the text needs.
#include <vector>

#include "platform/gui/core/String.h"

std::vector<String> StubItemLines(const String& text, short width, short count);
