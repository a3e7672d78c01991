#pragma once
// Tests only: writes OS/2 binary profiles the way the old releases' files are laid out
// (header, then per application its block, its name, and per key its block, name and
// value), so that readers can be tried on files of known contents, and reads any profile back
// in the same shape. Link platform_prf.
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/prf/BinaryProfile.h"
#include "platform/prf/Prf.h"

namespace testing_support {

using IniKeys = std::vector<std::pair<std::string, std::string>>;
using IniApps = std::vector<std::pair<std::string, IniKeys>>;

inline std::string WriteBinaryIni(const IniApps& apps) {
  std::vector<std::byte> out(prf::BinaryIniHeader::kSize);
  auto append = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::byte*>(p);
    out.insert(out.end(), b, b + n);
  };
  auto place = [&](std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n);
    return at;
  };
  std::size_t previousApp = 0;
  for (const auto& [app, keys] : apps) {
    const std::size_t appAt = place(prf::BinaryIniApp::kSize);
    prf::BinaryIniApp block;
    block.nameLength = static_cast<std::uint16_t>(app.size() + 1);
    block.nameOffset = static_cast<std::uint32_t>(out.size());
    append(app.c_str(), app.size() + 1);
    std::size_t previousKey = 0;
    for (const auto& [key, value] : keys) {
      const std::size_t keyAt = place(prf::BinaryIniKey::kSize);
      prf::BinaryIniKey k;
      k.nameLength = static_cast<std::uint16_t>(key.size() + 1);
      k.nameOffset = static_cast<std::uint32_t>(out.size());
      append(key.c_str(), key.size() + 1);
      k.valueLength = static_cast<std::uint16_t>(value.size());
      k.valueOffset = static_cast<std::uint32_t>(out.size());
      append(value.data(), value.size());
      k.encode(std::span<std::byte, prf::BinaryIniKey::kSize>(out.data() + keyAt, prf::BinaryIniKey::kSize));
      if (previousKey == 0) {
        block.firstKey = static_cast<std::uint32_t>(keyAt);
      } else {
        // Link the previous key to this one (next is the block's first field).
        for (int i = 0; i < 4; ++i)
          out[previousKey + i] = static_cast<std::byte>(keyAt >> (8 * i));
      }
      previousKey = keyAt;
    }
    block.encode(std::span<std::byte, prf::BinaryIniApp::kSize>(out.data() + appAt, prf::BinaryIniApp::kSize));
    if (previousApp != 0)
      for (int i = 0; i < 4; ++i) out[previousApp + i] = static_cast<std::byte>(appAt >> (8 * i));
    previousApp = appAt;
  }
  prf::BinaryIniHeader header;
  header.firstApp = apps.empty() ? 0 : static_cast<std::uint32_t>(prf::BinaryIniHeader::kSize);
  header.fileLength = static_cast<std::uint32_t>(out.size());
  header.encode(std::span<std::byte, prf::BinaryIniHeader::kSize>(out.data(), prf::BinaryIniHeader::kSize));
  return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// Every application, key and value of the profile file at path (either form) as the profile
// layer lists them, in the same shape: a file reads back as the apps it was written from.
inline IniApps ReadIniApps(const std::string& path) {
  IniApps out;
  const HINI h = PrfOpenProfile(path.c_str());
  if (h == 0) return out;
  const auto names = [&](const char* app) {
    std::vector<std::string> list;
    ULONG size = 0;
    if (!PrfQueryProfileSize(h, app, nullptr, &size)) return list;
    std::string all(size, '\0');
    PrfQueryProfileData(h, app, nullptr, all.data(), &size);
    for (std::size_t at = 0; at < size && all[at] != '\0'; at = all.find('\0', at) + 1)
      list.push_back(all.substr(at, all.find('\0', at) - at));
    return list;
  };
  for (const std::string& app : names(nullptr)) {
    IniKeys keys;
    for (const std::string& key : names(app.c_str())) {
      ULONG size = 0;
      PrfQueryProfileSize(h, app.c_str(), key.c_str(), &size);
      std::string value(size, '\0');
      PrfQueryProfileData(h, app.c_str(), key.c_str(), value.data(), &size);
      keys.emplace_back(key, value.substr(0, size));
    }
    out.emplace_back(app, std::move(keys));
  }
  PrfCloseProfile(h);
  return out;
}

}  // namespace testing_support
