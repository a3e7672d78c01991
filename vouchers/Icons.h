#pragma once
// This program's own pictures, under the numbers its templates name. The resource module
// holds account-type icons under the same numbers; these are registered in the program's
// own module, so the two never meet.
#include "platform/pm/pmpicture.h"
#include "platform/pm/pmwin.h"

enum VouchersIcon : ULONG { kIconAddress = 1002, kIconTestCheque = 1003, kIconTestPattern = 1004 };

// The colour each picture has to itself (the stamp, the cheque's face, the ruler), by which
// the picture is known on the screen.
inline constexpr PicColour kStampRed{200, 30, 40};
inline constexpr PicColour kChequeGreen{150, 210, 160};
inline constexpr PicColour kRulerYellow{240, 200, 60};

void VouchersIconsRegister();
