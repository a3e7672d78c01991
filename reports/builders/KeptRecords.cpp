// The pass's records, in a table of what the Summary counts of each.
#include "reports/builders/KeptRecords.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Kept {
  short year = 0, month = 0, day = 0;
  short deleted = 0, isVoid = 0, split = 0;
  std::int32_t post = 0, parent = 0;
  std::int32_t ownPart = -1;  // a split transaction's: its place in Table::ownParts
  char amount[sizeof(_REC::szAmount)];
};

// The pass and the Summary run on threads of their own, one after the other. The pass adds
// its records in the order it meets them, cheaply; the first look after it puts them in the
// order of their keys, the last one kept of a record standing for it.
struct Table {
  std::mutex m;
  std::vector<std::pair<std::uint64_t, Kept>> records;
  std::vector<KeptOwnPart> ownParts;  // in the order kept
  bool ordered = true;
  void order() {
    if (ordered) return;
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Of the same record kept twice, the later one stands.
    std::vector<std::pair<std::uint64_t, Kept>> once;
    once.reserve(records.size());
    for (auto& r : records) {
      if (!once.empty() && once.back().first == r.first) once.back() = r;
      else once.push_back(r);
    }
    records.swap(once);
    ordered = true;
  }
};

Table& table() {
  static Table t;
  return t;
}

std::uint64_t KeyOf(short account, std::int32_t handle) {
  return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(account)) << 32) | static_cast<std::uint32_t>(handle);
}

}  // namespace

void KeepPassRecord(const _REC& rec, const KeptOwnPart* ownPart) {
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
  if (ownPart && ownPart->kept) {
    k.ownPart = static_cast<std::int32_t>(t.ownParts.size());
    t.ownParts.push_back(*ownPart);
  }
  t.records.emplace_back(KeyOf(rec.hAccount, rec.lhRec), k);
  t.ordered = false;
}

void ForgetPassRecords(bool keepRoom) {
  Table& t = table();
  std::lock_guard lock(t.m);
  if (keepRoom) t.records.clear();
  else std::vector<std::pair<std::uint64_t, Kept>>().swap(t.records);
  std::vector<KeptOwnPart>().swap(t.ownParts);
  t.ordered = true;
}

bool KeptPassRecord(_REC* rec, KeptOwnPart* ownPart) {
  Table& t = table();
  std::lock_guard lock(t.m);
  t.order();
  const std::uint64_t key = KeyOf(rec->hAccount, rec->lhRec);
  const auto it = std::lower_bound(t.records.begin(), t.records.end(), key,
                                   [](const auto& r, std::uint64_t k) { return r.first < k; });
  if (it == t.records.end() || it->first != key) return false;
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
  if (ownPart) *ownPart = k.ownPart >= 0 ? t.ownParts[static_cast<std::size_t>(k.ownPart)] : KeptOwnPart();
  return true;
}
