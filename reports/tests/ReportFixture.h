#pragma once
// A scratch installation with the language module, the window system started headless, the
// library's start values set, and work files written from lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "reports/RunState.h"
#include "reports/preview/Stages.h"

namespace report_testing {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitApp("qdreports_tests", "Reports");
    GuiInitWindows();
    pmtest::EnableTestMode();
    GuiInitDLLs();
    ReportStateStart();
    ReportLinesFree();
    ReportLinesPerPage = 100;
    ReportGrouping = 0;
    ReportStages() = ReportStageTable{};
    ReportDialogs() = ReportDialogTable{};
  }
  void TearDown() override {
    ReportLinesFree();
    ReportStages() = ReportStageTable{};
    ReportDialogs() = ReportDialogTable{};
    GuiExitWindows();
  }
  // Writes the lines as a work file (CR LF ends) in the current directory.
  void WriteWorkFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    testing_support::WriteFileBytes(home_.file(name), bytes);
  }
  // n detail lines of one field each.
  static std::vector<std::string> DetailLines(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      out.push_back("O0");
      out.push_back("PLine " + std::to_string(i + 1));
      out.push_back("^");
    }
    return out;
  }
  testing_support::TempHome home_{true};
};

// The entries' states from first to last.
inline std::vector<short> States(std::int32_t first, std::int32_t last) {
  std::vector<short> out;
  for (std::int32_t i = first; i <= last; ++i) out.push_back(ReportLines[static_cast<std::size_t>(i)].nState);
  return out;
}

}  // namespace report_testing
