/*
 * Each builder here returns one record or a whole file as a byte string and leaves writing it to
 * the caller. The record builders fill a zeroed Bytes of fixed size, low byte first, so bytes they
 * never set stay 0. YearFile and KeyFile join such records, where a record is found by its
 * position alone. Offsets passed to KeyFile must therefore agree with the order of the slots given
 * to YearFile.
 */
#pragma once
// Tests only: a release 3.11 data tree, its records laid out byte by byte from the old
// record tables (not from the reader's own constants).
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"
#include "upgrade/testing/TreeListing.h"

namespace old311 {

namespace fs = std::filesystem;

class Bytes {
 public:
  explicit Bytes(std::size_t n) : b_(n, '\0') {}
  Bytes& i16(std::size_t at, int v) {
    // Masking keeps negative values in two's complement: -3 is stored as FD FF.
    b_[at] = static_cast<char>(v & 0xFF);
    b_[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  Bytes& i32(std::size_t at, long long v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& text(std::size_t at, std::size_t width, const std::string& s) {
    // Longer text is cut at the width with no terminator; shorter text leaves zeros behind it.
    for (std::size_t i = 0; i < width && i < s.size(); ++i) b_[at + i] = s[i];
    return *this;
  }
  Bytes& f64(std::size_t at, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) b_[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return *this;
  }
  const std::string& str() const { return b_; }

 private:
  std::string b_;
};

struct Folder {
  int handle = 1;
  std::string name = "Home";
  std::vector<int> password;    // stored values, up to ten
  int access = 3;
  std::vector<int> accessCode;  // stored values, up to ten
  double version = 3.11;
  long long cheque = 100;
  int memorize = 1;
  int deleted = 0;
};

inline std::string FolderRecord(const Folder& f) {
  Bytes b(92);
  b.i16(0, f.handle).text(2, 32, f.name).i16(54, f.access).f64(76, f.version).i32(84, f.cheque)
      .i16(88, f.memorize).i16(90, f.deleted);
  // Ten values fill bytes 34 to 53, right up to the access field at 54; the access code likewise
  // fills 56 to 75, before the version at 76.
  for (std::size_t i = 0; i < f.password.size(); ++i) b.i16(34 + 2 * i, f.password[i]);
  for (std::size_t i = 0; i < f.accessCode.size(); ++i) b.i16(56 + 2 * i, f.accessCode[i]);
  return b.str();
}

// The blanks put around the name and the interest text let a test see whether the reader trims
// them.
inline std::string AccountRecord(int handle, const std::string& name, int deleted = 0) {
  return Bytes(224).i16(0, handle).text(2, 32, "  " + name + " ").text(34, 32, "No. " + name)
      .i16(66, 1).i16(68, 1).i16(70, 2).i16(72, 1996).i16(74, 12).i16(76, 31).i16(78, 1997).i16(80, 1)
      .i16(82, 2).text(84, 22, "104.50").text(106, 22, "-12.25").text(128, 22, "5000")
      .text(150, 22, " 4.5% ").text(172, 22, "7").text(194, 22, "100").i32(216, 77).i16(220, deleted).str();
}

struct Tx {
  long long handle = 0;
  int account = 7, year = 1995, month = 1, day = 1;
  int cat = 5, link = 0;
  long long linkRecord = 0;
};

// One 164-byte slot: the 140-byte record, then bytes the reader does not read.
inline std::string Slot(const Tx& t) {
  Bytes b(164);
  b.i32(0, t.handle).i16(4, t.account).i16(6, t.year).i16(8, t.month).i16(10, t.day)
      .text(12, 32, "Payee " + std::to_string(t.handle)).i16(92, t.cat).i16(122, t.link).i32(124, t.linkRecord);
  for (std::size_t i = 140; i < 164; ++i) b.text(i, 1, "#");
  return b.str();
}

inline std::string YearFile(const std::vector<Tx>& slots) {
  // With slot 0 in front, slots[0] starts at byte 164 and slots[2] at 492.
  std::string s = Slot(Tx{});  // slot 0 holds no record
  for (const Tx& t : slots) s += Slot(t);
  return s;
}

inline std::string KeyEntry(int year, long long offset) {
  return Bytes(16).i16(4, year).i32(8, offset).text(12, 1, " ").str();
}

// Key file for handles 0..n: entries[h] = (year, offset).
inline std::string KeyFile(const std::map<long long, std::pair<int, long long>>& entries, long long last) {
  std::string s;
  // A handle is not stored in its entry, so gaps need blank entries to keep entry h at byte 16 *
  // h. Handles above last are left out.
  for (long long h = 0; h <= last; ++h) {
    const auto it = entries.find(h);
    s += it == entries.end() ? KeyEntry(0, 0) : KeyEntry(it->second.first, it->second.second);
  }
  return s;
}

inline std::string Text0(const std::string& s) { return s + '\0'; }

using upgrade_testing::Contents;

}  // namespace old311
