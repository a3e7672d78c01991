#pragma once
// The calculator's module data and the operations of its window that belong to the engine.
// One set per process: financial mode, memory, pending minus and the calculation's start
// live on from one calculator window to the next.
#include <cstdint>

#include "calculator/Calculator.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/Window.h"

// Ids of template 3000, shared by the engine and the window.
enum CalcId : USHORT {
  kCalcFrame = 3000,
  kKeyEquals = 3001,
  kMemIndicator = 3002,
  kKey7 = 3003, kKey8 = 3004, kKey9 = 3005,
  kKeyTimes = 3006,
  kKeyDivide = 3007,
  kKey4 = 3008, kKey5 = 3009, kKey6 = 3010,
  kKeyMinus = 3011,
  kKeyMemory = 3012,
  kKey1 = 3013,
  kKeyPercent = 3014,
  kKey2 = 3015, kKey3 = 3016,
  kKeyPlus = 3017,
  kKeyMemMinus = 3018,
  kKey0 = 3019,
  kKeyPoint = 3020,
  kKeyMemPlus = 3021,
  kKeyBack = 3022,
  kKeyOff = 3023,
  kTape = 3024,
  kKeyTape = 3025,
};

// Menu 3000 and its accelerators.
enum CalcMenuId : USHORT {
  kMenuOptions = 2000,
  kMenuFinancial = 2001,
  kMenuCopy = 2002,
  kMenuPaste = 2003,
  kMenuMemPlus = 2004,
  kMenuMemMinus = 2005,
  kMenuTape = 2006,
  kMenuClear = 2007,
  kMenuRecall = 2008,
  kMenuSaveNow = 2009,
  kMenuSaveOnExit = 2010,
  kMenuPrint = 2011,
  kMenuHelp = 2012,
};

// Texts of the language module.
enum CalcText : std::int32_t {
  kTextHelpTitle = 49,
  kTextHelp = 51,
  kTextCopy = 66,
  kTextRecall = 77,
  kTextOptions = 319,
  kTextPrint = 377,
  kTextTitle = 456,  // "QD [" + text 456 + "]" finds an open calculator anywhere
  kTextClipboardFailed = 589,
  kTextTapeFull = 590,
  kTextTape = 591,
  kTextFinancial = 592,
  kTextPaste = 593,
  kTextMemPlus = 595,
  kTextMemMinus = 596,
  kTextClear = 597,
  kTextSaveNow = 598,
  kTextSaveOnExit = 599,
};

inline constexpr std::int16_t kTapeLimit = 32767;
inline constexpr ULONG kCalcHelpPanel = 1269;

struct CalcModuleData {
  std::int16_t CalcStart = 0;      // first line of the current calculation
  std::int16_t bFinancial = 0;     // values are counts of hundredths
  std::int16_t bMinusPending = 0;  // "-" with no entry: the next digit makes its number negative
  Scaled CalcMemory;
  std::int16_t sFinDigits = 2;     // decimals kept when a financial result is rounded
  String sDecimalSep;              // the national decimal separator (read at creation)
  // Window told of each result (clipboard and UM_CALC_RESULT). The hosting program's first
  // argument is a card, account or record number, never a window, so nothing sets it from
  // the command line: it stays 0 unless a caller means it.
  std::int32_t hwndCalcHost = 0;

  _WINDOW frame;                   // Frame1 while a calculator window is open
  HWND help = 0;                   // its help instance
  ULONG switchEntry = 0;           // its task list entry "QD [" text 456 "]"
  std::int32_t normalHeight = 0;   // the frame's and the tape's heights at creation
  std::int32_t tapeHeight = 0;
};
CalcModuleData& CalcModule();
// The engine's start values (the library's start step).
void CalcModuleReset();

HMODULE CalcModuleHandle();
// Registers the window class and templates once (the start step, or the first window).
void CalcEnsureStarted();

// The window's handles (0 while no calculator window is open).
HWND CalcFrame();
HWND CalcControl(USHORT id);
// A click on one of the window's keys, as the mouse gives it (the command follows).
void CalcClickKey(USHORT id);
// The error beep: 1300 Hz for 100 ms.
void CalcBeep();

// Engine operations behind keys and menus of the window.
void Frame1PB_EqualsClick();
void Frame1PB_PercentClick();
void Frame1PB_PointClick();
void Frame1PB_BackClick();
void Frame1PB_MemoryClick();
void Frame1PB_MemPlusClick();
void Frame1PB_MemMinusClick();
void Frame1M_FinancialClick();
// Tape Clear: every line goes and the next number begins a calculation.
void CalcTapeClear();
// The tape-full question (text 590); Yes clears the tape and gives true.
bool CalcTapeFullClear();

// The text of a tape line: value, blank, operator, blank, flag.
String CalcLineText(const _LBITEM& item);
// A tape line's text split at its blanks (the flag is the text after the last blank).
_LBITEM CalcSplitLine(const String& text);
// The decimals-and-point key's label: "00" in financial mode, else the separator.
String CalcPointLabel();
// A financial result rounded to the kept decimals, by the first dropped digit alone.
Scaled CalcFinancialRound(const Scaled& value, int decimals);
