/*
 * Compares, cuts, searches and trims byte texts and moves them between String and the fixed-width
 * fields of records. No state is kept: the transforms build a new String and hand a null argument
 * straight back, so null survives a chain of calls. Int positions and widths are brought into
 * range before they become unsigned sizes. The span forms of the field functions end in the
 * pointer forms.
 */
#include "platform/gui/core/String.h"

#include <algorithm>
#include <cstring>

int String::Compare(const String& a, const String& b) {
  // Two nulls are equal and null sorts before "", which the byte comparison below could not tell
  // apart since both hold no bytes.
  if (a.null_ || b.null_) return a.null_ == b.null_ ? 0 : (a.null_ ? -1 : 1);
  // memcmp compares as unsigned char: the byte order stored keys are sorted in.
  const std::size_t n = std::min(a.text_.size(), b.text_.size());
  if (n != 0) {
    const int c = std::memcmp(a.text_.data(), b.text_.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.text_.size() == b.text_.size()) return 0;
  return a.text_.size() < b.text_.size() ? -1 : 1;
}

namespace {

std::size_t Clamp(int v, std::size_t limit) {
  // Negative values must go before the cast, which would turn -1 into a huge size and so into
  // limit.
  if (v <= 0) return 0;
  return std::min(static_cast<std::size_t>(v), limit);
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The longest prefix of text of at most width bytes that does not end inside a UTF-8 sequence.
std::size_t Utf8SafeCut(std::string_view text, std::size_t width) {
  if (text.size() <= width) return text.size();
  // The first byte left out is a continuation byte only when the cut splits a sequence: then
  // cut back to that sequence's lead byte. A sequence is at most 4 bytes; more continuation
  // bytes in a row are no UTF-8, and such bytes are cut where the width falls.
  std::size_t lead = width;
  while (lead > 0 && width - lead < 4 && IsContinuationByte(static_cast<unsigned char>(text[lead]))) --lead;
  // The bytes E2 82 AC at width 2 walk lead back from 2 to 0, so nothing is copied rather than
  // part of a character. text[width] exists because the text is longer than width.
  if (IsContinuationByte(static_cast<unsigned char>(text[width])) &&
      !IsContinuationByte(static_cast<unsigned char>(text[lead])))
    return lead;
  return width;
}

}  // namespace

String GuiStrMid(const String& s, int start, int length) {
  if (s.IsNull()) return s;
  const std::size_t size = s.str().size();
  const std::size_t from = Clamp(start, size);
  // from is at most size, so size - from cannot wrap: start 4 and length 10 on "abcdef" give "ef".
  const std::size_t count = length < 0 ? size - from : std::min(static_cast<std::size_t>(length), size - from);
  return String(s.str().substr(from, count));
}

int GuiStrSearch(const String& s, const String& what, int start) {
  if (start < 0) start = 0;
  // A start equal to the length is let through, so an empty what is found at the very end.
  if (static_cast<std::size_t>(start) > s.str().size()) return -1;
  const std::size_t at = s.str().find(what.str(), static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

String GuiStrTrimLeft(const String& s) {
  if (s.IsNull()) return s;
  const std::size_t first = s.str().find_first_not_of(' ');
  return String(first == std::string::npos ? std::string() : s.str().substr(first));
}

String GuiStrTrimRight(const String& s) {
  if (s.IsNull()) return s;
  const std::size_t last = s.str().find_last_not_of(' ');
  return String(last == std::string::npos ? std::string() : s.str().substr(0, last + 1));
}

String GuiStrTrim(const String& s) { return GuiStrTrimLeft(GuiStrTrimRight(s)); }

std::vector<String> GuiStrFields(const String& text, char separator) {
  std::vector<String> fields;
  const std::string& s = text.str();
  for (std::size_t from = 0;;) {
    const std::size_t end = s.find(separator, from);
    // Each pass adds one field, even when no separator is left: "a;" split at ';' gives "a" and
    // "", and a null text gives one empty, non-null field.
    fields.emplace_back(s.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) return fields;
    from = end + 1;
  }
}

String GuiStrLeft(const String& s, int n) {
  if (s.IsNull()) return s;
  return String(s.str().substr(0, Clamp(n, s.str().size())));
}

String GuiStrRight(const String& s, int n) {
  if (s.IsNull()) return s;
  const std::size_t count = Clamp(n, s.str().size());
  return String(s.str().substr(s.str().size() - count));
}

String GuiStrUpper(const String& s) {
  if (s.IsNull()) return s;
  std::string t = s.str();
  // Fixed ASCII ranges instead of toupper keep the result independent of the locale.
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return String(std::move(t));
}

String GuiStrLower(const String& s) {
  if (s.IsNull()) return s;
  std::string t = s.str();
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return String(std::move(t));
}

int GuiStrLen(const String& s) { return s.Length(); }

void GuiStrFill(char* field, int width, const String& text) {
  if (field == nullptr || width <= 0) return;
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t n = Utf8SafeCut(text.view(), w);
  std::memcpy(field, text.str().data(), n);
  // Utf8SafeCut returns at most w, so the pad length cannot wrap.
  std::memset(field + n, ' ', w - n);
}

void GuiStrFill(std::span<char> field, const String& text) {
  GuiStrFill(field.data(), static_cast<int>(field.size()), text);
}

void GuiStrFill(std::span<std::byte> field, const String& text) {
  GuiStrFill(reinterpret_cast<char*>(field.data()), static_cast<int>(field.size()), text);
}

String GuiStrFromField(const char* field, int width) {
  if (field == nullptr || width <= 0) return String("");
  const void* nul = std::memchr(field, '\0', static_cast<std::size_t>(width));
  // Without a NUL the padding belongs to the text: "ab" filled into four bytes reads back with two
  // blanks, which GuiStrTrimRight removes.
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field)
                            : static_cast<std::size_t>(width);
  return String(std::string(field, n));
}

String GuiStrFromField(std::span<const std::byte> field) {
  return GuiStrFromField(reinterpret_cast<const char*>(field.data()), static_cast<int>(field.size()));
}
