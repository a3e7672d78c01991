// Where the listed names lie in the build's installation image and where they go.
#include <gtest/gtest.h>

#include "install/Install.h"

TEST(Distribution, EachKindOfNameHasItsPlace) {
  struct Case {
    const char* name;
    std::string source, target;
  } cases[] = {
      {"qdhub.exe", "bin/qdhub", "bin/qdhub"},
      {"install.exe", "bin/install", "bin/install"},
      {"qdcommon.dll", "lib/libqdcommon.so", "lib/libqdcommon.so"},
      {"qdupgradeb.dll", "lib/libqdupgradeb.so", "lib/libqdupgradeb.so"},
      {"read.me", "share/doc/quondar/read.me", "read.me"},
      {"du_vodu.dll", "share/quondar/du_vodu.dll", "du_vodu.dll"},
      {"qd_germa.dll", "share/quondar/qd_str.dll", "qd_germa.dll"},
      {"Icons\\qdfold0.ico", "share/quondar/Icons/qdfold0.ico", "Icons/qdfold0.ico"},
  };
  for (const Case& c : cases) {
    const auto files = DistributionFiles(c.name);
    ASSERT_EQ(files.size(), 1u) << c.name;
    EXPECT_EQ(files[0].source, c.source) << c.name;
    EXPECT_EQ(files[0].target, c.target) << c.name;
  }
}

TEST(Distribution, TheOldRuntimeModulesBringThePlatformOrNothing) {
  const auto runtime = DistributionFiles("z21ive1d.dll");
  EXPECT_GE(runtime.size(), 6u);
  for (const auto& f : runtime) EXPECT_TRUE(f.source.starts_with("lib/libplatform_")) << f.source;
  for (const char* none : {"r21ozu2v.dll", "crtfwd.dll", "crtlib.dll", "dido.dll", "duro.hlp", "exchange.txt"})
    EXPECT_TRUE(DistributionFiles(none).empty()) << none;
}
