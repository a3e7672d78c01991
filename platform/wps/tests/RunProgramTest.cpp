#include "platform/gui/core/RunProgram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;

namespace {

struct Probe {
  int pid = 0;
  std::string cwd;
  std::vector<std::string> args;
};

// Waits (generously bounded) for run_probe to write its report.
std::optional<Probe> ReadProbe(const fs::path& file) {
  for (int i = 0; i < 2000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(file);
  if (!in) return std::nullopt;
  Probe p;
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  p.pid = std::stoi(line);
  std::getline(in, p.cwd);
  while (std::getline(in, line)) p.args.push_back(line);
  return p;
}

// A process that has ended and been collected is gone from /proc; a zombie is still there.
bool Collected(int pid) {
  for (int i = 0; i < 2000; ++i) {
    if (!fs::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class RunProgram : public ::testing::Test {
 protected:
  void SetUp() override { guirun::SetProgramDir(QD_TEST_DIR); }
  void TearDown() override { guirun::SetProgramDir(""); }
  testing_support::TempHome home_;
};

TEST_F(RunProgram, StartsTheProgramWithItsWordsAndReturnsItsPid) {
  const struct {
    const char* name;
    const char* program;
    std::string arguments;
    std::vector<std::string> expected;
  } cases[] = {
      {"bare .exe name", "run_probe.exe", " 7  12\t3 ", {"7", "12", "3"}},
      {"without .exe", "run_probe", "", {}},
      {"upper-case ending", "run_probe.EXE", "a", {"a"}},
      {"a full path counts by its name", "C:\\QD\\run_probe.exe", "0 1 2", {"0", "1", "2"}},
      {"quotes and shell signs are plain text", "run_probe.exe", "\"a b\" $(x) ;|&", {"\"a", "b\"", "$(x)", ";|&"}},
      {"a font with blanks arrives split", "run_probe.exe", "10.System Proportional", {"10.System", "Proportional"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path out = home_.install() / ("probe" + std::to_string(n++));
    const int pid = GuiRunProgram(c.program, out.string() + " " + c.arguments, 2);
    ASSERT_GT(pid, 0) << c.name;
    auto probe = ReadProbe(out);
    ASSERT_TRUE(probe) << c.name;
    EXPECT_EQ(probe->pid, pid) << c.name;
    EXPECT_EQ(probe->args, c.expected) << c.name;
    EXPECT_EQ(fs::path(probe->cwd), fs::current_path()) << c.name;  // the installation directory
    EXPECT_TRUE(Collected(pid)) << c.name << ": the ended child stayed a zombie";
  }
}

TEST_F(RunProgram, MissingOrUnsafeProgramsGiveMinusOne) {
  // A file that is there but not executable, and names that try to leave the directory.
  const fs::path dir = home_.root() / "bin";
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "data";
  fs::copy_file(fs::path(QD_TEST_DIR) / "run_probe", dir / "run_probe");
  guirun::SetProgramDir(dir.string());
  const char* names[] = {"nothere.exe", "plain", "", ".exe", "..", "../bin/plain", "/bin/sh", "sh", "sub/"};
  for (const char* name : names) EXPECT_EQ(GuiRunProgram(name, "x", 2), -1) << name;
  EXPECT_EQ(guirun::ResolveProgram("/usr/bin/run_probe.exe"), (dir / "run_probe").string());
}

TEST_F(RunProgram, ProgramDirectoryComesFromSetterThenEnvironmentThenOwnDirectory) {
  guirun::SetProgramDir("");
  const std::string own = fs::read_symlink("/proc/self/exe").parent_path().string();
  unsetenv("QUONDAR_PROGRAM_DIR");
  EXPECT_EQ(guirun::ProgramDir(), own);
  setenv("QUONDAR_PROGRAM_DIR", "/somewhere", 1);
  EXPECT_EQ(guirun::ProgramDir(), "/somewhere");
  guirun::SetProgramDir("/elsewhere");
  EXPECT_EQ(guirun::ProgramDir(), "/elsewhere");
  unsetenv("QUONDAR_PROGRAM_DIR");
}

TEST(RunProgramWords, SplitAtBlanksOnly) {
  EXPECT_EQ(guirun::SplitArguments(""), std::vector<std::string>{});
  EXPECT_EQ(guirun::SplitArguments("   "), std::vector<std::string>{});
  EXPECT_EQ(guirun::SplitArguments("0 1 2"), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(guirun::SplitArguments("a\t\tb  c"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
