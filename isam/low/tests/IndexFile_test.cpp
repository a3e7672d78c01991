// Index files: the header slot, the duplicates flag, capacities, the older entry layout and
// the node chain; adding and removing keys with the node layouts they must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/resource.h>

#include "isam/low/isamlow.h"
#include "isam/testing/TreeCheck.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempHome.h"

using testing_support::FileSizeLimit;

using namespace isamlow;
using isam_testing::CheckTree;
using isam_testing::TreeEntry;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

// Node counts, child numbers and the header's short fields are stored low byte first: 512 gives 00
// 02.
std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}
// The leading zeros make byte order equal to number order, which the tests rely on when they
// predict where a key lands. The buffer's twelfth byte is for the terminator, which is not part of
// the key.
std::string Key11(int n) {
  char b[12];
  std::snprintf(b, sizeof b, "%011d", n);
  return std::string(b, 11);
}
// Node n starts at n * 512 because the header takes slot 0. The bytes come from the file and not
// from the handle, so a test sees what was really written.
std::string NodeBytes(const std::string& file, int node) { return ReadFileBytes(file).substr(node * 512, 512); }
int Count(const std::string& node) { return static_cast<unsigned char>(node[0]) | (static_cast<unsigned char>(node[1]) << 8); }
// The child holding the keys before entry 0. It is 0 in a leaf; the child stored with an entry
// holds the keys after that entry.
int Left(const std::string& node) { return static_cast<unsigned char>(node[2]) | (static_cast<unsigned char>(node[3]) << 8); }
// Entry i of a node of key length k: key, record, child.
std::string EntryKey(const std::string& node, int k, int i) { return node.substr(4 + i * (k + 6), k); }
// Entries are k + 6 bytes long and start after the 4 bytes of count and left child. With k = 11,
// entry 0 starts at 4, its record at 15 and its child at 19; entry 1 starts at 21.
int EntryChild(const std::string& node, int k, int i) {
  std::size_t o = 4 + i * (k + 6) + k + 4;
  return static_cast<unsigned char>(node[o]) | (static_cast<unsigned char>(node[o + 1]) << 8);
}
std::int32_t EntryRecord(const std::string& node, int k, int i) {
  std::size_t o = 4 + i * (k + 6) + k;
  return static_cast<std::int32_t>(GetI32(reinterpret_cast<const std::byte*>(node.data() + o)));
}

// Decodes the header from the file, so a header changed only in memory would show up as a
// difference. The file must hold at least the header's bytes.
IndexHeader HeaderOf(const std::string& file) {
  std::string b = ReadFileBytes(file);
  return IndexHeader::decode(std::span<const std::byte, IndexHeader::kSize>(
      reinterpret_cast<const std::byte*>(b.data()), IndexHeader::kSize));
}

}  // namespace

TEST(IndexFile, NewFileHeaderBytes) {
  TempHome home;
  IndexHandle* h = OPNIDX("A.IDX", 11, 0, 1);
  ASSERT_NE(h, nullptr) << ERRCOD();
  // The fields take 21 bytes and 491 zeros fill the 512-byte slot. The byte 04 after the "!" is
  // the duplicates flag, set by the last argument of the open.
  std::string expected = "I" + Le32(0) + Le32(0) + Le32(0) + Le16(11) + Le16(512) + Le16(0) + "!" +
                         std::string(1, '\x04') + std::string(491, '\0');
  EXPECT_EQ(ReadFileBytes(home.file("A.IDX")), expected);
  EXPECT_EQ(h->sCapacity, 28);
  EXPECT_EQ(h->sHalf, 14);
  CLSIDX(h);
}

TEST(IndexFile, DuplicatesFlagIsSetOnceAndKept) {
  TempHome home;
  IndexHandle* h = OPNIDX("D.IDX", 11, 0, 1);
  ASSERT_NE(h, nullptr);
  CLSIDX(h);
  h = OPNIDX("D.IDX", 11, 0, 0);
  ASSERT_NE(h, nullptr);
  CLSIDX(h);
  EXPECT_EQ(HeaderOf(home.file("D.IDX")).flags, 4) << "reopening without duplicates keeps them";
  h = OPNIDX("U.IDX", 11, 0, 0);
  CLSIDX(h);
  EXPECT_EQ(HeaderOf(home.file("U.IDX")).flags, 0);
  // An open that asks for duplicates sets the flag in an index that already exists, while an open
  // without them never clears it.
  h = OPNIDX("U.IDX", 11, 0, 1);
  CLSIDX(h);
  EXPECT_EQ(HeaderOf(home.file("U.IDX")).flags, 4);
}

TEST(IndexFile, Capacities) {
  // The figures follow from 508 bytes for entries of k + 6 bytes, halved and rounded down, then
  // doubled. For k = 11, 508 / 17 gives 29, the half is 14 and the capacity 28, so one entry's
  // room stays unused.
  struct Case { int k, half, capacity; } cases[] = {{11, 14, 28}, {4, 25, 50}, {121, 2, 4}, {22, 9, 18}, {1, 36, 72}};
  TempHome home;
  for (const auto& c : cases) {
    std::string name = "C" + std::to_string(c.k) + ".IDX";
    IndexHandle* h = OPNIDX(name.c_str(), static_cast<std::int16_t>(c.k), 0, 0);
    ASSERT_NE(h, nullptr) << c.k;
    EXPECT_EQ(h->sHalf, c.half) << "k=" << c.k;
    EXPECT_EQ(h->sCapacity, c.capacity) << "k=" << c.k;
    CLSIDX(h);
  }
  // With k = 122 an entry takes 128 bytes and only 3 fit, so the half is 1. Key length 121, with 4
  // entries and a half of 2, is the longest accepted.
  EXPECT_EQ(HalfCapacity(512, 122), 1) << "122 would give a half of 1";
  EXPECT_EQ(OPNIDX("BIG.IDX", 122, 0, 0), nullptr);
  EXPECT_EQ(ERRCOD(), kInvalidArgument);
}

TEST(IndexFile, OpeningRefusals) {
  TempHome home;
  CLSIDX(OPNIDX("K.IDX", 11, 0, 0));
  WriteFileBytes(home.file("E.IDX"), "");
  WriteFileBytes(home.file("M.IDX"), std::string(512, 'X'));
  // The file of X bytes is a full 512 bytes long, so it is refused for its mark and not for its
  // size. The first case needs K.IDX made above with key length 11.
  struct Case { const char* name; const char* path; std::int16_t k; std::int16_t code; } cases[] = {
      {"other key length", "K.IDX", 12, kWrongFile},
      {"empty file", "E.IDX", 11, kWrongFile},
      {"wrong mark", "M.IDX", 11, kWrongFile},
      {"missing directory", "none\\K.IDX", 11, kFileNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OPNIDX(c.path, c.k, 0, 0), nullptr) << c.name;
    EXPECT_EQ(ERRCOD(), c.code) << c.name;
  }
}

TEST(IndexFile, OlderEntryLayoutIsConverted) {
  TempHome home;
  // k = 2: header with version 0, node 1 holds "AB" child 0 record 7; node 2 is free.
  IndexHeader hd;
  // Node 1 is the root and node 2 the whole free chain, so the file has one node to convert and
  // one to leave alone.
  hd.highest = 2;
  hd.root = 1;
  hd.freeHead = 2;
  hd.keyLength = 2;
  hd.version = 0;
  std::string file(3 * 512, '\0');
  hd.encode(std::span<std::byte, IndexHeader::kSize>(reinterpret_cast<std::byte*>(file.data()), IndexHeader::kSize));
  // In the older layout the child number stands before the record number; the current one has the
  // record first. Read unconverted, this entry would give a wrong record and a child that does not
  // exist.
  std::string node1 = Le16(1) + Le16(0) + "AB" + Le16(0) + Le32(7);
  file.replace(512, node1.size(), node1);
  // The mark FF with link 0 is a free node at the end of its chain. It holds no entries, so there
  // is nothing in it to swap.
  std::string node2 = "\xFF" + Le32(0);
  file.replace(1024, node2.size(), node2);
  WriteFileBytes(home.file("O.IDX"), file);
  IndexHandle* h = OPNIDX("O.IDX", 2, 0, 0);
  ASSERT_NE(h, nullptr) << ERRCOD();
  CLSIDX(h);
  std::string after = ReadFileBytes(home.file("O.IDX"));
  // Twelve bytes cover the 4-byte node head and one entry of 2 + 4 + 2. Only the record and child
  // have changed places.
  EXPECT_EQ(after.substr(512, 12), Le16(1) + Le16(0) + "AB" + Le32(7) + Le16(0));
  EXPECT_EQ(after.substr(1024, 512), file.substr(1024, 512)) << "free nodes stay as they are";
  // The version is now the one a new index carries, so the file no longer reads as the older
  // layout.
  EXPECT_EQ(HeaderOf(home.file("O.IDX")).version, '!');
}

TEST(AddKey, FirstKeyMakesNodeOneTheRoot) {
  TempHome home;
  IndexHandle* h = OPNIDX("A.IDX", 11, 0, 0);
  // Without the lock flag no data file is needed, so most index tests pass null for it.
  EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);
  IndexHeader hd = HeaderOf(home.file("A.IDX"));
  EXPECT_EQ(hd.root, 1);
  EXPECT_EQ(hd.highest, 1);
  std::string n1 = NodeBytes(home.file("A.IDX"), 1);
  EXPECT_EQ(Count(n1), 1);
  EXPECT_EQ(Left(n1), 0);
  EXPECT_EQ(EntryKey(n1, 11, 0), Key11(1));
  EXPECT_EQ(EntryRecord(n1, 11, 0), 1);
  CLSIDX(h);
}

// A node holds 28 entries, so the 29th key makes 14 + 1 + 14: the middle entry goes up and both
// halves keep the minimum. Both insertion orders must give this shape.
TEST(AddKey, TwentyNineKeysSplitTheRootLeaf) {
  for (bool ascending : {true, false}) {
    TempHome home;
    IndexHandle* h = OPNIDX("S.IDX", 11, 0, 0);
    std::int16_t last = 0;
    for (int i = 1; i <= 29; ++i) {
      int key = ascending ? i : 30 - i;
      last = ADDKEY(h, nullptr, 0, Key11(key).data(), key);
      if (i < 29) {
        ASSERT_EQ(last, kOk) << i;
      }
    }
    EXPECT_EQ(last, kAddedWithSplit);
    IndexHeader hd = HeaderOf(home.file("S.IDX"));
    // Node 1 keeps the lower half, node 2 takes the upper half and node 3 becomes the root, so a
    // root split uses two new nodes.
    EXPECT_EQ(hd.root, 3);
    EXPECT_EQ(hd.highest, 3);
    EXPECT_EQ(ReadFileBytes(home.file("S.IDX")).size(), 4u * 512) << "outside a change: grown a node at a time";
    std::string n1 = NodeBytes(home.file("S.IDX"), 1), n2 = NodeBytes(home.file("S.IDX"), 2),
                n3 = NodeBytes(home.file("S.IDX"), 3);
    EXPECT_EQ(Count(n1), 14);
    EXPECT_EQ(Count(n2), 14);
    EXPECT_EQ(Count(n3), 1);
    // Keys below the root's entry are reached through its left child, node 1; those above it
    // through the entry's own child, node 2.
    EXPECT_EQ(Left(n3), 1);
    EXPECT_EQ(EntryChild(n3, 11, 0), 2);
    if (ascending) {
      EXPECT_EQ(EntryKey(n1, 11, 0), Key11(1));
      EXPECT_EQ(EntryKey(n1, 11, 13), Key11(14));
      EXPECT_EQ(EntryKey(n3, 11, 0), Key11(15));
      EXPECT_EQ(EntryKey(n2, 11, 0), Key11(16));
      EXPECT_EQ(EntryKey(n2, 11, 13), Key11(29));
    }
    auto rep = CheckTree(home.file("S.IDX"));
    EXPECT_EQ(rep.error, "") << (ascending ? "ascending" : "descending");
    EXPECT_EQ(rep.entries.size(), 29u);
    CLSIDX(h);
  }
}

// Inside a change an index that needs a node grows by it and 32 more at once (one write),
// and at the change's end ends at its last node again, as one node at a time would leave it.
TEST(AddKey, InsideAChangeAnIndexGrowsThirtyTwoNodesAhead) {
  TempHome home;
  IndexHandle* h = OPNIDX("G.IDX", 11, 0, 0);
  ASSERT_NE(h, nullptr);
  // Counts slots, header included, so an index whose highest node is n has n + 1 of them when
  // nothing is grown ahead.
  const auto nodes = [&] { return ReadFileBytes(home.file("G.IDX")).size() / 512; };
  const void* outer = HoldSetHeaders(h);
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);
  EXPECT_EQ(nodes(), 1u + 1 + 32) << "the header, the root and 32 ahead";
  for (int key = 2; key <= 60; ++key) ASSERT_LE(ADDKEY(h, nullptr, 0, Key11(key).data(), key), kAddedWithSplit) << key;
  EXPECT_EQ(nodes(), 34u) << "the nodes grown ahead serve the splits";
  RestoreSetHeaders(outer);
  // The default argument gives up the part grown ahead, and this call makes the cut. The length
  // checked below comes from the header's highest node.
  EndChangeRun(h);
  const IndexHeader hd = HeaderOf(home.file("G.IDX"));
  EXPECT_GT(hd.highest, 1);
  EXPECT_EQ(nodes(), static_cast<std::size_t>(hd.highest) + 1) << "cut back to the last node";
  // All 60 keys are still found, so the cut took only nodes that were never used.
  EXPECT_EQ(CheckTree(home.file("G.IDX")).entries.size(), 60u);
  CLSIDX(h);
}

// A disk with room for the nodes an add needs but not for those ahead still takes the add.
TEST(AddKey, InsideAChangeRoomForTheNeededNodesAloneStillTakesTheAdd) {
  TempHome home;
  IndexHandle* h = OPNIDX("F.IDX", 11, 0, 0);
  ASSERT_NE(h, nullptr);
  const void* outer = HoldSetHeaders(h);
  {
    // The limit is 1024 bytes, while growing ahead would ask for 34 * 512. The add has to fall
    // back to the single node it needs and still report success.
    FileSizeLimit limit(2 * 512);  // the header and the root, nothing ahead
    EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);
  }
  RestoreSetHeaders(outer);
  EndChangeRun(h);
  EXPECT_EQ(ReadFileBytes(home.file("F.IDX")).size(), 2u * 512);
  EXPECT_EQ(CheckTree(home.file("F.IDX")).entries.size(), 1u);
  CLSIDX(h);
}

TEST(AddKey, PresentKeysAndDuplicateOrder) {
  TempHome home;
  IndexHandle* u = OPNIDX("U.IDX", 11, 0, 0);
  ASSERT_EQ(ADDKEY(u, nullptr, 0, Key11(5).data(), 1), kOk);
  std::string before = ReadFileBytes(home.file("U.IDX"));
  // Without duplicates the key alone decides, so a different record number neither adds an entry
  // nor replaces the stored one.
  EXPECT_EQ(ADDKEY(u, nullptr, 0, Key11(5).data(), 99), kKeyPresent) << "record number not compared";
  EXPECT_EQ(ReadFileBytes(home.file("U.IDX")), before);
  CLSIDX(u);

  IndexHandle* d = OPNIDX("D.IDX", 1, 0, 1);
  // Record numbers break ties by their stored bytes, not by their value: 256 is 00 01 00 00 and
  // sorts before 1, which is 01 00 00 00.
  for (std::int32_t r : {1, 2, 256}) ASSERT_EQ(ADDKEY(d, nullptr, 0, "K", r), kOk);
  // With duplicates an entry is the same only when key and record both match, and even then it is
  // not stored twice.
  EXPECT_EQ(ADDKEY(d, nullptr, 0, "K", 256), kKeyPresent);
  std::string n1 = NodeBytes(home.file("D.IDX"), 1);
  ASSERT_EQ(Count(n1), 3);
  EXPECT_EQ(EntryRecord(n1, 1, 0), 256);
  EXPECT_EQ(EntryRecord(n1, 1, 1), 1);
  EXPECT_EQ(EntryRecord(n1, 1, 2), 2);
  CLSIDX(d);
}

// Keys are ordered by their bytes as unsigned values, the first that differs deciding, at
// any length and wherever they differ: in the first eight bytes, at the eighth or ninth, in
// the last; bytes above 0x7F after those below. With duplicates the record number's bytes
// as stored follow the key's.
TEST(AddKey, KeysOrderByTheirBytesWhereverTheyDiffer) {
  TempHome home;
  for (int k : {1, 7, 8, 9, 11, 16, 17}) {
    SCOPED_TRACE(k);
    std::vector<std::string> keys{std::string(static_cast<std::size_t>(k), '\x40')};
    // Each variant changes one byte of the base key to a value below or above 40. Positions that
    // do not exist at this length are skipped, and repeated ones, such as k - 1 = 6 for k = 7, are
    // dropped by the search below.
    for (int at : {0, 6, 7, 8, 15, 16, k - 1})
      for (unsigned char v : {0x00, 0x3F, 0x41, 0x7F, 0x80, 0xFF})
        if (at < k) {
          std::string key = keys.front();
          key[static_cast<std::size_t>(at)] = static_cast<char>(v);
          if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    const std::string name = "O" + std::to_string(k) + ".IDX";
    IndexHandle* h = OPNIDX(name.c_str(), static_cast<std::int16_t>(k), 0, 0);
    ASSERT_NE(h, nullptr);
    std::vector<std::string> order = keys;
    // The key length seeds the shuffle, so each length gives the same order on every run with the
    // same library.
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(k)));
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Records start at 1 because GETKEY returns 0 for not found. Splits are expected: length 17
      // has 6 * 6 + 1 = 37 keys, and a node of that length holds 22.
      const std::int16_t rc = ADDKEY(h, nullptr, 0, order[i].data(), static_cast<std::int32_t>(i + 1));
      ASSERT_TRUE(rc == kOk || rc == kAddedWithSplit) << rc;
    }
    for (const std::string& key : keys) EXPECT_GT(GETKEY(h, nullptr, 0, key.data()), 0);
    CLSIDX(h);
    std::vector<std::string> sorted = keys, stored;
    std::sort(sorted.begin(), sorted.end());  // char_traits<char> compares as unsigned bytes
    for (const TreeEntry& e : CheckTree(home.file(name)).entries) stored.push_back(e.key);
    EXPECT_EQ(stored, sorted);
  }
  IndexHandle* d = OPNIDX("R.IDX", 4, 0, 1);
  for (std::int32_t r : {1, 256, 65536, 16777216, 16777217}) ASSERT_EQ(ADDKEY(d, nullptr, 0, "KKKK", r), kOk);
  CLSIDX(d);
  std::vector<std::int32_t> records;
  for (const TreeEntry& e : CheckTree(home.file("R.IDX")).entries) records.push_back(e.record);
  // The lowest byte is compared first. 16777216 is 00 00 00 01 and comes first; 1 and 16777217
  // both start with 01 and are told apart only by their last byte.
  EXPECT_EQ(records, (std::vector<std::int32_t>{16777216, 65536, 256, 1, 16777217}));
}

TEST(AddKey, RecordLockIsReleasedOnceTheHeaderLockIsHeld) {
  TempHome home;
  DataHandle* dh = OPNDAT("L.DTA", 213, 0);
  DataHandle* other = OPNDAT("L.DTA", 213, 0);
  IndexHandle* ih = OPNIDX("L.IDX", 11, 0, 0);
  IndexHandle* ih2 = OPNIDX("L.IDX", 11, 0, 0);
  // Locks work between opens, so each file is opened twice: the second handle plays the other
  // program.
  ASSERT_TRUE(dh && other && ih && ih2);
  // The first round adds the key and the second finds it present. The record lock must be released
  // either way, not only after a real add.
  for (std::int16_t expected : {kOk, kKeyPresent}) {
    ASSERT_EQ(SETLOK(dh, 4), kOk);
    EXPECT_EQ(ADDKEY(ih, dh, kLockRecord, Key11(4).data(), 4), expected);
    EXPECT_EQ(SETLOK(other, 4), kOk) << "released after result " << expected;
    // The other open has to let go again, or SETLOK at the start of the next round would be
    // refused.
    FRELOK(other, 4);
  }
  ASSERT_EQ(SETLOK(dh, 4), kOk);
  // Slot 0 is the header's lock, which ADDKEY needs before it changes the tree. While it is held
  // elsewhere, the add fails before the point where the record is released.
  ASSERT_EQ(SETLOK(ih2, 0), kOk);  // the index header is held through another open
  EXPECT_EQ(ADDKEY(ih, dh, kLockRecord, Key11(5).data(), 4), kLockedElsewhere);
  EXPECT_EQ(SETLOK(other, 4), kLockedElsewhere) << "kept when the header lock was refused";
  CLSIDX(ih);
  CLSIDX(ih2);
  CLSDAT(dh);
  CLSDAT(other);
}

TEST(AddKey, NodeLimitRefusesTheAddWhole) {
  TempHome home;
  IndexHandle* h = OPNIDX("F.IDX", 11, 0, 0);
  // These keys fill node 1 to its capacity, so the next add cannot avoid a split.
  for (int i = 1; i <= 28; ++i) ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(i).data(), i), kOk);
  CLSIDX(h);
  // Pretend the file already numbers 65534 nodes: a split needs two more, one is left.
  std::string bytes = ReadFileBytes(home.file("F.IDX"));
  // Bytes 5 to 8 hold the highest node number. Only 65535 is left after 65534, and the root split
  // needs both a sibling and a new root.
  bytes.replace(5, 4, Le32(65534));
  WriteFileBytes(home.file("F.IDX"), bytes);
  h = OPNIDX("F.IDX", 11, 0, 0);
  EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(29).data(), 29), kIndexFull);
  EXPECT_EQ(ERRCOD(), kIndexFull);
  // The need is checked before the first write. Running out halfway would leave a split leaf whose
  // upper half no parent names.
  EXPECT_EQ(ReadFileBytes(home.file("F.IDX")), bytes) << "nothing written";
  CLSIDX(h);
  // With two numbers left the split takes 65534 and 65535, stored in full.
  bytes.replace(5, 4, Le32(65533));
  WriteFileBytes(home.file("F.IDX"), bytes);
  h = OPNIDX("F.IDX", 11, 0, 0);
  EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(29).data(), 29), kAddedWithSplit);
  IndexHeader hd = HeaderOf(home.file("F.IDX"));
  // The sibling took 65534 and the new root 65535. Both fit only when the 16 bits are read as
  // unsigned, which the child check below confirms.
  EXPECT_EQ(hd.root, 65535);
  std::string root = NodeBytes(home.file("F.IDX"), 65535);
  EXPECT_EQ(Left(root), 1);
  EXPECT_EQ(EntryChild(root, 11, 0), 65534);
  // Key 30 goes into the right leaf, which holds 14 entries after the split. An index with no
  // numbers left still takes keys as long as no node has to be split.
  EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(30).data(), 30), kOk) << "no split needed";
  CLSIDX(h);
}

TEST(AddKey, FailedNodeWriteIsReported) {
  TempHome home;
  IndexHandle* h = OPNIDX("W.IDX", 11, 0, 0);
  // The header fills the first 512 bytes, so just 88 bytes of node 1 can be written. Such a
  // partial write must come back as an error and not as an added key.
  FileSizeLimit limit(600);  // node 1 cannot be written whole
  EXPECT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kNoSpace);
  EXPECT_EQ(ERRCOD(), kNoSpace);
  CLSIDX(h);
}

TEST(RemoveKey, OnlyKeyReleasesTheRoot) {
  TempHome home;
  IndexHandle* h = OPNIDX("R.IDX", 11, 0, 0);
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);
  EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(1).data(), 1), kKeyRemoved);
  IndexHeader hd = HeaderOf(home.file("R.IDX"));
  EXPECT_EQ(hd.root, 0);
  EXPECT_EQ(hd.freeHead, 1);
  // A released node gets the mark FF, a link of 0 because the chain was empty, and zeros over its
  // old entries.
  EXPECT_EQ(NodeBytes(home.file("R.IDX"), 1), "\xFF" + std::string(511, '\0'));
  EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(1).data(), 1), kKeyMissing) << "empty index";
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(2).data(), 2), kOk);
  hd = HeaderOf(home.file("R.IDX"));
  EXPECT_EQ(hd.root, 1) << "the released node is reused";
  EXPECT_EQ(hd.freeHead, 0);
  // The highest number stays 1 because the node came off the free chain and the file did not grow.
  EXPECT_EQ(hd.highest, 1);
  std::string before = ReadFileBytes(home.file("R.IDX"));
  EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(3).data(), 3), kKeyMissing);
  EXPECT_EQ(ReadFileBytes(home.file("R.IDX")), before);
  CLSIDX(h);
}

TEST(RemoveKey, MergeAfterTwentyNineKeys) {
  // Removing key 1 (a leaf entry) or key 15 (the root's entry) both end with one root leaf.
  struct Case { int removed; int firstKey; } cases[] = {{1, 2}, {15, 1}};
  for (const auto& c : cases) {
    TempHome home;
    IndexHandle* h = OPNIDX("M.IDX", 11, 0, 0);
    for (int i = 1; i <= 29; ++i) {
      ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(i).data(), i), i < 29 ? 0 : 1);
    }
    EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(c.removed).data(), c.removed), kKeyRemoved);
    IndexHeader hd = HeaderOf(home.file("M.IDX"));
    EXPECT_EQ(hd.root, 1) << c.removed;
    std::string n1 = NodeBytes(home.file("M.IDX"), 1);
    EXPECT_EQ(Count(n1), 28) << c.removed;
    EXPECT_EQ(EntryKey(n1, 11, 0), Key11(c.firstKey));
    auto rep = CheckTree(home.file("M.IDX"));
    EXPECT_EQ(rep.error, "") << c.removed;
    // The chain starts with the node released last. Node 2 was emptied by the merge, and then node
    // 3, the root left without entries, was released.
    EXPECT_EQ(rep.freeChain, (std::vector<std::int32_t>{3, 2})) << c.removed;
    if (c.removed == 15) {
      EXPECT_EQ(EntryKey(n1, 11, 13), Key11(14));
    }
    CLSIDX(h);
  }
}

TEST(RemoveKey, BorrowFromRightAndLeft) {
  TempHome home;
  IndexHandle* h = OPNIDX("B.IDX", 11, 0, 0);
  for (int i = 1; i <= 29; ++i) ADDKEY(h, nullptr, 0, Key11(i).data(), i);
  // The right leaf now holds 16 to 30, fifteen entries, and can give one away without falling
  // below the half.
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(30).data(), 30), kOk);  // right leaf: H + 1
  // The left leaf drops to 13. Entries move through the parent to keep the order: 15 comes down to
  // the end of the left leaf and 16 takes its place in the root.
  EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(1).data(), 1), kKeyRemoved);
  std::string n1 = NodeBytes(home.file("B.IDX"), 1), n2 = NodeBytes(home.file("B.IDX"), 2),
              n3 = NodeBytes(home.file("B.IDX"), 3);
  EXPECT_EQ(Count(n1), 14);
  EXPECT_EQ(Count(n2), 14);
  EXPECT_EQ(EntryKey(n1, 11, 13), Key11(15)) << "the separator came down";
  EXPECT_EQ(EntryKey(n3, 11, 0), Key11(16)) << "the sibling's first entry went up";
  // The last child repairs from its left sibling.
  ASSERT_EQ(ADDKEY(h, nullptr, 0, Key11(1).data(), 1), kOk);  // left leaf: H + 1
  // The right leaf, 17 to 30, drops to 13 and has no sibling on its right. The move runs the other
  // way: 16 comes down to its front and 15, the last entry on the left, goes up.
  EXPECT_EQ(DELKEY(h, nullptr, 0, Key11(30).data(), 30), kKeyRemoved);
  n1 = NodeBytes(home.file("B.IDX"), 1);
  n2 = NodeBytes(home.file("B.IDX"), 2);
  n3 = NodeBytes(home.file("B.IDX"), 3);
  EXPECT_EQ(Count(n1), 14);
  EXPECT_EQ(Count(n2), 14);
  EXPECT_EQ(EntryKey(n3, 11, 0), Key11(15));
  EXPECT_EQ(EntryKey(n2, 11, 0), Key11(16));
  EXPECT_EQ(CheckTree(home.file("B.IDX")).error, "");
  CLSIDX(h);
}

TEST(RemoveKey, DuplicatesRemoveOneEntry) {
  TempHome home;
  IndexHandle* h = OPNIDX("D.IDX", 1, 0, 1);
  for (std::int32_t r : {5, 7, 9}) ASSERT_EQ(ADDKEY(h, nullptr, 0, "K", r), kOk);
  // The record number picks the entry among equal keys, so 5 and 9 stay. Record 8 is missing
  // although its key is present.
  EXPECT_EQ(DELKEY(h, nullptr, 0, "K", 7), kKeyRemoved);
  EXPECT_EQ(DELKEY(h, nullptr, 0, "K", 8), kKeyMissing);
  auto rep = CheckTree(home.file("D.IDX"));
  EXPECT_EQ(rep.entries, (std::vector<TreeEntry>{{"K", 5}, {"K", 9}}));
  CLSIDX(h);
}

TEST(RemoveKey, RecordLockStaysWhenTheCallFailsEarly) {
  TempHome home;
  DataHandle* dh = OPNDAT("L.DTA", 213, 0);
  DataHandle* other = OPNDAT("L.DTA", 213, 0);
  IndexHandle* ih = OPNIDX("L.IDX", 11, 0, 0);
  // This add passes no data handle and no lock flag, so the record lock tested below comes from
  // the SETLOK calls alone.
  ASSERT_EQ(ADDKEY(ih, nullptr, 0, Key11(4).data(), 4), kOk);
  ASSERT_EQ(SETLOK(dh, 4), kOk);
  EXPECT_EQ(DELKEY(ih, dh, kLockRecord, Key11(4).data(), 4), kKeyRemoved);
  EXPECT_EQ(SETLOK(other, 4), kOk) << "released after the removal";
  FRELOK(other, 4);
  // An unreadable header: the index is cut to nothing under the handle.
  std::filesystem::resize_file(home.file("L.IDX"), 0);
  ASSERT_EQ(SETLOK(dh, 4), kOk);
  // An unreadable header shares its code with lack of memory. The call ends before the step that
  // releases the record, so the caller still holds slot 4 and must free it itself.
  EXPECT_EQ(DELKEY(ih, dh, kLockRecord, Key11(4).data(), 4), kNoMemory);
  EXPECT_EQ(SETLOK(other, 4), kLockedElsewhere) << "stays with the caller";
  CLSIDX(ih);
  CLSDAT(dh);
  CLSDAT(other);
}
