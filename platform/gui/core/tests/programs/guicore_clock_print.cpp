// Writes the date module's idea of now into the file named by its argument, so that a test
// can check the clock a started program sees.
#include <cstdio>

#include "platform/gui/core/Date.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  const double now = GuiNow();
  std::fprintf(out, "%s %s", GuiDate(now).c_str(), GuiLongTime(now).c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
