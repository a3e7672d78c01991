#pragma once
// The file format of the language module ("qd_str.dll") and the resource module
// ("du_vodu.dll"). They keep the names the programs load them by, but they are data files:
// a header, a directory of typed, numbered resources and the resources' bytes, with a
// checksum so that a damaged or cut file is refused as "not loadable" rather than read.
//
// Module file, little-endian, no padding:
//   header (24)     "QDMODULE" (8) | version (2) | 0 (2) | entries (4) | payload length (4) | CRC-32 (4)
//   directory       entries x 16: type (2) | 0 (2) | id (4) | offset in payload (4) | length (4)
//   payload         the resources' bytes, in directory order
// The CRC-32 (IEEE, as zlib's crc32) covers the directory and the payload. The directory is
// sorted by type, then id, with no duplicates; the file ends exactly at the payload's end.
//
// Resource bytes by type: a text is its UTF-8 bytes without terminator; a pointer (icon) or a
// bitmap is a PNG file's bytes; a menu is the item list of EncodeMenu below.
//
// This file is compiled into the control program library and into the build's generator
// (resources/mkmodule.cpp), so both sides share one description of the layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dos {

// Resource types, numbered as the system numbers its resource types.
enum ResourceType : std::uint16_t {
  RT_POINTER = 1,
  RT_BITMAP = 2,
  RT_MENU = 3,
  RT_STRING = 5,
};

// One item of a menu template. Style and attribute bits are the window system's (MIS_*,
// MIA_*), so the window layer can pass them on unchanged.
struct MenuItem {
  static constexpr std::uint16_t kStyleText = 0x0001;       // MIS_TEXT
  static constexpr std::uint16_t kStyleSeparator = 0x0004;  // MIS_SEPARATOR
  static constexpr std::uint16_t kStyleSubmenu = 0x0010;    // MIS_SUBMENU
  static constexpr std::uint16_t kAttrChecked = 0x2000;     // MIA_CHECKED
  static constexpr std::uint16_t kAttrDisabled = 0x4000;    // MIA_DISABLED

  std::uint16_t id = 0;
  std::string text;  // may carry a "~" mnemonic and a "\t" accelerator part
  std::uint16_t style = kStyleText;
  std::uint16_t attribute = 0;
  std::vector<MenuItem> submenu;  // items of a kStyleSubmenu item

  bool operator==(const MenuItem&) const = default;
};

namespace module {

inline constexpr std::array<char, 8> kMagic = {'Q', 'D', 'M', 'O', 'D', 'U', 'L', 'E'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kMaxMenuDepth = 8;  // deeper nesting is refused as damage

// Header: "QDMODULE" (8) | version (2) | 0 (2) | entries (4) | payload length (4) | CRC-32 (4)
struct Header {
  static constexpr std::size_t kSize = 24;
  std::uint16_t version = kVersion;
  std::uint32_t entries = 0, payloadLength = 0, checksum = 0;
  void encode(std::span<std::byte, kSize> out) const;
  static std::optional<Header> decode(std::span<const std::byte> in);  // nullopt: no module header
};

// Directory entry: type (2) | 0 (2) | id (4) | offset in payload (4) | length (4)
struct Entry {
  static constexpr std::size_t kSize = 16;
  std::uint16_t type = 0;
  std::uint32_t id = 0, offset = 0, length = 0;
  void encode(std::span<std::byte, kSize> out) const;
  static Entry decode(std::span<const std::byte, kSize> in);
};

// One resource to be written.
struct Resource {
  std::uint16_t type = 0;
  std::uint32_t id = 0;
  std::vector<std::byte> data;
};

// The whole file image of a module holding the resources (any order). Throws
// std::invalid_argument when two resources share a type and id, or when it would pass 4 GB.
std::vector<std::byte> EncodeModule(std::vector<Resource> resources);

// Checks a whole file image and returns its directory, with offsets counted from the start
// of the image; nullopt when it is not a module of this version or is damaged in any way.
std::optional<std::vector<Entry>> DecodeModule(std::span<const std::byte> image);

// Menu resource: count (2) | items; item: id (2) | style (2) | attribute (2) | text length (2)
// | text | (submenu items only) count (2) | items.
std::vector<std::byte> EncodeMenu(const std::vector<MenuItem>& items);
std::optional<std::vector<MenuItem>> DecodeMenu(std::span<const std::byte> bytes);

// CRC-32 (IEEE 802.3, reflected, as zlib): "123456789" gives 0xCBF43926.
std::uint32_t Crc32(std::span<const std::byte> bytes);

}  // namespace module
}  // namespace dos
