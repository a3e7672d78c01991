// Space of the filesystem holding a path, and the mounted volumes.
#include "platform/dos/Disk.h"

#include <gtest/gtest.h>

#include "platform/testing/TempHome.h"

TEST(Disk, SpaceOfAPath) {
  testing_support::TempHome home;
  testing_support::WriteFileBytes(home.file("a.dat"), "x");
  // A directory, a file and a relative path must each lead to the filesystem that holds them.
  for (const std::string& path : {home.install().string(), home.file("a.dat").string(), std::string(".")}) {
    auto s = dos::SpaceOf(path);
    ASSERT_TRUE(s.has_value()) << path;
    EXPECT_GT(s->freeBytes, 0u) << path;
    EXPECT_GE(s->totalBytes, s->freeBytes) << path;
    EXPECT_EQ(dos::FreeBytes(path) > 0, true) << path;
  }
  // A missing path shows differently in the two calls: SpaceOf gives no value, while FreeBytes
  // gives 0, the same as a full disk would.
  EXPECT_FALSE(dos::SpaceOf(home.file("missing/dir").string()).has_value());
  EXPECT_EQ(dos::FreeBytes(home.file("missing").string()), 0u);
  EXPECT_FALSE(dos::SpaceOf("").has_value());
}

TEST(Disk, MountedVolumesHoldData) {
  auto volumes = dos::MountedVolumes();
  ASSERT_FALSE(volumes.empty());
  for (const auto& v : volumes) {
    EXPECT_FALSE(v.mountPoint.empty());
    // Kernel filesystems such as proc have no capacity, so a zero total would mean one slipped
    // into the list.
    EXPECT_GT(v.space.totalBytes, 0u) << v.mountPoint;
    EXPECT_NE(v.type, "proc") << v.mountPoint;
    EXPECT_NE(v.type, "sysfs") << v.mountPoint;
  }
}
