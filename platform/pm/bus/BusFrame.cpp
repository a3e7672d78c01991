/*
 * Turns a Frame into its 44-byte packet and back, byte by byte, so the layout depends on neither
 * the host's byte order nor struct padding. Encoding writes whatever the fields hold; the checks
 * are all in decoding, which tests size, magic, padding and type before the rules of that type.
 */
#include "platform/pm/bus/BusFrame.h"

namespace pmbus::wire {

namespace {
// Bytes 5 to 7 are padding; the last field ends at 36 + 8 = 44, which is kSize.
constexpr std::size_t kOffType = 4, kOffSeq = 8, kOffHwnd = 12, kOffMsg = 16, kOffMp1 = 20,
                      kOffMp2 = 28, kOffResult = 36;

template <typename T>
void put(std::array<std::byte, Frame::kSize>& out, std::size_t off, T v) {
  // Lowest byte first: a seq of 0x01020304 is stored as 04 03 02 01.
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out[off + i] = static_cast<std::byte>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
}

template <typename T>
T get(std::span<const std::byte> in, std::size_t off) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    v |= static_cast<std::uint64_t>(std::to_integer<std::uint8_t>(in[off + i])) << (8 * i);
  return static_cast<T>(v);
}
}  // namespace

std::array<std::byte, Frame::kSize> Frame::encode() const {
  // Zeroed here because no put touches the padding, which decode requires to be zero.
  std::array<std::byte, kSize> out{};
  put<std::uint32_t>(out, 0, kMagic);
  put<std::uint8_t>(out, kOffType, static_cast<std::uint8_t>(type));
  put<std::uint32_t>(out, kOffSeq, seq);
  put<std::uint32_t>(out, kOffHwnd, hwnd);
  put<std::uint32_t>(out, kOffMsg, msg);
  put<std::uint64_t>(out, kOffMp1, mp1);
  put<std::uint64_t>(out, kOffMp2, mp2);
  put<std::uint64_t>(out, kOffResult, result);
  return out;
}

std::optional<Frame> Frame::decode(std::span<const std::byte> in) {
  // Must stay first: get indexes the span without a bounds check.
  if (in.size() != kSize) return std::nullopt;
  if (get<std::uint32_t>(in, 0) != kMagic) return std::nullopt;
  for (std::size_t i = kOffType + 1; i < kOffSeq; ++i)
    if (in[i] != std::byte{0}) return std::nullopt;
  Frame f;
  const auto type = get<std::uint8_t>(in, kOffType);
  // Checked before the cast, so the switch below meets only named types.
  if (type < 1 || type > 5) return std::nullopt;
  f.type = static_cast<FrameType>(type);
  f.seq = get<std::uint32_t>(in, kOffSeq);
  f.hwnd = get<std::uint32_t>(in, kOffHwnd);
  f.msg = get<std::uint32_t>(in, kOffMsg);
  f.mp1 = get<std::uint64_t>(in, kOffMp1);
  f.mp2 = get<std::uint64_t>(in, kOffMp2);
  f.result = get<std::uint64_t>(in, kOffResult);
  switch (f.type) {
    case FrameType::kPost:
    case FrameType::kActivate:
      if (f.hwnd == 0 || f.result != 0) return std::nullopt;
      break;
    case FrameType::kSend:
    case FrameType::kQueryAlive:
      // An answered frame needs a sequence number to be answered by.
      if (f.hwnd == 0 || f.seq == 0 || f.result != 0) return std::nullopt;
      break;
    case FrameType::kReply:
      // A reply carries only seq and result; a result of 0 is valid.
      if (f.seq == 0 || f.hwnd != 0 || f.msg != 0 || f.mp1 != 0 || f.mp2 != 0) return std::nullopt;
      break;
  }
  return f;
}

}  // namespace pmbus::wire
