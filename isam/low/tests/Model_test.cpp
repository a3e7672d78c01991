// A long random run of adds, removals and walks against a std::multimap, checking the tree's
// invariants on disk and every walk.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "isam/low/isamlow.h"
#include "isam/testing/TreeCheck.h"
#include "platform/testing/TempHome.h"

using namespace isamlow;
using isam_testing::CheckTree;
using testing_support::TempHome;

namespace {

// The low byte comes first, so byte order is not numeric order: 256 is 00 01 00 00 and sorts
// before 1, which is 01 00 00 00.
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// Model order: the key, then the record number's stored bytes (with duplicates).
struct Model {
  bool dups;
  // std::string compares its characters as unsigned bytes, so record bytes above 7F sort last, as
  // the index is expected to order them.
  std::map<std::string, std::pair<std::string, std::int32_t>> byOrder;  // compare key -> (key, rec)
  // Without duplicates the key alone identifies an entry, so the record number is left out and a
  // second add of the same key collides.
  std::string order(const std::string& key, std::int32_t rec) const { return dups ? key + Le32(rec) : key; }
};

void RunModel(int keyLength, bool dups, int steps, unsigned seed) {
  TempHome home;
  IndexHandle* h = OPNIDX("M.IDX", static_cast<std::int16_t>(keyLength), 0, dups ? 1 : 0);
  ASSERT_NE(h, nullptr);
  Model m{dups, {}};
  std::mt19937 rng(seed);
  // A small alphabet gives many equal keys, hence duplicates and refusals.
  auto randomKey = [&] {
    std::string k(keyLength, 'a');
    // Eight letters in the first two places and three in the rest give 8 * 8 * 3 * 3 = 576
    // different keys at length 4.
    for (int i = 0; i < keyLength; ++i) k[i] = static_cast<char>('a' + rng() % (i < 2 ? 8 : 3));
    return k;
  };
  std::int32_t nextRecord = 1;
  for (int step = 0; step < steps; ++step) {
    int op = static_cast<int>(rng() % 100);
    // Grow for the first half, shrink for the second.
    bool growing = step < steps / 2;
    // Of 100 draws, 60 add, 30 remove and 10 query while growing. Afterwards 30 add, 60 remove and
    // 10 query.
    if (op < (growing ? 60 : 30)) {
      std::string key = randomKey();
      // Record numbers spread over bytes so that stored-byte order differs from numeric order.
      std::int32_t rec = dups ? static_cast<std::int32_t>(1 + rng() % 70000) : nextRecord++;
      bool present = m.byOrder.count(m.order(key, rec)) > 0;
      std::int16_t rc = ADDKEY(h, nullptr, 0, key.data(), rec);
      ASSERT_EQ(rc == kKeyPresent, present) << "step " << step;
      ASSERT_GE(rc, 0) << "step " << step;
      // A refused add leaves the model alone, so the entry keeps the record number it was first
      // given.
      if (!present) m.byOrder[m.order(key, rec)] = {key, rec};
    } else if (op < 90) {
      // With no entries there is nothing to pick, and the remainder by size() below would divide
      // by zero.
      if (m.byOrder.empty()) continue;
      auto it = m.byOrder.begin();
      std::advance(it, rng() % m.byOrder.size());
      bool miss = rng() % 10 == 0;  // sometimes a key that is not there
      std::string key = it->second.first;
      std::int32_t rec = it->second.second;
      if (miss) {
        key = randomKey();
        // Added records stop at 70000, so with duplicates a number from 80000 up cannot match.
        // With unique keys the random key may still exist, and DELKEY is then expected to remove
        // it whatever the record number.
        rec = static_cast<std::int32_t>(80000 + rng() % 1000);
      }
      bool present = m.byOrder.count(m.order(key, rec)) > 0 || (!dups && m.byOrder.count(key) > 0);
      std::int16_t rc = DELKEY(h, nullptr, 0, key.data(), rec);
      ASSERT_EQ(rc, present ? kKeyRemoved : kKeyMissing) << "step " << step;
      if (present) m.byOrder.erase(dups ? m.order(key, rec) : key);
    } else {
      // A nearest-entry query against the model.
      std::string key = randomKey();
      std::string probe = key + (dups ? Le32(static_cast<std::int32_t>(rng() % 70000)) : std::string());
      std::string out(keyLength, '?');
      // SERKEY wants the first entry at or after the probe and AFTKEY the first one strictly
      // after. PRVKEY wants the last entry strictly before and PERKEY the last one at or before.
      // Where there is no such entry the answer is 0.
      auto lb = m.byOrder.lower_bound(probe);
      std::int32_t expect = lb == m.byOrder.end() ? 0 : lb->second.second;
      ASSERT_EQ(SERKEY(h, nullptr, 0, probe.data(), out.data()), expect) << "step " << step;
      auto ub = m.byOrder.upper_bound(probe);
      expect = ub == m.byOrder.end() ? 0 : ub->second.second;
      ASSERT_EQ(AFTKEY(h, nullptr, 0, probe.data(), out.data()), expect) << "step " << step;
      expect = lb == m.byOrder.begin() ? 0 : std::prev(lb)->second.second;
      ASSERT_EQ(PRVKEY(h, nullptr, 0, probe.data(), out.data()), expect) << "step " << step;
      expect = ub == m.byOrder.begin() ? 0 : std::prev(ub)->second.second;
      ASSERT_EQ(PERKEY(h, nullptr, 0, probe.data(), out.data()), expect) << "step " << step;
    }
    if (step % 500 == 0 || step == steps - 1) {
      // The check reads the file while the handle is still open, so it also requires that finished
      // changes have already reached the file.
      auto rep = CheckTree("M.IDX");
      ASSERT_EQ(rep.error, "") << "step " << step;
      // Equal sizes are asserted first, so the iterator below cannot run past the end of the
      // model.
      ASSERT_EQ(rep.entries.size(), m.byOrder.size()) << "step " << step;
      auto it = m.byOrder.begin();
      for (const auto& e : rep.entries) {
        ASSERT_EQ(e.key, it->second.first) << "step " << step;
        ASSERT_EQ(e.record, it->second.second) << "step " << step;
        ++it;
      }
      // A forward walk and a backward walk as the high layer makes them.
      std::vector<std::int32_t> fwd, bwd;
      std::string out(keyLength, ' ');
      std::int32_t r = FRSKEY(h, nullptr, 0, out.data());
      while (r > 0) {
        fwd.push_back(r);
        // With duplicates the position needs the record bytes as well, since the key alone would
        // not say which of several equal keys the walk has reached. Record numbers start at 1, so
        // 0 can end the loop.
        std::string pos = out + (dups ? Le32(r) : std::string());
        r = AFTKEY(h, nullptr, 0, pos.data(), out.data());
      }
      r = LASKEY(h, nullptr, 0, out.data());
      while (r > 0) {
        bwd.push_back(r);
        std::string pos = out + (dups ? Le32(r) : std::string());
        r = PRVKEY(h, nullptr, 0, pos.data(), out.data());
      }
      ASSERT_EQ(fwd.size(), m.byOrder.size()) << "step " << step;
      ASSERT_EQ(bwd.size(), m.byOrder.size()) << "step " << step;
      std::size_t i = 0;
      for (const auto& [order, kr] : m.byOrder) {
        ASSERT_EQ(fwd[i], kr.second) << "step " << step << " forward " << i;
        // The backward list is read from its end: with three entries, i = 0 compares bwd[2].
        ASSERT_EQ(bwd[bwd.size() - 1 - i], kr.second) << "step " << step << " backward " << i;
        ++i;
      }
    }
  }
  CLSIDX(h);
}

}  // namespace

// The seeds are fixed, so a failure comes back at the same step number.
TEST(Model, RandomRunWithDuplicates) { RunModel(4, true, 20000, 12345); }
TEST(Model, RandomRunUniqueKeys) { RunModel(11, false, 12000, 777); }
// At most four keys of 121 bytes fit in a 512-byte node, so few entries already make nodes split
// and merge.
TEST(Model, RandomRunLongKeysSmallNodes) { RunModel(121, true, 4000, 4242); }
