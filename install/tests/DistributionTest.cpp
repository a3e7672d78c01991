// Where the listed names lie in the build's installation image and where they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "install/Install.h"
#include "platform/testing/TempHome.h"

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

// The old system's runtime modules have no counterpart in the image: the platform's
// libraries come with the programs that load them, not from a list.
TEST(Distribution, TheOldRuntimeModulesBringNothing) {
  for (const char* none :
       {"z21ive1d.dll", "r21ozu2v.dll", "crtfwd.dll", "crtlib.dll", "dido.dll", "duro.hlp", "exchange.txt"})
    EXPECT_TRUE(DistributionFiles(none).empty()) << none;
}

// The libraries a file names as needed, read from its dynamic section; a file that is no
// ELF file of this machine, or is cut short before what its headers point to, names none.
TEST(Distribution, TheLibrariesAFileLoadsAreReadFromIt) {
  namespace fs = std::filesystem;
  testing_support::TempHome home(false);
  const std::string charts = QD_BIN_DIR "/qdcharts";
  const std::string whole = testing_support::ReadFileBytes(charts);
  ASSERT_GT(whole.size(), 4096u);
  auto variant = [&](const std::string& name, const std::string& bytes) {
    const fs::path p = home.root() / name;
    testing_support::WriteFileBytes(p, bytes);
    return p.string();
  };
  std::string otherOrder = whole;
  otherOrder[5] = otherOrder[5] == 1 ? 2 : 1;  // EI_DATA
  std::string noSections = whole;
  noSections[0x3A] = 0;  // e_shentsize of a 64-bit header
  const std::vector<std::string> none;
  const struct {
    const char* what;
    std::string path;
    bool names;
  } cases[] = {
      {"the graphs program", charts, true},
      {"a text", variant("text", "image qdcharts.exe"), false},
      {"an empty file", variant("empty", ""), false},
      {"no file", (home.root() / "missing").string(), false},
      {"the header alone", variant("header", whole.substr(0, 64)), false},
      {"cut before its section headers", variant("cut", whole.substr(0, whole.size() / 2)), false},
      {"the other byte order", variant("order", otherOrder), false},
      {"section headers of another size", variant("sections", noSections), false},
  };
  for (const auto& c : cases) {
    const auto got = NeededLibraries(c.path);
    if (!c.names) {
      EXPECT_EQ(got, none) << c.what;
      continue;
    }
    EXPECT_NE(std::find(got.begin(), got.end(), "libplatform_guigraph.so"), got.end()) << c.what;
    EXPECT_NE(std::find(got.begin(), got.end(), "libqdcommon.so"), got.end()) << c.what;
    for (const std::string& n : got) EXPECT_EQ(n.find('/'), std::string::npos) << n;
  }
  // A library names its own: the graph control's loads the window runtime.
  const auto graph = NeededLibraries(QD_BIN_DIR "/../lib/libplatform_guigraph.so");
  EXPECT_NE(std::find(graph.begin(), graph.end(), "libplatform_gui.so"), graph.end());
}

// ./run builds the target qd_programs: everything the installer copies from the build's image
// is in that target's graph (the release readers no program binds, the libraries the
// programs load, the modules, icons and texts), so an install after ./run finds every file.
TEST(Distribution, TheRunBuildsEveryFileTheInstallerCopies) {
  namespace fs = std::filesystem;
  const fs::path build = QD_BUILD_DIR;
  const std::string ninja = QD_MAKE_PROGRAM;
  if (fs::path(ninja).filename() != "ninja") GTEST_SKIP() << "the build is not made with Ninja: " << ninja;
  testing_support::TempHome home(false);
  const fs::path listing = home.root() / "inputs";
  // The target's whole graph, each file a node labelled by its path (relative to the build).
  const std::string command = "'" + ninja + "' -C '" + build.string() + "' -t graph qd_programs > '" +
                              listing.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::set<fs::path> made;
  std::ifstream in(listing);
  const std::string label = "label=\"";
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(label);
    if (at == std::string::npos) continue;
    const std::string file = line.substr(at + label.size(), line.find('"', at + label.size()) - at - label.size());
    made.insert((fs::path(file).is_absolute() ? fs::path(file) : build / file).lexically_normal());
  }
  ASSERT_FALSE(made.empty());
  std::set<fs::path> copied;
  for (const std::string& name : ListedNames())
    for (const DistributionFile& f : DistributionFiles(name)) copied.insert((build / f.source).lexically_normal());
  // And what the built programs load from the image's lib/, as the run reads it from them.
  std::vector<fs::path> toRead(copied.begin(), copied.end());
  while (!toRead.empty()) {
    const fs::path file = toRead.back();
    toRead.pop_back();
    for (const std::string& needed : NeededLibraries(file.string()))
      if (fs::exists(build / "lib" / needed) && copied.insert(build / "lib" / needed).second)
        toRead.push_back(build / "lib" / needed);
  }
  EXPECT_TRUE(copied.count(build / "lib" / "libqdupgradea.so"));
  EXPECT_TRUE(copied.count(build / "lib" / "libplatform_guigraph.so"));
  for (const fs::path& file : copied) EXPECT_TRUE(made.count(file)) << file << " is copied but not built by ./run";
}
