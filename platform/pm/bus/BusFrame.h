#pragma once
// One message between two programs on the bus. The sockets are SOCK_SEQPACKET, so a frame is
// exactly one packet: a packet of any other size, or with a field out of range, is malformed
// and drops the connection that carried it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pmbus::wire {

enum class FrameType : std::uint8_t {
  kPost = 1,        // to a window; no answer
  kSend = 2,        // to a window; answered by kReply with the same seq
  kReply = 3,       // answer to kSend or kQueryAlive (result)
  kActivate = 4,    // asks the owner to bring a window forward; no answer
  kQueryAlive = 5,  // is this handle a live window of yours? answered by kReply (1 or 0)
};

// magic "QDB1" (4) | type (1) | 0 (3) | seq (4) | hwnd (4) | msg (4) | mp1 (8) | mp2 (8) | result (8)
struct Frame {
  static constexpr std::size_t kSize = 44;
  static constexpr std::uint32_t kMagic = 0x31424451;  // "QDB1" read little-endian

  FrameType type = FrameType::kPost;
  std::uint32_t seq = 0;
  std::uint32_t hwnd = 0;
  std::uint32_t msg = 0;
  std::uint64_t mp1 = 0, mp2 = 0, result = 0;

  std::array<std::byte, kSize> encode() const;
  // nullopt: not a well-formed frame (size, magic, padding, type, or the fields its type needs).
  static std::optional<Frame> decode(std::span<const std::byte> in);
};

}  // namespace pmbus::wire
