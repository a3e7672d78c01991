#pragma once
// What both cheque printers share: their program-wide state and the handling of the queued
// cheques list, the close check and the end of their worker threads. Each program names its
// own main window and control ids once at its start (ChequeWindows), and the shared handlers
// reach the controls through them.
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

// The national settings the amount in words reads, taken at the main window's creation.
struct ChequeNational {
  String thousands = ",";
  String decimal = ".";
  short digits = 0;
};

// The widest cheque number, payee and amount of the loaded lines, in characters, and the
// average character width of the queue list's font, in pels.
struct QueueColumns {
  std::atomic<short> numberWidth{0}, payeeWidth{0}, amountWidth{0};
  std::atomic<std::int32_t> charWidth{0};
};

// The ids of one cheque printer's main window, its template's and its controls'.
struct ChequeMainIds {
  USHORT mainTemplate, queuedLabel, queued, designsLabel, designs, create, edit, erase;
  USHORT copy;  // 0: the printer has no Copy button
  USHORT address, remove, print, help;
};

// The windows and control ids of one cheque printer's main window.
struct ChequeWindows {
  _WINDOW* main = nullptr;
  ChequeMainIds ids{};
  // The Print Cheques dialog while it runs (the thread-ended handling dismisses it).
  _WINDOW* printDialog = nullptr;
};

struct ChequePrinterState {
  short hFolder = 0;
  short hAccount = 0;
  std::int32_t lastDesign = 0;  // "hLastDesign" as read at the start, 0 when none
  bool started = false;         // the create event went past the argument check
  ChequeNational national;
  HWND hwndHelp = 0;
  Thread ThreadLoad, ThreadPrint, ThreadTest;
  // Written by the window's thread, polled by the workers before each step.
  std::atomic<short> bClosePending{0};
  std::atomic<short> printStop{0};
  QueueColumns columns;
  ChequeWindows windows;
  // What the tests put before each queued entry the loader reads (nothing in the programs).
  std::function<void()> loaderStep;
};

// The one state of the process.
ChequePrinterState& ChequeState();
// Back to the start values (separators "," and ".", no threads, nothing pending).
void ChequeStateReset();
// The start values, with the program's main window and control ids, which the shared
// handlers reach the controls through.
void ChequeStateStart(_WINDOW& main, const ChequeMainIds& ids);

// Whether the Address button of the main window is down (the list shows addresses).
bool AddressShown();

// Queued-cheques list: a selection change, and Remove.
void QueueSelect();
void QueueRemoveClick();

// The close check: 1 when no worker runs (the printer state is then closed); otherwise the
// close is remembered (bClosePending) and 0 is returned.
short CloseQuery();
// The Close button: the program ends when the close check allows it.
void CloseClick();
// The thread-ended event of the main window, with the ended thread.
void ThreadEnded(Thread ended);
// Print...: without a selected design text 832; otherwise runDialog runs the Print Cheques
// dialog modally over the main window. designs is the id of the designs list.
void PrintClick(USHORT designs, const std::function<void()>& runDialog);
// The main window's destruction: the help instance goes with it.
void HelpRelease();
