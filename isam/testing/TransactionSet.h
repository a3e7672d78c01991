#pragma once
// Records shaped like the record store's transactions, for tests and benchmarks: 213 bytes of
// text with the handle as primary key and six alternate keys (date, split parent, code,
// category, class, postdated item).
#include <cstdio>
#include <cstring>
#include <string>

#include "isam/high/isamhigh.h"

namespace isam_testing {

inline constexpr int kTxLength = 213;

inline AInfo TransactionKeys() {
  AInfo info{};
  info.sKeys = 6;
  auto one = [&](int i, int offset) {
    info.key[i].sSegments = 1;
    info.key[i].sFlags = isamhigh::kDuplicatesFlag;
    info.key[i].seg[0] = {11, static_cast<std::int16_t>(offset)};
  };
  info.key[0].sSegments = 4;
  info.key[0].sFlags = isamhigh::kDuplicatesFlag;
  info.key[0].seg[0] = {5, 11};
  info.key[0].seg[1] = {3, 16};
  info.key[0].seg[2] = {3, 19};
  info.key[0].seg[3] = {11, 22};
  one(1, 202);
  one(2, 33);
  one(3, 119);
  one(4, 130);
  one(5, 187);
  return info;
}

struct Tx {
  long handle = 0;
  int year = 2026, month = 1, day = 1;
  long cheque = 0, code = 0, category = 0, klass = 0, post = 0, parent = 0;
  std::string payee = "Payee", memo = "";
  long amount = 0;
};

// Numbers as zero-padded decimal text so that byte order is numeric order.
inline void PutNumber(std::string& r, int offset, int width, long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, v);
  std::memcpy(&r[static_cast<std::size_t>(offset)], buf, static_cast<std::size_t>(width));
}
inline void PutText(std::string& r, int offset, int width, const std::string& s) {
  std::string t = s.substr(0, static_cast<std::size_t>(width));
  t.resize(static_cast<std::size_t>(width), ' ');
  std::memcpy(&r[static_cast<std::size_t>(offset)], t.data(), t.size());
}

inline std::string MakeTx(const Tx& t) {
  std::string r(kTxLength, ' ');
  PutNumber(r, 0, 11, t.handle);
  PutNumber(r, 11, 5, t.year);
  PutNumber(r, 16, 3, t.month);
  PutNumber(r, 19, 3, t.day);
  PutNumber(r, 22, 11, t.cheque);
  PutNumber(r, 33, 11, t.code);
  PutText(r, 44, 32, t.payee);
  PutNumber(r, 77, 21, t.amount);
  PutNumber(r, 98, 21, 0);
  PutNumber(r, 119, 11, t.category);
  PutNumber(r, 130, 11, t.klass);
  PutText(r, 141, 25, t.memo);
  PutNumber(r, 187, 11, t.post);
  PutNumber(r, 202, 11, t.parent);
  return r;
}

inline long HandleOf(const std::string& r) { return std::stol(r.substr(0, 11)); }

}  // namespace isam_testing
