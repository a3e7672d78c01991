#pragma once
// A language module of the test's own texts in the scratch installation directory, so that
// a test sees exactly the texts it names.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/ModuleFormat.h"
#include "platform/testing/TempHome.h"

namespace common_test {

inline void WriteLanguageModule(const testing_support::TempHome& home,
                                const std::vector<std::pair<std::uint32_t, std::string>>& texts) {
  std::vector<dos::module::Resource> resources;
  for (const auto& [id, text] : texts) {
    const auto* b = reinterpret_cast<const std::byte*>(text.data());
    resources.push_back({dos::RT_STRING, id, std::vector<std::byte>(b, b + text.size())});
  }
  const std::vector<std::byte> image = dos::module::EncodeModule(std::move(resources));
  testing_support::WriteFileBytes(home.file("qd_str.dll"),
                                  std::string(reinterpret_cast<const char*>(image.data()), image.size()));
}

}  // namespace common_test
