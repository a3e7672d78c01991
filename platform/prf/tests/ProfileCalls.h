#pragma once
// The profile calls the tests make most: a whole value written, a whole value or name list
// read back at its queried size.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/prf/Prf.h"

inline bool Put(HINI h, const char* app, const char* key, const std::string& v) {
  return PrfWriteProfileData(h, app, key, v.data(), static_cast<ULONG>(v.size())) != 0;
}

// nullopt when absent.
inline std::optional<std::string> Get(HINI h, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(h, app, key, &size)) return std::nullopt;
  std::string v(size, '\x7f');
  ULONG got = size;
  if (!PrfQueryProfileData(h, app, key, v.data(), &got)) return std::nullopt;
  EXPECT_EQ(got, size);
  v.resize(got);
  return v;
}
