// A stand-in QIF converter for the desk's tests, started by the desk as "qdconvert" with the
// converter's command line (card, mode, account or accounts, font). It appends its arguments,
// one line, to "convert.log" in its current directory (the installation directory) and ends.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string line = "args";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  if (FILE* f = std::fopen("convert.log", "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
  return 0;
}
