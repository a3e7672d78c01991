#pragma once
// Tones. The system sounded a tone of a given pitch and length; here the terminal bell
// is the sound device (a desktop session without a terminal stays silent). Tests turn on a
// recorder to see which tones a process played, in order, without waiting for them.
#include <cstdint>
#include <vector>

#include "platform/dos/DosError.h"

// Sounds frequency Hz (37 to 32767, else kInvalidFrequency and nothing sounds) for duration
// ms, returning when the tone is over, so that two tones in a row stay apart. With no
// terminal to ring it returns at once. While a ToneRecorder is on, the tone is only recorded.
APIRET DosBeep(std::uint32_t frequency, std::uint32_t duration);

namespace dos {

struct Tone {
  std::uint32_t frequency = 0;  // Hz
  std::uint32_t duration = 0;   // ms
  bool operator==(const Tone&) const = default;
};

// While an object of this type lives, DosBeep from every thread of the process records its
// tone instead of sounding it, and returns at once.
class ToneRecorder {
 public:
  ToneRecorder();
  ~ToneRecorder();
  ToneRecorder(const ToneRecorder&) = delete;
  ToneRecorder& operator=(const ToneRecorder&) = delete;

  // The tones recorded since the start or the last take, oldest first; clears them.
  std::vector<Tone> take();
};

bool ToneRecording();  // whether a recorder is on

}  // namespace dos
