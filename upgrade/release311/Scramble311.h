#pragma once
// The offsets that undo release 3.11's scrambling of a folder's password and access code,
// one per character position. Kept here and nowhere else.
#include <cstdint>

namespace reader311 {

inline constexpr std::int16_t kPasswordOffsets[10] = {-7, -11, -13, -17, -19, -23, -29, -31, -37, -41};
inline constexpr std::int16_t kAccessCodeOffsets[10] = {-3, -5, -7, -9, -11, -13, -15, -17, -19, -21};

}  // namespace reader311
