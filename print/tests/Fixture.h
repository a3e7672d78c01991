#pragma once
// A scratch installation with the default queue in the user profile, headless message boxes
// and, where a test asks, further PDF-writing queues; the printer is closed after each test.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TempHome.h"
#include "print/Print.h"
#include "print/PrinterState.h"

namespace print_test {

inline void SetDefaultQueue(const char* value) {
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", value);
}

// The driver data the spooler lists for a queue, as bytes.
inline std::vector<unsigned char> QueueDriverData(const std::string& queue) {
  ULONG returned = 0, total = 0, needed = 0;
  SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr);
  std::vector<std::uint64_t> buf((needed + 7) / 8);
  SplEnumQueue(nullptr, 3, buf.data(), needed, &returned, &total, &needed, nullptr);
  const auto* q = reinterpret_cast<const PRQINFO3*>(buf.data());
  for (ULONG i = 0; i < returned; ++i)
    if (queue == q[i].pszName) {
      auto bytes = DriverDataBytes(q[i].pDriverData);
      return {bytes.begin(), bytes.end()};
    }
  return {};
}

inline std::vector<unsigned char> ReadValue(const char* file, const char* app, const char* key) {
  HINI h = PrfOpenProfile(file);
  ULONG size = 0;
  std::vector<unsigned char> out;
  if (PrfQueryProfileSize(h, app, key, &size)) {
    out.resize(size);
    PrfQueryProfileData(h, app, key, out.data(), &size);
  }
  PrfCloseProfile(h);
  return out;
}

inline void StoreProperties(const char* file, const char* app, const std::vector<unsigned char>& data,
                            std::int32_t size) {
  HINI h = PrfOpenProfile(file);
  unsigned char cb[4];
  for (int i = 0; i < 4; ++i) cb[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(size) >> (8 * i)) & 0xFF);
  PrfWriteProfileData(h, app, "cb", cb, 4);
  PrfWriteProfileData(h, app, "pDriverData", data.data(), static_cast<ULONG>(data.size()));
  PrfCloseProfile(h);
}

inline std::vector<std::string> Titles() {
  std::vector<std::string> out;
  for (const auto& b : pmtest::MessageBoxes()) out.push_back(b.title + ": " + b.text);
  return out;
}

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiInitWindows();
    pmtest::EnableTestMode();
    pmtest::ClearMessageBoxes();
    SplTestClearQueues();
    SetDefaultQueue("PDF;");
  }
  void TearDown() override {
    Print_AbortJob();
    Print_ClosePrinter();
    SplTestClearQueues();
    SplTestRefuseJobEnds(0);
  }
  bool Open(const char* app = "Reports") { return Print_OpenPrinter("qdhub.ini", app, "cb", "pDriverData") == 1; }
  // The PDF queue's file as the job left it.
  std::string PdfPath() const { return testing_support::PrintedPdf(home_).string(); }
  testing_support::TempHome home_;
};

// Runs a poppler tool on a file and gives its output.
inline std::string RunTool(const std::string& tool, const std::vector<std::string>& args) {
  QProcess p;
  QStringList a;
  for (const auto& s : args) a << QString::fromStdString(s);
  p.start(QString::fromStdString(tool), a);
  if (!p.waitForFinished(60000)) return {};
  return p.readAllStandardOutput().toStdString();
}

}  // namespace print_test
