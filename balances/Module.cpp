/*
 * Builds the shared module data on first use and resets it in place, so references already held
 * stay valid.
 */
#include "balances/Module.h"

BalancesModuleData& BalancesModule() {
  static BalancesModuleData data;
  return data;
}

void BalancesModuleReset() {
  BalancesModuleData& m = BalancesModule();
  m.card = 0;
  m.account = 0;
  m.domestic = 0;
  m.help = 0;
  m.caller = 0;
  m.helpMode = kHelpModeNone;
  m.widths = DetailWidths{};
  m.colours.fill(0);
  m.stop = 0;
}
