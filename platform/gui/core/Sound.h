#pragma once
// The runtime's tones: GuiSound plays one tone and GuiBeep the system's alarm of a kind.
// Both go through the control program's DosBeep (platform/dos/Tone.h), so a test that
// turns on dos::ToneRecorder sees them in order and does not wait for them.

// Alarm kinds of GuiBeep.
inline constexpr int GUI_BEEP_WARNING = 0;
inline constexpr int GUI_BEEP_NOTE = 1;
inline constexpr int GUI_BEEP_ERROR = 2;

// One tone of frequency Hz for duration ms; returns when it is over. Values outside what
// the system can sound (37 to 32767 Hz, a negative duration) sound nothing.
void GuiSound(int frequency, int duration);

// The alarm of a kind (GUI_BEEP_*); another kind sounds the warning alarm.
void GuiBeep(int kind);
