/*
 * Packs an account's ten ledger colours into a fixed 40-byte value and unpacks them again, keeping
 * that value in the settings profile under a name made of card and account. Reading gives the
 * default colours when the profile does not open or the stored value cannot be fetched. The bytes
 * are placed by shifts, so the stored order does not depend on the machine.
 */
#include "balances/Colours.h"

#include "shared/profile/Profile.h"
#include "store/Frame.h"

std::array<std::byte, LedgerColoursValue::kSize> LedgerColoursValue::encode() const {
  std::array<std::byte, kSize> out{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto v = static_cast<std::uint32_t>(colours[i]);
    // The colour 0x00FFFF goes out as FF FF 00 00.
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<std::byte>((v >> (8 * b)) & 0xFF);
  }
  return out;
}

std::optional<LedgerColoursValue> LedgerColoursValue::decode(std::span<const std::byte> in) {
  if (in.size() != kSize) return std::nullopt;
  LedgerColoursValue v;
  for (std::size_t i = 0; i < v.colours.size(); ++i) {
    std::uint32_t c = 0;
    for (int b = 0; b < 4; ++b) c |= static_cast<std::uint32_t>(in[i * 4 + b]) << (8 * b);
    v.colours[i] = static_cast<std::int32_t>(c);
  }
  return v;
}

String ColoursApplication(short card, short account) {
  return GuiStr(card) + String(".") + GuiStr(account) + String(".colours");
}

LedgerColours LedgerColoursRead(short card, short account) {
  std::array<std::byte, LedgerColoursValue::kSize> bytes{};
  ProfileHandle h{kSettingsProfile};
  const bool read = h.get() && PrfGetStruct(h.get(), ColoursApplication(card, account), kColoursKey, bytes.data(), 4, 10) == 0;
  h.Close();
  if (!read) return kDefaultLedgerColours;
  // The array is exactly kSize long, so decode has a value here.
  return LedgerColoursValue::decode(bytes)->colours;
}

bool LedgerColoursWrite(short card, short account, const LedgerColours& colours) {
  LedgerColoursValue v;
  v.colours = colours;
  const auto bytes = v.encode();
  ProfileHandle h{kSettingsProfile};
  const bool ok = h.get() && PrfPutStruct(h.get(), ColoursApplication(card, account), kColoursKey, bytes.data(), 4, 10) == 0;
  return ok;
}
