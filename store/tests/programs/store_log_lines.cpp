// Logs <count> lines "p<id> line <n>" through errorlog, as fast as it can.
#include <cstdlib>
#include <string>

#include "store/ErrorLog.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string id = argv[1];
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) errorlog(String("p" + id + " line " + std::to_string(i)));
  return 0;
}
