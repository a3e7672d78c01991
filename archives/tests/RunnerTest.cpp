// The command runner: output cut into lines as the log list shows them, and a program run
// with its arguments as separate words.
#include <gtest/gtest.h>

#include "archives/Runner.h"
#include "platform/testing/TempHome.h"

namespace archives_test {
namespace {

// Feeds the pieces in order to one OutputLines, so a line or line end split between pieces must be
// carried from one Feed to the next. Nothing is called after the last Feed.
std::vector<std::string> Cut(const std::vector<std::string>& pieces) {
  std::vector<std::string> lines;
  archives::OutputLines out([&](const std::string& l) { lines.push_back(l); });
  for (const std::string& p : pieces) out.Feed(p);
  return lines;
}

TEST(Runner, OutputIsCutIntoLines) {
  using V = std::vector<std::string>;
  // Two line end characters in a row, alike or not, count as one end: "\n\n" gives no empty line,
  // while "\r\n\r\n" is two ends and gives one.
  const struct { const char* name; V pieces; V lines; } cases[] = {
      {"CR LF", {"a\r\nb\r\n"}, {"a", "b"}},
      {"LF LF", {"a\n\nb\n"}, {"a", "b"}},
      {"CR LF CR LF", {"a\r\n\r\nb\r\n"}, {"a", "", "b"}},
      {"LF CR and CR CR", {"a\n\rb\r\rc\n"}, {"a", "b", "c"}},
      {"no last line end", {"a\nb"}, {"a"}},
      {"a tab", {"a\tb\n"}, {"a     b"}},
      {"a line end split between pieces", {"a\r", "\nb\n"}, {"a", "b"}},
      {"a line split between pieces", {"ab", "c\n"}, {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Cut(c.pieces), c.lines) << c.name;
}

TEST(Runner, ArgumentsArriveAsSeparateWordsAndTheExitCodeComesBack) {
  testing_support::TempHome home;
  const std::string log = (home.root() / "args.log").string();
  // Set before the run so that the child inherits it; the test reads the arguments back from this
  // file.
  setenv("TEST_ARCHIVER_LOG", log.c_str(), 1);
  std::vector<std::string> lines;
  // A shell would split or expand the second argument at its spaces, semicolon, $(x) and
  // backticks.
  const int code = archives::RunCommand(testing_support::TestProgram("test_archiver"),
                                        {"-o", "no such; archive $(x) `y`", "-d", home.root().string()},
                                        home.root().string(), [&](const std::string& l) { lines.push_back(l); });
  unsetenv("TEST_ARCHIVER_LOG");
  EXPECT_EQ(code, 9);
  const std::string args = testing_support::ReadFileBytes(log);
  EXPECT_NE(args.find("\n-o\nno such; archive $(x) `y`\n-d\n"), std::string::npos) << args;
  // ASSERT stops the test here, before lines[0] could be read from an empty vector.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "cannot find no such; archive $(x) `y`.zip");
  // A program that can't be started gives -1.
  EXPECT_EQ(archives::RunCommand("/no/such/program", {}, "", [](const std::string&) {}), -1);
}

}  // namespace
}  // namespace archives_test
