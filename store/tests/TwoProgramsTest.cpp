// Two real programs creating cards (or accounts) at the same moment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Folders.h"

// posix_spawn takes the child's environment as an argument, so this process's own is handed on and
// the helpers see what the test has set in it.
extern char** environ;

namespace {

using testing_support::TempHome;
using testing_support::ReadFileBytes;

// Starts a helper program with its output in a file; arguments as separate words.
pid_t Start(const std::vector<std::string>& args, const std::string& out) {
  // File actions run in the child before the program starts: descriptor 1 becomes the output file,
  // emptied first. With a file instead of a pipe, neither helper can block on output while the
  // test waits for the other.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the call. The cast is there because
  // posix_spawn's signature wants char*, not because the words are changed.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Failure comes back as an error number, not through errno, and argv[0] is taken as a path
  // without a PATH search.
  const int r = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? pid : -1;
}

// Gives the exit code, or -1 when waiting fails or a signal ended the program, so a crash is told
// apart from a helper's own exit 1 after a failed write.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reading stops at the first word that is no number, so stray output shortens the list and shows
// up in the size checks.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> v;
  std::istringstream in(text);
  for (int n; in >> n;) v.push_back(n);
  return v;
}

TEST(TwoPrograms, CreatingFoldersAtOnceGivesDistinctNumbers) {
  TempHome home;
  constexpr int kEach = 25;
  const std::string program = testing_support::TestProgram("store_create_folders");
  // Both helpers are started before either is waited for; waiting in between would run them one
  // after the other and test nothing.
  const pid_t a = Start({program, std::to_string(kEach), "a"}, home.file("a.out").string());
  const pid_t b = Start({program, std::to_string(kEach), "b"}, home.file("b.out").string());
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(Wait(a), 0);
  ASSERT_EQ(Wait(b), 0);
  const std::vector<int> na = Numbers(ReadFileBytes(home.file("a.out")));
  const std::vector<int> nb = Numbers(ReadFileBytes(home.file("b.out")));
  ASSERT_EQ(na.size(), static_cast<std::size_t>(kEach));
  ASSERT_EQ(nb.size(), static_cast<std::size_t>(kEach));
  std::set<int> all(na.begin(), na.end());
  all.insert(nb.begin(), nb.end());
  // Fifty distinct numbers with lowest 1 and highest 50 can only be 1 to 50 without a gap, so no
  // number is lost either.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(2 * kEach)) << "a number was given twice";
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);

  // Every record is the one its program wrote.
  ProfileCache ini = 0;
  for (int i = 0; i < kEach; ++i) {
    _FOLDER f;
    // A helper prints each number right after its write, so position i belongs to the name with
    // suffix i: the fourth number from "a" must read back as "a3".
    f.hFolder = static_cast<short>(na[static_cast<std::size_t>(i)]);
    ASSERT_EQ(FolderRead(&ini, &f), 0);
    EXPECT_EQ(f.szFolder, String("a" + std::to_string(i)));
    f.hFolder = static_cast<short>(nb[static_cast<std::size_t>(i)]);
    ASSERT_EQ(FolderRead(&ini, &f), 0);
    EXPECT_EQ(f.szFolder, String("b" + std::to_string(i)));
    EXPECT_TRUE(std::filesystem::is_directory(home.file("folio." + std::to_string(f.hFolder))));
  }
  PrfClose(static_cast<HINI>(ini));
}

TEST(TwoPrograms, CreatingAccountsAtOnceGivesDistinctNumbers) {
  TempHome home;
  std::filesystem::create_directory(home.file("folio.4"));
  constexpr int kEach = 25;
  const std::string program = testing_support::TestProgram("store_create_accounts");
  const pid_t a = Start({program, "4", std::to_string(kEach), "a"}, home.file("a.out").string());
  const pid_t b = Start({program, "4", std::to_string(kEach), "b"}, home.file("b.out").string());
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(Wait(a), 0);
  ASSERT_EQ(Wait(b), 0);
  std::vector<int> na = Numbers(ReadFileBytes(home.file("a.out")));
  const std::vector<int> nb = Numbers(ReadFileBytes(home.file("b.out")));
  // Only the total is checked here, and the set below then proves the numbers distinct; unlike the
  // folder test, nothing is asked about their range.
  ASSERT_EQ(na.size() + nb.size(), static_cast<std::size_t>(2 * kEach));
  std::set<int> all(na.begin(), na.end());
  all.insert(nb.begin(), nb.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(2 * kEach)) << "a number was given twice";
}

}  // namespace
