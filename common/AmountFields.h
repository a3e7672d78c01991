#pragma once
// The one check of every field the user types an amount into: before the field's text is
// taken (or shown again in the national form) it must read under the national settings, so
// that "3.20" typed under de_DE is refused with a word rather than taken as 320,00.
#include "common/Amounts.h"
#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

class _WINDOW;

// Whether text reads as an amount (AmountTypedCheck). When it does not, a message over owner
// says why and the field (when not 0) takes the focus, its text left as typed.
bool AmountTypedAccepted(HWND owner, HWND field, const String& text);
// The same for the text of a field of a window object.
bool AmountFieldAccepted(_WINDOW* owner, _WINDOW* field);
// Whether text reads, asked without a word: a field that shows a typed amount again in the
// national form leaves a text that does not read as typed, for the command that takes it to
// refuse with the message.
inline bool AmountTypedReads(const String& text) { return AmountTypedCheck(text) == AmountTyped::kRead; }
