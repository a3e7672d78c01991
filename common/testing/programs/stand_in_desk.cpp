// A stand-in service desk for the tests of the programs that talk to the desk: a window under
// the desk's title ("QD [" text 19 "]" unless told) that logs and answers what the command line
// tells it (StandIn.h), says "ready" when it is in the task list and ends when its standard
// input closes. Its own options:
//   --title-text N   the title "QD [" text N of the language module "]"
//   --mark FILE      leaves FILE, holding "started", in the current directory first
//   --no-window      ends at once, showing nothing (with --mark: a desk that was started)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/testing/programs/StandIn.h"
#include "store/LanguageText.h"

int main(int argc, char** argv) {
  stand_in::Script script;
  std::string error, mark;
  int titleText = kDeskTitleText;
  bool window = true;
  for (int i = 1; i < argc && error.empty(); ++i) {
    const std::string word = argv[i];
    if (stand_in::TakeOption(argc, argv, i, script, error)) continue;
    if (word == "--title-text" && i + 1 < argc) titleText = std::atoi(argv[++i]);
    else if (word == "--mark" && i + 1 < argc) mark = argv[++i];
    else if (word == "--no-window") window = false;
    else error = "unknown argument: " + word;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "stand_in_desk: %s\n", error.c_str());
    return 2;
  }
  if (!mark.empty()) std::ofstream(mark) << "started\n";
  if (!window) return 0;
  stand_in::InitApp(script, "stand_in_desk", "Desk", argc, argv);
  if (script.title.empty()) script.title = (String("QD [") + StrFromTable(titleText) + "]").str();
  return stand_in::RunFrame(script);
}
