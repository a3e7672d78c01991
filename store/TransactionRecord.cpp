#include "store/TransactionRecord.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <string>

#include "platform/gui/core/Scaled.h"
#include "store/Accounts.h"

_REC::_REC() {
  std::memset(szPayee, ' ', sizeof szPayee);
  std::memset(szAmount, ' ', sizeof szAmount);
  std::memset(szBalance, ' ', sizeof szBalance);
  std::memset(szMemo, ' ', sizeof szMemo);
}

String RecText(std::span<const char> field) { return String(field.data(), field.size()); }

void RecSetTextImpl(std::span<char> field, const String& text) { GuiStrFill(field, text); }

std::string_view RecTrimmed(std::span<const char> field) {
  const char* p = field.data();
  std::size_t first = 0, last = field.size();
  while (first < last && p[first] == ' ') ++first;
  // Texts are left-aligned in their fields: the blanks after them go eight at a time.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  while (last - first >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p + last - 8, 8);
    if (word != kBlanks) break;
    last -= 8;
  }
  while (last > first && p[last - 1] == ' ') --last;
  return std::string_view(p + first, last - first);
}

namespace {

using Field = TransRecord::Field;

std::span<char> At(std::span<char, TransRecord::kSize> out, Field f) {
  return out.subspan(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

void PutNumber(std::span<char, TransRecord::kSize> out, Field f, long long v) {
  GuiStrFill(At(out, f), GuiStr(v));
}

// Two digits for month and day: the date index compares them as text.
void PutTwoDigits(std::span<char, TransRecord::kSize> out, Field f, short v) {
  GuiStrFill(At(out, f), v < 10 ? String("0") + GuiStr(v) : GuiStr(v));
}

// A text field of a stored record without its blanks at either end, not copied.
std::string_view Trimmed(std::span<const char, TransRecord::kSize> in, Field f) {
  return RecTrimmed(in.subspan(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)));
}

// The whole part of the number at the front of a field, read as GuiVal reads it (leading
// blanks, a sign, digits; decimals and anything after are not part of a whole number; no
// digits read 0) and saturated to T, without building a decimal: records are decoded by the
// thousand in every walk.
template <typename T>
T WholeNumber(std::span<const char, TransRecord::kSize> in, Field f) {
  const char* p = in.data() + f.offset;
  const char* end = p + f.width;
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  long long value = 0;
  bool beyond = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (!beyond) value = value * 10 + (*p - '0');
    if (value > 1'000'000'000'000'000LL) beyond = true;  // saturates whatever follows
  }
  if (negative) value = -value;
  if (beyond || value > std::numeric_limits<T>::max())
    return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  return static_cast<T>(value);
}

// A stored text field into its blank-padded memory field, trimmed at both ends, without a
// string between them. Only a text longer than the memory field (a payee of all 33 stored
// bytes) needs a cut, and that goes the long way, which never splits a UTF-8 character.
template <std::size_t N>
void PutTrimmed(std::span<const char, TransRecord::kSize> in, Field f, char (&field)[N]) {
  const std::string_view t = Trimmed(in, f);
  if (t.size() > N) {
    RecSetText(field, String(t));
    return;
  }
  std::memcpy(field, t.data(), t.size());
  std::memset(field + t.size(), ' ', N - t.size());
}

std::int32_t Long(std::span<const char, TransRecord::kSize> in, Field f) {
  return WholeNumber<std::int32_t>(in, f);
}

short Short(std::span<const char, TransRecord::kSize> in, Field f) {
  return WholeNumber<std::int16_t>(in, f);
}

// The digit of a pair of flags: "0" neither, "1" the first, "2" the second, "3" both.
char FlagDigit(short first, short second) {
  return static_cast<char>('0' + (first != 0 ? 1 : 0) + (second != 0 ? 2 : 0));
}

void ReadFlagDigit(char digit, short& first, short& second) {
  switch (digit) {
    case '1': first = 1; second = 0; break;
    case '2': first = 0; second = 1; break;
    case '3': first = 1; second = 1; break;
    default: first = 0; second = 0; break;  // "0" and anything else
  }
}

}  // namespace

std::array<char, 11> TransRecord::SortKey(std::int32_t cheque, const String& amount,
                                          short accountType) {
  std::array<char, 11> key;
  key.fill(' ');
  std::string text;
  if (cheque != 0) {
    const std::string number = std::to_string(cheque);
    text = number.size() < 10 ? std::string(10 - number.size(), '0') + number : number;
  } else {
    // Within a day, deposits sort before payments in an asset account and charges before
    // payments in a liability account; an investment account has no such order.
    const bool positive = GuiVal(amount).Sign() > 0;
    bool first;
    if (accountType == kAccountInvestment)
      first = false;
    else if (positive)
      first = accountType == kAccountBank || accountType == kAccountCash || accountType == kAccountAsset;
    else
      first = accountType == kAccountCreditCard || accountType == kAccountLiability;
    text = first ? "000000000a" : "000000000b";
  }
  std::memcpy(key.data(), text.data(), std::min<std::size_t>(text.size(), 10));
  return key;
}

void TransRecord::encode(const _REC& rec, short accountType, std::span<char, kSize> out) {
  std::memset(out.data(), ' ', kSize);
  PutNumber(out, kHandle, rec.lhRec);
  PutNumber(out, kYear, rec.sYear);
  PutTwoDigits(out, kMonth, rec.sMonth);
  PutTwoDigits(out, kDay, rec.sDay);
  const std::array<char, 11> sortKey = SortKey(rec.lCheq, RecText(rec.szAmount), accountType);
  std::memcpy(out.data() + kSortKey.offset, sortKey.data(), sortKey.size());
  PutNumber(out, kCode, rec.hCode);
  GuiStrFill(At(out, kPayee).first(sizeof rec.szPayee), RecText(rec.szPayee));  // last byte blank
  GuiStrFill(At(out, kAmount), RecText(rec.szAmount));
  GuiStrFill(At(out, kBalance), RecText(rec.szBalance));
  PutNumber(out, kCategory, rec.hCat);
  PutNumber(out, kClass, rec.hClass);
  GuiStrFill(At(out, kMemo), RecText(rec.szMemo));
  PutNumber(out, kLinkAccount, rec.hLinkAcct);
  PutNumber(out, kLinkRecord, rec.lhLink);
  PutNumber(out, kSplit, rec.bSplit);
  out[kClearedTax.offset] = FlagDigit(rec.bCleared, rec.bTax);
  out[kDeletedVoid.offset] = FlagDigit(rec.bDeleted, rec.bVoid);
  PutNumber(out, kPost, rec.hPost);
  PutNumber(out, kFlag, rec.sFlag);
  PutNumber(out, kParent, rec.lhParent);
}

void TransRecord::decode(std::span<const char, kSize> in, _REC& rec) {
  rec.lhRec = Long(in, kHandle);
  rec.sYear = Short(in, kYear);
  rec.sMonth = Short(in, kMonth);
  rec.sDay = Short(in, kDay);
  rec.lCheq = Long(in, kSortKey);  // "000000000a" and "000000000b" read as 0
  rec.hCode = Long(in, kCode);
  // Text fields come back trimmed at both ends, blank-padded into their memory fields.
  PutTrimmed(in, kPayee, rec.szPayee);
  PutTrimmed(in, kAmount, rec.szAmount);
  PutTrimmed(in, kBalance, rec.szBalance);
  rec.hCat = Long(in, kCategory);
  rec.hClass = Long(in, kClass);
  PutTrimmed(in, kMemo, rec.szMemo);
  rec.hLinkAcct = Short(in, kLinkAccount);
  rec.lhLink = Long(in, kLinkRecord);
  rec.bSplit = Short(in, kSplit);
  ReadFlagDigit(in[kClearedTax.offset], rec.bCleared, rec.bTax);
  ReadFlagDigit(in[kDeletedVoid.offset], rec.bDeleted, rec.bVoid);
  rec.hPost = Long(in, kPost);
  rec.sFlag = Short(in, kFlag);
  rec.lhParent = Long(in, kParent);
}

std::array<char, 11> TransKeyOfHandle(std::int32_t handle) {
  std::array<char, 11> key;
  GuiStrFill(std::span<char>(key), GuiStr(handle));
  return key;
}
