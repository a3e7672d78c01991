#pragma once
// The order of a sorted list box (LIT_SORTASCENDING): bytes compared with ASCII letters
// folded to capitals, so it never depends on the locale. A program that sorts many lines
// itself, to put them into a list at once, sorts them by this.
#include <string>

// Below 0 when a sorts before b, 0 when they are equal, above 0 after.
int WinListCompare(const std::string& a, const std::string& b);
