// Faults injected at a rate: a full disk fails only writes that lengthen a file, refused
// locks look like a range held elsewhere, and a seed repeats a run.
#include "platform/dos/FaultRate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/File.h"
#include "platform/testing/TempHome.h"

using dos::File;
using testing_support::TempHome;

namespace {

// Clears the rates on the way out of a test, also when a failed ASSERT returns early, so that no
// fault reaches a later test in the process.
struct FaultsOff {
  ~FaultsOff() { dos::SetFaultRates({}); }
};

TEST(FaultRate, AFullDiskFailsOnlyWritesThatLengthenTheFile) {
  TempHome home;
  FaultsOff off;
  std::vector<std::byte> four(4, std::byte{'a'});
  std::unique_ptr<File> f;
  // Created before the faults are turned on, which keeps the set-up out of their reach.
  ASSERT_EQ(File::Create("F.DAT", dos::Share::kShared, four, &f), 0);
  dos::SetFaultRates({.diskFull = 1.0});
  // Neither write can give 9, so a call that left the count alone would be noticed.
  std::size_t done = 9;
  EXPECT_EQ(f->write(0, four, &done), 0);
  EXPECT_EQ(done, 4u) << "overwriting needs no space";
  // Bytes 2 to 5 of a 4-byte file: two would overwrite and two would lengthen it. None is written,
  // and the call still returns 0, so the count is the sign of failure.
  EXPECT_EQ(f->write(2, four, &done), 0);
  EXPECT_EQ(done, 0u) << "a write past the end is refused whole";
  std::uint64_t length = 0;
  ASSERT_EQ(f->length(&length), 0);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(dos::InjectedFaults().writesFailed, 1u);
}

TEST(FaultRate, ARefusedLockLooksHeldElsewhereAndASeedRepeatsARun) {
  TempHome home;
  FaultsOff off;
  std::vector<std::byte> one(1, std::byte{'a'});
  std::unique_ptr<File> f;
  ASSERT_EQ(File::Create("L.DAT", dos::Share::kShared, one, &f), 0);
  // Setting the rates again with the same seed must restart the sequence, or the second run would
  // go on from where the first stopped and differ.
  auto run = [&] {
    dos::SetFaultRates({.lockRefused = 0.5, .seed = 42});
    std::string outcome;
    for (int i = 0; i < 40; ++i) {
      int rc = f->lock(static_cast<std::uint64_t>(i), 1);
      outcome += rc == 0 ? '+' : rc == EAGAIN ? '-' : '?';
      if (rc == 0) f->unlock(static_cast<std::uint64_t>(i), 1);
    }
    return outcome;
  };
  const std::string first = run();
  EXPECT_NE(first.find('-'), std::string::npos);
  EXPECT_NE(first.find('+'), std::string::npos);
  EXPECT_EQ(first.find('?'), std::string::npos);
  EXPECT_EQ(run(), first);
  dos::SetFaultRates({});
  EXPECT_EQ(f->lock(0, 1), 0) << "off again";
}

}  // namespace
