#pragma once
// The pick list: one master record of a card picked from a small list opened at the mouse
// pointer (codes, categories, classes, memorized transactions, accounts).
#include <cstdint>

#include "common/PickItems.h"
#include "platform/gui/core/String.h"

// Runs the list modally for the card's records of the kind (kPickCodes ... kPickMemorized).
// kPickChosen: *handle and *name are the chosen item's (for kind 3 without its sign);
// kPickDismissed (Esc, closed, or another window activated): *handle is 0;
// kPickBadKind: nothing shown. font "size.face", or null or empty for the template's.
std::int16_t ListList(std::int16_t card, std::int16_t kind, std::int32_t* handle, String* name,
                      const String& font);

// The list window while ListList runs (0 otherwise), for the callers' tests.
unsigned int PickListWindow();
