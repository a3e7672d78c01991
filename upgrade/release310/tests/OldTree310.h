#pragma once
// Tests only: a release 3.10 data tree below a scratch source directory, its profiles
// written as old binary profiles and its records laid out from the old record table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"

#include "platform/prf/Prf.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"
#include "upgrade/release310/Reader310.h"
#include "upgrade/testing/TreeListing.h"
#include "upgrade/testing/OldSourceTest.h"

namespace old310 {

namespace fs = std::filesystem;
using testing_support::IniApps;
using testing_support::IniKeys;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

// One "recdata" record as release 3.10 laid it out: 190 characters, each field at its
// offset, blank-padded, no terminators.
struct Tx {
  long long handle = 0;
  int account = 1;
  int code = 0, cat = 0, cls = 0, linkAccount = 0;
  long long parent = 0, link = 0;
  std::string payee = "Payee", memo = "";
  std::string status = "100";  // status digits 1 to 3
  int post = 0, status4 = 0;
  int year = 1995, month = 1, day = 1;
  long long cheque = 0;
  std::string amount = "-10.00", balance = "0";
};

inline std::string Field(const std::string& value, std::size_t width) {
  std::string f = value.substr(0, width);
  f.resize(width, ' ');
  return f;
}
inline std::string Two(int v) {
  char t[8];
  std::snprintf(t, sizeof t, "%02d", v);
  return t;
}

inline std::string Record(const Tx& t) {
  const auto n = [](long long v) { return std::to_string(v); };
  std::string r = Field(n(t.handle), 9) + Field(n(t.account), 3) + Field(n(t.code), 3) + Field(n(t.cat), 3) +
                  Field(n(t.cls), 3) + Field(n(t.linkAccount), 3) + Field(n(t.parent), 9) + Field(n(t.link), 9) +
                  Field(t.payee, 32) + Field(t.memo, 25) + Field(t.status, 3) + Field(n(t.post), 3) +
                  Field(n(t.status4), 3) + Field(n(t.year), 4) + Two(t.month) + Two(t.day) + Field(n(t.cheque), 10) +
                  Field(t.amount, 32) + Field(t.balance, 32);
  EXPECT_EQ(r.size(), 190u);
  return r;
}

// The set "recdata" with the keys release 3.10 declared for it: the handle (9 at 0), and
// three alternates allowing duplicates: account (3 at 9); account and parent (9 at 24);
// account and date (4 at 108, 2 at 112, 2 at 114).
inline AInfo RecdataKeys() {
  AInfo info{};
  info.sKeys = 3;
  info.key[0] = {0, 1, isamhigh::kDuplicatesFlag, {{3, 9}}};
  info.key[1] = {0, 2, isamhigh::kDuplicatesFlag, {{3, 9}, {9, 24}}};
  info.key[2] = {0, 4, isamhigh::kDuplicatesFlag, {{3, 9}, {4, 108}, {2, 112}, {2, 114}}};
  return info;
}

inline void WriteRecdata(const fs::path& dir, const std::vector<Tx>& records) {
  fs::create_directories(dir);
  AInfo info = RecdataKeys();
  const std::int16_t f = OPENINDEXFILE("recdata", dir.c_str(), 190, 0, 9, &info);
  ASSERT_GT(f, 0);
  for (const Tx& t : records) ASSERT_EQ(WRITEINDEXRECORD(f, Record(t).data()), 0) << t.handle;
  CLOSEINDEXFILE(f);
}

// A profile value as release 3.10 stored it: the text and its zero byte.
inline std::string Text0(const std::string& s) { return s + '\0'; }

class Tree310 : public old_source::OldSourceTest {
 protected:
  void SetUp() override {
    OldSourceTest::SetUp();
    SetSource(String(src.string() + "\\"));
  }
  void folios(const IniApps& apps) { write(src / "folio.0" / "folios.ini", WriteBinaryIni(apps)); }
};

}  // namespace old310
