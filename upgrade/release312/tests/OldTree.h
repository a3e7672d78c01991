#pragma once
// Tests only: a release 3.12 data tree written with the indexed record calls, records laid
// out field by field from the old record tables (not from the reader's own constants).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/testing/TempHome.h"

namespace old312 {

namespace fs = std::filesystem;

// A record of `length` blanks with fields written at their offsets.
class Text {
 public:
  explicit Text(std::size_t length) : bytes_(length, ' ') {}
  Text& put(std::size_t offset, std::size_t width, const std::string& value) {
    EXPECT_LE(offset + width, bytes_.size());
    for (std::size_t i = 0; i < width; ++i) bytes_[offset + i] = i < value.size() ? value[i] : ' ';
    return *this;
  }
  // Raw bytes, NULs included, cut to the width.
  Text& raw(std::size_t offset, const std::string& value) {
    std::memcpy(bytes_.data() + offset, value.data(), value.size());
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

inline std::string Ten(long long v) {
  char t[32];
  std::snprintf(t, sizeof t, "%010lld", v);
  return t;
}
inline std::string Two(int v) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", v);
  return std::string(t) + '\0';
}

inline std::string Folder(const std::string& handle, const std::string& name,
                          const std::string& password = "", const std::string& version = "3.12",
                          const std::string& cheque = "0") {
  return Text(90).put(0, 4, handle).put(4, 33, name).put(37, 11, password).put(48, 4, "3")
      .put(52, 11, "code").put(63, 5, version).put(68, 22, cheque).str();
}

inline std::string Account(const std::string& handle, const std::string& name) {
  return Text(266).put(0, 4, handle).put(4, 33, name).put(37, 33, "No. " + name).put(70, 3, "1")
      .put(73, 2, "1").put(75, 22, "104").put(97, 4, "2").put(101, 22, "1234").put(123, 22, "-50")
      .put(145, 22, "").put(167, 22, "4.5%").put(189, 22, " 7 ").put(211, 22, "100")
      .put(233, 11, "77").put(244, 5, "1997").put(249, 3, "12").put(252, 3, "31")
      .put(255, 5, "1997").put(260, 3, "11").put(263, 3, "30").str();
}

struct Tx {
  long long handle = 0;
  int year = 0, month = 0, day = 0;
  std::string payee = "Payee", amount = "-1000", memo = "", category = "5";
  int link = 0;
  long long linkRecord = 0, parent = 0;
  int split = 0, code = 0;
};

inline std::string Transaction(const Tx& t) {
  Text r(217);
  r.raw(0, Ten(t.handle) + '\0').put(11, 5, std::to_string(t.year)).raw(16, Two(t.month))
      .raw(19, Two(t.day)).put(22, 11, "0").put(33, 11, std::to_string(t.code)).put(44, 33, t.payee)
      .put(77, 22, t.amount).put(99, 22, "0").put(121, 11, t.category).put(132, 11, "0")
      .put(143, 26, t.memo).put(169, 4, std::to_string(t.link)).put(173, 11, std::to_string(t.linkRecord))
      .put(184, 2, std::to_string(t.split)).put(186, 2, "1").put(188, 2, "0").put(190, 11, "0")
      .put(201, 5, "0").put(206, 11, std::to_string(t.parent));
  return r.str();
}

inline std::string IndexEntry(long long handle, long long parent, int year) {
  const std::string ten = Ten(handle);
  return Text(70).put(0, 6, ten.substr(0, 6)).put(6, 4, ten.substr(6, 4)).raw(10, Ten(parent) + '\0')
      .put(65, 5, std::to_string(year)).str();
}

// One set of the old tree: the keys release 3.12 declared for it.
struct SetShape {
  std::int16_t recordLength, keyLength;
  std::vector<std::vector<std::pair<std::int16_t, std::int16_t>>> keys;  // (length, offset)
  bool duplicates;
};
inline const SetShape kFolders{90, 4, {{{33, 4}}}, false};
inline const SetShape kAccounts{266, 4, {{{33, 4}}}, false};
inline const SetShape kYear{217, 11, {{{5, 11}, {3, 16}, {3, 19}}}, true};
inline const SetShape kIndex{70, 10, {{{11, 10}}, {{11, 21}}, {{11, 32}}, {{11, 43}}, {{11, 54}}}, true};

inline void WriteSet(const fs::path& dir, const std::string& name, const SetShape& shape,
                     const std::vector<std::string>& records) {
  fs::create_directories(dir);
  AInfo info{};
  info.sKeys = static_cast<std::int16_t>(shape.keys.size());
  for (std::size_t i = 0; i < shape.keys.size(); ++i) {
    info.key[i].sSegments = static_cast<std::int16_t>(shape.keys[i].size());
    info.key[i].sFlags = shape.duplicates ? isamhigh::kDuplicatesFlag : 0;
    for (std::size_t j = 0; j < shape.keys[i].size(); ++j)
      info.key[i].seg[j] = {shape.keys[i][j].first, shape.keys[i][j].second};
  }
  const std::int16_t f = OPENINDEXFILE(name.c_str(), dir.c_str(), shape.recordLength, 0,
                                       shape.keyLength, &info);
  ASSERT_GT(f, 0) << name;
  for (const std::string& r : records) {
    ASSERT_EQ(r.size(), static_cast<std::size_t>(shape.recordLength));
    ASSERT_EQ(WRITEINDEXRECORD(f, r.data()), 0) << name;
  }
  CLOSEINDEXFILE(f);
}

// Every path below root with its size, to show that a run added nothing.
inline std::map<std::string, std::uintmax_t> Listing(const fs::path& root) {
  std::map<std::string, std::uintmax_t> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::error_code ec;
    out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? e.file_size(ec) : 0;
  }
  return out;
}

inline std::vector<std::string> Paths(const std::map<std::string, std::uintmax_t>& listing) {
  std::vector<std::string> out;
  for (const auto& [p, size] : listing) out.push_back(p);
  return out;
}

}  // namespace old312
