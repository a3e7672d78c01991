// The OFX statement reader: the file is one stream of tags and values, SGML (version 1,
// elements without end tags) and XML (version 2) alike; only the transactions' tags count.
// The transaction's type (TRNTYPE: CREDIT, DEBIT, CHECK, ...) is no code of the card: taken
// as one it stood in the number column, where a cheque number or nothing belongs.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/gui/core/Date.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kBadDateText = 2782, kBadAmountText = 2783, kCutText = 2784;
constexpr std::int32_t kNoStatementText = 2787, kBadNumberText = 2788, kLargeNumberText = 2789;

constexpr const char* kBlanks = " \t\r\n";

void UpperInPlace(std::string& s) {
  for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string Upper(std::string s) {
  UpperInPlace(s);
  return s;
}

// Trim and Upper without a copy.
void TrimUpperInPlace(std::string* s) {
  const auto b = s->find_first_not_of(kBlanks);
  if (b == std::string::npos) {
    s->clear();
    return;
  }
  s->erase(s->find_last_not_of(kBlanks) + 1);
  s->erase(0, b);
  UpperInPlace(*s);
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(kBlanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

// Character references of SGML and XML values.
std::string Unescape(std::string s) {
  if (s.find('&') == std::string::npos) return s;  // moved, not copied: a value may be long
  static const std::pair<const char*, char> kNames[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& [name, c] : kNames) {
        const std::size_t n = std::char_traits<char>::length(name);
        if (s.compare(i, n, name) == 0) {
          out += c, i += n, done = true;
          break;
        }
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}


// The working transaction while its tags arrive.
struct Working {
  ImportTransaction t;
  bool dated = false, amounted = false;
  int dateLine = 0, amountLine = 0;
  std::int32_t amountReason = kBadAmountText;
  String error;
};

void Reset(Working* w, int line) {
  *w = Working();
  w->t.line = line;
  RecSetText(w->t.rec.szAmount, "0");
}

// The character set the file names: its SGML header's CHARSET (ENCODING:UTF-8 naming
// UTF-8 whatever CHARSET says), or the XML declaration's encoding. Windows-1252 also for
// ISO-8859-1, whose bytes it reads alike but for 0x80 to 0x9F, which that set leaves to
// control characters no statement holds. Without a name: as a QIF file, UTF-8 when valid.
enum class Charset { kUnnamed, kUtf8, k1252 };

Charset Named(std::string name) {
  name = Upper(Trim(name));
  for (const char* quote : {"\"", "'"})
    if (name.size() >= 2 && name.front() == quote[0] && name.back() == quote[0]) name = name.substr(1, name.size() - 2);
  if (name == "UTF-8" || name == "UTF8") return Charset::kUtf8;
  if (name == "1252" || name == "WINDOWS-1252" || name == "CP1252" || name == "ISO-8859-1" || name == "8859-1" ||
      name == "ISO8859-1" || name == "LATIN1" || name == "LATIN-1")
    return Charset::k1252;
  return Charset::kUnnamed;
}

Charset FileCharset(const std::vector<std::string>& lines) {
  Charset charset = Charset::kUnnamed;
  for (const std::string& line : lines) {
    const std::string upper = Upper(Trim(line));
    if (upper.rfind("ENCODING:", 0) == 0 && Named(upper.substr(9)) == Charset::kUtf8) return Charset::kUtf8;
    if (upper.rfind("CHARSET:", 0) == 0) charset = Named(upper.substr(8));
    if (const auto at = upper.find("<?XML"); at != std::string::npos) {
      const auto enc = upper.find("ENCODING=", at);
      if (enc == std::string::npos) return Charset::kUtf8;  // XML's own default
      const auto end = upper.find_first_of(" ?", enc + 9);
      return Named(upper.substr(enc + 9, end == std::string::npos ? std::string::npos : end - enc - 9));
    }
    // The header ends where the tags begin.
    if (upper.find('<') != std::string::npos) break;
  }
  return charset;
}

std::string Decoded(const std::string& value, Charset charset) {
  return charset == Charset::k1252 ? ImportFrom1252(value) : ImportText(value);
}

}  // namespace

ImportResult OfxRead(const std::vector<std::string>& lines, const NationalSettings& national,
                     const short* stop) {
  ImportResult result;
  const Charset charset = FileCharset(lines);
  Working w;
  Reset(&w, 0);
  bool inTransaction = false, ended = false;
  int lastLine = 0;

  auto refuse = [&](int line, std::int32_t reason) {
    if (result.error.IsNull()) result.error = ImportRefusal(line, reason);
  };
  // The tag is made its compare form in place (the caller clears it next): a statement has
  // several tags a transaction, and each copy of one was an allocation.
  auto process = [&](std::string& name, const std::string& raw, int line) {
    if (!name.empty() && name.back() == '2') name.pop_back();
    TrimUpperInPlace(&name);
    std::string_view tag = name;
    if (tag == "PAYEE" || tag == "PAYEEID") tag = "NAME";
    // Decoded only for the tags that take a value: most tags of a statement take none.
    std::string value;
    static constexpr std::string_view kValued[] = {"DTPOSTED", "REFNUM", "CHECKNUM", "TRNAMT", "NAME", "MEMO"};
    if (std::any_of(std::begin(kValued), std::end(kValued), [&](std::string_view t) { return tag == t; }))
      value = Decoded(Unescape(Trim(raw)), charset);
    if (tag == "STMTTRN") {
      // A transaction starts with nothing of what stood before it.
      Reset(&w, line);
      inTransaction = true;
    } else if (tag == "DTPOSTED") {
      w.dateLine = line;
      w.dated = false;
      if (value.size() >= 8 && std::all_of(value.begin(), value.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
        const int y = std::stoi(value.substr(0, 4)), mo = std::stoi(value.substr(4, 2)), d = std::stoi(value.substr(6, 2));
        if (y > 1900 && GuiDateValid(y, mo, d)) {
          w.t.rec.sYear = static_cast<short>(y);
          w.t.rec.sMonth = static_cast<short>(mo);
          w.t.rec.sDay = static_cast<short>(d);
          w.dated = true;
        }
      }
    } else if (tag == "REFNUM") {
      // A bank's reference is a cheque number only when it is one as written: never cut to
      // another.
      std::int32_t cheque = 0;
      if (w.t.rec.lCheq == 0 && QifNumberRead(value, &cheque) == QifNumber::kCheque) w.t.rec.lCheq = cheque;
    } else if (tag == "CHECKNUM") {
      std::int32_t cheque = 0;
      const QifNumber read = QifNumberRead(value, &cheque);
      w.t.rec.lCheq = cheque;
      if (read == QifNumber::kNotANumber) refuse(line, kBadNumberText);
      else if (read == QifNumber::kTooLarge) refuse(line, kLargeNumberText);
    } else if (tag == "TRNAMT") {
      std::string units;
      w.amountLine = line;
      const AmountRead read = ImportAmount(value, national, true, &units);
      w.amountReason = ImportAmountRefused(read, units);
      w.amounted = w.amountReason == 0;
      if (w.amounted) RecSetText(w.t.rec.szAmount, String(units));
    } else if (tag == "NAME") {
      RecSetText(w.t.rec.szPayee, String(value));
    } else if (tag == "MEMO") {
      RecSetText(w.t.rec.szMemo, String(value));
    } else if (tag == "/STMTTRN") {
      // An end without its start is refused at the end's own line.
      const int start = w.t.line ? w.t.line : line;
      if (!w.dated) refuse(w.dateLine ? w.dateLine : start, kBadDateText);
      else if (!w.amounted) refuse(w.amountLine ? w.amountLine : start, w.amountReason);
      else result.items.push_back(std::move(w.t));
      Reset(&w, line);
      inTransaction = false;
    } else if (tag == "/OFX") {
      ended = true;
    }
  };

  std::string tag, value;
  bool inTag = false, inValue = false;
  int tagLine = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (*stop) {
      result.stopped = true;
      return result;
    }
    const std::string& text = lines[n];
    const int line = static_cast<int>(n) + 1;
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) lastLine = line;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '<') {
        if (!tag.empty()) process(tag, value, tagLine);
        tag.clear();
        value.clear();
        inTag = true;
        inValue = false;
        tagLine = line;
        ++i;
      } else if (c == '>' && inTag) {
        inValue = true;
        inTag = false;
        ++i;
      } else {
        // The characters up to the next one that counts, taken at once: a value may be
        // megabytes long.
        std::size_t end = i;
        if (inTag) {
          while (end < text.size() && text[end] != '<' && text[end] != '>') ++end;
        } else {
          end = std::min(text.find('<', i), text.size());
        }
        if (inTag) tag.append(text, i, end - i);
        else if (inValue) value.append(text, i, end - i);
        i = end;
      }
    }
    if (inValue) value += ' ';  // a line end inside a value
  }
  if (!tag.empty() && !inTag) process(tag, value, tagLine);
  // A file without a single tag (empty, or a header alone) holds no statement; one cut
  // short ends in the middle of a transaction or before the statement's end.
  if (tagLine == 0) result.error = ImportRefusalWhole(kNoStatementText);
  if (result.error.IsNull() && (inTransaction || inTag || !ended)) refuse(std::max(lastLine, 1), kCutText);
  if (!result.error.IsNull()) result.items.clear();
  return result;
}
