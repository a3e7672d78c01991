// The reconcile window of account <account> of card 1 completing one statement as a user
// would: the first uncleared line marked, a credit of 25.00 and a bank charge of 4.50 added,
// the statement date 03/31/2024 and the new balance <balance> typed, Reconcile pressed (Yes
// to a difference), then closed. With "open" it only starts and closes, as the next start
// after a stop does; with "again" it completes only when the first line is still uncleared
// (the user's retry of a statement that did not go through). A test stops it before a chosen
// write with QUONDAR_FAULT_WRITE=N; it prints its writes and "exit <code>" at its end.
#include <cstdio>
#include <string>

#include "match/Reconcile.h"
#include "platform/dos/FaultCount.h"
#include "platform/pm/pmtest.h"
#include "shared/profile/Profile.h"

namespace {

void Item(SHORT handle, const char* amount, bool debit, const char* description) {
  const String texts[5] = {"0", description, "0", amount, debit ? "1" : "0"};
  PrfPutString(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(handle), texts, 5);
  const SHORT at = FRec().Control(kItems)->InsertItem(GuiStr(handle));
  FRec().Control(kItems)->SetItemHandle(at, handle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string what = argv[2], balance = argv[3], first = argc > 4 ? argv[4] : "";
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([&](HWND dialog) {
    pmtest::WaitFor([] { return !Rec().ThreadUncleared; }, 20000);
    pmtest::ProcessEvents(0);
    _WINDOW* list = FRec().Control(kUncleared);
    const bool pending = list->ItemCount() > 0 && GuiStr(list->GetItemHandle(0)).str() == first;
    if (what == "complete" || (what == "again" && pending)) {
      UnclearedMarkToggle(0, 1);
      Item(1, "2500", false, "Interest");
      Item(2, "450", true, "Charge");
      FRec().Control(kStatementDate)->SetText("03/31/2024");
      FRec().Control(kNewBalance)->SetText(balance.c_str());
      pmtest::QueueMessageBoxAnswer(MBID_YES);
      WinSendMsg(FRec().Handle(), WM_COMMAND, MPFROM2SHORT(kCmdReconcile, 0), 0);
      pmtest::ProcessEvents(0);
    }
    pmtest::DropQueuedAnswers();
    if (FRec().Handle()) WinPostMsg(dialog, WM_CLOSE, 0, 0);
  });
  char* args[] = {argv[0], const_cast<char*>("1"), argv[1], const_cast<char*>("0"), nullptr};
  const int code = ReconcileMain(4, args);
  std::printf("writes %llu\nexit %d\n", static_cast<unsigned long long>(dos::FaultWrites()), code);
  std::fflush(stdout);
  return code;
}
