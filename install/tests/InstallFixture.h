#pragma once
// A scratch distribution image and destination, and the installer run in this process as a
// user runs it: steps inside the welcome window's loop, answers for its dialogs queued.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "install/Install.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "platform/wps/Wps.h"

// The window layer's end of a test (platform/pm/TestHooks.cpp).
extern "C" void pmtest_EndOfTest(std::size_t* messageBoxes, std::size_t* dialogActions);

namespace install_test {

namespace fs = std::filesystem;

class InstallFixture : public ::testing::Test {
 public:  // the cases of a table reach the fixture through it
  void SetUp() override {
    pmtest::EnableTestMode();
    fs::create_directories(image / "bin");
    fs::create_directories(dest);
  }
  void TearDown() override { GuiExitWindows(); }

  // Every file of the lists in the image, except those of the names left out. The language
  // module is the build's own, so the objects' titles are the real texts.
  void MakeImage(const std::set<std::string>& leftOut = {}) {
    for (const std::string& name : ListedNames()) {
      if (leftOut.count(name)) continue;
      for (const DistributionFile& f : DistributionFiles(name)) {
        fs::create_directories((image / f.source).parent_path());
        if (f.source.ends_with("qd_str.dll"))
          fs::copy_file(QD_MODULE_DIR "/qd_str.dll", image / f.source, fs::copy_options::overwrite_existing);
        else
          testing_support::WriteFileBytes(image / f.source, "image " + name);
      }
    }
  }

  // Runs the installer; steps run inside the welcome window's loop, then it is closed (once
  // any run has ended) unless the steps closed it. Returns the exit code.
  int Run(std::function<void(HWND)> steps) {
    if (started_) AfterTheProgramsEnd();
    started_ = true;
    pmtest::QueueDialogAction([steps](HWND w) {
      steps(w);
      if (WinIsWindow(0, w)) {
        WaitRunEnded();
        if (!Closed()) WinSendMsg(w, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      }
    });
    std::string program = (image / "bin" / "install").string();
    char* argv[] = {program.data(), nullptr};
    const int code = InstallMain(1, argv);
    GuiExitWindows();  // a test may start the installer again
    return code;
  }

  // Install... with the destination typed into its dialog. When the run is to ask for the
  // backup reminder, its dialog gets answer() and OK.
  void InstallInto(HWND w, const std::string& destination, bool reminderAsks = true,
                   std::function<void(HWND)> answer = nullptr) {
    pmtest::QueueDialogAction([destination](HWND d) {
      WinSetWindowText(WinWindowFromID(d, kDestinationEntry), destination.c_str());
      WinSendMsg(d, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    reminderAsked = 0;
    if (reminderAsks)
      pmtest::QueueDialogAction([this, answer](HWND d) {
        ++reminderAsked;
        reminderLogLines = LogLines(Install().main.Handle());
        if (answer) answer(d);
        WinSendMsg(d, WM_COMMAND, kReminderOk, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      });
    WinSendMsg(w, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    WaitRunEnded();
  }

  static bool WaitRunEnded() { return pmtest::WaitFor([] { return !Install().running; }, 30000); }
  // Whether the installer has closed: the dialogs the run reads go only then.
  static bool Closed() { return Install().programs.Handle() == 0; }

  static std::vector<std::string> LogLines(HWND w) {
    std::vector<std::string> out;
    const HWND log = WinWindowFromID(w, kLog);
    const LONG n = static_cast<LONG>(WinSendMsg(log, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      char buf[1024] = {};
      WinSendMsg(log, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), reinterpret_cast<MPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  static bool Enabled(HWND w, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(w, id)) != 0; }
  static bool Checked(HWND w, USHORT id) { return WinQueryButtonCheckstate(w, id) == 1; }
  static std::string Text(HWND w, USHORT id) { return WinQueryWindowString(WinWindowFromID(w, id)); }

  // The files under a directory, relative to it.
  static std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).string());
    return out;
  }

  // The objects of the installed copy: those of the installation whose data is the
  // destination, never those of the installation the test (as the installer) runs in.
  std::optional<wps::ObjectInfo> Object(const std::string& id) const { return ObjectIn(dest, id); }
  static std::optional<wps::ObjectInfo> ObjectIn(const fs::path& installation, const std::string& id) {
    const wps::InstallationScope there(installation.string());
    const HOBJECT h = WinQueryObject(id.c_str());
    if (h == 0) return std::nullopt;
    return wps::QueryObjectInfo(h);
  }
  HOBJECT Handle(const std::string& id) const {
    const auto o = Object(id);
    return o ? o->handle : 0;
  }

  // A second start in one test begins as after the program's end: the quit the first one
  // asked for is spent, and what it recorded is dropped (the test has read it).
  static void AfterTheProgramsEnd() {
    std::size_t boxes = 0, actions = 0;
    pmtest_EndOfTest(&boxes, &actions);
    EXPECT_EQ(actions, 0u) << "answers left by the first start";
  }

  bool started_ = false;
  testing_support::TempHome home{false};
  fs::path image = home.root() / "image";
  fs::path dest = home.root() / "dest";
  int reminderAsked = 0;
  std::vector<std::string> reminderLogLines;  // the log when the reminder was asked
};

inline std::string MessageTexts() {
  std::string all;
  for (const auto& b : pmtest::MessageBoxes()) all += b.text + " | ";
  return all;
}

}  // namespace install_test
