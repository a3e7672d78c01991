#pragma once
// The text fields of "recdata" records: numbers as decimal text, keys left-aligned and
// blank-padded. Not exported.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"

namespace reader310 {

// The field's text up to its width (or a NUL) read as a decimal; blanks or no number read 0.
inline Scaled FieldNumber(const char* field, int width) { return GuiVal(GuiStrFromField(field, width)); }
inline std::int16_t FieldShort(const char* field, int width) { return FieldNumber(field, width).ToShort(); }
inline std::int32_t FieldLong(const char* field, int width) { return FieldNumber(field, width).ToLong(); }

// A number's decimal text left-aligned in the blank-filled field, no terminator.
inline void PutNumber(char* field, int width, long long value) { GuiStrFill(field, width, GuiStr(value)); }

}  // namespace reader310
