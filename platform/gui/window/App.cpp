// A program's start and end with the runtime: its name, command line, the window system
// and the bus, the libraries' start and end steps, the exit code, and the runtime's own
// error boxes and debug file.
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"

namespace {

struct AppState {
  std::string name, title;
  std::vector<std::string> args;
  bool argsSaved = false;
  struct Dll {
    void (*init)();
    void (*fini)();
    bool started = false;
  };
  std::vector<Dll> dlls;
  int exitCode = 0;
  bool windows = false;
};
std::mutex g_mutex;
AppState& App() {
  static auto* a = new AppState;
  return *a;
}

}  // namespace

void GuiInitApp(const char* name, const char* title) {
  std::lock_guard lock(g_mutex);
  App().name = name ? name : "";
  App().title = title ? title : "";
}

HAB GuiAppInfo() { return 1; }

void GuiSaveCmdLine(int argc, char** argv) {
  std::lock_guard lock(g_mutex);
  App().args.clear();
  for (int i = 0; i < argc && argv; ++i) App().args.emplace_back(argv[i] ? argv[i] : "");
  App().argsSaved = true;
}


HAB GuiInitWindows(HAB) {
  HAB hab = WinInitialize(0);
  std::string name;
  {
    std::lock_guard lock(g_mutex);
    name = App().name;
    App().windows = true;
  }
  // Programs that named themselves join the bus, so other programs can reach their windows.
  if (!name.empty()) WinStartBus(name.c_str());
  WinRegisterClass(hab, "GUITIMER", GuiTimerProc, CS_SYNCPAINT | CS_SIZEREDRAW, 24);
  // The kit's other controls (guikit.h, Kit.cpp): picture button, status bar, container, ...
  GuiRegisterKitClasses(hab);
  return hab;
}

void GuiExitWindows() { WinStopBus(); }

bool GuiRecordDLL(void (*init)(), void (*fini)()) {
  if (!init && !fini) return false;
  std::lock_guard lock(g_mutex);
  App().dlls.push_back({init, fini, false});
  return true;
}

void GuiInitDLLs() {
  // Start steps may record further libraries; run in the order they were recorded.
  for (std::size_t i = 0;; ++i) {
    void (*init)() = nullptr;
    {
      std::lock_guard lock(g_mutex);
      if (i >= App().dlls.size()) break;
      if (App().dlls[i].started) continue;
      App().dlls[i].started = true;
      init = App().dlls[i].init;
    }
    if (init) init();
  }
}

void GuiExitDLLs() {
  std::vector<void (*)()> finis;
  {
    std::lock_guard lock(g_mutex);
    for (auto it = App().dlls.rbegin(); it != App().dlls.rend(); ++it)
      if (it->started && it->fini) finis.push_back(it->fini);
    for (auto& d : App().dlls) d.started = false;
  }
  for (auto f : finis) f();
}

// The test support's step after every test (platform/testing finds it in each library): each
// test is a program of its own, so the next one's GuiInitDLLs runs every start step again,
// and its file dialogs take only the answers it queued.
extern "C" __attribute__((visibility("default"))) void qdtest_ForgetProcessState() {
  GuiTestDropFileDialogAnswers();
  std::lock_guard lock(g_mutex);
  for (auto& d : App().dlls) d.started = false;
  App().exitCode = 0;
}

void GuiExitApp(int code) {
  {
    std::lock_guard lock(g_mutex);
    App().exitCode = code;
  }
  WinPostMsg(0, WM_QUIT, 0, 0);
}

int GuiExitCode() {
  std::lock_guard lock(g_mutex);
  return App().exitCode;
}

int GuiCmdLineCnt() {
  std::lock_guard lock(g_mutex);
  return static_cast<int>(App().args.size());
}

String GuiCmdLineArg(int index) {
  std::lock_guard lock(g_mutex);
  if (index < 0 || index >= static_cast<int>(App().args.size())) return String();
  return String(App().args[static_cast<std::size_t>(index)]);
}

void GuiDebugLog(const std::string& line) {
  // The runtime's diagnostics go to GUIDE.DBG in the installation directory.
  std::ofstream f("GUIDE.DBG", std::ios::app | std::ios::binary);
  if (f) f << line << "\r\n";
}

void GuiRuntimeError(const String& text) {
  WinMessageBox(HWND_DESKTOP, 0, text.c_str(), "Runtime Error", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void GuiMainWindowError() {
  WinMessageBox(HWND_DESKTOP, 0, "The application main window could not be loaded.  See GUIDE.DBG for details.",
                "Guidelines runtime error", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}
