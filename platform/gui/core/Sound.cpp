#include "platform/gui/core/Sound.h"

#include <cstdint>

#include "platform/dos/Tone.h"

void GuiSound(int frequency, int duration) {
  if (frequency <= 0 || duration < 0) return;
  DosBeep(static_cast<std::uint32_t>(frequency), static_cast<std::uint32_t>(duration));
}

void GuiBeep(int kind) {
  // Distinct pitches so that a listener (and a test's recorder) can tell the kinds apart.
  switch (kind) {
    case GUI_BEEP_NOTE: DosBeep(880, 100); break;
    case GUI_BEEP_ERROR: DosBeep(220, 200); break;
    default: DosBeep(440, 150); break;
  }
}
