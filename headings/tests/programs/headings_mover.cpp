// The category editor of card <card> carrying out one command as a user would, then closed:
//   merge <picked> <target> | drop <picked> <target> | promote <path> | demote <path> |
//   delete <path> | swap <path> | open
// (expense categories by their full path; "open" only starts and closes the program, as the
// next start after a stop does). A test stops it before a chosen write with
// QUONDAR_FAULT_WRITE=N. Prints the writes it made and "exit <code>" at its end.
#include <cstdio>
#include <string>

#include "headings/Headings.h"
#include "platform/dos/FaultCount.h"
#include "platform/pm/pmtest.h"

namespace {

_CATNODE* Find(const std::string& longname) {
  for (_CATNODE* top = FirstTop(kSideExpense); top; top = NextSibling(kSideExpense, top)) {
    RECORDCORE* cursor = &top->core;
    do {
      auto* n = reinterpret_cast<_CATNODE*>(cursor);
      if (longname == n->longname) return n;
    } while (ContainerRecordNext(&TreeOf(kSideExpense), &top->core, &cursor) == 0);
  }
  return nullptr;
}

void Settle() { pmtest::WaitFor([] { return !Cats().CatsLoader; }, 20000); }

bool Select(const std::string& path) {
  _CATNODE* n = Find(path);
  for (std::size_t colon = path.find(':'); !n && colon != std::string::npos; colon = path.find(':', colon + 1)) {
    if (_CATNODE* above = Find(path.substr(0, colon))) {
      TreeOf(kSideExpense).Send(CM_EXPANDTREE, reinterpret_cast<MPARAM>(&above->core), 0);
      pmtest::ProcessEvents(0);
    }
    n = Find(path);
  }
  if (!n) return false;
  TreeOf(kSideExpense).Send(CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&n->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
  pmtest::ProcessEvents(0);
  return true;
}

void Command(USHORT id) {
  WinSendMsg(FrameHandle(), WM_COMMAND, id, 0);
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string what = argv[2];
  const std::string a = argc > 3 ? argv[3] : "", b = argc > 4 ? argv[4] : "";
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([&](HWND dialog) {
    Settle();
    if (what == "merge" || what == "drop") {
      if (Select(a)) Command(kExpensePickUp);
      if (what == "merge") pmtest::QueueMessageBoxAnswer(MBID_YES);
      if (Select(b)) Command(what == "merge" ? kExpenseMerge : kExpenseDrop);
    } else if (what != "open" && Select(a)) {
      if (what == "delete") pmtest::QueueMessageBoxAnswer(MBID_YES);
      Command(what == "promote" ? kExpensePromote
              : what == "demote" ? kExpenseDemote
              : what == "delete" ? kExpenseDelete
                                 : kExpenseSwap);
    }
    WinPostMsg(dialog, WM_COMMAND, kClose, 0);
  });
  char* args[] = {argv[0], argv[1], nullptr};
  const int code = HeadingsMain(2, args);
  pmtest::DropQueuedAnswers();
  std::printf("writes %llu\nexit %d\n", static_cast<unsigned long long>(dos::FaultWrites()), code);
  std::fflush(stdout);
  return code;
}
