// Starting programs: arguments as separate words, no shell, clear failures, pipes.
#include "platform/dos/Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::TestProgram;

namespace {
// The helper's first argument picks what it reports, such as "exit" or "cwd"; the tests judge a
// start by what it then shows.
const std::string kEcho = TestProgram("argv_echo");
}

// The helper prints an argument as "[arg]" on a line of its own, so line i must be argument i in
// brackets. The brackets make padding and the empty argument visible. No argument here may hold a
// newline, as that would split its line in two.
TEST(Process, ArgumentsReachTheChildAsSeparateWords) {
  TempHome home;
  const std::vector<std::string> args = {
      "plain", "two words", "  padded  ", "", "\"double quoted\"", "'single'", "back\\slash",
      "$HOME", "*", "a;b", "x|y", "`date`", "$(id)", "semi; rm -rf .", "caf\xC3\xA9", "--out=\"a b\"",
  };
  // "echo" becomes argv[1] of the child and selects the mode; the helper prints from argv[2] on,
  // so it has no line in the output.
  std::vector<std::string> argv = {"echo"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = dos::RunProgramOutput(kEcho, argv);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  auto lines = r.lines();
  // Must stop the test on a mismatch, because the loop below indexes lines by the argument count.
  // The empty argument still counts, as "[]".
  ASSERT_EQ(lines.size(), args.size()) << r.output;
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(lines[i], "[" + args[i] + "]") << "argument " << i;
  EXPECT_TRUE(fs::exists(home.install())) << "nothing ran the ';' text as a command";
}

// Exit codes lie in 0 to 255, so -1 cannot be mistaken for one and marks a program that did not
// start.
TEST(Process, ExitCodesAndMissingPrograms) {
  TempHome home;
  EXPECT_EQ(dos::RunProgram(kEcho, {"exit", "0"}), 0);
  EXPECT_EQ(dos::RunProgram(kEcho, {"exit", "7"}), 7);
  EXPECT_EQ(dos::RunProgram(kEcho, {"exit", "255"}), 255);

  testing_support::WriteFileBytes(home.file("not_executable"), "#!/bin/sh\nexit 0\n");
  // The error is the errno value expected in startError, the one place where the reason for a
  // failed start is reported.
  struct Case {
    const char* name;
    std::string program;
    int error;
  } cases[] = {
      {"missing file", "/nonexistent/quondar/program", ENOENT},
      {"missing in the current directory", "qdcharts.exe", ENOENT},
      {"not executable", home.file("not_executable").string(), EACCES},
      {"a directory", home.install().string(), EACCES},
      {"empty name", "", ENOENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::StartProgram(c.program, {"x"}), -1) << c.name;
    EXPECT_EQ(dos::RunProgram(c.program, {"x"}), -1) << c.name;
    auto r = dos::RunProgramOutput(c.program, {"x"});
    EXPECT_FALSE(r.started) << c.name;
    EXPECT_EQ(r.startError, c.error) << c.name;
    EXPECT_EQ(r.exitCode, -1) << c.name;
  }
}

TEST(Process, BareNamesAreFilesOfTheCurrentDirectoryUnlessAskedToSearch) {
  TempHome home;
  fs::create_symlink(kEcho, home.file("argv_echo"));  // a link keeps its libraries reachable
  fs::create_directories(home.root() / "other");
  // A bare name is the file in our directory, even when the child runs elsewhere.
  dos::StartOptions there;
  // "other" holds no argv_echo, so a name looked up after the change of directory would fail to
  // start.
  there.workingDirectory = (home.root() / "other").string();
  auto r = dos::RunProgramOutput("argv_echo", {"cwd"}, there);
  ASSERT_TRUE(r.started);
  // The child reports its directory with links resolved, so the expected path has to be made
  // canonical too.
  EXPECT_EQ(r.lines(), std::vector<std::string>{fs::canonical(home.root() / "other").string()});
  // Not looked up on PATH: "true" is no file here.
  EXPECT_EQ(dos::RunProgram("true", {}), -1);
  dos::StartOptions search;
  // With the search on, the name that gave -1 above now runs. The 1 from "false" shows that a real
  // exit code comes back, and an unknown name still gives -1.
  search.searchPath = true;
  EXPECT_EQ(dos::RunProgram("true", {}, search), 0);
  EXPECT_EQ(dos::RunProgram("false", {}, search), 1);
  EXPECT_EQ(dos::RunProgram("no-such-tool-quondar", {}, search), -1);
}

// A limit of 0 asks without waiting, and no limit waits for the end. An empty result covers three
// cases here: still running, already handed out, and not our child.
TEST(Process, StartedProgramsRunOnAndTheirEndIsSeen) {
  int pid = dos::StartProgram(kEcho, {"sleep", "300"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(dos::WaitProgram(pid, 0), std::nullopt) << "still running";
  EXPECT_EQ(dos::WaitProgram(pid), 0);
  EXPECT_EQ(dos::WaitProgram(pid), std::nullopt) << "handed out once";

  int quick = dos::StartProgram(kEcho, {"exit", "3"});
  ASSERT_GT(quick, 0);
  // Lets the first child end before the next start, so that its exit code has to be kept until
  // somebody asks for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int other = dos::StartProgram(kEcho, {"exit", "0"});  // reaps the first one meanwhile
  ASSERT_GT(other, 0);
  EXPECT_EQ(dos::WaitProgram(quick, 5000), 3);
  EXPECT_EQ(dos::WaitProgram(other, 5000), 0);
  EXPECT_EQ(dos::WaitProgram(getpid()), std::nullopt) << "not a child of ours";
}

TEST(Process, ChildrenInheritNoStrayDescriptors) {
  TempHome home;
  // A descriptor opened without close-on-exec, as code outside ours may open one.
  int fd = ::open(home.install().c_str(), O_RDONLY | O_DIRECTORY);
  // The helper lists descriptors above 2, so a lower number here would let a leak pass unseen.
  ASSERT_GE(fd, 3);
  int pipeFds[2];
  // Plain pipe() sets no close-on-exec either, which adds two more descriptors that a child could
  // inherit.
  ASSERT_EQ(::pipe(pipeFds), 0);
  auto r = dos::RunProgramOutput(kEcho, {"fds"});
  ::close(fd);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  // The helper leaves out the descriptor it reads the list with, so even one inherited number
  // would show here.
  EXPECT_EQ(r.output, "") << "descriptors open in the child";
}

TEST(Process, OutputIsReadThroughPipes) {
  // By default errors join the output. The order is fixed because the helper flushes "out" before
  // it writes to standard error.
  auto merged = dos::RunProgramOutput(kEcho, {"stderr", "trouble"});
  ASSERT_TRUE(merged.started);
  EXPECT_EQ(merged.output, "out\ntrouble\n");
  EXPECT_EQ(merged.errors, "");

  auto apart = dos::RunProgramOutput(kEcho, {"stderr", "trouble"}, {}, dos::ErrorOutput::kApart);
  EXPECT_EQ(apart.output, "out\n");
  EXPECT_EQ(apart.errors, "trouble\n");

  // Far more than a pipe holds, on both outputs at once: read together, nothing blocks.
  auto flood = dos::RunProgramOutput(kEcho, {"flood", "1000000"}, {}, dos::ErrorOutput::kApart);
  EXPECT_EQ(flood.exitCode, 0);
  EXPECT_EQ(flood.output.size(), 1000000u);
  EXPECT_EQ(flood.errors.size(), 1000000u);

  // Filled by hand, without a child: "\r\n" ends a line like "\n", a blank line is kept, and a
  // last line without a newline still counts.
  dos::ProgramOutput lines;
  lines.output = "a\r\nb\n\nc";
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(Process, OwnProgramDirectoryIsWhereTheProgramLies) {
  // Both sides are made canonical, so a link in either path makes no difference.
  EXPECT_EQ(fs::canonical(dos::OwnProgramDirectory()), fs::canonical(QD_TEST_DIR));
}
