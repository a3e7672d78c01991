// The entry point: the calculator window run modally in the calling program.
#include "calculator/Calculator.h"

#include <string>

#include "calculator/Window.h"
#include "common/Amounts.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

String CalculateIt(_WINDOW* owner) {
  // One calculator in the whole system: while one is open anywhere, its task list entry
  // answers, and the caller gets nothing.
  if (GetHWND(String("QD [") + StrFromTable(kTextTitle) + String("]")) != 0) return String("");
  CalcEnsureStarted();
  CalcModuleData& m = CalcModule();
  m.frame.Set(nullptr, kCalcFrame, kCalcClientClass, Frame1Proc, CalcModuleHandle());
  const bool overDesktop = owner == nullptr || owner == GuiNullWindow() || owner == GuiDesktopWindow();
  if (!m.frame.Load(overDesktop ? nullptr : owner)) return String("");
  m.frame.Process();

  _LBITEM last;
  std::int16_t index = -1;
  String value("");
  if (ParseCalcboxItem(&index, &last) == 0) value = last.szValue;
  if (!value.IsEmpty()) {
    if (m.bFinancial) {
      value = ScaledToDollar(GuiVal(value), kAmountSigned);
    } else if (!m.sDecimalSep.IsEmpty() && m.sDecimalSep != String(".")) {
      // The caller reads the text as an amount typed by the user (DollarToScaled), which
      // knows only the national separator: 1234.5 must come back as 1234,5 under ",".
      std::string shown;
      for (char c : value.str()) {
        if (c == '.') shown += m.sDecimalSep.str();
        else shown.push_back(c);
      }
      value = String(shown);
    }
  }
  if (m.switchEntry) WinRemoveSwitchEntry(m.switchEntry);
  m.switchEntry = 0;
  m.frame.Unload();
  return value;
}
