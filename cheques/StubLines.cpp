/*
 * Walks the text once, gathering characters into a line that is closed at a blank near the width
 * or at the width itself, and pads a short result at the end.
 */
#include "cheques/StubLines.h"

std::vector<String> StubItemLines(const String& text, short w, short c) {
  std::vector<String> lines;
  const std::string& s = text.str();
  const int n = text.Length();
  if (w <= 0 || n <= w) {
    lines.push_back(text.IsNull() ? String("") : text);
  } else {
    std::string line;
    int column = 0, breaks = 0;
    bool stopped = false;
    for (int i = 0; i < n && !stopped; ++i) {
      const char ch = s[static_cast<std::size_t>(i)];
      ++column;
      const auto take = [&] {
        lines.push_back(String(line));
        line.clear();
        column = 0;
        ++breaks;
      };
      if (ch == ' ') {
        // With w 20 a blank from column 17 on closes the line and is dropped; earlier blanks stay
        // in it.
        if (column >= w - 3) take();
        else line += ch;
      } else {
        line += ch;
        if (column == w) {
          take();
          while (i + 1 < n && s[static_cast<std::size_t>(i + 1)] != ' ') ++i;  // the rest of the word
          if (i + 1 < n) ++i;                                                   // and its blank
        }
      }
      stopped = c > 0 && breaks >= c;
    }
    if (!stopped && !line.empty()) lines.push_back(String(line));
    // The c-th break already left c lines, so no filling follows.
    if (stopped) return lines;
  }
  while (c > 0 && static_cast<int>(lines.size()) < c) lines.push_back(String(" "));
  return lines;
}
