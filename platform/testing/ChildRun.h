#pragma once
// Work run in a child process, as a program the test stops or lets end: what the child writes
// to its pipe comes back to the test.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

// Runs work in a child, what it writes to its pipe coming back; stopped: whether it was
// killed (without it, a child that did not end well is named in the text).
inline std::string InChild(const std::function<void(int fd)>& work, bool* stopped = nullptr) {
  int p[2];
  EXPECT_EQ(pipe(p), 0);
  const pid_t child = fork();
  if (child == 0) {
    ::close(p[0]);
    work(p[1]);
    _exit(0);
  }
  ::close(p[1]);
  std::string out;
  char buf[4096];
  for (ssize_t k; (k = ::read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(k));
  ::close(p[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (stopped) *stopped = WIFSIGNALED(status);
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child ended with " + std::to_string(status) + ")";
  return out;
}

// Writes text into the child's pipe.
inline void Put(int fd, const std::string& text) {
  if (!text.empty() && ::write(fd, text.data(), text.size()) < 0) _exit(4);
}

}  // namespace testing_support
