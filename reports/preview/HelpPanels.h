#pragma once
// The help request of a report dialog: the panel of the control that has the input focus, or
// the dialog's own, shown by the run's help instance.
#include <span>

#include "platform/pm/pmwin.h"

struct HelpPanel {
  USHORT id;
  ULONG panel;
};
void HelpForFocus(std::span<const HelpPanel> panels, ULONG dialogPanel);
