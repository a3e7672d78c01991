// The QIF statement reader: the transactions of the file's first account section of a
// known kind; lists of categories, classes, accounts or memorized items are not read.
#include <climits>
#include <cstdlib>

#include "platform/gui/core/Date.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kMonthDayYearText = 809, kLineText = 2781;
constexpr std::int32_t kBadDateText = 2782, kBadAmountText = 2783, kCutText = 2784;
constexpr std::int32_t kNoSectionText = 2786, kBadNumberText = 2788, kLargeNumberText = 2789;

std::string Upper(std::string s) {
  for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The account kinds whose section is imported (bank, credit card, cash, asset, liability,
// investment): the word of the header's first eight characters.
bool KnownSection(const std::string& line) {
  std::string word;
  return QifRegisterWord(line, &word) && QifTypeOfWord(word.substr(0, 8)) >= 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


}  // namespace

int QifDate(const std::string& field, short* year, short* month, short* day, short order) {
  std::vector<std::string> parts(1);
  bool separated = false;
  for (char c : field) {
    if (IsDigit(c) || c == ' ') parts.back() += c;
    else separated = true, parts.emplace_back();
  }
  int m = 0, d = 0, y = 0;
  if (separated) {
    // Each field by its separators: "1/5/01" and "1/ 5'20" alike.
    for (std::string& p : parts) p = Trim(p);
    // What follows the third part is no part of the date ("1/2/3/4" is 2 January 2003).
    if (parts.size() < 3) return 2;
    parts.resize(3);
    for (const std::string& p : parts)
      if (p.empty() || p.size() > 4 || p.find(' ') != std::string::npos) return 2;
    // A first field of four digits can only be a year: year, month and day ("2024-01-15").
    const int p1 = std::stoi(parts[0]), p2 = std::stoi(parts[1]), p3 = std::stoi(parts[2]);
    switch (order) {
      case kQifDayMonthYear: d = p1, m = p2, y = p3; break;
      case kQifYearMonthDay: y = p1, m = p2, d = p3; break;
      case kQifYearDayMonth: y = p1, d = p2, m = p3; break;
      default:
        if (parts[0].size() == 4) y = p1, m = p2, d = p3;
        else m = p1, d = p2, y = p3;
        break;
    }
  } else {
    // By position: month, day and year of two digits each (four for the year), a blank
    // holding a place as 0.
    std::string digits;
    for (char c : parts[0]) digits += c == ' ' ? '0' : c;
    if (digits.size() != 6 && digits.size() != 8) return 2;
    m = std::stoi(digits.substr(0, 2)), d = std::stoi(digits.substr(2, 2)), y = std::stoi(digits.substr(4));
  }
  if (y < 100) y += y <= 69 ? 2000 : 1900;
  *year = static_cast<short>(y), *month = static_cast<short>(m), *day = static_cast<short>(d);
  return y > 1900 && GuiDateValid(y, m, d) ? 0 : 1;
}

ImportResult QifRead(const std::vector<std::string>& lines, const NationalSettings& national,
                     const short* stop) {
  ImportResult result;
  auto refuse = [&](String message) {
    result.items.clear();
    result.error = message;
    return result;
  };
  std::size_t n = 0;
  // The section header.
  for (;; ++n) {
    if (*stop) {
      result.stopped = true;
      return result;
    }
    // A file in which nothing could be imported says so, rather than ending in silence.
    if (n >= lines.size()) return refuse(ImportRefusalWhole(kNoSectionText));
    if (KnownSection(lines[n])) break;
  }
  // The section's lines, to the next header of any kind.
  struct Line {
    std::string text;
    int number;
  };
  std::vector<Line> section;
  for (++n; n < lines.size(); ++n) {
    if (*stop) {
      result.stopped = true;
      return result;
    }
    const std::string text = ImportText(Trim(lines[n]));
    if (text.empty()) continue;
    if (text[0] == '!' || QifStartsWith(text, "TYPE:") || QifStartsWith(text, "OPTION:")) break;
    section.push_back({text, static_cast<int>(n) + 1});
  }

  auto fresh = [] {
    ImportTransaction t;
    RecSetText(t.rec.szAmount, "0");
    return t;
  };
  ImportTransaction t = fresh();
  bool open = false, dated = false, amounted = false;
  int lastLine = 0;
  for (const Line& l : section) {
    if (*stop) {
      result.stopped = true;
      return result;
    }
    const char code = Upper(l.text.substr(0, 1))[0];
    const std::string field = l.text.substr(1);
    lastLine = l.number;
    if (code != '^' && field.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (!open) t.line = l.number;
    switch (code) {
      case 'D': {
        short y = 0, m = 0, d = 0;
        const int read = QifDate(field, &y, &m, &d);
        // The date is quoted as the file has it: the fields read from it may be in
        // another order than the user wrote.
        if (read == 1)
          return refuse(StrFromTable(kMonthDayYearText) + " (" + String(Trim(field)) + ").\n" +
                        StrFromTable(kLineText) + " " + GuiStr(l.number) + ".");
        if (read == 2) return refuse(ImportRefusal(l.number, kBadDateText));
        t.rec.sYear = y, t.rec.sMonth = m, t.rec.sDay = d;
        dated = true;
        break;
      }
      case 'T': {
        std::string units;
        const AmountRead read = ImportAmount(field, national, false, &units);
        if (const std::int32_t reason = ImportAmountRefused(read, units)) return refuse(ImportRefusal(l.number, reason));
        RecSetText(t.rec.szAmount, String(units));
        amounted = true;
        break;
      }
      case 'C':
        if (Upper(Trim(field)) == "X") t.rec.bCleared = 1;
        break;
      case 'N': {
        std::int32_t cheque = 0;
        switch (QifNumberRead(field, &cheque)) {
          case QifNumber::kCheque: t.rec.lCheq = cheque; break;
          case QifNumber::kCode: t.code = String(Trim(field)); break;
          case QifNumber::kNotANumber: return refuse(ImportRefusal(l.number, kBadNumberText));
          case QifNumber::kTooLarge: return refuse(ImportRefusal(l.number, kLargeNumberText));
        }
        break;
      }
      case 'P':
        RecSetText(t.rec.szPayee, String(field));
        break;
      case 'M':
        RecSetText(t.rec.szMemo, String(field));
        break;
      case '^':
        if (!dated) return refuse(ImportRefusal(t.line ? t.line : l.number, kBadDateText));
        if (!amounted) return refuse(ImportRefusal(t.line ? t.line : l.number, kBadAmountText));
        result.items.push_back(t);
        t = fresh();
        open = dated = amounted = false;
        continue;
      default:
        break;
    }
    open = true;
  }
  // The file ends inside a transaction: cut short.
  if (open) return refuse(ImportRefusal(lastLine, kCutText));
  return result;
}
