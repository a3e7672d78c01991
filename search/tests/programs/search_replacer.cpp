// The find program of account <account> of card 1 replacing one field of what a payee search
// over 2025 lists, as a user would: the dates, the field Payee and the value <payee> typed,
// Search, then the field <field> picked, <value> typed, Replace pressed and Yes to its
// question; then closed. With <field> "attributes", every line is selected and Attributes
// chosen instead, <value> the dialog's boxes to set ("3039=1,3038=1": box id, state) before
// OK; with <field> "shred", every line is selected, Shred chosen and Yes answered (<value>
// unused). A test stops it before a chosen write with QUONDAR_FAULT_WRITE=N; it prints its writes
// and "exit <code>" at its end.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Dates.h"
#include "platform/dos/FaultCount.h"
#include "platform/pm/pmtest.h"
#include "search/Search.h"

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string payee = argv[2], value = argv[4];
  const bool attributes = std::string(argv[3]) == "attributes", shred = std::string(argv[3]) == "shred";
  const short field = static_cast<short>(std::atoi(argv[3]));
  std::vector<std::pair<USHORT, USHORT>> boxes;
  std::istringstream items(value);
  for (std::string item; attributes && std::getline(items, item, ',');)
    boxes.emplace_back(static_cast<USHORT>(std::atoi(item.c_str())),
                       static_cast<USHORT>(std::atoi(item.c_str() + item.find('=') + 1)));
  pmtest::EnableTestMode();
  pmtest::QueueDialogAction([&](HWND dialog) {
    const auto pick = [&](short f) {
      DLG_Repl()[kField].Select(f);
      WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(kField, CBN_LBSELECT), 0);
    };
    DLG_Repl()[kFromDate].SetText(DateFormat(2025, 1, 1));
    DLG_Repl()[kToDate].SetText(DateFormat(2025, 12, 31));
    pick(kFieldPayee);
    DLG_Repl()[kValue].SetText(String(payee));
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
    WinSendMsg(dialog, WM_COMMAND, kCmdSearch, 0);
    pmtest::WaitFor([] { return !Search().ThreadFind && !Search().bReloadPending; }, 60000);
    _WINDOW& list = DLG_Repl()[kResults];
    for (LONG i = 0; (shred || attributes) && i < list.ItemCount(); ++i) list.Select(i);
    if (shred) {
      pmtest::QueueMessageBoxAnswer(MBID_YES);
      WinSendMsg(dialog, WM_COMMAND, kCmdShred, 0);
    } else if (attributes) {
      pmtest::QueueDialogAction([&](HWND attribs) {
        for (const auto& [id, state] : boxes) WinCheckButton(attribs, id, state);
        WinSendMsg(attribs, WM_COMMAND, DID_OK, 0);
      });
      WinSendMsg(dialog, WM_COMMAND, kCmdAttributes, 0);
    } else {
      pick(field);
      DLG_Repl()[kReplace].SetText(String(value));
      pmtest::QueueMessageBoxAnswer(MBID_YES);
      WinSendMsg(dialog, WM_COMMAND, kCmdReplace, 0);
    }
    pmtest::DropQueuedAnswers();
    WinPostMsg(dialog, WM_COMMAND, kCmdClose, 0);
  });
  char* args[] = {argv[0], const_cast<char*>("1"), argv[1], const_cast<char*>("0"), nullptr};
  const int code = QdsearchMain(4, args);
  std::printf("writes %llu\nexit %d\n", static_cast<unsigned long long>(dos::FaultWrites()), code);
  std::fflush(stdout);
  return code;
}
