// A stand-in accounts book for the tests of the programs that talk to a book: a window that
// logs and answers what the command line tells it (StandIn.h). Its title is the --title given,
// or, given the book's own command line (the desk's line, the card and the account), the
// book's "QD [card] [account]" read from the card. Unless told otherwise it is a frame that
// says "ready" when it is in the task list and ends when its standard input closes. Its own
// options:
//   --until-quit SECONDS  a plain window that runs until WM_QUIT reaches it or SECONDS pass,
//                         saying "ready" once it is in the task list (--quiet: not)
//   --class NAME          the window class of --until-quit (StandInBook unless told)
//   --announce            as the book does, tells the desk of itself (UM_BOOK_STATE with the
//                         desk's line, or UM_BOOK_STATE_ID with the account when the line is 0)
//                         and of its end, and keeps the account's record set open while it runs
//   --journal FILE        appends to FILE its arguments ("args <line> <card> <account>"), the
//                         desk's answer ("reply <n>", " holding" when the records are open) and
//                         its end ("ended")
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/testing/programs/StandIn.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordFile.h"

namespace {

std::string g_journal;

void Journal(const std::string& line) {
  if (g_journal.empty()) return;
  if (FILE* f = std::fopen(g_journal.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// "QD [card] [account]", the names as the card holds them.
std::string BookTitle(short card, short account) {
  ProfileCache cache = 0;
  _FOLDER folder;
  folder.hFolder = card;
  FolderRead(&cache, &folder);
  if (cache) PrfClose(static_cast<HINI>(cache));
  cache = 0;
  _ACCOUNT acct;
  acct.hAccount = account;
  AccountRead(&cache, card, &acct);
  if (cache) PrfClose(static_cast<HINI>(cache));
  return (String("QD [") + GuiStrTrim(folder.szFolder) + String("] [") + GuiStrTrim(acct.szAccount) + String("]"))
      .str();
}

// The book's message to the desk: its state (1 open, 0 ended) under its desk line, or under
// its account when it has no line.
MRESULT TellDesk(HWND desk, long line, short card, short account, short state, bool wait) {
  const ULONG msg = line != 0 ? UM_BOOK_STATE : UM_BOOK_STATE_ID;
  const MPARAM mp1 = line != 0 ? static_cast<MPARAM>(line) : static_cast<MPARAM>(account);
  if (wait) return WinSendMsg(desk, msg, mp1, MPFROM2SHORT(state, card));
  WinPostMsg(desk, msg, mp1, MPFROM2SHORT(state, card));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  stand_in::Script script;
  std::string error, className = "StandInBook";
  std::vector<std::string> words;
  int seconds = 0;
  bool announce = false, quiet = false;
  for (int i = 1; i < argc && error.empty(); ++i) {
    const std::string word = argv[i];
    if (stand_in::TakeOption(argc, argv, i, script, error)) continue;
    if (word == "--until-quit" && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (word == "--class" && i + 1 < argc) className = argv[++i];
    else if (word == "--journal" && i + 1 < argc) g_journal = argv[++i];
    else if (word == "--announce") announce = true;
    else if (word == "--quiet") quiet = true;
    else if (word.rfind("--", 0) != 0) words.push_back(word);
    else error = "unknown argument: " + word;
  }
  if (error.empty() && !words.empty() && words.size() != 3) error = "the book's command line is <line> <card> <account>";
  if (error.empty() && words.empty() && (script.title.empty() || announce))
    error = "needs --title or the book's command line";
  if (!error.empty()) {
    std::fprintf(stderr, "stand_in_book: %s\n", error.c_str());
    return 1;
  }
  const long line = words.empty() ? 0 : std::atol(words[0].c_str());
  const short card = words.empty() ? 0 : static_cast<short>(std::atoi(words[1].c_str()));
  const short account = words.empty() ? 0 : static_cast<short>(std::atoi(words[2].c_str()));
  if (!words.empty()) Journal("args " + words[0] + " " + words[1] + " " + words[2]);
  stand_in::InitApp(script, "stand_in_book", "Account", argc, argv);
  if (script.title.empty()) script.title = BookTitle(card, account);
  if (seconds <= 0) return stand_in::RunFrame(script);

  const HWND window = stand_in::OpenWindow(script, className);
  if (!quiet) {
    std::printf("ready\n");
    std::fflush(stdout);
  }
  const HWND desk = announce ? GetHWND(String("QD [") + StrFromTable(kDeskTitleText) + String("]")) : 0;
  short file = 0;
  AInfo keys{};
  ProfileCache records = 0;
  bool held = false;
  if (announce) {
    const MRESULT reply = TellDesk(desk, line, card, account, 1, true);
    held = RecordOpenFile(&file, &keys, &records, card, account) == 0;
    Journal("reply " + std::to_string(static_cast<long>(reply)) + (held ? " holding" : ""));
  }
  stand_in::RunUntilQuit(window, seconds);
  if (held) CLOSEINDEXFILE(file);
  if (records) PrfClose(static_cast<HINI>(records));
  if (announce) TellDesk(desk, line, card, account, 0, false);
  Journal("ended");
  GuiExitWindows();
  return 0;
}
