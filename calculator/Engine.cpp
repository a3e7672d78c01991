// The engine: tape lines, the keys and their arithmetic. Every line lives in the tape list of
// the open calculator window and nowhere else.
#include "calculator/Engine.h"

#include <string>

#include "common/Amounts.h"
#include "platform/gui/core/Sound.h"
#include "platform/pm/pmwin.h"
#include "shared/amounts/Rounding.h"
#include "store/LanguageText.h"

namespace {

HWND Tape() { return CalcControl(kTape); }
// The tape's lines; never above kTapeLimit, so every index fits the lines' 16-bit indexes.
LONG Count() {
  const HWND t = Tape();
  return t ? WinQueryLboxCount(t) : 0;
}

String MemoryLabel() {
  const HWND key = CalcControl(kKeyMemory);
  return key ? String(WinQueryWindowString(key)) : String("");
}
void SetMemoryLabel(const char* label) {
  if (const HWND key = CalcControl(kKeyMemory)) WinSetWindowText(key, label);
}
void SetIndicator(const char* text) {
  if (const HWND m = CalcControl(kMemIndicator)) WinSetWindowText(m, text);
}

// An operator key, "=" or "%" turns a pending memory clear back into a recall.
void MemoryClearToRecall() {
  if (MemoryLabel() == String("Mc")) SetMemoryLabel("Mr");
}

std::int16_t LastLine(_LBITEM* item) {
  std::int16_t index = -1;
  ParseCalcboxItem(&index, item);
  return index;
}

// The number of a line's value; financial values are hundredths.
Scaled Operand(const String& value) {
  Scaled v = GuiVal(value);
  if (CalcModule().bFinancial) v /= Scaled(100);
  return v;
}

// r ÷ d, or 0 with the beep when either is zero.
Scaled Divide(const Scaled& r, const Scaled& d) {
  if (r.IsZero() || d.IsZero()) {
    CalcBeep();
    return Scaled(0);
  }
  return r / d;
}

// The result notification: sign and digits on the clipboard, then the host is told.
void NotifyHost(const String& value) {
  const std::int32_t host = CalcModule().hwndCalcHost;
  if (host == 0) return;
  std::string digits;
  for (char c : value.str())
    if (c == '-' || (c >= '0' && c <= '9')) digits.push_back(c);
  if (WinSetClipboardText(digits)) WinPostMsg(static_cast<HWND>(host), UM_CALC_RESULT, 0, 0);
}

// "=" and "%": evaluates from CalcStart to the last line, left to right, and appends the
// result line. combine gives the running result after one later line.
template <class Combine>
void Evaluate(Combine combine) {
  CalcModuleData& m = CalcModule();
  MemoryClearToRecall();
  std::int16_t index = m.CalcStart;
  _LBITEM line;
  if (ParseCalcboxItem(&index, &line) != 0) {
    CalcBeep();
    return;
  }
  Scaled r = Operand(line.szValue);
  const std::int16_t last = static_cast<std::int16_t>(Count() - 1);
  for (std::int16_t i = static_cast<std::int16_t>(m.CalcStart + 1); i <= last; ++i) {
    std::int16_t at = i;
    _LBITEM op;
    if (ParseCalcboxItem(&at, &op) != 0) continue;
    r = combine(r, op);
  }
  if (m.bFinancial) r = CalcFinancialRound(r, m.sFinDigits) * Scaled(100);
  // The operand line above the result is underlined.
  std::int16_t at = last;
  _LBITEM lastLine;
  ParseCalcboxItem(&at, &lastLine);
  lastLine.sUnderline = 1;
  PutCalcboxItem(&at, &lastLine);
  // A result keeps no trailing zero decimals: 200 + 10 % is 220, a financial one a whole
  // count of hundredths.
  _LBITEM result{r.Normalized().Text(), String("="), 0};
  std::int16_t appended = -1;
  PutCalcboxItem(&appended, &result);
  m.CalcStart = static_cast<std::int16_t>(Count());
  NotifyHost(result.szValue);
}

}  // namespace

// ---- Lines ---------------------------------------------------------------------------

String CalcLineText(const _LBITEM& item) {
  return item.szValue + String(" ") + item.szOperator + String(" ") + GuiStr(item.sUnderline);
}

_LBITEM CalcSplitLine(const String& text) {
  _LBITEM item;
  const int first = GuiStrSearch(text, " ");
  if (first < 0) {
    item.szValue = text;
    item.szOperator = "";
    item.sUnderline = GuiVal(text).ToShort();
    return item;
  }
  item.szValue = GuiStrLeft(text, first);
  const int second = GuiStrSearch(text, " ", first + 1);
  item.szOperator = second < 0 ? GuiStrMid(text, first + 1) : GuiStrMid(text, first + 1, second - first - 1);
  const int lastBlank = static_cast<int>(text.str().rfind(' '));
  item.sUnderline = GuiVal(GuiStrMid(text, lastBlank + 1)).ToShort();
  return item;
}

std::int16_t ParseCalcboxItem(std::int16_t* index, _LBITEM* item) {
  if (*index == -1) *index = static_cast<std::int16_t>(Count() - 1);
  if (*index == -1) {
    *item = _LBITEM{String(""), String(""), 0};
    return 1;
  }
  const HWND t = Tape();
  const String text = t && *index < Count() ? String(WinQueryLboxItemString(t, *index)) : String("");
  if (text.IsEmpty()) return 1;
  *item = CalcSplitLine(text);
  return 0;
}

void PutCalcboxItem(std::int16_t* index, const _LBITEM* item) {
  const HWND t = Tape();
  if (!t) return;
  const String text = CalcLineText(*item);
  if (*index == -1 || *index > Count() - 1) {
    if (QueryCalcCount() != 0) return;
    *index = static_cast<std::int16_t>(WinInsertLboxItem(t, LIT_END, text.c_str()));
    // The new line stands near the bottom with four lines above it in view.
    WinSendMsg(t, LM_SETTOPINDEX, static_cast<USHORT>(*index > 4 ? *index - 4 : 0), 0);
    return;
  }
  WinSendMsg(t, LM_SETITEMTEXT, static_cast<USHORT>(*index), reinterpret_cast<MPARAM>(text.c_str()));
}

bool CalcTapeFullClear() {
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextTapeFull).c_str(),
                                     "Quondar", 0, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
  if (answer != MBID_YES) return false;
  CalcTapeClear();
  return true;
}

std::int16_t QueryCalcCount() {
  if (Count() < kTapeLimit) return 0;
  return CalcTapeFullClear() ? 0 : 1;
}

void FormatCalcItem(_LBITEM* item) {
  const CalcModuleData& m = CalcModule();
  if (item->szValue.IsEmpty()) return;
  if (m.bFinancial) {
    std::string digits;
    for (char c : item->szValue.str())
      if (c != '.') digits.push_back(c);
    item->szValue = ScaledToDollar(GuiVal(String(digits)), kAmountSigned);
    return;
  }
  const String sep = m.sDecimalSep.IsEmpty() ? String(".") : m.sDecimalSep;
  if (sep == String(".") || GuiStrSearch(item->szValue, ".") < 0) return;
  std::string shown;
  for (char c : item->szValue.str()) {
    if (c == '.') shown += sep.str();
    else shown.push_back(c);
  }
  item->szValue = String(shown);
}

void CalcTapeClear() {
  if (const HWND t = Tape()) WinSendMsg(t, LM_DELETEALL, 0, 0);
  CalcModule().CalcStart = 0;
}

String CalcPointLabel() {
  const CalcModuleData& m = CalcModule();
  if (m.bFinancial) return String("00");
  return m.sDecimalSep.IsEmpty() ? String(".") : m.sDecimalSep;
}

Scaled CalcFinancialRound(const Scaled& value, int decimals) {
  // The suite's one rounding of amounts: the first dropped digit decides, a 5 drops.
  if (value.Scale() <= decimals) return value;
  return RoundByFirstDroppedDigit(value, decimals);
}

// ---- Keys ----------------------------------------------------------------------------

namespace {

// A number is typed into the last line only while that line belongs to the calculation: a
// result, or a line above the calculation's start (recalled, or an entry a Recall ended),
// has a new line begun below it.
bool BeginsLine(const _LBITEM& last, std::int16_t index) {
  return last.szOperator == String("=") || index < CalcModule().CalcStart;
}

}  // namespace

void NumKeyPress(std::int16_t digit) {
  CalcModuleData& m = CalcModule();
  _LBITEM line;
  std::int16_t index = LastLine(&line);
  if (BeginsLine(line, index)) {
    line = _LBITEM{String(""), String(""), 0};
    index = -1;
  }
  line.szValue += GuiStr(digit);
  if (m.bMinusPending) {
    line.szValue = String("-") + line.szValue;
    m.bMinusPending = 0;
  }
  line.sUnderline = 0;
  PutCalcboxItem(&index, &line);
}

void Frame1PB_PointClick() {
  _LBITEM line;
  std::int16_t index = LastLine(&line);
  if (BeginsLine(line, index)) {
    line = _LBITEM{String(""), String(""), 0};
    index = -1;
  }
  if (CalcModule().bFinancial) {
    line.szValue += String("00");
  } else if (GuiStrSearch(line.szValue, ".") >= 0) {
    CalcBeep();
    return;
  } else {
    line.szValue += String(".");
  }
  PutCalcboxItem(&index, &line);
}

void SignKeyPress(char op) {
  CalcModuleData& m = CalcModule();
  MemoryClearToRecall();
  _LBITEM line;
  const std::int16_t index = LastLine(&line);
  if (index == -1) {
    if (op == '-') m.bMinusPending = 1;
    else CalcBeep();
    return;
  }
  // A zero entry of an operand takes the sign for the next number, or has its operator
  // corrected (5 + x 3 is 15). A typed 0 that begins a calculation, or a result of 0, is a
  // number like any other: 0 ÷ 5 divides it, and 5 - 5 = + 3 = gives 3.
  const String& current = line.szOperator;
  const bool operand = current == String("+") || current == String("-") || current == String("x") ||
                       current == String(std::string(1, kDivideSign));
  if (GuiVal(line.szValue).IsZero() && (operand || line.szValue.IsEmpty())) {
    if (op == '-') {
      m.bMinusPending = 1;
      return;
    }
    line.szOperator = String(std::string(1, op));
    std::int16_t at = index;
    PutCalcboxItem(&at, &line);
    return;
  }
  // After "=" the result becomes the first operand of the next calculation.
  if (index < m.CalcStart) m.CalcStart = index;
  _LBITEM next{String(""), String(std::string(1, op)), 0};
  std::int16_t appended = -1;
  PutCalcboxItem(&appended, &next);
}

void Frame1PB_EqualsClick() {
  Evaluate([](const Scaled& r, const _LBITEM& line) {
    const Scaled v = Operand(line.szValue);
    const String& op = line.szOperator;
    if (op == String("+")) return r + v;
    if (op == String("-")) return r - v;
    if (op == String("x")) return r * v;
    if (op == String(std::string(1, kDivideSign))) return Divide(r, v);
    return r;
  });
}

void Frame1PB_PercentClick() {
  Evaluate([](const Scaled& r, const _LBITEM& line) {
    // The rate is a percentage in every mode.
    const Scaled p = GuiVal(line.szValue) / Scaled(100);
    const String& op = line.szOperator;
    // Adding or taking off a percentage moves r by r × p; multiplying by a percentage is
    // r × p and dividing by one r ÷ p (200 x 10 % is 20, 200 ÷ 10 % is 2000).
    if (op == String("+")) return r + r * p;
    if (op == String("-")) return r - r * p;
    if (op == String("x")) return r * p;
    if (op == String(std::string(1, kDivideSign))) return Divide(r, p);
    return r;
  });
}

void Frame1PB_BackClick() {
  _LBITEM line;
  std::int16_t index = LastLine(&line);
  if (index == -1 || line.szValue.IsEmpty() || line.szOperator == String("=")) {
    CalcBeep();
    return;
  }
  line.szValue = GuiStrLeft(line.szValue, line.szValue.Length() - 1);
  PutCalcboxItem(&index, &line);
}

void ClearCalc() {
  _LBITEM line;
  std::int16_t index = LastLine(&line);
  if (index == -1 || line.szOperator == String("=") || (line.szValue.IsEmpty() && line.szOperator.IsEmpty())) {
    CalcBeep();
    return;
  }
  if (!line.szValue.IsEmpty()) {
    line.szValue = String("");
    PutCalcboxItem(&index, &line);
    return;
  }
  WinSendMsg(Tape(), LM_DELETEITEM, static_cast<USHORT>(index), 0);
}

void MemKeyPress(char key) {
  CalcModuleData& m = CalcModule();
  if (key == 'r') {
    const std::string text = m.CalcMemory.ToString();
    // The replay has no sign key: a negative memory arms the pending minus, so that it
    // comes back negative.
    if (m.CalcMemory.Sign() < 0) m.bMinusPending = 1;
    static constexpr USHORT kDigitKeys[10] = {kKey0, kKey1, kKey2, kKey3, kKey4, kKey5, kKey6, kKey7, kKey8, kKey9};
    for (char c : text) {
      if (c >= '0' && c <= '9') CalcClickKey(kDigitKeys[c - '0']);
      else if (c == '.') CalcClickKey(kKeyPoint);
    }
    return;
  }
  _LBITEM line;
  if (LastLine(&line) == -1) {
    CalcBeep();
    return;
  }
  const Scaled v = GuiVal(line.szValue);
  if (key == '+') m.CalcMemory += v;
  else if (key == '-') m.CalcMemory -= v;
}

void Frame1PB_MemPlusClick() {
  _LBITEM line;
  if (LastLine(&line) == -1) {
    CalcBeep();
    return;
  }
  MemKeyPress('+');
  SetIndicator("M");
  SetMemoryLabel("Mr");
}

void Frame1PB_MemMinusClick() {
  _LBITEM line;
  if (LastLine(&line) == -1) {
    CalcBeep();
    return;
  }
  MemKeyPress('-');
  SetIndicator("M");
  SetMemoryLabel("Mr");
}

void Frame1PB_MemoryClick() {
  const String label = MemoryLabel();
  if (label == String("Mr")) {
    MemKeyPress('r');
    SetMemoryLabel("Mc");
  } else if (label == String("Mc")) {
    CalcModule().CalcMemory = Scaled(0);
    SetIndicator("");
    SetMemoryLabel("M");
  }
}

void Frame1M_FinancialClick() {
  CalcModuleData& m = CalcModule();
  m.bFinancial = m.bFinancial ? 0 : 1;
  const HWND frame = CalcFrame();
  if (const HWND menu = WinWindowFromID(frame, FID_MENU))
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(kMenuFinancial, TRUE),
               MPFROM2SHORT(MIA_CHECKED, m.bFinancial ? MIA_CHECKED : 0));
  if (const HWND point = CalcControl(kKeyPoint)) WinSetWindowText(point, CalcPointLabel().c_str());
  // The lines are written back unchanged, so that the whole tape is drawn in the new form.
  const HWND t = Tape();
  if (!t) return;
  WinEnableWindowUpdate(t, FALSE);
  for (std::int16_t i = 0; i < Count(); ++i) {
    std::int16_t at = i;
    _LBITEM line;
    if (ParseCalcboxItem(&at, &line) == 0) PutCalcboxItem(&at, &line);
  }
  WinEnableWindowUpdate(t, TRUE);
  WinInvalidateRect(t, nullptr, TRUE);
}

void CalcBeep() { GuiSound(1300, 100); }
