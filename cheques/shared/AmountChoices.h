#pragma once
// The forms a cheque offers for its amount: in figures, five down to no asterisks before the
// amount (six entries); in words, one to five asterisks on both sides, then five down to one
// before, then the words alone (eleven entries).
#include <vector>

#include "platform/gui/core/String.h"

std::vector<String> AmountFigureChoices(const String& amount);
std::vector<String> AmountWordChoices(const String& words);
