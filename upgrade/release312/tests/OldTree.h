/*
 * Fixed-width record strings are built here from field values and stored as index files. Each
 * builder fills a Text blank by blank field and returns a string exactly as long as the
 * recordLength of its matching SetShape; WriteSet then opens a set with that shape's keys and
 * writes the strings in the order given. The key offsets in the shapes point into the layouts the
 * builders write, so an offset, a width or a record length has to change on both sides together.
 * The handle leads each record, and keyLength covers it.
 */
#pragma once
// Tests only: a release 3.12 data tree written with the indexed record calls, records laid
// out field by field from the old record tables (not from the reader's own constants).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/testing/TempHome.h"
#include "upgrade/testing/TreeListing.h"

namespace old312 {

namespace fs = std::filesystem;

// A record of `length` blanks with fields written at their offsets.
class Text {
 public:
  explicit Text(std::size_t length) : bytes_(length, ' ') {}
  // Short values are padded with blanks and long ones cut, so "3.12" in a width of 5 becomes
  // "3.12" plus one blank. An empty value writes blanks, not a zero. Returning the object lets
  // calls chain, and a later call overwrites an earlier one where they overlap.
  Text& put(std::size_t offset, std::size_t width, const std::string& value) {
    EXPECT_LE(offset + width, bytes_.size());
    for (std::size_t i = 0; i < width; ++i) bytes_[offset + i] = i < value.size() ? value[i] : ' ';
    return *this;
  }
  // Raw bytes, NULs included, cut to the width.
  Text& raw(std::size_t offset, const std::string& value) {
    // The number of bytes copied is the value's own size, with no padding, so the caller passes a
    // value exactly as wide as the field.
    std::memcpy(bytes_.data() + offset, value.data(), value.size());
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// Zero padding makes text order match numeric order for non-negative values: 42 gives
// "0000000042". The terminating NUL is not part of the result; callers that need an 11-byte field
// append it.
inline std::string Ten(long long v) {
  char t[32];
  std::snprintf(t, sizeof t, "%010lld", v);
  return t;
}
inline std::string Two(int v) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", v);
  // The NUL is added as a character and counts in the size, so month 3 gives the three bytes '0',
  // '3', NUL that fill a width of 3.
  return std::string(t) + '\0';
}

inline std::string Folder(const std::string& handle, const std::string& name,
                          const std::string& password = "", const std::string& version = "3.12",
                          const std::string& cheque = "0") {
  return Text(90).put(0, 4, handle).put(4, 33, name).put(37, 11, password).put(48, 4, "3")
      .put(52, 11, "code").put(63, 5, version).put(68, 22, cheque).str();
}

inline std::string Account(const std::string& handle, const std::string& name) {
  // Text fields take varied forms: a percent sign at 167, blanks around the 7 at 189 and an
  // entirely blank field at 145. The "No. " prefix leaves room for 29 characters of the name.
  return Text(266).put(0, 4, handle).put(4, 33, name).put(37, 33, "No. " + name).put(70, 3, "1")
      .put(73, 2, "1").put(75, 22, "104").put(97, 4, "2").put(101, 22, "1234").put(123, 22, "-50")
      .put(145, 22, "").put(167, 22, "4.5%").put(189, 22, " 7 ").put(211, 22, "100")
      .put(233, 11, "77").put(244, 5, "1997").put(249, 3, "12").put(252, 3, "31")
      .put(255, 5, "1997").put(260, 3, "11").put(263, 3, "30").str();
}

// Amount and category are text, so what a test puts there reaches the record unparsed, cut only to
// the field width.
struct Tx {
  long long handle = 0;
  int year = 0, month = 0, day = 0;
  std::string payee = "Payee", amount = "-1000", memo = "", category = "5";
  int link = 0;
  long long linkRecord = 0, parent = 0;
  int split = 0, code = 0;
  int cleared = 1, deleted = 0;
};

inline std::string Transaction(const Tx& t) {
  Text r(217);
  // The handle, month and day are zero-padded with a NUL, while the other numbers are plain digits
  // followed by blanks. The parent at 206 is one of these: 42 is stored as "42" and nine blanks,
  // unlike the padded parent in IndexEntry.
  r.raw(0, Ten(t.handle) + '\0').put(11, 5, std::to_string(t.year)).raw(16, Two(t.month))
      .raw(19, Two(t.day)).put(22, 11, "0").put(33, 11, std::to_string(t.code)).put(44, 33, t.payee)
      .put(77, 22, t.amount).put(99, 22, "0").put(121, 11, t.category).put(132, 11, "0")
      .put(143, 26, t.memo).put(169, 4, std::to_string(t.link)).put(173, 11, std::to_string(t.linkRecord))
      .put(184, 2, std::to_string(t.split)).put(186, 2, std::to_string(t.cleared)).put(188, 2, std::to_string(t.deleted)).put(190, 11, "0")
      .put(201, 5, "0").put(206, 11, std::to_string(t.parent));
  return r.str();
}

inline std::string IndexEntry(long long handle, long long parent, int year) {
  const std::string ten = Ten(handle);
  // The two pieces join to the ten digits without a NUL: 1300000002 is written as "130000" and
  // "0002". Bytes 21 to 64 stay blank.
  return Text(70).put(0, 6, ten.substr(0, 6)).put(6, 4, ten.substr(6, 4)).raw(10, Ten(parent) + '\0')
      .put(65, 5, std::to_string(year)).str();
}

// One set of the old tree: the keys release 3.12 declared for it.
struct SetShape {
  // keyLength is the width of the leading handle; keys lists the further keys, each made of one or
  // more segments in comparison order.
  std::int16_t recordLength, keyLength;
  std::vector<std::vector<std::pair<std::int16_t, std::int16_t>>> keys;  // (length, offset)
  bool duplicates;
  // Positions in keys, counted from 0; they matter only when duplicates is true.
  std::vector<std::size_t> uniqueKeys = {};  // keys that allow no duplicates all the same
};
inline const SetShape kFolders{90, 4, {{{33, 4}}}, false};
inline const SetShape kAccounts{266, 4, {{{33, 4}}}, false};
// One key of year, month and day. The padded month keeps "02" ahead of "10", which a bare "2"
// would not.
inline const SetShape kYear{217, 11, {{{5, 11}, {3, 16}, {3, 19}}}, true};
// The first key is the parent; the other four lie in the bytes IndexEntry leaves blank, so its
// entries share those values and the set has to allow duplicates. The key length is 10 because
// this handle has no NUL.
inline const SetShape kIndex{70, 10, {{{11, 10}}, {{11, 21}}, {{11, 32}}, {{11, 43}}, {{11, 54}}}, true};

// The master-data sets of a folder (and of "folio.0"), as release 3.12 declared them.
inline const SetShape kItems{50, 11, {{{11, 0}, {4, 11}}, {{4, 11}, {33, 15}}}, true};
inline const SetShape kFees{81, 11, {}, false};
inline const SetShape kBudgets{291, 11, {{{11, 11}, {5, 22}}}, true};
// The second key puts the name before the type, though the type comes first in the record.
inline const SetShape kCategories{92, 11, {{{2, 11}}, {{33, 13}, {2, 11}}}, true};
inline const SetShape kDesigns{731, 11, {}, false};
inline const SetShape kPosts{75, 11, {}, false};
inline const SetShape kEvents{66, 11, {}, false};
// Parent plus handle may repeat, but key 1, the name, may not, so records in one set need
// different names.
inline const SetShape kMemorized{152, 11, {{{11, 11}, {11, 0}}, {{33, 44}}}, true, {1}};

// Code or class: handle (11) | kind (4) | name (33) | deleted (2)
inline std::string Item(const std::string& handle, const std::string& kind, const std::string& name,
                        const std::string& deleted = "0") {
  return Text(50).put(0, 11, handle).put(11, 4, kind).put(15, 33, name).put(48, 2, deleted).str();
}

// Fees: code handle (11) | free (4) | three amounts (22 each)
inline std::string Fees(const std::string& handle, const std::string& free, const std::string& min,
                        const std::string& owed, const std::string& cost) {
  return Text(81).put(0, 11, handle).put(11, 4, free).put(15, 22, min).put(37, 22, owed)
      .put(59, 22, cost).str();
}

// Memorized: handle | parent | cheque | code (11 each) | name (33) | amount (22) | category |
// class (11 each) | memo (26) | linked account (3) | deleted (2)
inline std::string Memorized(const std::string& handle, const std::string& parent,
                             const std::string& name, const std::string& amount = "-25.00",
                             const std::string& deleted = "0") {
  return Text(152).put(0, 11, handle).put(11, 11, parent).put(22, 11, "104").put(33, 11, "3")
      .put(44, 33, name).put(77, 22, amount).put(99, 11, "1300000002").put(110, 11, "6")
      .put(121, 26, "memo " + name).put(147, 3, "2").put(150, 2, deleted).str();
}

// Postdated item: handle (11) | name (33) | nine numbers (3 each) | deleted (2) | interest (2)
inline std::string Post(const std::string& handle, const std::string& name,
                        const std::string& deleted = "0") {
  Text t(75);
  t.put(0, 11, handle).put(11, 33, name);
  // The numbers 1 to 9 go to offsets 44 to 68 in steps of 3, ending at 71 where the deleted field
  // starts.
  for (int i = 0; i < 9; ++i) t.put(44 + 3 * i, 3, std::to_string(i + 1));
  return t.put(71, 2, deleted).put(73, 2, "2").str();
}

// Event: handle (11) | title (33) | date (11) | postdated item (11)
inline std::string Event(const std::string& handle, const std::string& title,
                         const std::string& date, const std::string& post = "0") {
  return Text(66).put(0, 11, handle).put(11, 33, title).put(44, 11, date).put(55, 11, post).str();
}

// Category level: handle (11) | type (2) | name (33) | deleted (2) | parent (11) | unread (33)
inline std::string Category(const std::string& handle, const std::string& type,
                            const std::string& name, const std::string& parent = "0",
                            const std::string& deleted = "0") {
  return Text(92).put(0, 11, handle).put(11, 2, type).put(13, 33, name).put(46, 2, deleted)
      .put(48, 11, parent).put(59, 33, "unread").str();
}

// Budget: budget handle (11) | category (11) | year (5) | twelve amounts (22 each)
inline std::string Budget(const std::string& handle, const std::string& category,
                          const std::string& year, const std::vector<std::string>& amounts) {
  Text t(291);
  t.put(0, 11, handle).put(11, 11, category).put(22, 5, year);
  // Amounts past the twelfth are ignored, and months without an amount stay blank. The twelfth
  // starts at 27 + 22 * 11 = 269 and ends at 291, the record length.
  for (std::size_t m = 0; m < amounts.size() && m < 12; ++m) t.put(27 + 22 * m, 22, amounts[m]);
  return t.str();
}

// Cheque design: handle (11) | name (33) | per page (2) | width, height, scale (5 each) |
// four options (2 each) | ten x, ten y, ten font heights (11 each) | ten fonts (33 each) |
// deleted (2)
inline std::string Design(const std::string& handle, const std::string& name,
                          const std::vector<std::string>& fonts, const std::string& deleted = "0") {
  Text t(731);
  t.put(0, 11, handle).put(11, 33, name).put(44, 2, "3").put(46, 5, "1700").put(51, 5, "700")
      .put(56, 5, "100").put(61, 2, "1").put(63, 2, "0").put(65, 2, "1").put(67, 2, "0");
  // Slot i gets x = 10i, y = -5i and height 100000 + i, so slot 3 holds 30, -15 and 100003. The
  // number columns start 110 bytes apart, ten slots of 11.
  for (int i = 0; i < 10; ++i) {
    t.put(69 + 11 * i, 11, std::to_string(10 * i)).put(179 + 11 * i, 11, std::to_string(-5 * i))
        .put(289 + 11 * i, 11, std::to_string(100000 + i));
    // Slots without a given font are blank, and fonts beyond the tenth are not used.
    t.put(399 + 33 * i, 33, static_cast<std::size_t>(i) < fonts.size() ? fonts[i] : "");
  }
  return t.put(729, 2, deleted).str();
}

// Returns void because the ASSERT macros need it; a failed one leaves only this function, and the
// calling test carries on unless it checks for the failure.
inline void WriteSet(const fs::path& dir, const std::string& name, const SetShape& shape,
                     const std::vector<std::string>& records) {
  fs::create_directories(dir);
  // Zeroed first, so key and segment entries the shape does not fill stay zero.
  AInfo info{};
  info.sKeys = static_cast<std::int16_t>(shape.keys.size());
  for (std::size_t i = 0; i < shape.keys.size(); ++i) {
    info.key[i].sSegments = static_cast<std::int16_t>(shape.keys[i].size());
    const bool unique = std::find(shape.uniqueKeys.begin(), shape.uniqueKeys.end(), i) != shape.uniqueKeys.end();
    // With duplicates false each key gets flag 0; with it true, only the positions in uniqueKeys
    // do.
    info.key[i].sFlags = shape.duplicates && !unique ? isamhigh::kDuplicatesFlag : 0;
    for (std::size_t j = 0; j < shape.keys[i].size(); ++j)
      info.key[i].seg[j] = {shape.keys[i][j].first, shape.keys[i][j].second};
  }
  const std::int16_t f = OPENINDEXFILE(name.c_str(), dir.c_str(), shape.recordLength, 0,
                                       shape.keyLength, &info);
  ASSERT_GT(f, 0) << name;
  for (const std::string& r : records) {
    // The write call receives a pointer without a length, so the string's size has to match the
    // record length the set was opened with.
    ASSERT_EQ(r.size(), static_cast<std::size_t>(shape.recordLength));
    ASSERT_EQ(WRITEINDEXRECORD(f, r.data()), 0) << name;
  }
  CLOSEINDEXFILE(f);
}

using upgrade_testing::Listing;
using upgrade_testing::Paths;

}  // namespace old312
