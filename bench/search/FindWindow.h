#pragma once
// The find window of the find benches, loaded in their process as "qdsearch 1 <account> 0"
// loads it, and a search typed into it as a user types one.
#include <string>
#include <vector>

#include "common/Dates.h"
#include "search/Search.h"

inline void FindWindowLoad(short account) {
  static std::vector<std::string> args;
  static std::vector<char*> argv;
  args = {"qdsearch", "1", std::to_string(account), "0"};
  argv.clear();
  for (auto& a : args) argv.push_back(a.data());
  GuiSaveCmdLine(static_cast<int>(argv.size()), argv.data());
  SearchStateReset();
  ReplRegister();
  DLG_Repl().Set(nullptr, kReplTemplate, "Dialog", DLG_ReplProc);
  DLG_Repl().Load(GuiDesktopWindow());
  WinShowWindow(DLG_Repl().Handle(), TRUE);
}

// The range from the first day of firstYear to the last of lastYear, the field picked and
// the value typed (the Search command is the bench's own).
inline void FindWindowType(short firstYear, short lastYear, short field, const char* value) {
  DLG_Repl()[kFromDate].SetText(DateFormat(firstYear, 1, 1));
  DLG_Repl()[kToDate].SetText(DateFormat(lastYear, 12, 31));
  DLG_Repl()[kField].Select(field);
  WinSendMsg(DLG_Repl().Handle(), WM_CONTROL, MPFROM2SHORT(kField, CBN_LBSELECT), 0);
  DLG_Repl()[kValue].SetText(String(value));
  WinSendMsg(DLG_Repl().Handle(), WM_CONTROL, MPFROM2SHORT(kValue, CBN_EFCHANGE), 0);
}
