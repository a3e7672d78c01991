// Helper for the process tests: shows what a started program received.
//   argv_echo echo <args...>     each argument on a line of its own, as "[<arg>]"
//   argv_echo exit <n>           ends with exit code n
//   argv_echo fds                the numbers of its open descriptors above 2, one a line
//   argv_echo stderr <text>      "out" on standard output, text on standard error
//   argv_echo flood <bytes>      that many bytes on standard output and on standard error
//   argv_echo sleep <ms>         sleeps, then ends with 0
//   argv_echo cwd                its current directory
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <dirent.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "echo") {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    return 0;
  }
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "fds") {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 3;
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      // The clock-moving library of the runs on other dates (scripts/dates) opens its shared
      // memory in every process it is preloaded into: the program's own, not inherited.
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "/dev/shm/faketime_", 18) == 0)
        continue;
      if (fd > 2 && fd != own) std::printf("%d\n", fd);
    }
    closedir(d);
    return 0;
  }
  if (mode == "stderr" && argc > 2) {
    std::fputs("out\n", stdout);
    std::fflush(stdout);
    std::fputs(argv[2], stderr);
    std::fputs("\n", stderr);
    return 0;
  }
  if (mode == "flood" && argc > 2) {
    long n = std::atol(argv[2]);
    std::string block(4096, 'x');
    for (long done = 0; done < n;) {
      long k = std::min<long>(n - done, static_cast<long>(block.size()));
      std::fwrite(block.data(), 1, static_cast<std::size_t>(k), stdout);
      std::fwrite(block.data(), 1, static_cast<std::size_t>(k), stderr);
      done += k;
    }
    return 0;
  }
  if (mode == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "cwd") {
    std::printf("%s\n", std::filesystem::current_path().c_str());
    return 0;
  }
  return 2;
}
