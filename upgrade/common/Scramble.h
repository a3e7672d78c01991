#pragma once
// The offsets that undo the scrambling of a folder's password and access code in releases
// 3.10 and 3.11 (the character is the stored number plus the offset of its position). Both
// readers take them from here; they are kept nowhere else.
#include <cstdint>

namespace oldsource {

inline constexpr std::int16_t kPasswordOffsets[10] = {-7, -11, -13, -17, -19, -23, -29, -31, -37, -41};
inline constexpr std::int16_t kAccessCodeOffsets[10] = {-3, -5, -7, -9, -11, -13, -15, -17, -19, -21};

}  // namespace oldsource
