#pragma once
// Starting the helper program as a real second process: arguments as separate words (no
// shell), optional pipes to its standard input and output, and extra environment settings.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace prf_test {

struct Child {
  pid_t pid = -1;
  int toChild = -1;    // its standard input, when piped
  int fromChild = -1;  // its standard output, when piped
};

// env: "NAME=value" entries that replace or add to this process's environment.
inline Child Spawn(const std::vector<std::string>& args, bool piped = false,
                   const std::vector<std::string>& env = {}) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const auto& o : env)
      if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
    if (!replaced) envs.push_back(entry);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  Child c;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (piped) {
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  }
  if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  if (piped) {
    close(in[0]);
    close(out[1]);
    c.toChild = in[1];
    c.fromChild = out[0];
  }
  return c;
}

// The exit code, or -1 when it did not exit normally.
inline int Wait(Child& c) {
  if (c.toChild >= 0) close(c.toChild), c.toChild = -1;
  int status = 0;
  if (c.pid <= 0 || waitpid(c.pid, &status, 0) != c.pid) return -1;
  if (c.fromChild >= 0) close(c.fromChild), c.fromChild = -1;
  c.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void WriteLine(Child& c, const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] ssize_t n = write(c.toChild, l.data(), l.size());
}

inline std::string ReadLine(Child& c) {
  std::string line;
  char ch;
  while (read(c.fromChild, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

// Everything the child writes until it ends (its standard output must be piped).
inline std::string ReadAll(Child& c) {
  if (c.toChild >= 0) close(c.toChild), c.toChild = -1;
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(c.fromChild, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
  return all;
}

}  // namespace prf_test
