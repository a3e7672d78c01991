// Decoding of the stored records of release 3.11.
#include "upgrade/release311/Layout311.h"

#include <cstring>

#include "upgrade/common/OldSource.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/common/Scramble.h"

namespace reader311 {

namespace {

String Text(const unsigned char* field, int width) {
  return oldsource::FieldText(reinterpret_cast<const char*>(field), width);
}

String Unscramble(const unsigned char* values, const std::int16_t (&offsets)[10]) {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    // Each character takes a 16-bit value. A stored 0 ends the text before its offset is applied,
    // so fewer than ten characters are possible and more are not.
    const std::int16_t v = GetShort(values + 2 * i);
    if (v == 0) break;
    // Each place has its own offset, and only the low byte of the sum is kept: a sum of 321 leaves
    // 65, the letter A.
    text += static_cast<char>(static_cast<std::uint16_t>(v + offsets[i]) & 0xFF);
  }
  return String(text);
}

double GetDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  // Building the value from byte 7 down to byte 0 reads the little-endian field correctly whatever
  // the byte order of the host.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  // Copying the bits avoids reading a double through a pointer that may be unaligned, as the field
  // starts at byte 76 of a byte buffer.
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

void FolderLayout::decode(const unsigned char* r, _FOLDER311& f) {
  f.hFolder = GetShort(r);
  f.szFolder = Text(r + 2, 32);
  f.szPassword = Unscramble(r + 34, oldsource::kPasswordOffsets);
  f.sAccess = GetShort(r + 54);
  f.szAccessCode = Unscramble(r + 56, oldsource::kAccessCodeOffsets);
  f.szVersion = GuiStr(GetDouble(r + 76));
  const std::int32_t cheque = GetLong(r + 84);
  // The counter handed out is at least 1: stored values of 0 or -5 become 1, while 120 stays 120.
  f.lNextCheque = cheque < 1 ? 1 : cheque;
  f.sMemorizeAlways = GetShort(r + 88);
  f.bDeleted = GetShort(r + 90);
}

void AccountLayout::decode(const unsigned char* r, _ACCOUNT311& a) {
  a.hAccount = GetShort(r);
  a.szAccount = Text(r + 2, 32);
  a.szNumber = Text(r + 34, 32);
  a.sType = GetShort(r + 66);
  a.bCheqNum = GetShort(r + 68);
  a.sCurrency = GetShort(r + 70);
  for (int i = 0; i < 3; ++i) {
    // Two runs of three shorts lie one after the other, at bytes 72 to 77 and 78 to 83; for i = 2
    // the reads are at 76 and 82, just short of the first amount at 84.
    a.sDate1[i] = GetShort(r + 72 + 2 * i);
    a.sDate2[i] = GetShort(r + 78 + 2 * i);
  }
  // Amounts are stored as text 22 bytes wide and converted to numbers here. The two interest
  // fields have the same width but stay text.
  auto amount = [&](int at) { return GuiVal(GuiStrFromField(reinterpret_cast<const char*>(r + at), 22)); };
  a.iFor = amount(84);
  a.iEnd = amount(106);
  a.iCreditLimit = amount(128);
  a.szInterest1 = Text(r + 150, 22);
  a.szInterest2 = Text(r + 172, 22);
  a.iMinBalance = amount(194);
  a.lReserved = GetLong(r + 216);
  a.bDeleted = GetShort(r + 220);
}

std::int16_t StoredHandle(const unsigned char* r) { return GetShort(r); }

// Both tests are needed: an unused slot can have a zero mark, and a deleted record still carries
// its handle. Any nonzero mark counts as deleted.
bool Live(const unsigned char* r, int deletedAt) { return StoredHandle(r) >= 1 && GetShort(r + deletedAt) == 0; }

void DecodeRecord(const unsigned char* b, _REC311& r) {
  r.lhRec = GetLong(b);
  r.hAccount = GetShort(b + 4);
  r.sYear = GetShort(b + 6);
  r.sMonth = GetShort(b + 8);
  r.sDay = GetShort(b + 10);
  // The copies take their lengths from the arrays in _REC311 while the offsets are fixed: 12 + 80
  // ends at hCat's 92, 94 + 28 at 122, and 128 + 12 at 140. Resizing an array would break that
  // fit.
  std::memcpy(r.body, b + 12, sizeof r.body);
  r.hCat = GetShort(b + 92);
  std::memcpy(r.middle, b + 94, sizeof r.middle);
  r.hLinkAcct = GetShort(b + 122);
  r.lhLink = GetLong(b + 124);
  std::memcpy(r.tail, b + 128, sizeof r.tail);
}

void DecodeKey(const unsigned char* b, _KEYIDX& e) {
  // The bytes with no known use are carried along, so all 16 bytes of the entry are accounted for:
  // 4 + 2 + 2 + 4 + 1 + 3.
  std::memcpy(e.head, b, 4);
  e.sYear = GetShort(b + 4);
  std::memcpy(e.gap, b + 6, 2);
  e.lOffset = GetLong(b + 8);
  e.chMark = static_cast<char>(b[12]);
  std::memcpy(e.tail, b + 13, 3);
}

}  // namespace reader311
