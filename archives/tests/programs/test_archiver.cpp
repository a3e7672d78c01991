// A stand-in for the archiver and the unarchiver a user names. As the archiver it is given
// the archive's name and the files (relative to its directory) and writes "<name>.zip":
// for each file its name, a line end, its size, a line end and its bytes. As the
// unarchiver ("-o" <archive> "-d" <directory>) it writes the files back below the
// directory, whatever their names say. Every argument it got, argv[0] first, is appended one
// a line to the file $TEST_ARCHIVER_LOG when that is set; with $TEST_ARCHIVER_FAIL set it
// ends with 3 at once; with $TEST_ARCHIVER_GATE set it waits (at most a minute) until that
// file exists.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

int Pack(const std::string& archive, int argc, char** argv) {
  std::ofstream out(archive + ".zip", std::ios::binary);
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cout << "missing: " << argv[i] << "\r\n";
      return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out << argv[i] << '\n' << bytes.size() << '\n' << bytes;
    std::cout << "  adding: " << argv[i] << "\r\n";
  }
  return out ? 0 : 2;
}

int Unpack(std::string archive, const fs::path& dir) {
  if (!fs::exists(archive)) archive += ".zip";
  std::ifstream in(archive, std::ios::binary);
  if (!in) {
    std::cout << "cannot find " << archive << "\n";
    return 9;
  }
  std::string name, size;
  while (std::getline(in, name) && std::getline(in, size)) {
    std::string bytes(std::stoull(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const fs::path target = dir / name;  // as an archiver does: the name is trusted
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
    std::cout << "  inflating: " << name << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* log = std::getenv("TEST_ARCHIVER_LOG")) {
    std::ofstream out(log, std::ios::app);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
  }
  if (std::getenv("TEST_ARCHIVER_FAIL")) return 3;
  if (const char* gate = std::getenv("TEST_ARCHIVER_GATE"))
    for (int i = 0; i < 6000 && !fs::exists(gate); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (argc >= 5 && std::string(argv[1]) == "-o" && std::string(argv[3]) == "-d") return Unpack(argv[2], argv[4]);
  if (argc >= 2) return Pack(argv[1], argc, argv);
  return 1;
}
