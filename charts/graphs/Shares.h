#pragma once
// The shares that the statistics and the summary show: a value as a percentage of a base,
// worked out exactly and only then made a double, with its text and its slider. Their
// sliders run from 0 to 100 and the dialogs draw only the ribbon strip, in a colour of their
// own per slider.
#include <string>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/pm/pmrich.h"

// value × 100 ÷ base (signed); 0 when either is 0, never a division by 0.
double ShareOf(const Scaled& value, const Scaled& base);
// General format, up to six significant digits, then "%": 75 is "75%", 1/3 "33.3333%".
String ShareText(double share);
// The slider's arm at the share's integer part, kept on the scale of 0 to 100.
void SliderArmSet(HWND dialog, USHORT id, double share);
// The arm's position (tests and the dialogs' own checks).
LONG SliderArm(HWND dialog, USHORT id);
// Fills the ribbon strip an owner-drawn slider asks for with its colour (RGB); TRUE when it
// was the strip.
MRESULT SliderRibbonDraw(const OWNERITEM* item, LONG rgb);
// Template control data of a slider with the 101 positions 0 to 100.
inline constexpr ULONG kShareSliderData = MAKELONG(101, SLDC_TEMPLATE);
inline constexpr ULONG kShareSliderStyle = SLS_RIBBONSTRIP | SLS_OWNERDRAW | SLS_READONLY;
