#pragma once
// The ten ledger colours of an account, as the accounts book draws its ledger with them.
// Stored in "qdhub.ini", application "<card>.<account>.colours", key "Colours2":
//   colour 0 (4) | colour 1 (4) | ... | colour 9 (4), each an RGB long, low byte first
// A value of any other size counts as missing. The book reads the same key.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gui/core/String.h"

using LedgerColours = std::array<std::int32_t, 10>;

struct LedgerColoursValue {
  static constexpr std::size_t kSize = 40;
  LedgerColours colours{};
  std::array<std::byte, kSize> encode() const;
  static std::optional<LedgerColoursValue> decode(std::span<const std::byte> in);  // other size: none
};

inline constexpr const char* kColoursKey = "Colours2";
// Colour numbers by role.
enum LedgerColour : int {
  kColourText = 0, kColourBackground = 1, kColourSecondary = 2, kColourSecondaryDomestic = 3,
  kColourCleared = 4, kColourVoided = 5, kColourTransferred = 6, kColourDeficit = 7,
  kColourPostdatedDeficit = 8, kColourPostdatedSurplus = 9,
};
inline constexpr LedgerColours kDefaultLedgerColours = {
    0x000000, 0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x0000FF, 0x008000, 0x008080, 0x800000, 0xFF0000, 0x0000FF};

// "3.12.colours"
String ColoursApplication(short card, short account);
// The stored colours, or the defaults when none (or a value of another size) are stored.
LedgerColours LedgerColoursRead(short card, short account);
// Writes the ten colours (40 bytes); false when the write failed.
bool LedgerColoursWrite(short card, short account, const LedgerColours& colours);
