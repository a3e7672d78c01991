#pragma once
// Reads an index file straight from disk and checks the tree: key order within and across
// nodes, fill rules (root 1..C, others H..C), leaves at one depth, every live node reached
// once, and a free chain of free-marked nodes that accounts for all other nodes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "isam/low/Layout.h"
#include "platform/testing/TempHome.h"

namespace isam_testing {

struct TreeEntry {
  std::string key;
  std::int32_t record;
  bool operator==(const TreeEntry&) const = default;
};

struct TreeReport {
  std::string error;               // empty when the tree is sound
  std::vector<TreeEntry> entries;  // in key order
  std::vector<std::int32_t> freeChain;
  isamlow::IndexHeader header;
  int depth = 0;
};

class TreeChecker {
 public:
  explicit TreeChecker(const std::filesystem::path& file)
      : bytes_(testing_support::ReadFileBytes(file)) {}

  TreeReport run() {
    TreeReport rep;
    if (bytes_.size() < 512) return fail(rep, "file shorter than its header slot");
    rep.header = isamlow::IndexHeader::decode(
        std::span<const std::byte, isamlow::IndexHeader::kSize>(raw(0), isamlow::IndexHeader::kSize));
    k_ = rep.header.keyLength;
    H_ = isamlow::HalfCapacity(512, k_);
    dup_ = rep.header.duplicates();
    if (rep.header.mark != 'I') return fail(rep, "bad mark");
    if (rep.header.root != 0) {
      leafDepth_ = -1;
      if (!walk(rep, static_cast<std::uint16_t>(rep.header.root), 1, true, nullptr, nullptr))
        return rep;
      rep.depth = leafDepth_;
    }
    std::int32_t f = rep.header.freeHead;
    while (f != 0) {
      if (f < 1 || f > rep.header.highest || static_cast<std::int64_t>(f) * 512 + 512 > static_cast<std::int64_t>(bytes_.size()))
        return fail(rep, "free chain leaves the file");
      if (seen_.count(f)) return fail(rep, "free chain meets a live or repeated node " + std::to_string(f));
      seen_.insert(f);
      rep.freeChain.push_back(f);
      if (std::to_integer<int>(*raw(f)) != 0xFF) return fail(rep, "free node without mark");
      f = isamlow::GetI32(raw(f) + 1);
    }
    if (static_cast<std::int32_t>(seen_.size()) != rep.header.highest)
      return fail(rep, "nodes neither live nor free: " +
                           std::to_string(static_cast<std::int64_t>(rep.header.highest) - static_cast<std::int64_t>(seen_.size())));
    return rep;
  }

 private:
  std::string bytes_;
  int k_ = 0, H_ = 0;
  bool dup_ = false;
  int leafDepth_ = -1;
  std::set<std::int32_t> seen_;

  const std::byte* raw(std::int64_t node) {
    return reinterpret_cast<const std::byte*>(bytes_.data()) + node * 512;
  }
  static TreeReport& fail(TreeReport& rep, const std::string& why) {
    if (rep.error.empty()) rep.error = why;
    return rep;
  }
  std::string cmpKey(const std::byte* entry) const {
    return std::string(reinterpret_cast<const char*>(entry), k_ + (dup_ ? 4 : 0));
  }
  // Keys of the subtree must lie strictly between lo and hi (null: unbounded).
  bool walk(TreeReport& rep, std::uint16_t n, int depth, bool root, const std::string* lo,
            const std::string* hi) {
    if (n == 0 || static_cast<std::int64_t>(n) * 512 + 512 > static_cast<std::int64_t>(bytes_.size()))
      return fail(rep, "child beyond the file: " + std::to_string(n)), false;
    if (!seen_.insert(n).second) return fail(rep, "node reached twice: " + std::to_string(n)), false;
    isamlow::NodeBuffer buf;
    std::memcpy(buf.data(), raw(n), 512);
    isamlow::Node node(buf, k_);
    int c = node.count();
    if (c < (root ? 1 : H_) || c > 2 * H_)
      return fail(rep, "node " + std::to_string(n) + " holds " + std::to_string(c)), false;
    bool leaf = node.left() == 0;
    for (int i = 0; i < c; ++i)
      if ((node.child(i) == 0) != leaf) return fail(rep, "mixed leaf and inner children"), false;
    if (leaf) {
      if (leafDepth_ < 0) leafDepth_ = depth;
      if (leafDepth_ != depth) return fail(rep, "leaves at different depths"), false;
    }
    std::string prev = lo ? *lo : std::string();
    bool havePrev = lo != nullptr;
    for (int i = 0; i <= c; ++i) {
      std::string next;
      bool haveNext = false;
      if (i < c) {
        next = cmpKey(node.entry(i));
        haveNext = true;
      } else if (hi) {
        next = *hi;
        haveNext = true;
      }
      std::uint16_t child = node.childAt(i);
      if (!leaf && !walk(rep, child, depth + 1, false, havePrev ? &prev : nullptr,
                          haveNext ? &next : nullptr))
        return false;
      if (i < c) {
        if (havePrev && !(prev < next)) return fail(rep, "keys out of order in node " + std::to_string(n)), false;
        if (hi && !(next < *hi)) return fail(rep, "key above its upper bound"), false;
        rep.entries.push_back({std::string(reinterpret_cast<const char*>(node.key(i)), k_), node.record(i)});
        prev = next;
        havePrev = true;
      }
    }
    return true;
  }
};

inline TreeReport CheckTree(const std::filesystem::path& file) { return TreeChecker(file).run(); }

struct DataReport {
  std::string error;  // empty when the data file is sound
  isamlow::DataHeader header;
  std::vector<std::int32_t> freeChain, live;  // live: slots that hold a record
};

// Reads a data file straight from disk and checks its header against its slots: the header
// names every slot the file holds, the free chain stays inside it and meets only free-marked
// slots once each, every free-marked slot is on the chain, and the count in use is that of
// the slots off the chain. A slot taken and not yet written (past the end) counts in use.
inline DataReport CheckData(const std::filesystem::path& file, std::int32_t recordLength) {
  DataReport rep;
  const std::string bytes = testing_support::ReadFileBytes(file);
  const auto L = static_cast<std::size_t>(recordLength);
  if (bytes.size() < L) return rep.error = "file shorter than its header slot", rep;
  const auto* raw = reinterpret_cast<const std::byte*>(bytes.data());
  rep.header = isamlow::DataHeader::decode(std::span<const std::byte, isamlow::DataHeader::kSize>(raw, isamlow::DataHeader::kSize));
  const auto& h = rep.header;
  const std::int64_t slots = static_cast<std::int64_t>(bytes.size() / L) - 1;
  if (h.mark != isamlow::DataHeader::kMarkValue || h.recordLength != recordLength) return rep.error = "bad header", rep;
  if (slots > h.highest)
    return rep.error = "header names " + std::to_string(h.highest) + " slots, the file holds " + std::to_string(slots), rep;
  auto marked = [&](std::int64_t n) { return n <= slots && std::to_integer<int>(raw[n * L]) == 0xFF; };
  std::set<std::int32_t> chain;
  for (std::int32_t f = h.freeHead; f != 0; f = isamlow::GetI32(raw + static_cast<std::size_t>(f) * L + 1)) {
    if (f < 1 || f > h.highest || f > slots) return rep.error = "free chain leaves the file", rep;
    if (!chain.insert(f).second) return rep.error = "free chain meets slot " + std::to_string(f) + " twice", rep;
    if (!marked(f)) return rep.error = "free chain meets slot " + std::to_string(f) + " in use", rep;
    rep.freeChain.push_back(f);
  }
  std::int32_t offChain = 0;
  for (std::int32_t n = 1; n <= h.highest; ++n) {
    if (chain.count(n)) continue;
    if (marked(n)) ++offChain;
    else if (n <= slots) rep.live.push_back(n);
  }
  if (offChain > 0) return rep.error = std::to_string(offChain) + " slots marked free off the free chain", rep;
  if (h.inUse != h.highest - static_cast<std::int32_t>(chain.size()))
    return rep.error = "in use " + std::to_string(h.inUse) + ", off the chain " + std::to_string(h.highest - static_cast<std::int32_t>(chain.size())), rep;
  return rep;
}

}  // namespace isam_testing
