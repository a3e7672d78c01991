#pragma once
// A program's scratch installation for one test: TempHome's home, configuration, runtime and
// installation directories with the built modules, the shared data directory "folio.0", the
// national settings the libraries read, and the program's GUI start and end in this process
// (as its main routine starts it, before the test loads its window).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/NationalFixture.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"

namespace programs_testing {

// National settings read in by the libraries; a "," decimal comes with the day-first dates of
// the same countries.
void SetNational(const char* thousands, const char* decimal, int digits);
// en_US-like; de_DE-like with QD_LOOK_DE set, for a look at a window on a real display.
void LookNational();
// Turns the error log on for this process (read once per process: set before any log).
void DebugOn();

inline constexpr short kCard = 1;  // the card the tests make first

class Installation : public ::testing::Test {
 protected:
  static constexpr short kCard = programs_testing::kCard;

  // withModules: the built language and resource modules copied in, as an installation has them.
  explicit Installation(bool withModules = true) : home_(withModules) {}
  void SetUp() override;

  testing_support::TempHome home_;
};

// The installation with the program started in this process under its name and title.
class ProgramTest : public Installation {
 protected:
  ProgramTest(const char* program, const char* title) : program_(program), title_(title) {}
  void SetUp() override;
  void TearDown() override;

  // The command line as the program's main routine saves it: its name, then these.
  void SaveCommandLine(const std::vector<std::string>& args);

 private:
  const char* program_;
  const char* title_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace programs_testing
