#pragma once
// The item lists of the Subtotal and Summarize dialogs: every item chosen at once (their fill
// and their "+" button) or none ("-").
#include "platform/gui/window/Window.h"

// Every item of the list chosen, or none. Chosen from the last to the first, so that the
// cursor rests on the first and the list shows it: a list chosen from the first on opened
// scrolled to its last line.
void ItemsChooseAll(_WINDOW& items, bool on);
