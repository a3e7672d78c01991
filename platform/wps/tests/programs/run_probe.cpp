// Started by the tests as another program: writes its process id, its current directory and
// its arguments (one a line) to the file named by its first argument, then ends.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string out = argv[1];
  {
    std::ofstream f(out + ".tmp", std::ios::trunc);
    f << getpid() << "\n" << std::filesystem::current_path().string() << "\n";
    for (int i = 2; i < argc; ++i) f << argv[i] << "\n";
  }
  // Renamed into place, so the test never reads half a file.
  std::rename((out + ".tmp").c_str(), out.c_str());
  return 0;
}
