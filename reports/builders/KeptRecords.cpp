// The pass's records, in a table of what the Summary counts of each.
#include "reports/builders/KeptRecords.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Kept {
  short year = 0, month = 0, day = 0;
  short deleted = 0, isVoid = 0, split = 0;
  std::int32_t post = 0, parent = 0;
  char amount[sizeof(_REC::szAmount)];
};

// The pass and the Summary run on threads of their own, one after the other.
struct Table {
  std::mutex m;
  std::unordered_map<std::uint64_t, Kept> records;
};

Table& table() {
  static Table t;
  return t;
}

std::uint64_t KeyOf(short account, std::int32_t handle) {
  return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(account)) << 32) | static_cast<std::uint32_t>(handle);
}

}  // namespace

void KeepPassRecord(const _REC& rec) {
  Kept k;
  k.year = rec.sYear;
  k.month = rec.sMonth;
  k.day = rec.sDay;
  k.deleted = rec.bDeleted;
  k.isVoid = rec.bVoid;
  k.split = rec.bSplit;
  k.post = rec.hPost;
  k.parent = rec.lhParent;
  std::memcpy(k.amount, rec.szAmount, sizeof k.amount);
  Table& t = table();
  std::lock_guard lock(t.m);
  t.records.insert_or_assign(KeyOf(rec.hAccount, rec.lhRec), k);
}

void ForgetPassRecords() {
  Table& t = table();
  std::lock_guard lock(t.m);
  std::unordered_map<std::uint64_t, Kept>().swap(t.records);
}

bool KeptPassRecord(_REC* rec) {
  Table& t = table();
  std::lock_guard lock(t.m);
  const auto it = t.records.find(KeyOf(rec->hAccount, rec->lhRec));
  if (it == t.records.end()) return false;
  const Kept& k = it->second;
  rec->sYear = k.year;
  rec->sMonth = k.month;
  rec->sDay = k.day;
  rec->bDeleted = k.deleted;
  rec->bVoid = k.isVoid;
  rec->bSplit = k.split;
  rec->hPost = k.post;
  rec->lhParent = k.parent;
  std::memcpy(rec->szAmount, k.amount, sizeof k.amount);
  return true;
}
