// The account editor with the window system's test mode on: message boxes answer with their
// default button at once. Before it ends it prints each box it showed as "box <title>|<text>"
// (line ends as "|") and then "exit <code>".
#include <cstdio>
#include <string>

#include "accounts/Accounts.h"
#include "platform/pm/pmtest.h"

int main(int argc, char** argv) {
  pmtest::EnableTestMode();
  const int code = AccountsMain(argc, argv);
  for (const auto& box : pmtest::MessageBoxes()) {
    std::string text = box.text;
    for (char& c : text)
      if (c == '\n') c = '|';
    std::printf("box %s|%s\n", box.title.c_str(), text.c_str());
  }
  std::printf("exit %d\n", code);
  std::fflush(stdout);
  return code;
}
