// A stand-in for the service desk that the Desk button starts: it leaves a file named
// "desk-started" in its current directory (the installation directory) and ends.
#include <fstream>

int main() {
  std::ofstream("desk-started") << "started\n";
  return 0;
}
