/*
 * Prepares the process for a test's program: the shared data directory first, then the national
 * settings, then the GUI library and its test mode. TearDown resets the clock and closes the GUI.
 */
#include "common/testing/Installation.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gui/window/Window.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"

namespace programs_testing {

void SetNational(const char* thousands, const char* decimal, int digits) {
  // A "," decimal passes "." as date separator and "1" as date order; any other passes "/" and
  // "0".
  const bool dayFirst = decimal[0] == ',';
  common_test::SetNationalAll(thousands, decimal, digits, dayFirst ? "." : "/", dayFirst ? "1" : "0");
}

void LookNational() {
  if (std::getenv("QD_LOOK_DE")) SetNational(".", ",", 2);
  else SetNational(",", ".", 2);
}

void DebugOn() {
  HINI h = PrfOpen(kSettingsProfile);
  short one = 1;
  PrfPutStruct(h, "Debug", "Debug", &one, 2, 1);
  PrfClose(h);
}

void Installation::SetUp() { std::filesystem::create_directory(home_.file("folio.0")); }

void ProgramTest::SetUp() {
  Installation::SetUp();
  LookNational();
  GuiInitApp(program_, title_);
  GuiInitWindows();
  pmtest::EnableTestMode();
}

void ProgramTest::TearDown() {
  GuiResetClock();
  GuiExitWindows();
}

void ProgramTest::SaveCommandLine(const std::vector<std::string>& args) {
  args_ = {program_};
  args_.insert(args_.end(), args.begin(), args.end());
  argv_.clear();
  // These point into the strings of args_, so args_ must be complete first.
  for (auto& a : args_) argv_.push_back(a.data());
  GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
}

}  // namespace programs_testing
