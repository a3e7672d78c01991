#pragma once
// A scratch installation with one card's directory, the card profile's handle cache and a
// fixed clock (19 December 2024, 08:00, so new handles are known), for the tests of the
// master-record families.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/ProfileRecords.h"

namespace store_test {

template <short Card, bool WithModules = false>
class CardTest : public ::testing::Test {
 protected:
  static constexpr short kCard = Card;
  testing_support::TempHome home{WithModules};
  ProfileCache ini = 0;

  void SetUp() override {
    std::filesystem::create_directory(home.file("folio." + std::to_string(Card)));
    const double at = GuiDateTime(2024, 12, 19, 8, 0, 0);
    GuiSetClock([at] { return at; });
  }
  void TearDown() override {
    GuiResetClock();
    if (ini) PrfClose(static_cast<HINI>(ini));
  }
  HINI h() const { return static_cast<HINI>(ini); }
};

}  // namespace store_test
