#pragma once
// The calculator library (qdabacore): an adding machine with a paper tape and a memory,
// evaluated strictly from left to right. Other programs run it modally from their amount
// fields through CalculateIt; the program qdabacus runs the same window on its own.
//
// Public API:
//   CalculateIt                 runs the calculator window and hands back the last tape value
//   the tape line functions     ParseCalcboxItem, PutCalcboxItem, QueryCalcCount, FormatCalcItem
//   the key operations          NumKeyPress, SignKeyPress, MemKeyPress, ClearCalc
//   the kept and printed tape   TapeLoad, TapeSave, tPrint_Results
//   calculator/Launchers.h      CalculatorShow, CalendarShow: bring up the calculator and the
//                               reminders calendar programs from another program's window
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Messages.h"  // UM_CALC_RESULT, posted to a host window after each result

class _WINDOW;

inline constexpr const char* kCalcLibraryName = "qdabacore";
inline constexpr const char* kCalcClientClass = "qdabacore_Frame1";

// The division sign as the tape keeps it: one byte, the code page 850 form.
inline constexpr char kDivideSign = static_cast<char>(0xF6);

// One tape line. The value keeps "." as its point whatever the national setting, exactly as
// typed; the operator is empty on the first line of a calculation, "+", "-", "x" or the
// division sign on a later operand, "=" on a result; the flag is 1 on the operand line just
// above a result (drawn underlined).
struct _LBITEM {
  String szValue;
  String szOperator;
  std::int16_t sUnderline = 0;
};

// Reads line *index of the tape (-1: the last line, and *index becomes its index). 0 when a
// line was read, 1 when there is none (an empty tape gives an empty line).
std::int16_t ParseCalcboxItem(std::int16_t* index, _LBITEM* item);
// Replaces line *index, or appends when *index is -1 or past the last line (then *index
// becomes the new line's index).
void PutCalcboxItem(std::int16_t* index, const _LBITEM* item);
// 0 when a line may be appended; at the tape's limit the user is asked to clear it (1: no).
std::int16_t QueryCalcCount();
// Replaces the line's value by the text the tape shows for it.
void FormatCalcItem(_LBITEM* item);

void NumKeyPress(std::int16_t digit);  // 0 to 9
void SignKeyPress(char op);            // '+', '-', 'x' or kDivideSign
void MemKeyPress(char key);            // '+', '-' or 'r' (recall)
void ClearCalc();                      // clear entry (Esc)

// The tape kept in "qdhub.ini": the saved lines appended to the tape (the next number
// begins a calculation of its own), and the saved tape replaced by this one (an empty tape
// leaves none saved).
void TapeLoad();
void TapeSave();
// The print thread of the print dialog: the tape, one line a row, in the tape's font.
void tPrint_Results();

// Runs the calculator window modally over owner (the null window: the desktop) and returns
// the value of its last tape line: "" when a calculator window is already open anywhere, the
// tape is empty or its last line has no value yet; outside financial mode the stored value
// with the national decimal separator; in financial mode the amount as ScaledToDollar shows
// it.
String CalculateIt(_WINDOW* owner);
