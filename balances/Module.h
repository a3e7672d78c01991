#pragma once
// The balances library's module data: one copy per process, shared by its dialogs, its
// detail list window and its two workers. The workers read it from their own threads while
// the dialog that started them waits in its loop, so the values they read are set before
// the worker starts; the stop request alone changes while a worker runs.
#include <array>
#include <atomic>
#include <cstdint>

// Column widths of the detail list, in characters. They only grow while lines are written.
struct DetailWidths {
  short number = 0, payee = 0, amount = 0, balance = 0;
  bool operator==(const DetailWidths&) const = default;
};

// Help modes of the detail list window.
enum DetailHelpMode : short {
  kHelpModeNone = 0,
  kHelpModeForecast = 1,
  kHelpModeRange = 2,
  kHelpModeFlags = 3,
};

struct BalancesModuleData {
  short card = 0;                 // the library's current card and account
  short account = 0;
  // Last argument of BalanceForecast / BalanceRange, kept for the workers. The forecast and
  // the range balance list amounts and balances as stored, in the account's own currency:
  // their starting balance is a stored balance of that currency, and converting the lines
  // alone would add converted amounts to an unconverted balance.
  short domestic = 0;
  std::int32_t help = 0;          // help instance of the library's dialogs
  std::int32_t caller = 0;        // the calling book's window handle
  short helpMode = kHelpModeNone;
  DetailWidths widths;            // written by the line writers, read by the drawing
  std::array<std::int32_t, 10> colours{};  // the ten ledger colours, RGB
  // Set by the dialog's Cancel while a worker runs; the worker looks at it at fixed points.
  std::atomic<short> stop{0};
};
BalancesModuleData& BalancesModule();

// Sets the module data to its start values (the library's initialisation runs it).
void BalancesModuleReset();
