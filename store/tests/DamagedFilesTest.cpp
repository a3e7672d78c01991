// Damaged account files: every case gives an error code and a log line, never a crash, a
// hang or a write over another record; a rebuild of the indexes then makes the set whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "isam/low/Layout.h"
#include "isam/testing/TreeCheck.h"
#include "platform/dos/Process.h"
#include "store/Balances.h"
#include "store/RecordDelete.h"
#include "store/ErrorLog.h"
#include "store/RecordWrite.h"
#include "TransactionFixture.h"

namespace {

using namespace txn_testing;
using testing_support::ReadFileBytes;

constexpr int kEntryDate = 22 + 6, kEntryPrimary = 11 + 6;

class DamagedFilesTest : public TransactionFixture {
 public:
  void SetUp() override {
    HINI h = PrfOpen(kSettingsProfile);
    short on = 1;
    ASSERT_EQ(PrfPutStruct(h, "Debug", "Debug", &on, 2, 1), 0);
    PrfClose(h);
    TransactionFixture::SetUp();
    bank_ = MakeAccount("Bank", kAccountBank);
  }
  void Fill(int records) {
    for (int i = 1; i <= records; ++i) {
      _REC r = Rec(bank_, 2024, static_cast<short>(1 + i % 12), static_cast<short>(1 + i % 28),
                   std::to_string(i * 10).c_str());
      r.lhRec = i;
      RecSetText(r.szMemo, String("memo " + std::to_string(i)));
      Put(r);
    }
  }
  std::filesystem::path Path(const std::string& ext) {
    return home_.file("folio.1/" + std::to_string(bank_) + "." + ext);
  }
  std::int32_t I32(const std::string& ext, std::int64_t at) {
    const std::string b = ReadFileBytes(Path(ext));
    return isamlow::GetI32(reinterpret_cast<const std::byte*>(b.data() + at));
  }
  void Patch(const std::string& ext, std::int64_t at, const std::string& bytes) {
    std::fstream f(Path(ext), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void PatchI16(const std::string& ext, std::int64_t at, int v) {
    std::string b(2, '\0');
    isamlow::PutI16(reinterpret_cast<std::byte*>(b.data()), v);
    Patch(ext, at, b);
  }
  void PatchI32(const std::string& ext, std::int64_t at, std::int32_t v) {
    std::string b(4, '\0');
    isamlow::PutI32(reinterpret_cast<std::byte*>(b.data()), v);
    Patch(ext, at, b);
  }
  std::string Log() {
    std::filesystem::path p = home_.file(kErrorLogName);
    return std::filesystem::exists(p) ? ReadFileBytes(p) : std::string();
  }
  short SumAll() {
    _REC from = Rec(bank_, 0, 0, 0, "0");
    return AccountSum(File(bank_), Info(bank_), cache_, kCard, &from);
  }
  short Remove(std::int32_t handle) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = bank_;
    return RecordDelete(File(bank_), Info(bank_), cache_, kCard, &r, kDeleteRemove);
  }
  short Recalculate() { return RecordUpdateBalance(File(bank_), Info(bank_), cache_, kCard, bank_); }
  // New records until one is refused; its code (0 when all went in).
  short WriteNew(int tries) {
    for (int i = 0; i < tries; ++i) {
      _REC r = Rec(bank_, 2025, 3, static_cast<short>(1 + i % 28), "7");
      if (short rc = RecordWrite(File(bank_), Info(bank_), cache_, kCard, &r, 0)) return rc;
    }
    return 0;
  }
  short bank_ = 0;
};

struct Case {
  const char* name;
  int records;
  std::function<void(DamagedFilesTest&)> damage;
  std::function<short(DamagedFilesTest&)> use;
  short code;
  const char* logged;  // the start of the log line's text
  bool rebuild;        // whether rebuilding the indexes makes the set whole again
};

TEST_F(DamagedFilesTest, EachCaseGivesACodeAndALogLine) {
  const Case cases[] = {
      {"an index cycle", 60,
       [](DamagedFilesTest& t) {
         const std::int32_t root = t.I32("AI1", isamlow::IndexHeader::kRoot);
         t.PatchI16("AI1", root * 512 + 2, root);  // the root's left child is the root
       },
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : ReadIndex", true},
      {"an index cycle met by an add", 60,
       [](DamagedFilesTest& t) {
         const std::int32_t root = t.I32("AI1", isamlow::IndexHeader::kRoot);
         const int count = t.I32("AI1", root * 512) & 0xFFFF;  // every child is the root
         for (int c = 0; c < count; ++c) t.PatchI16("AI1", root * 512 + 4 + c * kEntryDate + 26, root);
         t.PatchI16("AI1", root * 512 + 2, root);
       },
       [](DamagedFilesTest& t) { return t.WriteNew(1); }, -99, "RecordWrite : WriteIndexRecord == -99", true},
      {"an index cycle met by a removal", 60,
       [](DamagedFilesTest& t) {
         const std::int32_t root = t.I32("AI1", isamlow::IndexHeader::kRoot);
         const int count = t.I32("AI1", root * 512) & 0xFFFF;  // every child is the root
         for (int c = 0; c < count; ++c) t.PatchI16("AI1", root * 512 + 4 + c * kEntryDate + 26, root);
         t.PatchI16("AI1", root * 512 + 2, root);
       },
       [](DamagedFilesTest& t) { return t.Remove(30); },
       -99, "RecordDelete : DeleteIndexRecord == -99", true},
      {"a count past capacity", 10,
       [](DamagedFilesTest& t) { t.PatchI16("IDX", t.I32("IDX", isamlow::IndexHeader::kRoot) * 512, 400); },
       [](DamagedFilesTest& t) { return t.WriteNew(1); }, -27, "RecordWrite : WriteIndexRecord == -27", true},
      {"a count past capacity near the node limit", 10,
       [](DamagedFilesTest& t) {
         t.PatchI32("AI1", isamlow::IndexHeader::kHighest, isamlow::kMaxNodes - 10);
         t.PatchI16("AI1", t.I32("AI1", isamlow::IndexHeader::kRoot) * 512, 400);
       },
       [](DamagedFilesTest& t) { return t.WriteNew(1); }, -99, "RecordWrite : WriteIndexRecord == -99", true},
      {"a node pointing backwards", 3,
       [](DamagedFilesTest& t) {
         // The last entry of the one leaf becomes a copy of the first: after the second
         // entry a forward step lands behind it, again and again.
         const std::int64_t node = t.I32("AI1", isamlow::IndexHeader::kRoot) * 512;
         const std::string b = ReadFileBytes(t.Path("AI1"));
         t.Patch("AI1", node + 4 + 2 * kEntryDate, b.substr(static_cast<std::size_t>(node + 4), kEntryDate));
       },
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : ReadIndexFwdUnlocked == -99", true},
      {"a node pointing backwards, recalculated", 3,
       [](DamagedFilesTest& t) {
         const std::int64_t node = t.I32("AI1", isamlow::IndexHeader::kRoot) * 512;
         const std::string b = ReadFileBytes(t.Path("AI1"));
         t.Patch("AI1", node + 4 + 2 * kEntryDate, b.substr(static_cast<std::size_t>(node + 4), kEntryDate));
       },
       [](DamagedFilesTest& t) { return t.Recalculate(); }, -99,
       "RecordUpdateBalance : ReadIndexFwdUnlocked == -99", true},
      {"a free chain into a live node", 17,
       [](DamagedFilesTest& t) {
         t.PatchI32("AI1", isamlow::IndexHeader::kFreeHead, t.I32("AI1", isamlow::IndexHeader::kRoot));
       },
       [](DamagedFilesTest& t) { return t.WriteNew(30); }, -99, "RecordWrite : WriteIndexRecord == -99", true},
      {"a handle digit changed to another record's", 10,
       [](DamagedFilesTest& t) { t.Patch("DTA", 4 * 213, "7"); },  // record 4 says 7
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : UpdateIndexRecord == -99", false},
      {"a handle digit changed to none", 10,
       [](DamagedFilesTest& t) { t.Patch("DTA", 10 * 213 + 1, "9"); },  // record 10 says 19
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : UpdateIndexRecord == -99", true},
      {"a truncated data file", 10,
       [](DamagedFilesTest& t) { std::filesystem::resize_file(t.Path("DTA"), 213 * 10 + 100); },
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : ", true},
      {"a truncated index", 60,
       [](DamagedFilesTest& t) { std::filesystem::resize_file(t.Path("AI1"), 512 * 2 + 100); },
       [](DamagedFilesTest& t) { return t.SumAll(); }, -99, "AccountSum : ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh account for each case.
    CLOSEINDEXFILE(File(bank_));
    sets_.erase(bank_);
    bank_ = MakeAccount((std::string("Bank ") + c.name).c_str(), kAccountBank);
    Fill(c.records);
    // The damage is met as a program meets it: in files it opens (what a program keeps of a
    // set's files between calls is kept true by the writes of the library alone).
    CLOSEINDEXFILE(File(bank_));
    c.damage(*this);
    ASSERT_EQ(RecordOpenFile(&sets_[bank_]->file, Info(bank_), &cache_, kCard, bank_), 0);
    const std::string before = ReadFileBytes(Path("DTA"));
    const std::string logBefore = Log();

    EXPECT_EQ(c.use(*this), c.code);
    const std::string logged = Log().substr(logBefore.size());
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;

    // No record was written over: every stored slot keeps all but its running balance.
    const std::string after = ReadFileBytes(Path("DTA"));
    for (std::size_t at = 213; at + 213 <= before.size(); at += 213) {
      const std::string was = before.substr(at, 213), now = after.substr(at, 213);
      EXPECT_EQ(was.substr(0, 98) + was.substr(119), now.substr(0, 98) + now.substr(119))
          << "slot " << at / 213;
    }
    if (!c.rebuild) continue;
    // The repair program opens the set afresh and rebuilds its indexes from the data file.
    CLOSEINDEXFILE(File(bank_));
    ASSERT_EQ(RecordOpenFile(&sets_[bank_]->file, Info(bank_), &cache_, kCard, bank_), 0);
    ASSERT_EQ(REBUILDINDEX(File(bank_)), 0);
    for (const char* ext : {"IDX", "AI1", "AI2"}) {
      const isam_testing::TreeReport rep = isam_testing::CheckTree(Path(ext));
      EXPECT_EQ(rep.error, "") << ext;
    }
    EXPECT_EQ(SumAll(), 0) << "the rebuilt set sums again";
  }
}

}  // namespace

namespace {

// A data file whose header names fewer slots than the file holds (its highest 50 while 100
// records lie in it): a new record is refused rather than written over the record in slot 51,
// and the checker of the files names the header.
TEST_F(DamagedFilesTest, AHeaderNamingFewerSlotsThanTheFileHoldsRefusesANewRecord) {
  Fill(100);
  PatchI32("DTA", isamlow::DataHeader::kHighest, 50);
  const std::string before = ReadFileBytes(Path("DTA"));
  // Another program, which knows nothing of the file from before, makes the new record.
  const dos::ProgramOutput o = dos::RunProgramOutput(testing_support::TestProgram("store_write_records"),
                                                     {std::to_string(kCard), std::to_string(bank_), "1"});
  EXPECT_EQ(o.output, "0\n") << "the write is refused";
  const std::string after = ReadFileBytes(Path("DTA"));
  EXPECT_EQ(after.substr(51 * 213, 213), before.substr(51 * 213, 213)) << "slot 51 is unchanged";
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(isam_testing::CheckData(Path("DTA"), 213).error, "header names 50 slots, the file holds 100");
}

}  // namespace
