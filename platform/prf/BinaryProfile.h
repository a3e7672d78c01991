#pragma once
// Old binary profiles: the profile files that OS/2 programs kept, read but never written.
// A profile handle on one sees the file's applications and keys in their stored order; a
// write or delete through it changes a copy in memory that every later read of this process
// sees (every handle on the same file shares it), and the file itself stays as it was.
//
// The file: a header, then chains of application and key blocks joined by file offsets; all
// numbers little-endian. Each offset is checked against the file before it is followed, each
// chain is cut at the first block it meets again or that does not fit, and the whole walk
// visits at most as many blocks as the file could hold: a damaged file gives missing keys,
// never a crash or an endless walk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prf/Store.h"

namespace prf {

// Header, 20 bytes: 0xFFFFFFFF (4) | first application (4) | file length (4) | 0 (4) | 0 (4)
struct BinaryIniHeader {
  static constexpr std::size_t kSize = 20;
  static constexpr std::uint32_t kMagic = 0xFFFFFFFFu;
  std::uint32_t magic = kMagic, firstApp = 0, fileLength = 0;
  void encode(std::span<std::byte, kSize> out) const;
  static std::optional<BinaryIniHeader> decode(std::span<const std::byte> in);  // nullopt: short
};

// Application block, 20 bytes:
// next application (4) | first key (4) | 0 (4) | name length with its NUL (2) | again (2) | name (4)
struct BinaryIniApp {
  static constexpr std::size_t kSize = 20;
  std::uint32_t next = 0, firstKey = 0;
  std::uint16_t nameLength = 0;
  std::uint32_t nameOffset = 0;
  void encode(std::span<std::byte, kSize> out) const;
  static std::optional<BinaryIniApp> decode(std::span<const std::byte> in);
};

// Key block, 24 bytes:
// next key (4) | 0 (4) | name length with its NUL (2) | again (2) | name (4) |
// value length (2) | again (2) | value (4)
struct BinaryIniKey {
  static constexpr std::size_t kSize = 24;
  std::uint32_t next = 0;
  std::uint16_t nameLength = 0;
  std::uint32_t nameOffset = 0;
  std::uint16_t valueLength = 0;
  std::uint32_t valueOffset = 0;
  void encode(std::span<std::byte, kSize> out) const;
  static std::optional<BinaryIniKey> decode(std::span<const std::byte> in);
};

// Whether a file beginning with these bytes is an old binary profile (its header mark).
bool IsBinaryProfileStart(std::span<const std::byte> head);
bool IsBinaryProfileFile(const std::string& path);

// The applications of a file in stored order, each with its keys and values in stored order.
// A name that appears twice counts the first time only; an application without keys is left
// out (an empty application does not exist for the profile calls).
using BinaryIniKeys = std::vector<std::pair<std::string, std::string>>;
using BinaryIniApps = std::vector<std::pair<std::string, BinaryIniKeys>>;
BinaryIniApps ParseBinaryProfile(std::span<const std::byte> file);

// A store over the old file at path; a file that is missing (or not an old profile) gives an
// empty one. The changes in memory belong to the file's full path and last for the process;
// when the file itself changes on disk, they are made again over its new contents. Never
// writes or creates any file.
std::unique_ptr<Store> OpenBinaryProfile(const std::string& path);

// Whether store is on an old binary profile whose file has since been handed over to one of
// ours (HandOverProfile, in this program or another): its path names a profile of ours now,
// and the copy in memory is no longer the file's. False for any other store.
bool HandedOverSince(const Store& store);

}  // namespace prf
