#include "common/WinPos.h"

#include <algorithm>
#include <string_view>

#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

void PutInt32(std::byte* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}

std::int32_t GetInt32(const std::byte* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Characters that never carry a mnemonic: punctuation, the marker itself and the blank.
constexpr std::string_view kSkipped = ".,<>[]{}()-=+\\/`~!@#$%^&*'\";:? ";

}  // namespace

std::array<std::byte, WinPosValue::kSize> WinPosValue::encode() const {
  std::array<std::byte, kSize> out{};
  PutInt32(&out[0], x);
  PutInt32(&out[4], y);
  PutInt32(&out[8], width);
  PutInt32(&out[12], height);
  return out;
}

std::optional<WinPosValue> WinPosValue::decode(std::span<const std::byte> in) {
  if (in.size() != kSize) return std::nullopt;
  WinPosValue v;
  v.x = GetInt32(&in[0]);
  v.y = GetInt32(&in[4]);
  v.width = GetInt32(&in[8]);
  v.height = GetInt32(&in[12]);
  if (v.width <= 0) return std::nullopt;
  return v;
}

std::optional<WinPosValue> WinPosRead(const String& name) {
  ProfileHandle hIni{kWinPosProfile};
  if (hIni.get() == 0) return std::nullopt;
  std::array<std::byte, WinPosValue::kSize> bytes{};
  const bool read = PrfGetStruct(hIni.get(), kWinPosApp, name, bytes.data(), 4, 4) == 0;
  hIni.Close();
  if (!read) return std::nullopt;
  return WinPosValue::decode(bytes);
}

bool WinPosWrite(const String& name, const WinPosValue& value) {
  ProfileHandle hIni{kWinPosProfile};
  if (hIni.get() == 0) return false;
  const auto bytes = value.encode();
  const bool written = PrfPutStruct(hIni.get(), kWinPosApp, name, bytes.data(), 4, 4) == 0;
  return written;
}

WinPlacement WinRestorePlacement(const std::optional<WinPosValue>& stored, std::int32_t width,
                                 std::int32_t height, std::int32_t screenWidth,
                                 std::int32_t screenHeight, bool restoreSize, std::int32_t frameWidth,
                                 std::int32_t frameHeight) {
  WinPlacement p;
  p.width = width;
  p.height = height;
  if (stored) {
    const std::int64_t w = restoreSize ? stored->width : width;
    const std::int64_t h = restoreSize ? stored->height : height;
    const bool shows = stored->x < screenWidth && stored->y < screenHeight &&
                       static_cast<std::int64_t>(stored->x) + w > 0 &&
                       static_cast<std::int64_t>(stored->y) + h > 0;
    if (restoreSize) {
      p.width = stored->width;
      p.height = stored->height;
      p.size = true;
    }
    if (shows) {
      p.x = stored->x;
      p.y = stored->y;
      return p;
    }
  }
  // A window opening at its template's size for want of a stored one gets no more than the
  // screen less the window system's frame around it: a wide template under a large font
  // would open past the screen's edges (the desk once did on a screen 1024 pixels wide). A
  // size the user left stays as they left it.
  const std::int32_t roomWidth = screenWidth - frameWidth, roomHeight = screenHeight - frameHeight;
  if (!stored && p.width > roomWidth && roomWidth > 0) {
    p.width = roomWidth;
    p.size = true;
  }
  if (!stored && p.height > roomHeight && roomHeight > 0) {
    p.height = roomHeight;
    p.size = true;
  }
  // Halves truncate toward zero, as the windows of the suite have always been centred; one
  // made to fit lies inside the frame's borders (its title bar above it).
  p.x = (screenWidth - p.width) / 2;
  p.y = (screenHeight - p.height) / 2;
  if (!stored && p.width == roomWidth) p.x = frameWidth / 2;
  if (!stored && p.height == roomHeight) p.y = frameWidth / 2;  // the bottom border below it
  return p;
}

String TildeText(const String& text, String* used) {
  const std::string& t = text.str();
  std::size_t i = 0;
  while (i < t.size()) {
    const unsigned char lead = static_cast<unsigned char>(t[i]);
    // One character: an ASCII byte, or a whole UTF-8 sequence (an accented letter is its
    // own key, and the marker never splits a sequence).
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    length = std::min(length, t.size() - i);
    std::string key = t.substr(i, length);
    const bool skipped = length == 1 && kSkipped.find(t[i]) != std::string_view::npos;
    if (length == 1 && lead >= 'A' && lead <= 'Z') key[0] = static_cast<char>(lead - 'A' + 'a');
    // UTF-8 never holds an ASCII byte or a lead byte inside another character, so finding
    // the key's bytes in used finds that very character.
    if (!skipped && used->str().find(key) == std::string::npos) {
      *used += String(key);
      return String(t.substr(0, i) + "~" + t.substr(i));
    }
    i += length;
  }
  return text;
}

String TildeIt(std::int32_t number, String* used) { return TildeText(StrFromTable(number), used); }
