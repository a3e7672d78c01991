#pragma once
// The runtime's owning text value. Every window, record and profile call of the suite passes
// text as a String, so it must keep what the callers rely on:
//   - the null value differs from the empty text: both have length 0, but null == null only,
//     null != "", and null sorts before every other text (a null name makes a profile call
//     fail, while an empty one is a valid name);
//   - comparisons are byte-wise unsigned (texts are the bytes the user typed, UTF-8), so the
//     sort order of keys in stored files does not depend on the locale;
//   - c_str() of the null value is "" so that C calls never see a null pointer.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Scaled;  // exact decimal, platform/gui/core/Scaled.h

class String {
 public:
  String() = default;                                      // the null value
  String(const char* s) : null_(s == nullptr), text_(s ? s : "") {}  // nullptr gives null
  String(const char* s, std::size_t n) : null_(s == nullptr), text_(s ? std::string(s, n) : std::string()) {}
  String(std::string s) : null_(false), text_(std::move(s)) {}
  String(std::string_view s) : null_(false), text_(s) {}
  String(std::nullptr_t) {}                                // null

  static String Null() { return String(); }

  bool IsNull() const { return null_; }
  bool IsEmpty() const { return text_.empty(); }           // true for null and ""
  int Length() const { return static_cast<int>(text_.size()); }
  const char* c_str() const { return text_.c_str(); }      // "" for null
  const std::string& str() const { return text_; }         // "" for null
  std::string_view view() const { return text_; }
  // Byte at index i (0-based); 0 when out of range.
  char operator[](int i) const {
    return (i >= 0 && i < Length()) ? text_[static_cast<std::size_t>(i)] : '\0';
  }

  // Appending to the null value gives a non-null text; null += null stays null.
  String& operator+=(const String& other) {
    if (!other.null_) null_ = false;
    text_ += other.text_;
    return *this;
  }
  friend String operator+(String a, const String& b) { a += b; return a; }

  friend bool operator==(const String& a, const String& b) {
    return a.null_ == b.null_ && a.text_ == b.text_;
  }
  friend std::strong_ordering operator<=>(const String& a, const String& b) { return Compare(a, b) <=> 0; }

  // Byte-wise unsigned three-way comparison, null first: < 0, 0, > 0.
  static int Compare(const String& a, const String& b);

 private:
  bool null_ = true;
  std::string text_;
};

template <>
struct std::hash<String> {
  std::size_t operator()(const String& s) const noexcept {
    return std::hash<std::string>()(s.str()) ^ (s.IsNull() ? 0x9e3779b9u : 0u);
  }
};

// ---- Text helpers. Positions and lengths count bytes. A null argument gives a null result
// for the transforms (Mid, Left, Right, trims, Upper); out-of-range positions are clamped.

// length bytes from start (0-based); a negative length takes the rest.
String GuiStrMid(const String& s, int start, int length = -1);
// 0-based index of the first occurrence of what in s at or after start, or -1. An empty what
// is found at start (when start <= length of s).
int GuiStrSearch(const String& s, const String& what, int start = 0);
// Trims remove blanks (0x20) only: tabs and other bytes are data in stored fields.
String GuiStrTrim(const String& s);
String GuiStrTrimLeft(const String& s);
String GuiStrTrimRight(const String& s);
String GuiStrLeft(const String& s, int n);   // first n bytes
String GuiStrRight(const String& s, int n);  // last n bytes
// ASCII letters only: other bytes (UTF-8 sequences) are left as they are, so the byte
// lengths and key widths never change.
String GuiStrUpper(const String& s);
String GuiStrLower(const String& s);
int GuiStrLen(const String& s);
// The fields of text between separators, empty ones included: "a\t\tb" has three, "" one.
std::vector<String> GuiStrFields(const String& text, char separator);

// Copies text into a fixed-width field of a record: left-aligned, padded with blanks, no
// terminator. Longer text is cut on the byte count but never in the middle of a UTF-8
// sequence (the cut remainder is padded with blanks). Null copies as empty.
void GuiStrFill(char* field, int width, const String& text);
void GuiStrFill(std::span<char> field, const String& text);
void GuiStrFill(std::span<std::byte> field, const String& text);
// The text of a fixed-width field: its bytes up to the first NUL or the width (untrimmed).
String GuiStrFromField(const char* field, int width);
String GuiStrFromField(std::span<const std::byte> field);

// ---- Numbers and text (defined with Scaled, platform/gui/core/Scaled.cpp; include Scaled.h
// to use the result of GuiVal).

// Reads the numeric prefix of s: leading blanks are skipped, then an optional "-" or "+",
// digits, an optional "." and decimals; reading stops at the first byte that is no part of a
// number. "12abc" gives 12, "0000000123 " gives 123, "000000000a" gives 0, "" / blanks /
// null / "-" / "abc" give 0. The scale of the result is the number of decimals read.
Scaled GuiVal(const String& s);
// Plain decimal text of a number, "-" for negatives, no blanks or separators.
String GuiStr(long long v);
template <std::integral T>
String GuiStr(T v) { return GuiStr(static_cast<long long>(v)); }
String GuiStr(const Scaled& v);  // the Scaled text form, e.g. "-0.5", "37.50"
String GuiStr(double v);         // through Scaled(double): six significant digits
