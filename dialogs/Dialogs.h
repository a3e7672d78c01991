#pragma once
// The currency and font dialogs library qddialogs: the foreign currencies dialog and the
// font selection dialog.
#include <cstdint>

#include "platform/gui/core/String.h"

class _WINDOW;

inline constexpr const char* kDialogsLibraryName = "qddialogs";

// The font dialog, centred on owner and opened on *font ("8.Helv" when it is empty); the
// third argument is not read. 0 when the user chose a font with OK, *font then the chosen
// font text (point size, ".", face); 1 when cancelled or closed, *font then the font the
// dialog was opened with.
short FontSelect(_WINDOW* owner, String* font, String text, std::int32_t helpInstance);

// The foreign currencies dialog, run modally over owner; the changes are written into
// "qdhub.ini" as they are made. The third argument is not read. The result of the modal run
// (0 after Close).
short CurrenciesSet(_WINDOW* owner, std::int32_t helpInstance, String text);
